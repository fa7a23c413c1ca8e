#pragma once

// The WHERE and HAVING editors: the condition rows of the model drawn as a tree, one row per
// line, a numbered bubble at the row's indentation followed by its parts as bold underlined
// words. The panel paints every part itself and finds the part under the mouse by its own
// hit test; menus, keys, the in-place operand editor and the field picker act on the part.
// Every change goes to the model through the host's criteria writer.

#include "editors/vn_criterion_rows.h"
#include "gui/vn_types.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <utility>
#include <vector>

class QMenu;
class QMimeData;

namespace vantor {

class TVnPalette;
class TVnStyle;

// What the panel needs from the designer that owns it.
class TVnCriteriaHost {
public:
  virtual TVnPalette* Palette() const = 0;
  virtual TVnStyle* Style() const = 0;
  virtual TVnOptions Options() const = 0;
  virtual TVnCriteriaWriter* CriteriaWriter() = 0;
  // The diagram's tables, each by its reference name with its field names, in order; all in
  // the model's name form.
  virtual std::vector<std::pair<QString, QStringList>> DiagramFields() const = 0;
  // The diagram field a drag carries (table reference and field name, in name form); false
  // when the drag carries none.
  virtual bool DraggedField(const QMimeData* data, QString& table, QString& field) const = 0;
  // Where the field picker lives, so that it can reach beyond the tab page.
  virtual QWidget* PickerParent() = 0;
  // Table and field images for the picker.
  virtual const std::vector<QPixmap>& Images() const = 0;

protected:
  ~TVnCriteriaHost() = default;
};

// The in-place operand editor: a memo with a thin border.
class TMemoEx : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TMemoEx(QWidget* parent);
};

// The field picker: a tree the user can resize by its corner.
class TTreeViewEx : public QTreeWidget {
  Q_OBJECT
public:
  explicit TTreeViewEx(QWidget* parent);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* m_grip;
};

class TVnCriterionPanel : public QAbstractScrollArea, private TVnTextMeasure {
  Q_OBJECT

public:
  // parent must be a widget, else EVnDesignerError "Invalid parent for conditions panel".
  explicit TVnCriterionPanel(QWidget* parent);
  ~TVnCriterionPanel() override;

  TVnSelectParser* Parser() const { return m_rowsHost.parser; }
  void SetParser(TVnSelectParser* parser) { m_rowsHost.parser = parser; }
  void SetHost(TVnCriteriaHost* host);
  bool IsHaving() const { return m_rowsHost.isHaving; }
  void SetIsHaving(bool value) { m_rowsHost.isHaving = value; }
  // Creates the root row and the menus.
  void Initialize();
  bool Initialized() const { return m_root != nullptr; }

  // Rebuilds the rows from the model, after committing an open operand editor.
  virtual void RefreshFromModel() = 0;
  void Clear();
  // Closes an open field picker and then refuses the page change.
  void HideFieldList(bool& allowChange);
  void BeginOperatorsUpdate();
  void EndOperatorsUpdate();

  // How often the designer asked for a rebuild: lets tests see which editor a change reached.
  int RefreshCount() const { return m_refreshCount; }

  TVnCriterionRow* RootRow() const { return m_root; }
  int RowHeight() const { return m_rowsHost.rowHeight; }
  TVnControl* FocusedControl() const { return m_focused; }
  TVnControl* HotControl() const { return m_hot; }
  void SetHotControl(TVnControl* control);
  TVnControl* DropTarget() const { return m_dropTarget; }

  // Geometry, in content coordinates.
  std::vector<TVnCriterionRow*> VisibleRows() const;
  int RowTop(const TVnCriterionRow* row) const;
  TVnCriterionRow* FindRowAt(int y, int* top = nullptr) const;
  static TVnControl* ControlAt(const TVnCriterionRow& row, int x);
  QSize ContentSize() const;
  // Whether the row's condition is written into the SQL: one short of its left side or of an
  // operand is left out until it is filled in, and drawn grey meanwhile.
  static bool InStatement(const TVnCriterionRow& row);
  // A part's rectangle in viewport coordinates.
  QRect ControlRect(const TVnControl& control) const;
  // The part at a viewport point.
  TVnControl* ControlAtPoint(QPoint point) const;

  // Commands, each on HotControl.
  void ActivateControl(TVnControl* control, int y);
  void ShowConditionMenu(TVnControl* control, int y);
  void AddCondition();
  void MakeComposeCondition();
  void DeleteCondition();
  void ToggleExpanded();
  void SetGroupKindClick(int kind);
  void SetAggregateClick(const QString& aggregate);
  void SetOperatorClick(int index);

  // The operand editor and the field picker.
  TMemoEx* OperandEditor() const { return m_editor; }
  TTreeViewEx* FieldTree() const { return m_fieldTree; }
  void OpenEditor(TVnControl* control, int y);
  void AutoSizeEditor();
  // Writes the editor's text; false when the text does not read as an operand (the editor
  // then stays open with the message shown).
  bool CommitEdit();
  void CancelEdit();
  void ShowFieldTree();
  void InsertField();
  void CancelFieldTree();
  // The reference a picked or dropped field is written as: each name form through the one
  // quoting rule, so that no name reads as more than one.
  QString FieldReference(const QString& table, const QString& field) const;
  // A diagram field dropped on a part (field or operand).
  void DropField(TVnControl* control, const QString& table, const QString& field);

  QMenu* ConditionMenu() const { return m_conditionMenu; }
  QMenu* GroupKindMenu() const { return m_groupKindMenu; }
  QMenu* AggregateMenu() const { return m_aggregateMenu; }
  QMenu* OperatorMenu() const { return m_operatorMenu; }
  QMenu* EditorMenu() const { return m_editorMenu; }

  // The look: text colours, the focused row's background, the bubbles' style.
  QColor ItemTextColor() const;
  QColor ConditionTextColor() const;
  QColor ActiveRowColor() const;
  QColor BackgroundColor() const;
  TVnButtonStyle ButtonStyle() const;
  bool RowSelect() const;

protected:
  // Starts the rebuild both variants share, and ends it.
  void BeginRefresh();
  void EndRefresh();
  TVnCriterions* Clause() const;

  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  int TextWidth(const QString& text, bool bold) const override;
  void UpdateView();
  void UpdateScrollRanges();
  void PaintRow(QPainter& painter, const TVnCriterionRow& row, int y) const;
  void PaintBubble(QPainter& painter, const TVnControl& bubble, int y, int style) const;
  void PaintFocusFrame(QPainter& painter, const QRect& r, const TVnControl& part,
                       bool highlighted) const;
  void RepaintBubble(const TVnControl& bubble);
  void PopupAt(QMenu* menu, const TVnControl& control, int y);
  // Drops every reference into rows that are going away.
  void ForgetRows(const TVnCriterionRow* row);
  void MoveFocus(int key, bool ctrl);
  void FocusTo(TVnControl* target);
  void ScrollIntoView(const TVnControl& control);
  void RequireHot() const;
  bool EditorKey(QKeyEvent* event);
  bool PickerKey(QKeyEvent* event);
  void ClearDropTarget();
  // The drop target of a drag at pos, or nullptr when the drag carries no diagram field or
  // pos is on no field or operand part.
  TVnControl* DropTargetAt(const QMimeData* data, QPoint pos, QString& table, QString& field) const;
  // Moves the focus, the hot part and the drop target off controls that a row is losing.
  void ForgetControlsBeyond(const TVnCriterionRow& row, int count);
  void LayoutFrom(TVnCriterionRows& rows, int index);

  TVnRowsHost m_rowsHost;
  TVnCriteriaHost* m_host = nullptr;
  TVnCriterionRows m_rootRows;
  TVnCriterionRow* m_root = nullptr;
  QFont m_font;
  QFont m_boldFont;
  // Measuring text is the costly part of laying rows out, and rows repeat their words.
  mutable QHash<QString, int> m_widths[2];
  TVnControl* m_focused = nullptr;
  TVnControl* m_hot = nullptr;
  int m_hotTop = 0;
  TVnControl* m_dropTarget = nullptr;
  // The bubble under a pressed button, drawn pressed until the release.
  TVnControl* m_pressed = nullptr;
  QMenu* m_conditionMenu;
  QMenu* m_groupKindMenu;
  QMenu* m_aggregateMenu;
  QMenu* m_operatorMenu;
  QMenu* m_editorMenu;
  TMemoEx* m_editor;
  // Owned by the designer, which may delete it first.
  QPointer<TTreeViewEx> m_fieldTree;
  // Set while the editor or the picker is hidden on purpose, so that their focus-lost
  // handlers do not commit or insert.
  bool m_hiding = false;
  int m_refreshCount = 0;
};

class TVnWherePanel : public TVnCriterionPanel {
  Q_OBJECT
public:
  explicit TVnWherePanel(QWidget* parent);
  void RefreshFromModel() override;
};

class TVnHavingPanel : public TVnCriterionPanel {
  Q_OBJECT
public:
  explicit TVnHavingPanel(QWidget* parent);
  void RefreshFromModel() override;
};

} // namespace vantor
