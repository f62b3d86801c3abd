/*
 * Keeps the undo and redo keys away from three Qt input widgets so that they reach the
 * application. Each widget refuses such a key twice: in event, when Qt asks whether it claims the
 * key as a shortcut override, and in keyPressEvent, when the key arrives as ordinary input. Both
 * places rely on isUndoOrRedoKey, so they agree on the keys. The focus and Tab callbacks are
 * optional and are tested before each call.
 */
#include "app/qt/qt_text_controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace qtui {

namespace {

// The control's own Undo and Redo menu entries would undo outside the
// program's history; they go.
void showWithoutUndo(QMenu* menu, QContextMenuEvent* event) {
  for (QAction* action : menu->actions())
    if (action->objectName() == "edit-undo" || action->objectName() == "edit-redo")
      menu->removeAction(action);
  // The standard menu belongs to the caller. exec returns only after the menu has closed, so it
  // can be deleted right here.
  menu->exec(event->globalPos());
  delete menu;
}

// Lets a shortcut override through to the application's Undo and Redo.
bool passUndoShortcut(QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  if (!isUndoOrRedoKey(static_cast<QKeyEvent*>(event))) return false;
  // Ignoring the override leaves the key to shortcut matching; returning true keeps the base class
  // from claiming it.
  event->ignore();
  return true;
}

}  // namespace

bool isUndoOrRedoKey(const QKeyEvent* event) {
  // matches follows the platform's own bindings; the explicit tests add Ctrl+Y and Ctrl+Shift+Z
  // wherever those bindings lack them.
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         QKeySequence(event->keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
         QKeySequence(event->keyCombination()) ==
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

bool FieldEdit::event(QEvent* event) {
  if (passUndoShortcut(event)) return true;
  return QLineEdit::event(event);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  if (isUndoOrRedoKey(event)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (onFocus) onFocus();
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event) {
  showWithoutUndo(createStandardContextMenu(), event);
}

ViewEdit::ViewEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setUndoRedoEnabled(false);
  setTabChangesFocus(false);
}

bool ViewEdit::event(QEvent* event) {
  if (passUndoShortcut(event)) return true;
  return QPlainTextEdit::event(event);
}

void ViewEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab falls through to the base class. Shift-Tab may arrive as Tab with the modifier or as
  // Backtab; both end in onTab(false).
  if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier)) {
    if (onTab) onTab(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (event->key() == Qt::Key_Backtab) {
    if (onTab) onTab(false);
    return;
  }
  if (isUndoOrRedoKey(event)) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ViewEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (onFocus) onFocus();
}

void ViewEdit::contextMenuEvent(QContextMenuEvent* event) {
  showWithoutUndo(createStandardContextMenu(event->pos()), event);
}

bool QualityBox::event(QEvent* event) {
  if (passUndoShortcut(event)) return true;
  return QSpinBox::event(event);
}

void QualityBox::keyPressEvent(QKeyEvent* event) {
  if (isUndoOrRedoKey(event)) {
    event->ignore();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

}  // namespace qtui
