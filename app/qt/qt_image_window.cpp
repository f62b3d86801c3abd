/*
 * Paints one stored image into a fixed-size top-level window and accepts dropped project files.
 * setImage only stores the picture and schedules a repaint; the window's size comes from
 * resizeForFrame, so paintEvent stretches the picture whenever the two differ. Drag entry and drop
 * both go through droppedProject, so they agree on which files count.
 */
#include "app/qt/qt_image_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>

namespace qtui {

ImageWindow::ImageWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Preview");
  setAcceptDrops(true);
  // Both branches of paintEvent cover the whole rectangle, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resizeForFrame(320, 136);
}

void ImageWindow::setImage(QImage image) {
  shown = std::move(image);
  update();
}

void ImageWindow::resizeForFrame(int width, int height) {
  QSize size(width, height);
  if (const QScreen* s = screen()) {
    // With 1920 by 1080 available the room is 1728 by 972, and a 3840 by 2160 frame shrinks to
    // exactly that.
    const QSize room = s->availableGeometry().size() * 0.9;
    if (size.width() > room.width() || size.height() > room.height())
      size.scale(room, Qt::KeepAspectRatio);
  }
  const QPoint corner = pos();
  setFixedSize(size);
  move(corner);
}

void ImageWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (shown.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, shown.size() != size());
  painter.drawImage(rect(), shown);
}

void ImageWindow::closeEvent(QCloseEvent* event) {
  // An accepted close event would let Qt close the window itself.
  event->ignore();
  hide();
}

QString droppedProject(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && url.toLocalFile().endsWith(".orvt", Qt::CaseInsensitive))
      return url.toLocalFile();
  return {};
}

void ImageWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ImageWindow::dropEvent(QDropEvent* event) {
  const QString path = droppedProject(event->mimeData());
  if (path.isEmpty() || !onFileDropped) return;
  event->acceptProposedAction();
  onFileDropped(path);
}

}  // namespace qtui
