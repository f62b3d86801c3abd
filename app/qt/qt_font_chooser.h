// A chooser of the face one text is drawn in: a family box whose first entry
// is "Shipped font", then every installed family, and a style box with the
// chosen family's styles. A choice whose face is not installed (read from a
// project) is shown as it is, marked "(not installed)", so that it is kept.
#pragma once
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/font_choice.h"
#include "app/installed_fonts.h"

namespace qtui {

class FontChooser : public QWidget {
  Q_OBJECT

 public:
  // Over the faces fontconfig lists.
  explicit FontChooser(QWidget* parent = nullptr);
  FontChooser(std::vector<fonts::InstalledFace> faces, QWidget* parent);

  fonts::FontChoice choice() const;
  // Shows the choice without telling choiceChanged.
  void setChoice(const fonts::FontChoice& choice);

  QComboBox* familyBox() const { return family_; }
  QComboBox* styleBox() const { return style_; }

 signals:
  // The user picked another family or style; an empty family is the shipped
  // font.
  void choiceChanged(const QString& family, const QString& style);

 private:
  void fillStyles(const QString& family, const QString& preferred);
  void tell();

  std::vector<fonts::InstalledFace> faces_;
  QComboBox* family_;
  QComboBox* style_;
};

}  // namespace qtui
