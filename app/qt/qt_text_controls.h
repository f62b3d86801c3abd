// The control window's text controls. Both tell the window when they gain
// the focus, so that the preview follows it, and leave the undo and redo keys
// to the program's own history: neither keeps an undo stack of its own. The
// multi-line view gives Tab and Shift-Tab to the window instead of inserting
// a tab. The video quality box leaves those keys to the program too.
#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <functional>

namespace qtui {

// True for the keys of the program's Undo and Redo commands.
bool isUndoOrRedoKey(const QKeyEvent* event);

class FieldEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onFocus;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class ViewEdit : public QPlainTextEdit {
 public:
  explicit ViewEdit(QWidget* parent = nullptr);
  std::function<void()> onFocus;
  // Tab (true) or Shift-Tab (false) pressed in the view.
  std::function<void(bool forward)> onTab;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class QualityBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qtui
