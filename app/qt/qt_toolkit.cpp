/*
 * Passes the renderer's toolkit calls on to Qt. Button titles and progress go straight to the
 * control window, while status text, the enabling of controls and the destination pass through the
 * controller once one is set. A picture takes two steps: showFrameImage copies the planes, then a
 * zero-delay timer has interleaveAndShow turn the copy into a QImage. The message boxes are modal,
 * so their methods return only when the user has answered. Timers and wakes are tied to the
 * context object and run in its thread.
 */
#include "app/qt/qt_toolkit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>

#include "app/controller.h"
#include "app/qt/qt_control_window.h"
#include "app/qt/qt_picture_view.h"
#include "core/frame_image.h"

namespace qtui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A button label with a mnemonic on its first letter that no earlier button
// of the panel has taken, so every answer has its Alt key.
QString withMnemonic(const std::string& label, QString& taken) {
  QString text = q(label);
  for (int i = 0; i < text.size(); i++) {
    const QChar c = text[i].toLower();
    // Letters are compared in lower case. With "Save" first and "Stop" second, s is taken by Save,
    // so Stop becomes "S&top". A label whose letters are all taken is returned without a mnemonic.
    if (!c.isLetter() || taken.contains(c)) continue;
    taken += c;
    return text.left(i) + '&' + text.mid(i);
  }
  return text;
}

// An address in a message: up to a space or a closing parenthesis, a
// sentence's full stop after it left out.
const QRegularExpression LinkPattern(R"((?:file|https?)://[^\s)]*[^\s).])");

// A plain message as rich text whose addresses can be clicked.
QString withLinks(const QString& text) {
  QString html;
  qsizetype from = 0;
  for (QRegularExpressionMatchIterator it = LinkPattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch link = it.next();
    // The gap before the link is escaped as well, since the whole result is read as rich text and
    // a < in the message would otherwise start a tag.
    html += text.mid(from, link.capturedStart() - from).toHtmlEscaped();
    const QString address = link.captured().toHtmlEscaped();
    html += "<a href=\"" + address + "\">" + address + "</a>";
    from = link.capturedEnd();
  }
  return html + text.mid(from).toHtmlEscaped();
}

}  // namespace

QtToolkit::QtToolkit(QtControlWindow& c, PictureView& i) : control(c), image(i) {}

void QtToolkit::setGoButtonTitle(const std::string& title) { control.setGoButtonTitle(q(title)); }
void QtToolkit::setProgressValue(double percent) { control.setProgressValue(percent); }
void QtToolkit::showProgress(bool visible, double share) { control.showProgress(visible, share); }
void QtToolkit::setStatusText(const std::string& text) {
  control.setStatusText(q(controller ? controller->renderStatusText(text) : text));
}

void QtToolkit::enableControls(bool enabled) {
  if (controller) controller->enableControls(enabled);
  // Playback is switched here and not by the controller, so it follows even while none is set.
  control.setPlaybackEnabled(enabled);
}

std::string QtToolkit::destinationText() {
  return controller ? controller->renderDestination()
                    : control.text(ui::TextControl::Destination);
}

void QtToolkit::showFrameImage() {
  // Called with the frame image locked: take a plain copy of the planes and
  // leave the interleaving for after the locks are released.
  width = frame::PreviewBitmapWid;
  // The layout is kept with the copy, so interleaveAndShow reads the planes as they were stored
  // even if the preview bitmap changes size before it runs.
  height = frame::PreviewBitmapHei;
  rowBytes = frame::PreviewRowBytes;
  const size_t plane = size_t(rowBytes) * size_t(height);
  planes.resize(plane * 3);
  for (int c = 0; c < 3; c++)
    if (frame::Planes[c]) std::memcpy(planes.data() + plane * c, frame::Planes[c], plane);
  // One pending call serves several frames: each new copy overwrites the planes, and the call
  // shows the newest when it runs.
  if (showQueued) return;
  showQueued = true;
  QTimer::singleShot(0, &context, [this] { interleaveAndShow(); });
}

void QtToolkit::interleaveAndShow() {
  // Cleared before the size check, so that an early return still lets the next frame queue a call.
  showQueued = false;
  if (width <= 0 || height <= 0) return;
  QImage picture(width, height, QImage::Format_RGB888);
  const size_t plane = size_t(rowBytes) * size_t(height);
  for (int y = 0; y < height; y++) {
    // QImage pads its rows to a multiple of four bytes: 5 pixels are 15 bytes but take 16. Each
    // row therefore starts from scanLine instead of running on from the last.
    uchar* out = picture.scanLine(y);
    // Source rows lie rowBytes apart, and only the first width bytes of each are shown.
    const unsigned char* r = planes.data() + size_t(y) * rowBytes;
    const unsigned char* g = r + plane;
    const unsigned char* b = g + plane;
    for (int x = 0; x < width; x++) {
      *out++ = r[x];
      *out++ = g[x];
      *out++ = b[x];
    }
  }
  image.setImage(std::move(picture));
}

void QtToolkit::alertPanel(const std::string& title, const std::string& message) {
  // The title alone picks the icon: exactly "Fatal Error" gives the critical one, any other title
  // the warning.
  messagePanel(title == "Fatal Error" ? PanelKind::Critical : PanelKind::Warning, title, message,
               {});
}

void QtToolkit::messagePanel(PanelKind kind, const std::string& title, const std::string& message,
                             const std::string& detail) {
  const QMessageBox::Icon icon = kind == PanelKind::Information ? QMessageBox::Information
                                 : kind == PanelKind::Critical  ? QMessageBox::Critical
                                                                : QMessageBox::Warning;
  QMessageBox box(icon, q(title), QString(), QMessageBox::Ok, &control);
  const QString text = q(message);
  if (text.contains(LinkPattern)) {
    box.setTextFormat(Qt::RichText);
    box.setText(withLinks(text));
  } else {
    // Set outright, as Qt would otherwise guess the format and could take a message with tags in
    // it for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
  }
  if (!detail.empty()) box.setInformativeText(q(detail));
  box.exec();
}

int QtToolkit::askPanel(const std::string& message, const std::string& first,
                        const std::string& second) {
  QMessageBox box(QMessageBox::Question, "Alert", q(message), QMessageBox::NoButton, &control);
  QString taken;
  QPushButton* firstButton = box.addButton(withMnemonic(first, taken), QMessageBox::AcceptRole);
  box.addButton(withMnemonic(second, taken), QMessageBox::RejectRole);
  box.setDefaultButton(firstButton);
  box.exec();
  // Closing the box without choosing the first button counts as the second answer, 1.
  return box.clickedButton() == firstButton ? 0 : 1;
}

int QtToolkit::ask3Panel(const std::string& message, const std::string& first,
                         const std::string& second, const std::string& third) {
  QMessageBox box(QMessageBox::Question, "Alert", q(message), QMessageBox::NoButton, &control);
  QString taken;
  QPushButton* firstButton = box.addButton(withMnemonic(first, taken), QMessageBox::AcceptRole);
  QPushButton* secondButton =
      box.addButton(withMnemonic(second, taken), QMessageBox::DestructiveRole);
  QPushButton* thirdButton = box.addButton(withMnemonic(third, taken), QMessageBox::RejectRole);
  box.setDefaultButton(firstButton);
  // Escape and the window's close button stand for the third answer.
  box.setEscapeButton(thirdButton);
  box.exec();
  // The results are not in button order: 1 for the first, 0 for the second, -1 for the third. In
  // askPanel the first button gives 0.
  if (box.clickedButton() == firstButton) return 1;
  if (box.clickedButton() == secondButton) return 0;
  return -1;
}

void QtToolkit::beep() { QApplication::beep(); }

void QtToolkit::callLater(double seconds, std::function<void()> fn) {
  // Rounded to the nearest millisecond: 0.0167 s is 16.7, plus 0.5 is 17.2, cut to 17.
  QTimer::singleShot(int(seconds * 1000 + 0.5), &context, std::move(fn));
}

void QtToolkit::wake(std::function<void()> fn) {
  // From a worker thread: queued into the main thread's event loop.
  QMetaObject::invokeMethod(&context, std::move(fn), Qt::QueuedConnection);
}

void QtToolkit::quit(int exitCode) {
  // The controller can refuse, and then the program goes on. exit only tells the event loop to
  // end, so the caller still runs on after this returns.
  if (!controller || controller->applicationShouldTerminate()) QApplication::exit(exitCode);
}

}  // namespace qtui
