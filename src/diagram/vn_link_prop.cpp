/*
 * Dialog for a link's join properties; m_link must be set before it is shown. FormShow fills the
 * caption, field labels, outer-join checks and comparison from the link, then sizes the form.
 * FormResize centres the controls on the current width after every show and resize. OK runs Apply
 * inside VnGuard. Apply checks the typed comparison, writes the join kind and operator back to the
 * link and calls the work area's OnLinkChanged. m_fullOuterAllowed decides whether both outer
 * checks may stay checked together.
 */
#include "diagram/vn_link_prop.h"

#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/vn_message_box.h"
#include "resources/vn_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vantor {
namespace {

// The starting form size; kLeastWidth is the floor for the minimum width that FormShow computes.
constexpr int kStoredWidth = 341;
constexpr int kStoredHeight = 156;
constexpr int kLeastWidth = 360;

QFont Sized(QFont font, int pixels, bool bold = false) {
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

} // namespace

TfmLinkProp::TfmLinkProp(QWidget* owner)
    : QDialog(owner), laCaption(new QLabel(this)), laLeftField(new QLabel(this)),
      cbConditions(new QComboBox(this)), laRightField(new QLabel(this)),
      chLeftOuter(new QCheckBox(this)), chRightOuter(new QCheckBox(this)),
      buOK(new QPushButton(VnText(sOK), this)), buCancel(new QPushButton(VnText(sCancel), this)) {
  setObjectName(QStringLiteral("fmLinkProp"));
  setWindowTitle(VnText(sLinkProperties));
  setWindowFlag(Qt::Tool);
  resize(kStoredWidth, kStoredHeight);

  laCaption->setFont(Sized(font(), 13, true));
  laCaption->setAlignment(Qt::AlignCenter);
  laLeftField->setFont(Sized(font(), 13));
  laLeftField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  laRightField->setFont(Sized(font(), 13));
  cbConditions->setEditable(true);
  cbConditions->addItems(LinkOperators());
  cbConditions->setInsertPolicy(QComboBox::NoInsert);
  // Only the sizes and the row heights 32, 64 and 96 set here last; FormResize replaces each x
  // position with one centred on the width.
  cbConditions->setGeometry(144, 32, 49, cbConditions->sizeHint().height());
  chLeftOuter->setGeometry(0, 64, 169, chLeftOuter->sizeHint().height());
  chRightOuter->setGeometry(182, 64, 147, chRightOuter->sizeHint().height());
  buOK->setGeometry(80, 96, 75, 25);
  buOK->setDefault(true);
  buCancel->setGeometry(195, 96, 75, 25);
  // The dialog closes only when Apply succeeds, so a rejected comparison keeps it open for
  // correction.
  connect(buOK, &QPushButton::clicked, this, [this] {
    VnGuard(this, [this] {
      if (Apply())
        accept();
    });
  });
  connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(chLeftOuter, &QCheckBox::toggled, this,
          [this](bool checked) { OuterToggled(chLeftOuter, checked); });
  connect(chRightOuter, &QCheckBox::toggled, this,
          [this](bool checked) { OuterToggled(chRightOuter, checked); });
  setTabOrder(buOK, buCancel);
  setTabOrder(buCancel, cbConditions);
  setTabOrder(cbConditions, chLeftOuter);
  setTabOrder(chLeftOuter, chRightOuter);
}

// For example, with no full outer join, checking the left box while the right one is checked
// unchecks the right one.
void TfmLinkProp::OuterToggled(QCheckBox* box, bool checked) {
  // Without a full outer join, keeping all rows of one table gives up the other's.
  if (checked && !m_fullOuterAllowed) {
    QCheckBox* other = box == chLeftOuter ? chRightOuter : chLeftOuter;
    other->setChecked(false);
  }
}

void TfmLinkProp::FormShow() {
  if (!m_link)
    throw EVnDesignerError(VnText(sInvalidLink).toStdString());
  const TVnJoin* join = m_link->Join();
  laCaption->setText(VnText(sJoinTables) + join->GetTableName(0) + QLatin1Char(' ') + VnText(sAnd) +
                     QLatin1Char(' ') + join->GetTableName(1));
  laLeftField->setText(m_link->LeftItem()->Name());
  laRightField->setText(m_link->RightItem()->Name());
  laLeftField->adjustSize();
  laRightField->adjustSize();
  chLeftOuter->setText(VnText(sIncludeAllFrom) + QLatin1Char(' ') + join->GetTableName(0));
  chRightOuter->setText(VnText(sIncludeAllFrom) + QLatin1Char(' ') + join->GetTableName(1));
  const QString why = m_fullOuterAllowed ? QString() : VnText(sNoFullOuterJoin);
  chLeftOuter->setToolTip(why);
  chRightOuter->setToolTip(why);
  {
    // Signals are blocked so OuterToggled does not run here; a stored full outer join shows both
    // boxes checked even when full outer joins are off.
    const QSignalBlocker quietLeft(chLeftOuter);
    const QSignalBlocker quietRight(chRightOuter);
    chLeftOuter->setChecked(join->Kind == jkLeftOuter || join->Kind == jkFullOuter);
    chRightOuter->setChecked(join->Kind == jkRightOuter || join->Kind == jkFullOuter);
  }
  // A comparison typed earlier shows as typed.
  if (m_link->OperatorIndex >= 0 && m_link->OperatorIndex < cbConditions->count())
    cbConditions->setCurrentIndex(m_link->OperatorIndex);
  else
    cbConditions->setEditText(m_link->OperatorText);
  // This runs after adjustSize and the check texts are set, since those widths go into the
  // minimum.
  ComputeMinWidth();
  setMinimumWidth(m_minWidth);
  if (width() < m_minWidth)
    resize(m_minWidth, height());
  // The height is fixed, so the user can change only the width.
  setFixedHeight(kStoredHeight);
  FormResize();
}

void TfmLinkProp::ComputeMinWidth() {
  // Text advance plus 20 plus the icon width; for example 150 + 20 + 16 = 186, and with two such
  // checks the row needs 2 * 186 + 28 = 400.
  const int w1 = chLeftOuter->fontMetrics().horizontalAdvance(chLeftOuter->text()) + 20 +
                 chLeftOuter->iconSize().width();
  const int w2 = chRightOuter->fontMetrics().horizontalAdvance(chRightOuter->text()) + 20 +
                 chRightOuter->iconSize().width();
  chLeftOuter->resize(w1, chLeftOuter->height());
  chRightOuter->resize(w2, chRightOuter->height());
  const int checks = 2 * std::max(w1, w2) + 28;
  // Both field labels must fit either side of the centred combo; labels 80 wide and a combo 49
  // wide need 2 * 80 + 49 + 32 = 241.
  const int fields =
      2 * std::max(laLeftField->width(), laRightField->width()) + cbConditions->width() + 32;
  const int caption = laCaption->fontMetrics().horizontalAdvance(laCaption->text()) + 22;
  // The form is never narrower than 360, however short the texts.
  m_minWidth = std::max({caption, fields, checks, kLeastWidth});
}

void TfmLinkProp::FormResize() {
  const int w = width();
  const int combo = cbConditions->width();
  laCaption->setGeometry(0, 0, w, 25);
  // A little air between the field names and the comparison, which they would touch.
  constexpr int kLabelGap = 6;
  // With w = 400 and a combo 49 wide, the combo starts at 175, the left label ends at 169 and the
  // right label starts at 230.
  laLeftField->move((w - combo) / 2 - kLabelGap - laLeftField->width(), 32 + 2);
  laRightField->move((w + combo) / 2 + kLabelGap, 32 + 2);
  cbConditions->move((w - combo) / 2, 32);
  // The two checks meet 4 pixels either side of the centre, and the buttons meet 20 pixels either
  // side.
  chLeftOuter->move(w / 2 - 4 - chLeftOuter->width(), 64);
  chRightOuter->move(w / 2 + 4, 64);
  buOK->move(w / 2 - 20 - buOK->width(), 96);
  buCancel->move(w / 2 + 20, 96);
}

// Both resizing and showing rerun the layout, since each can change the width.
void TfmLinkProp::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TfmLinkProp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormResize();
}

bool TfmLinkProp::Apply() {
  if (!m_link)
    return false;
  const QString typed = cbConditions->currentText().trimmed();
  QString op;
  // An exact link operator is taken first; otherwise an accepted comparison is matched ignoring
  // case, and its stored spelling is used (the last match wins).
  if (LinkOperators().contains(typed)) {
    op = typed;
  } else {
    for (const QString& accepted : m_accepted)
      if (accepted.compare(typed, Qt::CaseInsensitive) == 0)
        op = accepted;
  }
  // An unknown comparison leaves the link unchanged, shows a warning and returns false.
  if (op.isEmpty()) {
    VnMessageBox(this, QMessageBox::Warning, windowTitle(), VnText(sNotAComparison).arg(typed),
                 QMessageBox::Ok);
    return false;
  }
  const bool left = chLeftOuter->isChecked();
  // Right counts only when full outer joins are allowed or left is unchecked, so two checks
  // without full outer support give jkLeftOuter.
  const bool right = chRightOuter->isChecked() && (m_fullOuterAllowed || !left);
  m_link->Join()->Kind = left && right ? jkFullOuter
                         : left        ? jkLeftOuter
                         : right       ? jkRightOuter
                                       : jkInner;
  // The kind and operator are both set before the notice, so the OnLinkChanged handler sees the
  // finished link.
  m_link->SetOperator(op);
  TVnWorkArea* wa = m_link->WorkArea();
  if (wa->OnLinkChanged)
    wa->OnLinkChanged(m_link);
  return true;
}

} // namespace vantor
