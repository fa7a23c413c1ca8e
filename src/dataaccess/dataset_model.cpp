/*
 * Presents a dataset, reached through a TDataSource, as a Qt table model. The source's
 * DataSetChanged signal and its destruction reset the model, RecordsAppended inserts rows, and a
 * view's fetchMore is forwarded to the dataset's paging. Every query goes through Browsable, which
 * yields nothing for a missing, closed or unidirectional dataset, so such a model has no rows or
 * columns. m_rowCount holds the rows views have been told about, so newly appended records can be
 * announced with beginInsertRows.
 */
#include "dataaccess/dataset_model.h"

#include "dataaccess/data_source.h"

#include <QDate>
#include <QDateTime>

namespace vantor {

TDataSetTableModel::TDataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataSetTableModel::SetDataSource(TDataSource* dataSource) {
  // Drops every connection from the old source to this model, so its signals no longer reset it.
  if (m_dataSource)
    disconnect(m_dataSource, nullptr, this, nullptr);
  m_dataSource = dataSource;
  if (m_dataSource) {
    connect(m_dataSource, &TDataSource::DataSetChanged, this, &TDataSetTableModel::Reset);
    connect(m_dataSource, &TDataSource::RecordsAppended, this,
            &TDataSetTableModel::RecordsAppended);
    // Resets when the source is destroyed, so views drop rows of a dataset they can no longer
    // reach.
    connect(m_dataSource, &QObject::destroyed, this, &TDataSetTableModel::Reset);
  }
  Reset();
}

void TDataSetTableModel::Reset() {
  beginResetModel();
  const TDataSet* dataSet = Browsable();
  m_rowCount = dataSet ? dataSet->RecordCount() : 0;
  endResetModel();
}

void TDataSetTableModel::RecordsAppended() {
  const TDataSet* dataSet = Browsable();
  const int count = dataSet ? dataSet->RecordCount() : 0;
  // A count that did not grow, for example 0 because Browsable now finds the dataset closed,
  // cannot be expressed as an insertion, so the model resets instead.
  if (count <= m_rowCount) {
    Reset();
    return;
  }
  // Announces only the new rows: with 1000 rows known and 1500 records now, rows 1000 through 1499
  // are inserted.
  beginInsertRows({}, m_rowCount, count - 1);
  m_rowCount = count;
  endInsertRows();
}

bool TDataSetTableModel::canFetchMore(const QModelIndex& parent) const {
  const TDataSet* dataSet = Browsable();
  // In a table model only the invisible root has children, so a valid parent never fetches.
  return !parent.isValid() && dataSet && dataSet->CanFetchMore();
}

void TDataSetTableModel::fetchMore(const QModelIndex& parent) {
  if (TDataSet* dataSet = Browsable(); dataSet && !parent.isValid())
    dataSet->FetchMore();
}

TDataSet* TDataSetTableModel::Browsable() const {
  TDataSet* dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
  return dataSet && dataSet->Active() && !dataSet->IsUnidirectional() ? dataSet : nullptr;
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !Browsable() ? 0 : m_rowCount;
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const {
  const TDataSet* dataSet = Browsable();
  return parent.isValid() || !dataSet ? 0 : dataSet->Fields().Count();
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const {
  const TDataSet* dataSet = Browsable();
  if (!dataSet || !index.isValid() || index.row() >= m_rowCount ||
      index.column() >= dataSet->Fields().Count())
    return {};
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    // Model rows are 0-based while RecordValue takes 1-based record numbers, hence row + 1.
    return DisplayText(dataSet->RecordValue(index.row() + 1, index.column()));
  case Qt::UserRole:
    return dataSet->RecordValue(index.row() + 1, index.column());
  case Qt::TextAlignmentRole: {
    const QVariant value = dataSet->RecordValue(index.row() + 1, index.column());
    const bool numeric =
        value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::Double;
    // Integer and double values align right and all other types align left, all centred
    // vertically.
    return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
  }
  default:
    return {};
  }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const TDataSet* dataSet = Browsable();
  if (role != Qt::DisplayRole || !dataSet)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  return section < dataSet->Fields().Count() ? dataSet->Fields()[section].FieldName() : QVariant();
}

QString TDataSetTableModel::DisplayText(const QVariant& value) {
  if (value.isNull())
    return {};
  switch (value.typeId()) {
  case QMetaType::QByteArray:
    return QStringLiteral("(BLOB)");
  case QMetaType::QDate:
    return value.toDate().toString(Qt::ISODate);
  case QMetaType::QDateTime: {
    const QDateTime dateTime = value.toDateTime();
    // Milliseconds appear only when nonzero: 12:30:05.250 keeps .250, while 12:30:05.000 prints as
    // 12:30:05.
    return dateTime.toString(dateTime.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                         : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  default:
    return value.toString();
  }
}

} // namespace vantor
