/*
 * Copies a designer's settings into check boxes, color swatches and combo boxes, and writes them
 * back when the user accepts. ShowOptionsDialog builds the dialog, loads it through
 * SetEditedDesigner, runs it modally and calls ApplySettings only after OK. Most combo and tab
 * indexes are cast straight to the designer's enum values, so the order of the captions must
 * follow those enums. The button style is the exception: it maps through kButtonStyles. Each
 * TVnColorBox holds one TColor and asks PickColor for a new one when clicked.
 */
#include "demo/options_dialog.h"

#include "core/script_format.h"
#include "designer/vantor.h"
#include "gui/vn_palette.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vantor {
namespace {

// Packs the color with red in the low byte and blue in the third byte, dropping alpha: red 0x12,
// green 0x34, blue 0x56 gives 0x563412.
TColor ToTColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
         (static_cast<TColor>(c.blue()) << 16);
}

// The button styles in the order the combo shows them, by what their captions mean.
constexpr std::array<TVnButtonStyle, 3> kButtonStyles{vns3DLook, vnsFlat, vnsRaise};

} // namespace

// A static, replaceable hook that every color box calls. The default opens the standard color
// dialog, which returns an invalid color on cancel, so the box then keeps its color.
std::function<QColor(QWidget*, const QColor&)> TVnColorBox::PickColor =
    [](QWidget* parent, const QColor& initial) { return QColorDialog::getColor(initial, parent); };

TVnColorBox::TVnColorBox(QWidget* parent) : QWidget(parent) {
  setFixedSize(65, 21);
  setCursor(Qt::PointingHandCursor);
}

// Stores the color and schedules a repaint; the designer sees nothing until ApplySettings reads
// Color().
void TVnColorBox::SetColor(TColor color) {
  m_color = color;
  update();
}

void TVnColorBox::paintEvent(QPaintEvent*) {
  // The swatch, framed one pixel inside the box.
  QPainter p(this);
  const QColor color = ColorToQColor(m_color);
  p.fillRect(rect(), color);
  p.setPen(palette().color(QPalette::WindowText));
  p.setBrush(color);
  // On the fixed 65×21 box this outlines the rectangle from (1,1) to (63,19), one pixel in from
  // every edge, in the window text color.
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TVnColorBox::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release that ends inside the box opens the picker, so pressing and dragging
  // out of it does nothing.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
    return;
  const QColor picked = PickColor(this, ColorToQColor(m_color));
  if (picked.isValid())
    SetColor(ToTColor(picked));
}

TfmVnOptions::TfmVnOptions(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Vantor Options"));
  // The grid puts General at (0,0), Style at (1,0) and Visible Tabs at (2,0). The palette spans
  // rows 0–2 of column 1, while Script Format and the buttons fill rows 3 and 4 across both
  // columns.
  auto* layout = new QGridLayout(this);

  auto* general = new QGroupBox(tr(" General Options "), this);
  auto* generalLayout = new QVBoxLayout(general);
  chRowSelect = new QCheckBox(tr("Select condition row"), general);
  chDragFieldName = new QCheckBox(tr("Drag field name"), general);
  chHideSelection = new QCheckBox(tr("Hide selection when inactive"), general);
  // What the option does: the diagram's rows show their types.
  chShowFieldTypes = new QCheckBox(tr("Show field types in the tables"), general);
  for (QCheckBox* box : {chRowSelect, chDragFieldName, chHideSelection, chShowFieldTypes})
    generalLayout->addWidget(box);
  layout->addWidget(general, 0, 0);

  auto* colors = new QGroupBox(tr(" Color Palette"), this);
  auto* colorsLayout = new QFormLayout(colors);
  // Caption i labels pbColors[i], and ApplySettings writes pbColors back by the pb… indexes.
  // SetEditedDesigner fills them in this same order, from ActiveCondition to SelectedItemText.
  const std::array<QString, PaletteBoxCount> captions{
      tr("Active condition row"), tr("Condition text"),       tr("Condition item text"),
      tr("Table client area"),    tr("Active table caption"), tr("Inactive table caption"),
      tr("Field text"),           tr("Selected field text")};
  for (int i = 0; i < PaletteBoxCount; ++i) {
    pbColors[static_cast<std::size_t>(i)] = new TVnColorBox(colors);
    colorsLayout->addRow(captions[static_cast<std::size_t>(i)],
                         pbColors[static_cast<std::size_t>(i)]);
  }
  layout->addWidget(colors, 0, 1, 3, 1);

  auto* style = new QGroupBox(tr(" Style "), this);
  auto* styleLayout = new QFormLayout(style);
  cbConditionButton = new QComboBox(style);
  // Index i here stands for kButtonStyles[i], so the captions follow that array.
  cbConditionButton->addItems({tr("3D-look"), tr("Flat"), tr("Raised")});
  cbObjectBorderKind = new QComboBox(style);
  // The chosen index is cast directly to TVnBorderKind, so these captions must follow that enum's
  // order.
  cbObjectBorderKind->addItems({tr("Bump"), tr("Etched"), tr("Raised"), tr("Sunken")});
  chFlatObjects = new QCheckBox(tr("Flat objects"), style);
  chFlatObjectButtons = new QCheckBox(tr("Flat object's buttons"), style);
  styleLayout->addRow(tr("Condition button style"), cbConditionButton);
  styleLayout->addRow(tr("Object border kind"), cbObjectBorderKind);
  styleLayout->addRow(chFlatObjects);
  styleLayout->addRow(chFlatObjectButtons);
  layout->addWidget(style, 1, 0);

  auto* tabs = new QGroupBox(tr(" Visible Tabs "), this);
  auto* tabsLayout = new QVBoxLayout(tabs);
  const std::array<QString, 4> tabCaptions{tr("Criterions"), tr("Selection"),
                                           tr("Group Criterions"), tr("Sorting")};
  // Check box i stands for the TVnVisibleTab whose value is i.
  for (std::size_t i = 0; i < chTabs.size(); ++i) {
    chTabs[i] = new QCheckBox(tabCaptions[i], tabs);
    tabsLayout->addWidget(chTabs[i]);
  }
  layout->addWidget(tabs, 2, 0);

  auto* format = new QGroupBox(tr(" Script Format "), this);
  auto* formatLayout = new QFormLayout(format);
  // Both combos share this list, and their index is cast directly to TVnFormatMode.
  const QStringList cases{tr("As is"), tr("Uppercase"), tr("Lowercase"), tr("First upper")};
  cbKeywordsFormat = new QComboBox(format);
  cbKeywordsFormat->addItems(cases);
  cbFunctionsFormat = new QComboBox(format);
  cbFunctionsFormat->addItems(cases);
  formatLayout->addRow(tr("Keywords format"), cbKeywordsFormat);
  formatLayout->addRow(tr("Functions format"), cbFunctionsFormat);
  layout->addWidget(format, 3, 0, 1, 2);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons, 4, 0, 1, 2);
}

void TfmVnOptions::SetEditedDesigner(TMySQLVantor* designer) {
  // Passing the designer already being edited does not reload the controls. Passing null leaves
  // them as they are and makes ApplySettings do nothing.
  if (designer == m_designer)
    return;
  m_designer = designer;
  if (!designer)
    return;
  const TVnOptions options = designer->Options();
  chRowSelect->setChecked(options.Contains(vnoRowSelect));
  chDragFieldName->setChecked(options.Contains(vnoDragFieldName));
  chHideSelection->setChecked(options.Contains(vnoHideSelection));
  chShowFieldTypes->setChecked(options.Contains(vnoShowFieldTypes));
  const TVnPalette* pal = designer->Palette();
  const std::array<TColor, PaletteBoxCount> colors{
      pal->ActiveCondition(), pal->ConditionText(),   pal->ConditionItemText(),
      pal->TableClient(),     pal->ActiveCaption(),   pal->InactiveCaption(),
      pal->ItemText(),        pal->SelectedItemText()};
  for (std::size_t i = 0; i < colors.size(); ++i)
    pbColors[i]->SetColor(colors[i]);
  const TVnStyle* style = designer->Style();
  // When no entry matches, the combo keeps its previous index, which is 0 on a new dialog.
  for (std::size_t i = 0; i < kButtonStyles.size(); ++i)
    if (kButtonStyles[i] == style->ButtonStyle())
      cbConditionButton->setCurrentIndex(static_cast<int>(i));
  cbObjectBorderKind->setCurrentIndex(style->ObjectStyle()->BorderKind());
  chFlatObjects->setChecked(style->ObjectStyle()->Flat());
  chFlatObjectButtons->setChecked(style->ObjectStyle()->FlatButtons());
  for (std::size_t i = 0; i < chTabs.size(); ++i)
    chTabs[i]->setChecked(designer->VisibleTabs().Contains(static_cast<TVnVisibleTab>(i)));
  cbKeywordsFormat->setCurrentIndex(designer->ScriptFormat().KeywordsFormat());
  cbFunctionsFormat->setCurrentIndex(designer->ScriptFormat().FunctionsFormat());
}

void TfmVnOptions::ApplySettings() {
  if (!m_designer)
    return;
  // Starts from the designer's current options, so only the four flags shown here change and any
  // others are kept.
  TVnOptions options = m_designer->Options();
  const auto set = [&options](TVnOption option, const QCheckBox* box) {
    options = box->isChecked() ? options + option : options - option;
  };
  set(vnoRowSelect, chRowSelect);
  set(vnoDragFieldName, chDragFieldName);
  set(vnoHideSelection, chHideSelection);
  set(vnoShowFieldTypes, chShowFieldTypes);
  m_designer->SetOptions(options);
  TVnPalette* pal = m_designer->Palette();
  pal->SetActiveCondition(pbColors[pbActiveCondition]->Color());
  pal->SetConditionText(pbColors[pbConditionText]->Color());
  pal->SetConditionItemText(pbColors[pbConditionItemText]->Color());
  pal->SetTableClient(pbColors[pbTableClient]->Color());
  pal->SetActiveCaption(pbColors[pbActiveCaption]->Color());
  pal->SetInactiveCaption(pbColors[pbInactiveCaption]->Color());
  pal->SetItemText(pbColors[pbFieldText]->Color());
  pal->SetSelectedItemText(pbColors[pbSelectedFieldText]->Color());
  TVnStyle* style = m_designer->Style();
  // The index is used unchecked, which relies on the combo always having a selection among its
  // three items.
  style->SetButtonStyle(kButtonStyles[static_cast<std::size_t>(cbConditionButton->currentIndex())]);
  style->ObjectStyle()->SetBorderKind(
      static_cast<TVnBorderKind>(cbObjectBorderKind->currentIndex()));
  style->ObjectStyle()->SetFlat(chFlatObjects->isChecked());
  style->ObjectStyle()->SetFlatButtons(chFlatObjectButtons->isChecked());
  // The format is changed on a copy and handed back through SetScriptFormat, not edited in place.
  TVnScriptFormat format = m_designer->ScriptFormat();
  format.SetKeywordsFormat(static_cast<TVnFormatMode>(cbKeywordsFormat->currentIndex()));
  format.SetFunctionsFormat(static_cast<TVnFormatMode>(cbFunctionsFormat->currentIndex()));
  m_designer->SetScriptFormat(format);
  for (std::size_t i = 0; i < chTabs.size(); ++i) {
    const auto tab = static_cast<TVnVisibleTab>(i);
    // The set is read again on each pass because the previous pass's SetVisibleTabs has just
    // changed it.
    const TVnVisibleTabs tabs = m_designer->VisibleTabs();
    m_designer->SetVisibleTabs(chTabs[i]->isChecked() ? tabs + tab : tabs - tab);
  }
}

// Returns true only when the dialog was accepted and the settings applied; on Cancel the designer
// is left untouched.
bool ShowOptionsDialog(TMySQLVantor* designer, QWidget* parent) {
  TfmVnOptions dialog(parent);
  dialog.SetEditedDesigner(designer);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.ApplySettings();
  return true;
}

} // namespace vantor
