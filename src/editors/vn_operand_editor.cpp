// The criteria editor's in-place operand editor and its field picker.

#include "core/select_parser.h"
#include "editors/vn_where_panel.h"
#include "gui/vn_message_box.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace vantor {
namespace {

// The picker is at least kPickerMinWidth wide and widens so that the longest field name plus
// kPickerNameRoom pixels fits; a name 100 px wide gives 185. Its height stays at kPickerHeight.
constexpr int kPickerMinWidth = 150;
constexpr int kPickerNameRoom = 85;
constexpr int kPickerHeight = 200;

// The operand a part stands for: the field, or a value.
QString OperandText(const TVnControl& part) {
  // part.Row must be set. The bubble, operator and aggregate parts give an empty text, and so does
  // a value index beyond the row's values; for example, ciFirstValue + 1 reads Values()[1].
  const TVnCriterionRow& row = *part.Row;
  if (part.Index == ciField)
    return row.Field();
  const int i = part.Index - ciFirstValue;
  return i >= 0 && i < row.Values().size() ? row.Values()[i] : QString();
}

} // namespace

// With no wrapping and no scroll bars, the text never scrolls inside the editor, and
// AutoSizeEditor grows the widget to fit it instead.
TMemoEx::TMemoEx(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(1);
}

TTreeViewEx::TTreeViewEx(QWidget* parent) : QTreeWidget(parent), m_grip(nullptr) {
  // A sub-window is what a size grip resizes when it is not a window of its own.
  setWindowFlag(Qt::SubWindow);
  // resizeEvent keeps the grip in the bottom-right corner.
  m_grip = new QSizeGrip(this);
  setHeaderHidden(true);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(3);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tables and their fields show in name order, whatever order DiagramFields yields.
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
}

void TTreeViewEx::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  const QSize grip = m_grip->sizeHint();
  m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                      grip.height());
}

// The picker is rebuilt from the host's diagram fields on each opening but is not shown;
// ShowFieldTree shows it. Then the editor is placed over the part, two pixels below y, filled with
// the operand's text, fitted to it, and its text is selected.
void TVnCriterionPanel::OpenEditor(TVnControl* control, int y) {
  if (m_fieldTree && m_host) {
    m_fieldTree->clear();
    const std::vector<QPixmap>& images = m_host->Images();
    const QFontMetrics metrics(m_fieldTree->font());
    int width = kPickerMinWidth;
    // Shown as the server names them; the name form goes into the reference.
    const auto item = [this](QTreeWidgetItem* node, const QString& nameForm) {
      // Without a parser, the name form itself is shown.
      const QString raw =
          Parser() ? QString::fromStdString(Parser()->Scanner().RawName(nameForm.toStdString()))
                   : nameForm;
      node->setText(0, raw);
      node->setData(0, Qt::UserRole, nameForm);
      return node;
    };
    for (const auto& [table, fields] : m_host->DiagramFields()) {
      QTreeWidgetItem* node = item(new QTreeWidgetItem(m_fieldTree), table);
      // images[0] marks tables and images[1] marks fields; when the host has fewer images, the
      // items get no icon.
      if (!images.empty())
        node->setIcon(0, images[0]);
      for (const QString& field : fields) {
        QTreeWidgetItem* leaf = item(new QTreeWidgetItem(node), field);
        // Only field names widen the picker; table names do not.
        width = std::max(width, metrics.horizontalAdvance(leaf->text(0)) + kPickerNameRoom);
        if (images.size() > 1)
          leaf->setIcon(0, images[1]);
      }
    }
    m_fieldTree->expandAll();
    m_fieldTree->resize(width, kPickerHeight);
  }
  SetHotControl(control);
  // Part lefts are in content coordinates; subtracting the scroll offset gives the viewport x.
  m_editor->setGeometry(control->Left - horizontalScrollBar()->value(), y + 2, control->Width,
                        m_editor->height());
  m_editor->setPlainText(OperandText(*control));
  AutoSizeEditor();
  m_editor->show();
  m_editor->setFocus(Qt::OtherFocusReason);
  m_editor->selectAll();
  viewport()->update(); // the focus frames hide while the editor is open
}

void TVnCriterionPanel::AutoSizeEditor() {
  const QFontMetrics metrics(m_editor->font());
  int height = 4;
  int widest = 0;
  // Every line, an empty last one included: it holds the caret.
  for (const QString& line : m_editor->toPlainText().split(QLatin1Char('\n'))) {
    widest =
        std::max(widest, metrics.horizontalAdvance(line.isEmpty() ? QStringLiteral(" ") : line));
    height += metrics.height();
  }
  // The height is applied first so that it still changes when the width stays the same and the
  // method returns early.
  m_editor->resize(m_editor->width(), height);
  const int width = widest + 10;
  if (width == m_editor->width())
    return;
  // This is negative when the text shrank, which pulls the later parts back.
  const int grown = width - m_editor->width();
  m_editor->resize(width, height);
  if (!m_hot)
    return;
  // The editor pushes the row's later parts aside while it grows.
  m_hot->Width = width;
  const TVnCriterionRow& row = *m_hot->Row;
  for (int i = m_hot->Index + 1; i < row.ControlCount(); ++i)
    row.Control(i).Left += grown;
  const QRect band = ControlRect(*m_hot);
  // The repaint runs from the nearer of the editor's right edge and the part's left edge to the
  // viewport's end, covering every shifted part.
  const int from = std::min(m_editor->geometry().right(), band.left());
  viewport()->update(QRect(from, band.top(), viewport()->width() - from, band.height()));
}

// Returns false only when the model refuses the text. When there is nothing to commit, or the
// picker is in use, it returns true and writes nothing.
bool TVnCriterionPanel::CommitEdit() {
  if (m_fieldTree && m_fieldTree->isVisible())
    return true; // the user is picking a field to insert
  if (!m_editor->isVisible() || m_hiding)
    return true;
  if (!m_hot) {
    // Hiding moves the focus, and the editor's FocusOut would call CommitEdit again; the flag,
    // checked at the top, stops that.
    m_hiding = true;
    m_editor->hide();
    m_hiding = false;
    return true;
  }
  TVnCriterionRow& row = *m_hot->Row;
  // The editor breaks lines with a line feed; SQL text breaks them with both.
  QString text =
      m_editor->toPlainText().trimmed().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (text.isEmpty())
    text = BlankText();
  QString error;
  // The field part goes to SetField and any other part to SetValue with its value index, so
  // ciFirstValue + 2 writes value 2.
  const bool written = m_hot->Index == ciField
                           ? row.SetField(text, &error)
                           : row.SetValue(m_hot->Index - ciFirstValue, text, &error);
  if (!written) {
    // No text the SQL page could not read back gets into the model: the editor stays.
    QToolTip::showText(m_editor->mapToGlobal(QPoint(0, m_editor->height())), error, m_editor);
    m_editor->setProperty("error", error);
    return false;
  }
  m_editor->setProperty("error", QString());
  m_hiding = true;
  m_editor->hide();
  m_hiding = false;
  // Laying out again from the bubble's x replaces the widths AutoSizeEditor stretched with ones
  // measured from the row's stored texts.
  row.Layout(row.CurrentLeft());
  UpdateView();
  setFocus(Qt::OtherFocusReason);
  return true;
}

// Nothing is written. Laying out the row again undoes the widths and offsets AutoSizeEditor gave
// while the user typed.
void TVnCriterionPanel::CancelEdit() {
  if (!m_editor->isVisible())
    return;
  m_hiding = true;
  m_editor->hide();
  m_hiding = false;
  if (m_hot)
    m_hot->Row->Layout(m_hot->Row->CurrentLeft());
  UpdateView();
  setFocus(Qt::OtherFocusReason);
}

// The picker opens below the editor, or above it when it would pass the viewport's bottom. With
// the editor's bottom at 300, a picker 200 high and a viewport 450 high, 301 + 200 > 450, so the
// picker's top becomes the editor's top minus 200.
void TVnCriterionPanel::ShowFieldTree() {
  if (!m_fieldTree || !m_editor->isVisible())
    return;
  const QRect editor = m_editor->geometry();
  QPoint at(editor.left(), editor.bottom() + 1);
  if (viewport()->height() < editor.bottom() + 1 + m_fieldTree->height())
    at.setY(editor.top() - m_fieldTree->height());
  QWidget* parent = m_fieldTree->parentWidget();
  // Mapping through global coordinates places the picker correctly whatever widget holds it.
  m_fieldTree->move(parent ? parent->mapFromGlobal(viewport()->mapToGlobal(at)) : at);
  m_fieldTree->show();
  m_fieldTree->raise();
  // The editor's FocusOut then finds the picker visible, so CommitEdit leaves the edit open.
  m_fieldTree->setFocus(Qt::OtherFocusReason);
}

void TVnCriterionPanel::CancelFieldTree() {
  if (!m_fieldTree || !m_fieldTree->isVisible())
    return;
  // Hiding moves the focus off the tree, and its FocusOut would call InsertField; the flag stops
  // that.
  m_hiding = true;
  m_fieldTree->hide();
  m_hiding = false;
  if (m_editor->isVisible())
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Only a field, an item with a parent table, is inserted; a table or no selection just closes the
// picker. The reference replaces the editor's selection, so "a+b" with "b" selected becomes "a+"
// followed by the reference.
void TVnCriterionPanel::InsertField() {
  if (!m_fieldTree || !m_fieldTree->isVisible() || m_hiding)
    return;
  const QTreeWidgetItem* item = m_fieldTree->currentItem();
  if (item && item->parent() && item->isSelected()) {
    QTextCursor cursor = m_editor->textCursor();
    const QString text = m_editor->toPlainText();
    const QString before = text.left(cursor.selectionStart());
    // All of what follows the selection stays, however long.
    const QString after = text.mid(cursor.selectionEnd());
    const QString reference = FieldReference(item->parent()->data(0, Qt::UserRole).toString(),
                                             item->data(0, Qt::UserRole).toString());
    m_editor->setPlainText(before + reference + after);
    cursor = m_editor->textCursor();
    // setPlainText resets the cursor, so the caret is put back after the inserted reference.
    cursor.setPosition(static_cast<int>(before.size() + reference.size()));
    m_editor->setTextCursor(cursor);
  }
  CancelFieldTree();
}

// Escape cancels. Enter alone commits, Shift+Enter opens the picker, and Ctrl or Alt with Enter
// inserts a line break; every Enter is consumed. Other keys reach the editor. The keypad modifier
// is masked so that keypad Enter acts the same.
bool TVnCriterionPanel::EditorKey(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_Escape) {
    CancelEdit();
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter)
    return false;
  if (mods == Qt::NoModifier)
    CommitEdit();
  else if (mods == Qt::ShiftModifier)
    ShowFieldTree();
  else if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0)
    m_editor->insertPlainText(QStringLiteral("\n"));
  return true;
}

bool TVnCriterionPanel::PickerKey(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    CancelFieldTree();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    InsertField();
    return true;
  default:
    return false;
  }
}

bool TVnCriterionPanel::eventFilter(QObject* watched, QEvent* event) {
  // A handled key returns true and never reaches the widget. FocusOut while hiding is ignored,
  // since the hide itself caused it.
  return VnGuard(this, [&] {
    const QEvent::Type type = event->type();
    if (watched == m_editor) {
      if (type == QEvent::KeyPress)
        return EditorKey(static_cast<QKeyEvent*>(event));
      if (type == QEvent::FocusOut && !m_hiding) {
        // Losing the focus to the picker keeps the edit open; to anything else commits it.
        CommitEdit();
      }
    } else if (watched == m_fieldTree) {
      if (type == QEvent::KeyPress)
        return PickerKey(static_cast<QKeyEvent*>(event));
      if (type == QEvent::FocusOut && !m_hiding)
        InsertField();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
  });
}

} // namespace vantor
