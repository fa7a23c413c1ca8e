#pragma once

// The link properties dialog: which of the two tables keeps all its rows (the join kind,
// shared by every link of the pair) and the link's comparison. OK writes the link and its
// join, then reports the change through the work area's OnLinkChanged, which the designer
// writes into the model.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vantor {

class TVnLink;

class TfmLinkProp : public QDialog {
  Q_OBJECT

public:
  explicit TfmLinkProp(QWidget* owner);

  TVnLink* CurrentLink() const { return m_link; }
  void SetCurrentLink(TVnLink* link) { m_link = link; }
  // The comparisons a typed operator may be (the model's two-operand operators), and whether
  // both tables may keep all rows at once (a full outer join).
  void SetAcceptedOperators(const QStringList& operators) { m_accepted = operators; }
  void SetFullOuterAllowed(bool value) { m_fullOuterAllowed = value; }

  // Fills the controls from the current link; raises "Invalid link" without one.
  void FormShow();
  // Writes the choices; false (with the reason shown) for an operator a join cannot use.
  bool Apply();
  int MinWidth() const { return m_minWidth; }

  QLabel* laCaption;
  QLabel* laLeftField;
  QComboBox* cbConditions;
  QLabel* laRightField;
  QCheckBox* chLeftOuter;
  QCheckBox* chRightOuter;
  QPushButton* buOK;
  QPushButton* buCancel;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void ComputeMinWidth();
  void FormResize();
  void OuterToggled(QCheckBox* box, bool checked);

  TVnLink* m_link = nullptr;
  QStringList m_accepted;
  bool m_fullOuterAllowed = true;
  int m_minWidth = 360;
};

} // namespace vantor
