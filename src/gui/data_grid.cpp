/*
 * Shows a data source's dataset in a read-only table that selects one row at a time, through a
 * TDataSetTableModel that the grid owns. It keeps the current row and the dataset's record number
 * in step both ways. FollowCursor moves the grid to the dataset's record after every model reset
 * and every RecordMoved. currentChanged moves the dataset when the user picks a row. The
 * m_following flag stops each direction from echoing back into the other.
 */
#include "gui/data_grid.h"

#include "dataaccess/data_source.h"
#include "dataaccess/dataset_model.h"

#include <QHeaderView>

namespace vantor {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TDataSetTableModel(this)) {
  setModel(m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // Qt runs slots in connection order, so after a reset the row is selected before the columns are
  // sized.
  connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::FollowCursor);
  connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::SizeColumns);
}

void TDBGrid::SizeColumns() {
  // As wide as the first rows' values, but no column wider than MaxColumnWidth: a long text
  // must not push the others out of sight.
  horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
  for (int column = 0; column < m_model->columnCount(); ++column)
    if (columnWidth(column) > MaxColumnWidth)
      setColumnWidth(column, MaxColumnWidth);
}

TDataSource* TDBGrid::DataSource() const {
  return m_model->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* dataSource) {
  if (TDataSource* old = m_model->DataSource())
    disconnect(old, nullptr, this, nullptr);
  m_model->SetDataSource(dataSource);
  if (dataSource)
    connect(dataSource, &TDataSource::RecordMoved, this, &TDBGrid::FollowCursor);
}

void TDBGrid::FollowCursor() {
  TDataSource* source = DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet || !dataSet->Active() || m_model->rowCount() == 0)
    return;
  // RecNo is one-based, so record 5 is row 4. A RecNo of 0 or less gives a negative row, and the
  // grid stays where it is.
  const int row = dataSet->RecNo() - 1;
  if (row < 0 || row == currentIndex().row())
    return;
  m_following = true;
  // An invalid current index has column -1, and clamping selects the first column instead.
  const int column = std::max(currentIndex().column(), 0);
  setCurrentIndex(m_model->index(row, column));
  m_following = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // While FollowCursor sets the index, the dataset is already on that record, so writing it back
  // is skipped.
  if (m_following || !current.isValid())
    return;
  TDataSource* source = DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  // Clicking row 2 sets RecNo 3, unless the dataset is already there.
  if (dataSet && dataSet->Active() && dataSet->RecNo() != current.row() + 1)
    dataSet->SetRecNo(current.row() + 1);
}

} // namespace vantor
