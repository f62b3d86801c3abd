/*
 * Shows one image on a black canvas inside a scroll area, either fitted to the viewport or at
 * device-pixel scale. The view keeps its image, frame size and scale mode in the canvas, whose
 * rectangle calculation serves painting, canvas sizing and the scale text alike. Changes to size
 * or mode go through fitCanvas first, then a deferred check that reports a new scale text. Dropped
 * project files travel the other way, from the canvas to the view's callback.
 */
#include "app/qt/qt_picture_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

namespace qtui {

class PictureCanvas : public QWidget {
 public:
  explicit PictureCanvas(PictureView* v) : QWidget(v), view(v) {
    setAcceptDrops(true);
    // Qt no longer clears the background before painting, so paintEvent must cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  QImage shown;
  QSize frame{320, 136};
  bool oneToOne = false;

  // A loaded image's size wins over frame, which counts only while shown is null.
  QSize shownSize() const { return shown.isNull() ? frame : shown.size(); }

  // In logical pixels: at 1:1 one image pixel covers one device pixel, so a
  // high-density screen shows the picture smaller and sharp.
  QRect pictureRect() const {
    const QSize source = shownSize();
    if (source.isEmpty()) return {};
    if (oneToOne) {
      const qreal ratio = devicePixelRatioF();
      // At a device pixel ratio of 2, a 1920 by 1080 image gets a rectangle of 960 by 540 logical
      // pixels.
      return QRect(QPoint(0, 0), QSize(qRound(source.width() / ratio), qRound(source.height() / ratio)));
    }
    // A 1920 by 1080 source in an 800 by 600 canvas becomes 800 by 450, placed at y = 75.
    const QSize fitted = source.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (shown.isNull()) return;
    const QRect target = pictureRect();
    // When image and device pixels match one to one, smoothing stays off.
    const bool scaled = target.size() * devicePixelRatioF() != shown.size();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    painter.drawImage(target, shown);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    const QString path = droppedProject(event->mimeData());
    if (path.isEmpty() || !view->onFileDropped) return;
    event->acceptProposedAction();
    view->onFileDropped(path);
  }

 private:
  PictureView* view;
};

PictureView::PictureView(QWidget* parent) : QScrollArea(parent) {
  picture = new PictureCanvas(this);
  // The scroll area takes ownership of the canvas, so picture is never deleted here.
  setWidget(picture);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::NoFrame);
  setBackgroundRole(QPalette::Shadow);
  setMinimumSize(160, 90);
  // A click on the picture takes the focus out of the texts, so that the
  // transport's single keys (Space, J/K/L, the arrows) play it.
  setFocusPolicy(Qt::ClickFocus);
  setActualSize(false);
}

void PictureView::setImage(QImage image) {
  // Compared before the move overwrites the old image; frames of an unchanged size then only
  // repaint.
  const bool resized = image.size() != picture->shown.size();
  picture->shown = std::move(image);
  if (resized) fitCanvas();
  picture->update();
  if (resized) scaleMayHaveChanged();
}

QString PictureView::scaleText() const {
  const QSize source = picture->shownSize();
  if (source.isEmpty()) return {};
  const double scale =
      picture->pictureRect().width() * picture->devicePixelRatioF() / source.width();
  return QString("%1 \u00D7 %2 at %3 %")
      .arg(source.width())
      .arg(source.height())
      .arg(qRound(scale * 100));
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  scaleMayHaveChanged();
}

void PictureView::scaleMayHaveChanged() {
  // The canvas follows the viewport once the layout has run.
  QTimer::singleShot(0, this, [this] {
    const QString now = scaleText();
    if (now == shownScale) return;
    shownScale = now;
    if (onScaleChanged) onScaleChanged();
  });
}

const QImage& PictureView::image() const { return picture->shown; }

void PictureView::setFrameSize(int width, int height) {
  picture->frame = QSize(width, height);
  fitCanvas();
  picture->update();
  scaleMayHaveChanged();
}

QSize PictureView::frameSize() const { return picture->frame; }

void PictureView::setActualSize(bool on) {
  oneToOne = on;
  picture->oneToOne = on;
  fitCanvas();
  picture->update();
  scaleMayHaveChanged();
}

void PictureView::fitCanvas() {
  if (!oneToOne) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }
  // Must precede the resize below, since a resizable scroll area would set the canvas size itself.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  picture->resize(picture->pictureRect().size());
}

QRect PictureView::pictureRect() const { return picture->pictureRect(); }
QWidget* PictureView::canvas() const { return picture; }

QString droppedProject(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && url.toLocalFile().endsWith(".orvt", Qt::CaseInsensitive))
      return url.toLocalFile();
  return {};
}

}  // namespace qtui
