// The transport bar under the picture: start, frame back, play/pause, frame
// forward and end, the loop switch, the timeline of the whole sequence drawn
// as its parts with the position, which a click or a drag scrubs, and the
// time as minutes:seconds:frames with the frame number and, while playing,
// the rate achieved. It reads and drives a ui::Transport.
#pragma once
#include <QWidget>
#include <optional>

#include "app/timeline_bar.h"
#include "app/transport.h"

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;

namespace qtui {

// The timeline: the parts as coloured spans with their labels, the frame
// shown as a line. Pressing and dragging on it asks for the frame under the
// pointer.
class TimelineView : public QWidget {
 public:
  explicit TimelineView(QWidget* parent = nullptr);
  void setBar(const ui::TimelineBar* bar) {
    timelineBar = bar;
    update();
  }
  void setPosition(int64_t frame);
  int64_t position() const { return frame; }
  // The x of a frame's start in the widget, for the tests.
  int xOf(int64_t frame) const;
  std::function<void(int64_t frame)> onScrub;

  QSize sizeHint() const override { return {400, 28}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void scrubTo(double x);
  const ui::TimelineBar* timelineBar = nullptr;
  int64_t frame = 0;
};

// "m:ss:ff" at the frame rate rounded to whole frames per second.
QString timecode(int64_t frame, double framesPerSecond);

class QtTransportBar : public QWidget {
 public:
  explicit QtTransportBar(QWidget* parent = nullptr);

  // None: nothing to play; the bar is disabled.
  void setTransport(ui::Transport* transport);
  ui::Transport* transport() const { return player; }
  // Reads the transport again: position, time, rate, play button, loop.
  void refresh();
  // Playback offered or not (not during a full render).
  void setPlaybackEnabled(bool enabled);
  // A transport call's refusal, for the window to show.
  std::function<void(const std::string& message)> onRefused;
  // Runs a transport call and refreshes.
  void act(const std::function<Message(ui::Transport&)>& call);

  TimelineView* timeline() const { return line; }
  QLabel* timeLabel() const { return time; }
  QToolButton* playButton() const { return play; }
  QCheckBox* loopBox() const { return loop; }

 private:
  ui::Transport* player = nullptr;
  std::optional<ui::TimelineBar> bar;
  int64_t barFrames = -1;
  double barRate = 0;
  bool enabled = true;

  QToolButton* start = nullptr;
  QToolButton* back = nullptr;
  QToolButton* play = nullptr;
  QToolButton* forward = nullptr;
  QToolButton* end = nullptr;
  QCheckBox* loop = nullptr;
  TimelineView* line = nullptr;
  QLabel* time = nullptr;
  QTimer* ticker = nullptr;  // the position while playing
};

}  // namespace qtui
