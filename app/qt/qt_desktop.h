// The desktop program: the start-up notice, then the main window with its
// picture and the controller behind them, on the Qt event loop.
// `titlegen` without a command, or with a project path, runs it.
#pragma once
#include <QDialog>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/controller.h"
#include "app/playback_clock.h"
#include "app/player.h"
#include "app/transport.h"
#include "app/qt/qt_control_window.h"
#include "app/qt/qt_picture_view.h"
#include "app/qt/qt_sound_clock.h"
#include "app/qt/qt_toolkit.h"

namespace qtui {

// The player as the window's transport. It holds the engine while its render
// runs, the full render of Go being the window's own.
class PlayerTransport : public ui::Transport {
 public:
  PlayerTransport(Player& p, const QtControlWindow& w) : player(p), window(w) {}
  // Before play starts: readies what plays with the pictures. Its message
  // is shown while play goes on.
  std::function<Message()> beforePlay;
  Message togglePlay() override;
  void pause() override { player.pause(); }
  Message seek(int64_t frame) override { return player.seek(frame); }
  Message step(int64_t frames) override { return player.step(frames); }
  Message stepSecond(int direction) override { return player.stepSecond(direction); }
  Message toStart() override { return player.toStart(); }
  Message toEnd() override { return player.toEnd(); }
  Message shuttleForward() override { return player.shuttleForward(); }
  Message shuttleBackward() override { return player.shuttleBackward(); }
  void shuttleStop() override { player.shuttleStop(); }
  void setLoop(bool on) override { player.setLoop(on); }
  Message redraw() override { return player.redraw(); }
  void stop() override { player.stop(); }
  bool playing() const override { return player.playing(); }
  bool holdsEngine() const override;
  bool looping() const override { return player.looping(); }
  int64_t position() const override { return std::max<int64_t>(player.position(), 0); }
  int64_t frameCount() const override;
  double framesPerSecond() const override { return player.framesPerSecond(); }
  double achievedRate() const override { return player.achievedRate(); }
  int64_t droppedFrames() const override { return player.droppedFrames(); }

 private:
  Player& player;
  const QtControlWindow& window;
};

class Desktop {
 public:
  // Builds the windows with the sample texts and shows the start-up notice;
  // a project path given here is read once the notice is accepted. A seed
  // draws the random pictures as `titlegen render --seed` does.
  explicit Desktop(const std::string& projectPath, std::optional<uint32_t> seed = std::nullopt);
  ~Desktop();

  // The notice's accept button: start-up proper.
  void accept();

  QtControlWindow& controlWindow() { return control; }
  PictureView& picture() { return control.picture(); }
  ui::OrvantaController& controller() { return ctl; }
  Player& player() { return play; }
  PlaybackClock& playbackClock() { return *clock; }
  QDialog& notice() { return disclaimer; }

 private:
  QtControlWindow control;
  QtToolkit toolkit{control, control.picture()};
  ui::OrvantaController ctl{control};
  // Gives the clock the project's music for the sequence as it stands.
  Message giveClockMusic();

  // The sound card's where there is one that plays the music, else silent.
  std::unique_ptr<PlaybackClock> clock = makePlaybackClock();
  Player play{*clock};
  PlayerTransport transport{play, control};
  QDialog disclaimer;
  std::optional<uint32_t> seed;
};

// Runs the desktop program until it quits; returns the exit code.
int runDesktop(int argc, char** argv, const std::string& projectPath,
               std::optional<uint32_t> seed = std::nullopt);

}  // namespace qtui
