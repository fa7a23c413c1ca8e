/*
 * Implements the Selection tab: a table view over a three-column item model whose last row is
 * always an empty trailing row for a new output column, and a panel that puts a DISTINCT check box
 * above it. The panel fills the grid from the parser's select list, adding one row per field
 * through AddSelectItem just above the trailing row. Cell edits pass from the delegate's
 * setModelData into CommitCell, and deletes, drops and drags go through DeleteCurrentRow,
 * DropField and MoveRow. Each of these only changes the grid's own rows and reports through the
 * On... callbacks. Qt events, menu actions and the check box handler run through VnGuard.
 */
#include "editors/vn_select_grid.h"

#include "core/select_parser.h"
#include "gui/vn_message_box.h"
#include "gui/vn_types.h"
#include "resources/vn_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace vantor {
namespace {

// The MIME type of a grid row dragged within the grid.
const QString kRowMimeType = QStringLiteral("application/x-vantor-select-row");

// Throws EVnDesignerError with the given text when parent is null. It is called inside the
// constructors' initializer lists, so the check runs before the base class constructor receives
// the parent.
QWidget* CheckParent(QWidget* parent, TVnTextId error) {
  if (!parent)
    throw EVnDesignerError(VnText(error).toStdString());
  return parent;
}

// The first field reference in an item's arguments, depth first (the item itself counts).
const TVnFunctionDef* FirstField(const TVnFunctionDef* item) {
  // A field item ends the search at once. Otherwise the arguments are searched left to right, each
  // one to its full depth, so an aggregate whose first argument is a field returns that argument.
  // The result is nullptr when no item at any depth is a field.
  if (item->Kind() == fkField)
    return item;
  for (int i = 0; i < item->ArgCount(); ++i)
    if (const TVnFunctionDef* found = FirstField(item->Args().Items(i)))
      return found;
  return nullptr;
}

// Case-insensitive, so a model name "sum" matches an aggregate listed as "SUM".
bool ContainsNoCase(const QStringList& list, const QString& word) {
  return list.contains(word, Qt::CaseInsensitive);
}

// The grid's in-place editors: a line edit for output names, editable combo boxes for the
// aggregate and the source. A commit goes to the grid, which raises the row events.
class TGridDelegate : public QStyledItemDelegate {
public:
  // The delegate is parented to the grid, so it goes away with the grid. m_grid supplies the lists
  // the combo boxes offer and receives every commit.
  explicit TGridDelegate(TVnSelectGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // The output name gets a plain line edit. Aggregate and source get an editable combo box with
    // NoInsert, so typed text is used as it is and is not added to the list. The aggregate list
    // starts with an empty entry, which lets the user clear the aggregate.
    if (index.column() == TVnSelectGrid::colOutputName)
      return new QLineEdit(parent);
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (index.column() == TVnSelectGrid::colAggregate)
      combo->addItems(QStringList{QString()} + m_grid->Aggregates);
    else
      combo->addItems(m_grid->SourceFields);
    return combo;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data().toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
      // Selecting the whole name means typing replaces it instead of appending to it.
      line->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setEditText(text);
    }
  }

  // The model passed in is ignored and nothing is written here. CommitCell stores the text and
  // raises the events, so an edit of "  Total " arrives as "Total".
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      text = line->text();
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
      text = combo->currentText();
    m_grid->CommitCell(index.column(), index.row(), text.trimmed());
  }

private:
  TVnSelectGrid* m_grid;
};

} // namespace

TVnSelectGrid::TVnSelectGrid(QWidget* parent)
    : QTableView(CheckParent(parent, sInvalidSelectGridParent)),
      m_rows(new QStandardItemModel(0, 3, this)), m_menu(new QMenu(this)) {
  setObjectName(QStringLiteral("SelectGrid"));
  m_rows->setHorizontalHeaderLabels(
      {VnText(sColumnOutputName), VnText(sColumnAggregate), VnText(sColumnSource)});
  setModel(m_rows);
  setItemDelegate(new TGridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editing starts on a double click or the platform's edit key. Return and Enter are added in
  // keyPressEvent.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setStretchLastSection(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(true);
  // The menu deletes without asking. Its action runs through VnGuard because DeleteCurrentRow
  // throws on the trailing row.
  m_menu->addAction(VnText(sDeleteCurrentRow), this,
                    [this] { VnGuard(this, [this] { DeleteCurrentRow(); }); });
  // Every grid starts with its trailing row, so RowCount is at least 1 from here on.
  AppendTrailingRow();
}

int TVnSelectGrid::RowCount() const {
  return m_rows->rowCount();
}

QString TVnSelectGrid::Cell(int column, int row) const {
  const QStandardItem* item = m_rows->item(row, column);
  // Out-of-range coordinates have no item and read as an empty string.
  return item ? item->text() : QString();
}

void TVnSelectGrid::SetCell(int column, int row, const QString& text) {
  // Out-of-range coordinates are silently ignored.
  if (QStandardItem* item = m_rows->item(row, column))
    item->setText(text);
}

int TVnSelectGrid::CurrentRow() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TVnSelectGrid::SetCurrentCell(int column, int row) {
  setCurrentIndex(m_rows->index(row, column));
}

void TVnSelectGrid::AppendTrailingRow() {
  QList<QStandardItem*> cells;
  for (int c = 0; c < 3; ++c) {
    auto* cell = new QStandardItem;
    // Drops are disabled on each cell item; dropEvent below decides what a drop does.
    cell->setDropEnabled(false);
    cells << cell;
  }
  m_rows->appendRow(cells);
}

void TVnSelectGrid::Clear() {
  m_rows->removeRows(0, m_rows->rowCount());
  // Afterwards RowCount is 1: only the trailing row is left.
  AppendTrailingRow();
}

// Null items are skipped. Example: with table alias "o", a field "amount" gives source "o.amount",
// and its output name is "o.amount" when it has no alias. SUM over that field with alias "Total"
// gives "Total", "SUM" and "o.amount". Any other function or expression puts its whole script in
// the source column and leaves the aggregate empty.
void TVnSelectGrid::AddSelectItem(const TVnFieldDef* item, const QStringList& aggregates) {
  if (!item)
    return;
  const int row = RowCount() - 1;
  m_rows->insertRow(row, {new QStandardItem, new QStandardItem, new QStandardItem});
  // The prefix comes from the item itself, also for an aggregate, whose inner field name is then
  // qualified with it.
  QString prefix = QString::fromStdString(item->TableAlias()).trimmed();
  if (!prefix.isEmpty())
    prefix += QLatin1Char('.');
  const QString name = QString::fromUtf8(item->Name());
  QString aggregate;
  QString source;
  // A function that is not among the model's aggregates falls through to the script branch.
  if (item->Kind() == fkFunction && ContainsNoCase(aggregates, name)) {
    aggregate = name;
    if (const TVnFunctionDef* field = FirstField(item))
      source = prefix + QString::fromUtf8(field->Name());
  } else if (item->Kind() == fkField) {
    source = prefix + name;
  } else {
    source = QString::fromStdString(item->GetScript());
  }
  const QString alias = QString::fromUtf8(item->Alias());
  // With no alias, the output name falls back to the source text.
  SetCell(colOutputName, row, alias.isEmpty() ? source : alias);
  SetCell(colAggregate, row, aggregate);
  SetCell(colSource, row, source);
}

void TVnSelectGrid::EditCell(int column, int row) {
  const QModelIndex index = m_rows->index(row, column);
  setCurrentIndex(index);
  edit(index);
}

// Out-of-range rows are ignored. A name edit raises only OnOutputNameChanging, and the handler may
// rewrite newName before it is stored. Any other column raises OnRowChanging with the old cells,
// stores the text, then raises OnRowChanged with the new ones.
void TVnSelectGrid::CommitCell(int column, int row, const QString& text) {
  if (row < 0 || row >= RowCount())
    return;
  if (column == colOutputName) {
    // This is a copy because the handler receives it by reference and may replace it.
    QString newName = text;
    if (OnOutputNameChanging)
      OnOutputNameChanging(Cell(colSource, row), Cell(colOutputName, row), newName);
    SetCell(colOutputName, row, newName);
    return;
  }
  if (OnRowChanging)
    OnRowChanging(Cell(colSource, row), Cell(colAggregate, row), Cell(colOutputName, row));
  SetCell(column, row, text);
  SetCurrentCell(column, row);
  if (OnRowChanged)
    OnRowChanged(Cell(colSource, row), Cell(colAggregate, row), Cell(colOutputName, row));
  // Only a non-empty source on the trailing row adds a new trailing row. An aggregate typed there,
  // or a source cleared to empty, leaves the row where it is.
  if (column == colSource && row == RowCount() - 1 && !Cell(colSource, row).isEmpty())
    AppendTrailingRow();
}

void TVnSelectGrid::DeleteCurrentRow() {
  const int row = CurrentRow();
  if (row < 0)
    return;
  // The trailing row cannot be deleted. The throw happens before anything is removed or reported.
  if (row == RowCount() - 1)
    throw EVnDesignerError(VnText(sCantDeleteLastRow).toStdString());
  // These are read before removeRow, because the cells are gone after it. OnRowDeleted receives
  // the removed values.
  const QString source = Cell(colSource, row);
  const QString aggregate = Cell(colAggregate, row);
  const QString name = Cell(colOutputName, row);
  m_rows->removeRow(row);
  if (OnRowDeleted)
    OnRowDeleted(source, aggregate, name);
}

void TVnSelectGrid::ConfirmDeleteCurrentRow() {
  const auto answer = VnMessageBox(this, QMessageBox::Question, VnText(sConfirmation),
                                   VnText(sDeleteRowQuestion), QMessageBox::Yes | QMessageBox::No);
  // Only an answer of No keeps the row.
  if (answer != QMessageBox::No)
    DeleteCurrentRow();
}

void TVnSelectGrid::DropField(int row, const QString& source, const QString& name) {
  if (row < 0 || row >= RowCount())
    row = RowCount() - 1;
  SetCurrentCell(colSource, row);
  // A drop on the trailing row first appends a new trailing row, so row becomes an ordinary one.
  // There is no old content there, so OnRowChanging is skipped.
  if (row == RowCount() - 1)
    AppendTrailingRow();
  else if (OnRowChanging)
    OnRowChanging(Cell(colSource, row), Cell(colAggregate, row), Cell(colOutputName, row));
  // The dropped field replaces the whole row: the aggregate is cleared, and the output name and
  // source are taken from the drop.
  SetCell(colAggregate, row, QString());
  SetCell(colOutputName, row, name);
  SetCell(colSource, row, source);
  if (OnRowChanged)
    OnRowChanged(Cell(colSource, row), Cell(colAggregate, row), Cell(colOutputName, row));
}

void TVnSelectGrid::MoveRow(int fromRow, int toRow) {
  const int last = RowCount() - 1; // the trailing row stays last
  if (fromRow < 0 || fromRow >= last || toRow < 0 || fromRow == toRow)
    return;
  // The target is clamped above the trailing row. With real rows 0–3 and trailing row 4,
  // MoveRow(1, 4) moves to 3, and MoveRow(3, 4) becomes 3 → 3 and does nothing.
  toRow = std::min(toRow, last - 1);
  if (fromRow == toRow)
    return;
  // takeRow shrinks the model first, so inserting at toRow leaves the moved row at index toRow,
  // which is what OnRowMoved reports.
  const QList<QStandardItem*> cells = m_rows->takeRow(fromRow);
  m_rows->insertRow(toRow, cells);
  SetCurrentCell(colSource, toRow);
  if (OnRowMoved)
    OnRowMoved(fromRow, toRow);
}

void TVnSelectGrid::RenameTablePrefix(const QString& newPrefix, const QString& oldPrefix) {
  if (newPrefix == oldPrefix)
    return;
  // Only the whole qualifier: "t.x" becomes "at.x", "ut.x" stays.
  const QString old = oldPrefix + QLatin1Char('.');
  for (int row = 0; row < RowCount(); ++row) {
    const QString source = Cell(colSource, row);
    // The match is case-sensitive and applies only to the source column; output names keep the old
    // qualifier.
    if (source.startsWith(old))
      SetCell(colSource, row, newPrefix + QLatin1Char('.') + source.mid(old.size()));
  }
}

// ---------------------------------------------------------------------------------------
// Keys, menu, layout.

void TVnSelectGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Return or Enter opens the editor on the current cell unless one is already open. Ctrl+Delete
  // asks before deleting. Every other key goes to the table view.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState &&
      currentIndex().isValid()) {
    edit(currentIndex());
    return;
  }
  if (key == Qt::Key_Delete && event->modifiers().testFlag(Qt::ControlModifier)) {
    ConfirmDeleteCurrentRow();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TVnSelectGrid::contextMenuEvent(QContextMenuEvent* event) {
  // A right click on a cell makes it current, so the menu's delete acts on the clicked row. A
  // click outside every cell keeps the current row.
  const QModelIndex index = indexAt(event->pos());
  if (index.isValid())
    setCurrentIndex(index);
  m_menu->popup(event->globalPos());
}

void TVnSelectGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  const int width = viewport()->width();
  // The output name takes 40% of the viewport, the aggregate 10%, and the source the rest less 2.
  // A width of 500 gives 200, 50 and 248; max keeps the source at 0 or more on tiny widths.
  const int name = static_cast<int>(std::nearbyint(width * 0.4));
  const int aggregate = static_cast<int>(std::nearbyint(width * 0.1));
  setColumnWidth(colOutputName, name);
  setColumnWidth(colAggregate, aggregate);
  setColumnWidth(colSource, std::max(0, width - name - aggregate - 2));
}

bool TVnSelectGrid::event(QEvent* event) {
  return VnGuard(this, [&] { return QTableView::event(event); });
}

bool TVnSelectGrid::viewportEvent(QEvent* event) {
  return VnGuard(this, [&] { return QTableView::viewportEvent(event); });
}

// ---------------------------------------------------------------------------------------
// Drag and drop: rows within the grid, and fields from the diagram.

int TVnSelectGrid::DropRow(QPoint pos) const {
  const QModelIndex index = indexAt(pos);
  // Any point outside a row counts as the trailing row.
  return index.isValid() ? index.row() : RowCount() - 1;
}

void TVnSelectGrid::startDrag(Qt::DropActions) {
  const int row = CurrentRow();
  // The trailing row, or no current row, starts no drag. The payload is the row index as decimal
  // text, read back in dropEvent.
  if (row < 0 || row >= RowCount() - 1)
    return;
  auto* data = new QMimeData;
  data->setData(kRowMimeType, QByteArray::number(row));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

void TVnSelectGrid::dragEnterEvent(QDragEnterEvent* event) {
  // Entering uses the same test as moving, so the drop cursor is right from the first pixel.
  dragMoveEvent(event);
}

void TVnSelectGrid::dragMoveEvent(QDragMoveEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  bool accept = false;
  // A row drag is accepted only over a real row. Any other drag is accepted only when
  // OnDraggedField returns true; the source and name it fills are not used here.
  if (event->mimeData()->hasFormat(kRowMimeType)) {
    accept = index.isValid() && index.row() < RowCount() - 1;
  } else {
    QString source, name;
    accept = OnDraggedField && OnDraggedField(source, name);
  }
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVnSelectGrid::dropEvent(QDropEvent* event) {
  // Over the trailing row or empty space, DropRow gives the trailing index. MoveRow then clamps it
  // to the last real row, and DropField fills the trailing row.
  const int row = DropRow(event->position().toPoint());
  if (event->mimeData()->hasFormat(kRowMimeType)) {
    MoveRow(event->mimeData()->data(kRowMimeType).toInt(), row);
  } else {
    QString source, name;
    // A drag the host does not recognise is left unaccepted and changes nothing.
    if (!OnDraggedField || !OnDraggedField(source, name))
      return;
    DropField(row, source, name);
  }
  event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------
// The panel.

TVnSelectPanel::TVnSelectPanel(QWidget* parent)
    : QWidget(CheckParent(parent, sInvalidSelectPanelParent)),
      m_distinct(new QCheckBox(VnText(sSelectUnique), this)), m_grid(new TVnSelectGrid(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(m_distinct);
  layout->addWidget(m_grid);
  // A click is reported only when a parser is set and a handler exists, but the box's own check
  // state changes either way. RefreshFromModel sets it with setChecked, which does not emit
  // clicked, so refreshing raises no event.
  connect(m_distinct, &QCheckBox::clicked, this, [this](bool checked) {
    VnGuard(this, [&] {
      if (m_parser && OnDistinctChanged)
        OnDistinctChanged(checked);
    });
  });
}

void TVnSelectPanel::SetParser(TVnSelectParser* parser) {
  // The same parser again changes nothing. Otherwise the grid's aggregate list is replaced by the
  // new parser's words, and stays empty for a null parser.
  if (parser == m_parser)
    return;
  m_grid->Aggregates.clear();
  m_parser = parser;
  if (parser)
    for (const std::string& word : parser->Aggregates().Words())
      m_grid->Aggregates << QString::fromStdString(word);
}

void TVnSelectPanel::Clear() {
  m_grid->Clear();
}

void TVnSelectPanel::RefreshFromModel() {
  // The count rises and the grid is emptied even without a parser, which leaves just the trailing
  // row. Rows follow the select index order, each added above the trailing row.
  ++m_refreshCount;
  Clear();
  if (!m_parser)
    return;
  QStringList aggregates;
  for (const std::string& word : m_parser->Aggregates().Words())
    aggregates << QString::fromStdString(word);
  const TVnTableDefs& tables = m_parser->TableDefs();
  for (int i = 0; i < tables.FieldCount(); ++i)
    m_grid->AddSelectItem(tables.FieldBySelectIndex(i), aggregates);
  m_distinct->setChecked(m_parser->Distinct());
}

bool TVnSelectPanel::event(QEvent* event) {
  return VnGuard(this, [&] { return QWidget::event(event); });
}

} // namespace vantor
