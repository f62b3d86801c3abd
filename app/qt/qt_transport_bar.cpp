/*
 * Shows and drives playback of the sequence. Button clicks and timeline drags become transport
 * calls through act, which then calls refresh to read the transport's state back into the widgets.
 * While the transport plays, a timer repeats refresh so that the bar follows the position. The
 * TimelineView maps between frames and pixels with a TimelineBar it borrows from the bar widget,
 * and asks for a frame through onScrub instead of moving its own line.
 */
#include "app/qt/qt_transport_bar.h"

#include <QSignalBlocker>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qtui {

namespace {

// One colour per part, so the parts read apart at a glance; black is black.
QColor spanColour(const std::string& label) {
  if (label == "distributor") return QColor(120, 104, 72);
  if (label == "film company") return QColor(70, 110, 150);
  if (label == "intro") return QColor(60, 90, 170);
  if (label == "title") return QColor(170, 140, 30);
  if (label == "crawl") return QColor(150, 128, 40);
  return QColor(24, 24, 24);
}

// A test hook: with TITLEGEN_TRANSPORT_LOG=FILE each frame the bar comes to
// show is appended to FILE as "frame N", so that a script driving the real
// program can read the time shown without reading the screen.
void logShownFrame(int64_t frame) {
  // Read from the environment once, at the first call; a later change is not noticed.
  static const QByteArray path = qgetenv("TITLEGEN_TRANSPORT_LOG");
  static int64_t logged = -1;
  // refresh comes here on every tick and after every action, so a frame already logged is passed
  // over.
  if (path.isEmpty() || frame == logged) return;
  logged = frame;
  // Closing the file after each line flushes it, so a script reading alongside sees the frame at
  // once.
  if (FILE* log = std::fopen(path.constData(), "a")) {
    std::fprintf(log, "frame %lld\n", static_cast<long long>(frame));
    std::fclose(log);
  }
}

}  // namespace

QString timecode(int64_t frame, double framesPerSecond) {
  // A rate of 23.976 rounds to 24, so frame 1500 is 62 seconds and 12 frames, "1:02:12". The lower
  // limit of 1 keeps a rate that rounds to 0 from causing a division by zero.
  const int64_t perSecond = std::max<int64_t>(1, std::llround(framesPerSecond));
  const int64_t seconds = frame / perSecond;
  return QString("%1:%2:%3")
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QChar('0'))
      .arg(frame % perSecond, 2, 10, QChar('0'));
}

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(120, 24);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setToolTip("The whole sequence by its parts: click or drag to show a frame");
}

void TimelineView::setPosition(int64_t f) {
  if (f == frame) return;
  frame = f;
  update();
}

int TimelineView::xOf(int64_t f) const {
  return timelineBar ? int(std::lround(timelineBar->xOf(f, width()))) : 0;
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!timelineBar || timelineBar->frameCount() <= 0) return;
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  painter.setFont(small);
  for (const ui::TimelineSpan& span : timelineBar->spans()) {
    const int left = xOf(span.firstFrame);
    const int right = xOf(span.firstFrame + span.frameCount);
    // Both edges are rounded from frame numbers, so a span ends on the pixel where one starting at
    // the next frame begins, and rounding leaves no gap. A span too short for a pixel still gets
    // one.
    const QRect box(left, 0, std::max(1, right - left), height());
    painter.fillRect(box, spanColour(span.label));
    if (span.label.empty()) continue;
    painter.setPen(Qt::white);
    // The 4 pixels are the margins of 2 on either side in the rectangle the label is drawn in.
    const QString label = painter.fontMetrics().elidedText(QString::fromStdString(span.label),
                                                           Qt::ElideRight, box.width() - 4);
    painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
  // Drawn last, so that the position lies over the spans: 3 pixels wide, with the frame's x in the
  // middle.
  const int x = xOf(frame);
  painter.fillRect(QRect(x - 1, 0, 3, height()), Qt::red);
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) scrubTo(event->position().x());
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no button of its own, so the held buttons are tested, not button() as on a
  // press.
  if (event->buttons() & Qt::LeftButton) scrubTo(event->position().x());
}

void TimelineView::scrubTo(double x) {
  if (!timelineBar || !onScrub) return;
  const int64_t f = timelineBar->frameAt(x, width());
  // Moves that stay within the frame shown ask for nothing. The line is left alone here; it moves
  // when refresh passes on the transport's position, so a refused seek does not displace it.
  if (f != frame) onScrub(f);
}

QtTransportBar::QtTransportBar(QWidget* parent) : QWidget(parent) {
  auto button = [this](QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the keys stay the transport's
    return b;
  };
  start = button(QStyle::SP_MediaSkipBackward, "To the start (Home)");
  back = button(QStyle::SP_MediaSeekBackward, "One frame back (Left; Shift+Left: one second)");
  play = button(QStyle::SP_MediaPlay, "Play or pause (Ctrl+Space; Space outside a text field)");
  forward = button(QStyle::SP_MediaSeekForward, "One frame on (Right; Shift+Right: one second)");
  end = button(QStyle::SP_MediaSkipForward, "To the end (End)");
  loop = new QCheckBox("Loop", this);
  loop->setToolTip("Plays the sequence again from the start when it ends");
  loop->setFocusPolicy(Qt::NoFocus);
  line = new TimelineView(this);
  time = new QLabel(this);
  time->setToolTip("Minutes:seconds:frames, the frame number and, while playing, the frames "
                   "shown per second");
  time->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  layout->addWidget(line);
  auto* row = new QHBoxLayout;
  for (QWidget* w : {start, back, play, forward, end}) row->addWidget(w);
  row->addWidget(loop);
  row->addStretch(1);
  row->addWidget(time);
  layout->addLayout(row);

  connect(start, &QToolButton::clicked, this, [this] { act([](ui::Transport& t) { return t.toStart(); }); });
  connect(back, &QToolButton::clicked, this, [this] { act([](ui::Transport& t) { return t.step(-1); }); });
  connect(play, &QToolButton::clicked, this, [this] { act([](ui::Transport& t) { return t.togglePlay(); }); });
  connect(forward, &QToolButton::clicked, this, [this] { act([](ui::Transport& t) { return t.step(1); }); });
  connect(end, &QToolButton::clicked, this, [this] { act([](ui::Transport& t) { return t.toEnd(); }); });
  connect(loop, &QCheckBox::toggled, this, [this](bool on) {
    if (player) player->setLoop(on);
  });
  line->onScrub = [this](int64_t frame) {
    act([frame](ui::Transport& t) { return t.seek(frame); });
  };
  ticker = new QTimer(this);
  // 40 ms makes 25 readings a second. At faster rates the time shown skips frames, as each reading
  // takes the position of that moment.
  ticker->setInterval(40);
  connect(ticker, &QTimer::timeout, this, [this] { refresh(); });
  // Comes last, because refresh uses the labels, buttons and timer created above.
  setTransport(nullptr);
}

void QtTransportBar::setTransport(ui::Transport* t) {
  player = t;
  // No real frame count is -1, so the next refresh builds the timeline anew even when the new
  // transport has the same length and rate as the old one.
  barFrames = -1;
  refresh();
}

void QtTransportBar::setPlaybackEnabled(bool on) {
  enabled = on;
  refresh();
}

void QtTransportBar::act(const std::function<Message(ui::Transport&)>& call) {
  // act is public, so the disabled buttons alone would not keep a call out while playback is off.
  if (!player || !enabled) return;
  const Message refused = call(*player);
  // Refreshed before the refusal is passed on, so the bar is already up to date if onRefused waits
  // in a message box.
  refresh();
  if (refused && onRefused) onRefused(*refused);
}

void QtTransportBar::refresh() {
  setEnabled(player && enabled);
  if (!player) {
    // Without a transport the view gives up its pointer and paints only the background.
    line->setBar(nullptr);
    time->setText(timecode(0, 24) + "  frame 0");
    ticker->stop();
    return;
  }
  const double rate = player->framesPerSecond();
  if (player->frameCount() != barFrames || rate != barRate) {
    // The parts' lengths follow the frame rate and the crawl's length.
    barFrames = player->frameCount();
    barRate = rate;
    bar = ui::TimelineBar::atFrameRate(rate);
    // The view holds a pointer into bar, not a copy. Passing it again after a rebuild also makes
    // the view repaint with the new spans.
    line->setBar(&*bar);
  }
  const int64_t frame = player->position();
  line->setPosition(frame);
  logShownFrame(frame);
  QString text = timecode(frame, rate) + QString("  frame %1").arg(frame);
  if (player->playing()) {
    const double achieved = player->achievedRate();
    text += QString("  %1 fps").arg(achieved, 0, 'f', 1);
    if (const int64_t dropped = player->droppedFrames())
      text += QString(", %1 dropped").arg(dropped);
  }
  time->setText(text);
  const bool playing = player->playing();
  play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  {
    // Without the blocker, setChecked would emit toggled and send the value just read back to the
    // player.
    const QSignalBlocker quiet(loop);
    loop->setChecked(player->looping());
  }
  // start on a running timer would begin its interval again, hence the check. When playback ends
  // by itself, the next tick shows the last position and the play icon, then stops the timer.
  if (playing && !ticker->isActive()) ticker->start();
  if (!playing) ticker->stop();
}

}  // namespace qtui
