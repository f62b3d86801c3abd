// The transport of the desktop's player, without widgets: playing the whole
// sequence in real time with the render engine itself, from any frame.
//
// A seek draws its frame from scratch, as a render of that one frame does;
// the frames after it are drawn incrementally by the same render, one frame
// ahead of the picture shown: the driver keeps each finished frame until its
// time on the clock comes (FrameSink::mayTake). So every frame shown equals,
// byte for byte, the frame file a render of it writes. A frame finished more
// than one frame late is dropped (drawn, not shown); when the picture lags
// more than a seek costs, the player seeks ahead to where the clock will be.
// The engine draws forwards only: backwards (the J shuttle) each frame shown
// is a seek, the next one starting once the last is shown.
//
// Driving it: the run loop calls tick() through the toolkit's callLater,
// which the player arms itself while it plays; onShow is called whenever a
// frame is shown, with its picture. The toolkit and the frame output are the
// player's while its render runs; stop() gives both back (before Go).
// Main thread only.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/playback_clock.h"
#include "app/player_toolkit.h"
#include "core/message.h"
#include "output/frame_sink.h"

class Player {
 public:
  explicit Player(PlaybackClock& clock);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Transport. Each answers the message that kept it from drawing, if any
  // (a full render running, a setting the render refuses).
  Message play();   // from the frame shown, at speed 1
  void pause();
  Message togglePlay();
  Message seek(int64_t frame);   // pauses and shows that frame
  Message step(int64_t frames);  // pauses and moves by frames (1, -1, one second ...)
  Message stepSecond(int direction);
  Message toStart();
  Message toEnd();
  // The J/K/L shuttle: L plays forward, again faster (2x, 4x, 8x); J the
  // same backwards; K pauses.
  Message shuttleForward();
  Message shuttleBackward();
  void shuttleStop() { pause(); }
  void setLoop(bool on) { loop = on; }
  // A text or a setting has changed: pauses and draws the current frame anew.
  // The workers read the texts and settings while they draw, so the change
  // is made after stop() (the controller ignores edits while a render runs,
  // and the player's is one), then redraw() is called.
  Message redraw();
  // Ends the player's render and gives the toolkit and the frame output
  // back, e.g. before a full render starts. The picture stays.
  void stop();

  // One step of the run loop: hands over the frame due on the clock, seeks
  // when playing backwards or far behind, and handles the sequence's end.
  void tick();

  bool playing() const { return clock.running(); }
  double speed() const { return playing() ? currentSpeed : 0; }
  bool looping() const { return loop; }
  // The frame shown, or the one a seek is drawing.
  int64_t position() const { return awaited >= 0 ? awaited : shownFrame; }
  int64_t frameCount() const { return frames; }
  double framesPerSecond() const;
  // Frames due while playing but not shown, since play started.
  int64_t droppedFrames() const { return dropped; }
  int64_t shownFrames() const { return shownCount; }
  // Frames shown per second over the last second of playing.
  double achievedRate() const;
  // How long the last seek took until its frame was drawn, in seconds.
  double lastSeekSeconds() const { return seekSeconds; }
  // The message that ended the player's last render early, if any.
  const std::string& failure() const { return renderFailure; }

  // The frame shown last (not yet of `position` while a seek draws).
  const output::Picture& picture() const { return sink.picture(); }
  std::function<void(const output::Picture&)> onShow;

 private:
  bool forward() const { return playing() && currentSpeed > 0; }
  bool backward() const { return playing() && currentSpeed < 0; }
  bool rendering() const;
  int64_t clockFrame() const;
  int64_t lastFrame() const { return frames - 1; }
  Message lengthen();
  // Draws from scratch from `frame`; `await`: shown once drawn, whatever
  // the clock says.
  Message restart(int64_t frame, bool await);
  Message startPlaying(double speed);
  Message goTo(int64_t frame);
  void install();
  void uninstall();
  void settle();
  bool mayTake(int64_t frame);
  bool keep(int64_t frame);
  void show(int64_t frame);
  void armTick();
  void requestRestart(int64_t frame);

  PlaybackClock& clock;
  output::FrameSink sink;
  std::unique_ptr<PlayerToolkit> engineToolkit;  // while installed
  Toolkit* desktopToolkit = nullptr;
  output::FrameOutput* desktopOutput = nullptr;
  int32_t desktopRangeFirst = 0, desktopRangeLast = -1;
  bool installed = false;

  double currentSpeed = 1;
  bool loop = false;
  int64_t frames = 0;
  int64_t shownFrame = -1;
  int64_t awaited = -1;        // a frame to show whatever the clock says
  int64_t restartFrame = -1;   // a seek ahead asked for from inside the driver
  int64_t seekFrame = -1;      // the first frame of the player's render
  std::chrono::steady_clock::time_point seekStartedAt;
  bool seekDrawn = false;
  double seekSeconds = 0.05;   // until measured
  int64_t dropped = 0, shownCount = 0;
  std::deque<std::chrono::steady_clock::time_point> showTimes;  // the last second's shows
  std::string renderFailure;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool tickArmed = false;
};
