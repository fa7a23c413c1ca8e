// The criteria editor's commands, menus, keys and drops: everything the user does to the
// rows besides typing an operand.

#include "core/select_parser.h"
#include "editors/vn_where_panel.h"
#include "gui/vn_message_box.h"
#include "resources/vn_strings.h"

#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace vantor {
namespace {

// Throws EVnDesignerError carrying the localised message. Every command below uses it to refuse
// when its precondition does not hold, so a caller sees an exception rather than a silent no-op.
[[noreturn]] void Fail(TVnTextId message) {
  throw EVnDesignerError(VnText(message).toStdString());
}

// Positions of entries in the condition menu's action list, which ShowConditionMenu indexes
// without a bounds check, so that menu must hold at least five actions. Index 3 is not addressed
// here and keeps whatever state it has.
enum TConditionEntry : int { ceAdd = 0, ceCompose = 1, ceDelete = 2, ceToggle = 4 };

} // namespace

// Guard shared by the commands that act on HotControl; throws sNoActiveButton when no part is hot.
void TVnCriterionPanel::RequireHot() const {
  if (!m_hot)
    Fail(sNoActiveButton);
}

// Lays out rows from index to the end, each at its current left, and recurses into each row's
// children from 0, so nested bubbles follow their renumbered parents. A negative index is clamped
// to 0. For example, after deleting row 2 of 5, rows 2 and 3 (formerly 3 and 4) and all their
// descendants are laid out again.
void TVnCriterionPanel::LayoutFrom(TVnCriterionRows& rows, int index) {
  // Numbers after index changed, and with them the widths of the bubbles below.
  for (int i = std::max(0, index); i < rows.Count(); ++i) {
    TVnCriterionRow& row = rows[i];
    row.Layout(row.CurrentLeft());
    LayoutFrom(row.Rows(), 0);
  }
}

// A click or Enter on a part. On a group row, an expanded group offers its group-kind menu, while
// a collapsed one just expands with no menu. On a simple row, aggregate parts pop up the aggregate
// menu only when it has entries, the operator part pops up the operator menu, and any other part
// opens the operand editor. y is the row's top in viewport coordinates.
void TVnCriterionPanel::ActivateControl(TVnControl* control, int y) {
  if (!control)
    Fail(sNoActiveButton);
  TVnCriterionRow& row = *control->Row;
  SetHotControl(control);
  viewport()->setCursor(Qt::ArrowCursor);
  if (row.IsGroup()) {
    if (row.Expanded()) {
      PopupAt(m_groupKindMenu, *control, y);
    } else {
      row.SetExpanded(true);
      UpdateView();
    }
    return;
  }
  switch (control->Index) {
  case ciAggregate:
  case ciValueAggregate:
    if (!m_aggregateMenu->isEmpty())
      PopupAt(m_aggregateMenu, *control, y);
    break;
  case ciOperator:
    PopupAt(m_operatorMenu, *control, y);
    break;
  default:
    OpenEditor(control, y);
    break;
  }
}

void TVnCriterionPanel::ShowConditionMenu(TVnControl* control, int y) {
  if (!control)
    Fail(sNoActiveButton);
  SetHotControl(control);
  const TVnCriterionRow& row = *control->Row;
  const QList<QAction*> entries = m_conditionMenu->actions();
  // Add is always allowed; compose only on simple rows; delete only on rows with a parent, which
  // excludes the root; toggle only on groups with a parent. The toggle entry's text names the
  // action it would perform.
  entries[ceAdd]->setEnabled(true);
  entries[ceCompose]->setEnabled(!row.IsGroup());
  entries[ceDelete]->setEnabled(row.ParentRow() != nullptr);
  entries[ceToggle]->setEnabled(row.ParentRow() != nullptr && row.IsGroup());
  entries[ceToggle]->setText(VnText(row.Expanded() ? sCollapseCondition : sExpandCondition));
  PopupAt(m_conditionMenu, *control, y);
}

// On a group, the new row becomes its last child. On a simple row, it is appended to that row's
// own level. The row is added even when no writer or list is found, and then stays unlinked to any
// model condition.
void TVnCriterionPanel::AddCondition() {
  RequireHot();
  TVnCriterionRow& parent = *m_hot->Row;
  TVnCriteriaWriter* writer = m_rowsHost.writer;
  if (parent.IsGroup()) {
    TVnCriterionRow& row = parent.Rows().Add();
    // A group links into its criterion's sub-items. The root, which has no criterion, links into
    // the clause itself. Any other group without a criterion gets nullptr, so the new row is left
    // unlinked.
    TVnCriterions* list = parent.Criterion()  ? &parent.Criterion()->SubItems()
                          : &parent == m_root ? Clause()
                                              : nullptr;
    if (writer && list)
      row.LinkCriterion(&writer->AddCondition(*list));
  } else {
    // At the end of the row's own level, not right below it.
    TVnCriterionRow& row = parent.Collection().Add();
    // Linking needs the condition's collection to be a TVnCriterions; otherwise the new row stays
    // unlinked.
    if (writer && parent.Criterion())
      if (auto* list = dynamic_cast<TVnCriterions*>(parent.Criterion()->Collection()))
        row.LinkCriterion(&writer->AddCondition(*list));
  }
  UpdateView();
}

// Turns a simple row into a group: a new child copies the row's state and takes over its condition
// through the writer. The row itself keeps only its bubble and shows the all-kind caption.
// Composing an existing group throws sAlreadyComposed.
void TVnCriterionPanel::MakeComposeCondition() {
  RequireHot();
  TVnCriterionRow& row = *m_hot->Row;
  if (row.IsGroup())
    Fail(sAlreadyComposed);
  TVnCriterionRow& inner = row.Rows().Add();
  inner.Assign(row);
  TVnCriteriaWriter* writer = m_rowsHost.writer;
  // The copy is linked after it took the row's state, so that the operator it writes into
  // its condition is the row's and not a new row's first one.
  if (writer && row.Criterion())
    inner.LinkCriterion(&writer->ComposeCondition(*row.Criterion()));
  // As a group the row no longer shows parts from ciField on, so focus, hot part and drop target
  // must leave them before painting.
  ForgetControlsBeyond(row, ciField);
  row.SetGroupCaption(GroupKindText(gkAll));
  UpdateView();
}

// The root cannot be deleted, and answering anything but Yes leaves everything unchanged.
// References into the row and its children are dropped before the row is destroyed, and the
// siblings after it are laid out again because their numbers shift down.
void TVnCriterionPanel::DeleteCondition() {
  RequireHot();
  TVnCriterionRow& row = *m_hot->Row;
  if (&row == m_root)
    Fail(sCantDeleteFirstRow);
  if (VnMessageBox(this, QMessageBox::Question, VnText(sConfirmation),
                   VnText(sDeleteConditionQuestion),
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  ForgetRows(&row);
  if (m_rowsHost.writer && row.Criterion())
    m_rowsHost.writer->DeleteCondition(*row.Criterion());
  TVnCriterionRows& rows = row.Collection();
  const int index = row.Index();
  rows.Delete(index);
  LayoutFrom(rows, index);
  // The hot part belonged to the deleted row.
  m_hot = nullptr;
  UpdateView();
}

// Only non-root groups can collapse or expand; anything else throws.
void TVnCriterionPanel::ToggleExpanded() {
  RequireHot();
  TVnCriterionRow& row = *m_hot->Row;
  if (!row.IsGroup())
    Fail(sCantToggleSimple);
  if (&row == m_root)
    Fail(sCantCollapseFirst);
  row.SetExpanded(!row.Expanded());
  // A focus inside rows that are no longer shown moves up to the group.
  if (!row.Expanded() && m_focused && m_focused->Row != &row && row.Contains(m_focused->Row))
    m_focused = &row.Control(ciAggregate);
  UpdateView();
}

// Requires the hot part to be a bubble. kind is cast to TVnGroupKind unchecked, so callers must
// pass values of that enum.
void TVnCriterionPanel::SetGroupKindClick(int kind) {
  if (!m_hot || m_hot->Index != ciAggregate)
    Fail(sNoActiveButton);
  TVnCriterionRow& row = *m_hot->Row;
  row.SetGroupCaption(GroupKindText(kind));
  TVnCriterions* list = row.Criterion()  ? &row.Criterion()->SubItems()
                        : &row == m_root ? Clause()
                                         : nullptr;
  if (m_rowsHost.writer && list)
    m_rowsHost.writer->SetGroupKind(*list, static_cast<TVnGroupKind>(kind));
  UpdateView();
}

void TVnCriterionPanel::SetAggregateClick(const QString& aggregate) {
  RequireHot();
  TVnCriterionRow& row = *m_hot->Row;
  // An empty aggregate means none and is shown as the blank text. The hot part decides which
  // aggregate changes: the row's own for ciAggregate, otherwise the operand's.
  const QString text = aggregate.isEmpty() ? BlankText() : aggregate;
  if (m_hot->Index == ciAggregate)
    row.SetAggregate(text);
  else
    row.SetValueAggregate(text);
  row.Layout(row.CurrentLeft());
  UpdateView();
}

void TVnCriterionPanel::SetOperatorClick(int index) {
  if (!m_hot || m_hot->Index != ciOperator)
    Fail(sNoActiveButton);
  // A missing parser or an index outside the operator list is ignored quietly, unlike a missing
  // hot operator part, which throws.
  if (!Parser() || index < 0 || index >= Parser()->Operators().Count())
    return;
  TVnCriterionRow& row = *m_hot->Row;
  TVnOperator* op = Parser()->Operators().Items(index);
  // References are cleared before the row shrinks. For an operator with two operands, parts below
  // ciFirstValue + 2 are kept.
  ForgetControlsBeyond(row, ciFirstValue + op->Count());
  row.SetOperator(op);
  row.AdjustOperands();
  row.Layout(row.CurrentLeft());
  UpdateView();
}

// Focus on a dropped part moves to the last kept one, index min(count, ControlCount()) - 1. For
// example, with count ciField it lands on the part just before the field. count must be at least
// 1.
void TVnCriterionPanel::ForgetControlsBeyond(const TVnCriterionRow& row, int count) {
  const auto beyond = [&](const TVnControl* c) { return c && c->Row == &row && c->Index >= count; };
  if (beyond(m_focused))
    m_focused = &row.Control(std::min(count, row.ControlCount()) - 1);
  if (beyond(m_hot))
    m_hot = nullptr;
  if (beyond(m_dropTarget))
    m_dropTarget = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keys.

bool TVnCriterionPanel::focusNextPrevChild(bool /*next*/) {
  // Tab stays in the panel, like every other key.
  return false;
}

// Without a focused part, keys fall through to the scroll area. With one, every key is consumed:
// arrows move the focus, Enter activates, Insert adds (Ctrl+Insert composes a simple row), and
// Delete acts only with Ctrl.
void TVnCriterionPanel::keyPressEvent(QKeyEvent* event) {
  if (!m_focused) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  switch (event->key()) {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
    MoveFocus(event->key(), ctrl);
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    SetHotControl(m_focused);
    // RowTop is in content coordinates; subtracting the scroll position gives the viewport y that
    // popups and the editor expect.
    ActivateControl(m_focused, RowTop(m_focused->Row) - verticalScrollBar()->value());
    break;
  case Qt::Key_Insert:
    SetHotControl(m_focused);
    if (ctrl && !m_focused->Row->IsGroup())
      MakeComposeCondition();
    else
      AddCondition();
    break;
  case Qt::Key_Delete:
    if (ctrl) {
      SetHotControl(m_focused);
      DeleteCondition();
    }
    break;
  default:
    break;
  }
}

void TVnCriterionPanel::MoveFocus(int key, bool ctrl) {
  // Each pass moves one part; parts that cannot hold the focus are passed over in the same
  // direction until a visible part or the end is reached.
  const auto canHold = [](const TVnControl* c) {
    return c->Width > 0 && (!c->Row->IsGroup() || c->Index == ciAggregate);
  };
  // Bounds the skipping loop so a layout with no part able to hold the focus cannot spin forever.
  for (int guard = 0; guard < 100000; ++guard) {
    TVnControl* f = m_focused;
    TVnCriterionRow& row = *f->Row;
    // Ctrl+Left or Ctrl+Right on any part of a group collapses or expands it instead of moving.
    if (ctrl && row.IsGroup() && (key == Qt::Key_Left || key == Qt::Key_Right)) {
      SetHotControl(f);
      ToggleExpanded();
      return;
    }
    TVnControl* target = nullptr;
    // Parts before ciField are the bubble. Left from the bubble goes to the previous row's last
    // part.
    if (key == Qt::Key_Left) {
      if (f->Index >= ciField)
        target = &row.Control(f->Index - 1);
      else if (TVnCriterionRow* prior = row.PriorRow())
        target = &prior->LastControl();
    } else if (key == Qt::Key_Right) {
      if (f->Index < row.ControlCount() - 1)
        target = &row.Control(f->Index + 1);
      else if (TVnCriterionRow* next = row.NextRow())
        target = &next->Control(ciAggregate);
    } else {
      // Up and Down keep the same part index, clamped to the other row's count; on a group they go
      // to its bubble. A zero-width target turns the remaining passes into Right moves, so the
      // focus slides on to a visible part.
      TVnCriterionRow* other = key == Qt::Key_Up ? row.PriorRow() : row.NextRow();
      if (other) {
        target = &other->Control(std::min(f->Index, other->ControlCount() - 1));
        if (other->IsGroup() && target->Index != ciAggregate)
          target = &other->Control(ciAggregate);
        if (target->Width == 0)
          key = Qt::Key_Right;
      }
    }
    if (!target) {
      // The end was reached on a part that cannot hold the focus (Down onto a row without
      // operands): the nearest visible part before it in its row takes it.
      for (int i = f->Index; !canHold(m_focused) && i >= 0; --i)
        m_focused = &row.Control(i);
      SetHotControl(m_focused);
      ScrollIntoView(*m_focused);
      return;
    }
    m_focused = target;
    SetHotControl(target);
    viewport()->update();
    // A part holds focus when it has width and is not a non-bubble part of a group.
    if (canHold(target)) {
      ScrollIntoView(*target);
      return;
    }
  }
}

void TVnCriterionPanel::ScrollIntoView(const TVnControl& control) {
  // Widened one pixel left and two right so the focus frame is scrolled in too. Scrolling is
  // minimal: with a 200-pixel viewport and a bottom edge at 230, the vertical value grows by 31.
  const QRect r = ControlRect(control).adjusted(-1, 0, 2, 0);
  const QSize port = viewport()->size();
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  if (r.bottom() >= port.height())
    v->setValue(v->value() + r.bottom() - port.height() + 1);
  else if (r.top() < 0)
    v->setValue(v->value() + r.top());
  if (r.right() >= port.width())
    h->setValue(h->value() + r.right() - port.width() + 1);
  else if (r.left() < 0)
    h->setValue(h->value() + r.left());
}

// ---------------------------------------------------------------------------------------------
// Drops of diagram fields.

TVnControl* TVnCriterionPanel::DropTargetAt(const QMimeData* data, QPoint pos, QString& table,
                                            QString& field) const {
  if (!m_host || !m_host->DraggedField(data, table, field))
    return nullptr;
  TVnControl* c = ControlAtPoint(pos);
  // Only a simple row's field part or operand parts take drops; the bubble, aggregates and
  // operator do not.
  if (!c || c->Row->IsGroup() || (c->Index != ciField && c->Index < ciFirstValue))
    return nullptr;
  return c;
}

void TVnCriterionPanel::ClearDropTarget() {
  if (!m_dropTarget)
    return;
  m_dropTarget = nullptr;
  viewport()->update();
}

void TVnCriterionPanel::dragEnterEvent(QDragEnterEvent* event) {
  // Entering uses the same test as moving, so the cursor shows acceptance immediately.
  dragMoveEvent(event);
}

void TVnCriterionPanel::dragMoveEvent(QDragMoveEvent* event) {
  QString table;
  QString field;
  TVnControl* c = DropTargetAt(event->mimeData(), event->position().toPoint(), table, field);
  // Repaints only when the target changes. m_hotTop records the new target row's top.
  if (m_dropTarget != c) {
    ClearDropTarget();
    if (c) {
      m_dropTarget = c;
      m_hotTop = RowTop(c->Row);
      viewport()->update();
    }
  }
  if (c)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVnCriterionPanel::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  ClearDropTarget();
}

void TVnCriterionPanel::dropEvent(QDropEvent* event) {
  ClearDropTarget();
  QString table;
  QString field;
  // The target is recomputed at the drop point, after the highlight has been cleared.
  TVnControl* c = DropTargetAt(event->mimeData(), event->position().toPoint(), table, field);
  if (!c)
    return;
  DropField(c, table, field);
  event->acceptProposedAction();
}

// Operand parts map to operand numbers from ciFirstValue. Focus returns to the panel so keys work
// right after the drop.
void TVnCriterionPanel::DropField(TVnControl* control, const QString& table, const QString& field) {
  TVnCriterionRow& row = *control->Row;
  const QString text = FieldReference(table, field);
  if (control->Index == ciField)
    row.SetField(text);
  else
    row.SetValue(control->Index - ciFirstValue, text);
  row.Layout(row.CurrentLeft());
  UpdateView();
  setFocus(Qt::OtherFocusReason);
}

QString TVnCriterionPanel::FieldReference(const QString& table, const QString& field) const {
  // Without a parser the names are joined unquoted; with one, each name goes through the scanner's
  // QuoteName.
  if (!Parser())
    return table + QLatin1Char('.') + field;
  const TVnSQLScanner& scanner = Parser()->Scanner();
  const auto quoted = [&](const QString& nameForm) {
    return QString::fromStdString(scanner.QuoteName(nameForm.toStdString()));
  };
  return quoted(table) + QLatin1Char('.') + quoted(field);
}

} // namespace vantor
