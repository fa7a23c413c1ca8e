#pragma once

// The options dialog: the designer's options, palette, style, visible tabs and the letter case
// of the SQL it writes. OK applies them all; Cancel (or closing) changes nothing.

#include "gui/vn_types.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;

namespace vantor {

class TMySQLVantor;

// A colour box: shows a colour, and lets the user pick another with the colour dialog
// (PickColor is replaceable for tests). It keeps a system colour until the user picks one.
class TVnColorBox : public QWidget {
  Q_OBJECT

public:
  explicit TVnColorBox(QWidget* parent);
  TColor Color() const { return m_color; }
  void SetColor(TColor color);
  static std::function<QColor(QWidget* parent, const QColor& initial)> PickColor;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TColor m_color = 0;
};

class TfmVnOptions : public QDialog {
  Q_OBJECT

public:
  explicit TfmVnOptions(QWidget* parent = nullptr);

  TMySQLVantor* EditedDesigner() const { return m_designer; }
  // Takes the designer's current settings into the controls.
  void SetEditedDesigner(TMySQLVantor* designer);
  // Writes the controls into the edited designer (what OK does).
  void ApplySettings();

  // The palette's colours, in the order the dialog applies them.
  enum TPaletteBox {
    pbActiveCondition,
    pbConditionText,
    pbConditionItemText,
    pbTableClient,
    pbActiveCaption,
    pbInactiveCaption,
    pbFieldText,
    pbSelectedFieldText,
    PaletteBoxCount
  };

  QCheckBox* chRowSelect;
  QCheckBox* chDragFieldName;
  QCheckBox* chHideSelection;
  QCheckBox* chShowFieldTypes;
  std::array<TVnColorBox*, PaletteBoxCount> pbColors{};
  QComboBox* cbConditionButton;
  QComboBox* cbObjectBorderKind;
  QCheckBox* chFlatObjects;
  QCheckBox* chFlatObjectButtons;
  std::array<QCheckBox*, 4> chTabs{};
  QComboBox* cbKeywordsFormat;
  QComboBox* cbFunctionsFormat;

private:
  TMySQLVantor* m_designer = nullptr; // not owned
};

// Shows the options dialog on designer, modally; true when OK applied the settings.
bool ShowOptionsDialog(TMySQLVantor* designer, QWidget* parent = nullptr);

} // namespace vantor
