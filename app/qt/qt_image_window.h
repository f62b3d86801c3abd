// The image window: shows the frame image, the preview or the frame being
// rendered, at one image pixel per screen pixel, scaled down to fit when the
// frame is larger than the screen. Closing it only hides it; the Window menu
// brings it back.
#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

class QMimeData;

namespace qtui {

class ImageWindow : public QWidget {
 public:
  explicit ImageWindow(QWidget* parent = nullptr);

  void setImage(QImage image);
  const QImage& image() const { return shown; }
  // Takes the frame's size; the top-left corner stays where it is.
  void resizeForFrame(int width, int height);

  // A project file dropped on the window.
  std::function<void(const QString& path)> onFileDropped;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QImage shown;
};

// The first local .orvt file among the dropped URLs, or an empty string.
QString droppedProject(const QMimeData* data);

}  // namespace qtui
