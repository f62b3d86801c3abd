/*
 * Fills a family box and a style box from one list of installed faces, and reads the choice back
 * from the data stored with each row, so the marker text on a missing face never gets into it. A
 * family picked by the user refills the style box and then sends choiceChanged once. setChoice
 * takes the same filling step with the signals of both boxes blocked, so nothing is sent.
 */
#include "app/qt/qt_font_chooser.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace qtui {

namespace {

const char* const NotInstalled = " (not installed)";

// A new family starts in the style a text is usually set in.
bool usualStyle(const QString& style) {
  return style == "Regular" || style == "Book" || style == "Roman" || style == "Normal";
}

}  // namespace

FontChooser::FontChooser(QWidget* parent) : FontChooser(fonts::installedFaces(), parent) {}

FontChooser::FontChooser(std::vector<fonts::InstalledFace> faces, QWidget* parent)
    : QWidget(parent), faces_(std::move(faces)), family_(new QComboBox), style_(new QComboBox) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(family_, 2);
  layout->addWidget(style_, 1);
  family_->addItem("Shipped font", QString());
  for (const fonts::InstalledFace& face : faces_) {
    const QString family = QString::fromStdString(face.family);
    // The list holds one entry per style, so a family with Bold, Book and Italic comes by three
    // times and gets one row.
    if (family_->findData(family) < 0) family_->addItem(family, family);
  }
  // Filled before the connections below exist, so building the chooser sends no signal.
  fillStyles({}, {});
  connect(family_, &QComboBox::currentIndexChanged, this, [this] {
    fillStyles(family_->currentData().toString(), {});
    tell();
  });
  connect(style_, &QComboBox::currentIndexChanged, this, [this] { tell(); });
}

fonts::FontChoice FontChooser::choice() const {
  const QString family = family_->currentData().toString();
  // The shipped font has no style, so both names come back empty.
  if (family.isEmpty()) return {};
  return {family.toStdString(), style_->currentData().toString().toStdString()};
}

void FontChooser::setChoice(const fonts::FontChoice& choice) {
  // Removing rows and moving the selection would otherwise reach the handlers and tell a change
  // nobody made.
  const QSignalBlocker blockFamily(family_), blockStyle(style_);
  // An earlier missing choice is dropped once another one is shown.
  for (int i = family_->count() - 1; i > 0; --i)
    if (family_->itemText(i).endsWith(NotInstalled)) family_->removeItem(i);
  const QString family = QString::fromStdString(choice.family);
  const QString style = QString::fromStdString(choice.style);
  // An empty family matches the data of row 0, so the shipped font needs no case of its own.
  int row = family_->findData(family);
  if (row < 0) {
    family_->addItem(family + NotInstalled, family);
    row = family_->count() - 1;
  }
  family_->setCurrentIndex(row);
  // Called by hand because the blocked family box does not run its handler.
  fillStyles(family, style);
}

void FontChooser::fillStyles(const QString& family, const QString& preferred) {
  // Clearing and adding rows move the current index, which would tell half-filled states.
  const QSignalBlocker block(style_);
  style_->clear();
  for (const fonts::InstalledFace& face : faces_)
    if (QString::fromStdString(face.family) == family) {
      const QString style = QString::fromStdString(face.style);
      style_->addItem(style, style);
    }
  if (!family.isEmpty() && !preferred.isEmpty() && style_->findData(preferred) < 0)
    style_->addItem(preferred + NotInstalled, preferred);
  // With nothing preferred the first usual style wins: Bold, Book, Italic gives row 1. A family
  // without one starts at row 0.
  int row = style_->findData(preferred);
  for (int i = 0; row < 0 && i < style_->count(); ++i)
    if (usualStyle(style_->itemData(i).toString())) row = i;
  style_->setCurrentIndex(row < 0 ? 0 : row);
  style_->setEnabled(!family.isEmpty());
}

void FontChooser::tell() {
  const fonts::FontChoice now = choice();
  emit choiceChanged(QString::fromStdString(now.family), QString::fromStdString(now.style));
}

}  // namespace qtui
