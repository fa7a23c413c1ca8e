/*
 * Gives every dataset the same open/close lifecycle and name lookups. Open and Close ignore
 * repeated calls, run the subclass's DoOpen or DoClose, and broadcast DataSetChange to the
 * attached data sources. Cursor operations a subclass does not provide raise EDatabaseError.
 */
#include "dataaccess/dataset.h"
#include "resources/vn_strings.h"

#include "dataaccess/data_source.h"
#include "dataaccess/database_error.h"

namespace vantor {

// Linear scan with case-insensitive comparison, so "Title" finds "title". If two fields share a
// name, the first one wins.
int TFields::IndexOf(const QString& fieldName) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_items[i].FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

const TField* TFields::FindField(const QString& fieldName) const {
  const int index = IndexOf(fieldName);
  return index < 0 ? nullptr : &m_items[index];
}

const TField& TFields::FieldByName(const QString& fieldName) const {
  if (const TField* field = FindField(fieldName))
    return *field;
  throw EDatabaseError(VnText(sFieldNotFound).arg(fieldName));
}

TDataSet::~TDataSet() {
  for (TDataSource* source : m_dataSources)
    source->DataSetDestroyed();
}

void TDataSet::SetActive(bool active) {
  if (active)
    Open();
  else
    Close();
}

void TDataSet::Open() {
  if (m_active)
    return;
  DoOpen();
  // Set only after DoOpen returns, so a DoOpen that throws leaves the dataset closed and a later
  // Open tries again.
  m_active = true;
  DataEvent(TDataEvent::DataSetChange);
}

void TDataSet::Close() {
  if (!m_active)
    return;
  m_active = false;
  DoClose();
  // A closed dataset has no cursor, so both flags read true until the next open positions one.
  m_bof = m_eof = true;
  DataEvent(TDataEvent::DataSetChange);
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  if (IsUnidirectional())
    RaiseUnidirectional();
  First();
  // Reaches record N by walking forward from the first: SetRecNo(3) calls Next twice. A target
  // past the end stops at Eof, and a recNo of 1 or less stays on the first record.
  for (int i = 1; i < recNo && !Eof(); ++i)
    Next();
}

void TDataSet::Prior() {
  RaiseUnidirectional();
}

void TDataSet::Last() {
  RaiseUnidirectional();
}

void TDataSet::Refresh() {
  CheckActive();
  Close();
  Open();
}

QVariant TDataSet::FieldValue(const QString& fieldName) const {
  CheckActive();
  const int index = m_fields.IndexOf(fieldName);
  if (index < 0)
    throw EDatabaseError(VnText(sFieldNotFound).arg(fieldName));
  return FieldValue(index);
}

QVariant TDataSet::RecordValue(int, int) const {
  RaiseUnidirectional();
}

void TDataSet::CheckActive() const {
  if (!m_active)
    throw EDatabaseError(VnText(sDataSetClosed));
}

void TDataSet::RaiseUnidirectional() const {
  throw EDatabaseError(VnText(sUnidirectionalDataSet));
}

void TDataSet::DataEvent(TDataEvent event) {
  // A copy: a handler may attach or detach sources while we notify.
  const std::vector<TDataSource*> sources = m_dataSources;
  for (TDataSource* source : sources)
    source->Notify(event);
}

} // namespace vantor
