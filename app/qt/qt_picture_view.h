// The picture: the frame image, the preview or the frame being rendered or
// played. It scales to the room it has and keeps the frame's aspect ratio,
// black around it; at "1:1" it shows one image pixel per device pixel, with
// scroll bars when the room is smaller.
#pragma once
#include <QImage>
#include <QScrollArea>
#include <functional>

class QMimeData;

namespace qtui {

class PictureCanvas;

class PictureView : public QScrollArea {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  void setImage(QImage image);
  const QImage& image() const;
  // The frame's size: the picture's aspect ratio before an image of that
  // size has been drawn.
  void setFrameSize(int width, int height);
  QSize frameSize() const;
  void setActualSize(bool on);
  bool actualSize() const { return oneToOne; }
  // Where the picture is drawn, in the canvas's coordinates.
  QRect pictureRect() const;
  QWidget* canvas() const;

  // The size shown, as "1920 × 1080 at 53 %" (frame pixels to device
  // pixels), and its change.
  QString scaleText() const;
  std::function<void()> onScaleChanged;

  // A project file dropped on the picture.
  std::function<void(const QString& path)> onFileDropped;

 private:
  void fitCanvas();
  void resizeEvent(QResizeEvent* event) override;
  void scaleMayHaveChanged();
  QString shownScale;

  PictureCanvas* picture = nullptr;
  bool oneToOne = false;
};

// The first local .orvt file among the dropped URLs, or an empty string.
QString droppedProject(const QMimeData* data);

}  // namespace qtui
