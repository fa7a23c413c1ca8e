/*
 * Keeps the records in one flat vector, Fields().Count() values per record, so record r, field f
 * sits at r * Fields().Count() + f. The cursor is the 0-based row in m_current. Cursor moves go
 * through MoveTo, which sets Bof/Eof and sends RecordMove when the row changes. Adding or clearing
 * records notifies data sources only while the dataset is open.
 */
#include "dataaccess/memory_dataset.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"

#include <algorithm>

namespace vantor {

TMemoryDataSet::TMemoryDataSet(TFields fields) {
  SetFields(std::move(fields));
}

void TMemoryDataSet::SetFieldDefs(TFields fields) {
  if (Active())
    throw EDatabaseError(VnText(sFieldsOfOpenDataSet));
  SetFields(std::move(fields));
  m_values.clear();
}

void TMemoryDataSet::AppendRecord(std::vector<QVariant> values) {
  // A wrong value count would shift every later record in the flat store, so it is rejected.
  if (static_cast<int>(values.size()) != Fields().Count()) {
    throw EDatabaseError(VnText(sRecordValueCount).arg(Fields().Count()).arg(values.size()));
  }
  m_values.insert(m_values.end(), std::make_move_iterator(values.begin()),
                  std::make_move_iterator(values.end()));
  if (Active()) {
    // The first record added to an open, empty dataset becomes current, so FieldValue works at
    // once.
    if (m_current < 0)
      MoveTo(0, true, false);
    DataEvent(TDataEvent::DataSetChange);
  }
}

void TMemoryDataSet::ClearRecords() {
  m_values.clear();
  m_current = -1;
  SetBofEof(true, true);
  if (Active())
    DataEvent(TDataEvent::DataSetChange);
}

int TMemoryDataSet::RecordCount() const {
  const int fields = Fields().Count();
  // With no fields the store cannot be divided into records, so the count is 0.
  return fields == 0 ? 0 : static_cast<int>(m_values.size() / fields);
}

int TMemoryDataSet::RecNo() const {
  return Active() ? m_current + 1 : 0;
}

void TMemoryDataSet::SetRecNo(int recNo) {
  CheckActive();
  if (RecordCount() == 0)
    return;
  // Out-of-range numbers land on the nearest record: with 5 records, SetRecNo(9) goes to record 5
  // and SetRecNo(0) to record 1.
  MoveTo(std::clamp(recNo, 1, RecordCount()) - 1, false, false);
}

void TMemoryDataSet::First() {
  CheckActive();
  MoveTo(RecordCount() > 0 ? 0 : -1, true, RecordCount() == 0);
}

void TMemoryDataSet::Next() {
  CheckActive();
  // Past the last record the cursor stays where it is and only Eof is set. Bof is set as well when
  // there are no records.
  if (m_current + 1 < RecordCount())
    MoveTo(m_current + 1, false, false);
  else
    SetBofEof(RecordCount() == 0, true);
}

void TMemoryDataSet::Prior() {
  CheckActive();
  if (m_current > 0)
    MoveTo(m_current - 1, false, false);
  else
    SetBofEof(true, RecordCount() == 0);
}

void TMemoryDataSet::Last() {
  CheckActive();
  // On an empty dataset RecordCount() - 1 is -1, which leaves no current record with both flags
  // set.
  MoveTo(RecordCount() - 1, RecordCount() == 0, true);
}

QVariant TMemoryDataSet::FieldValue(int index) const {
  CheckActive();
  CheckFieldIndex(index);
  if (m_current < 0)
    throw EDatabaseError(VnText(sNoCurrentRecord));
  return m_values[static_cast<size_t>(m_current) * Fields().Count() + index];
}

QVariant TMemoryDataSet::RecordValue(int recNo, int index) const {
  CheckActive();
  CheckFieldIndex(index);
  if (recNo < 1 || recNo > RecordCount())
    throw EDatabaseError(VnText(sRecordOutOfRange).arg(recNo).arg(RecordCount()));
  return m_values[static_cast<size_t>(recNo - 1) * Fields().Count() + index];
}

void TMemoryDataSet::DoOpen() {
  m_current = RecordCount() > 0 ? 0 : -1;
  SetBofEof(true, RecordCount() == 0);
}

void TMemoryDataSet::LoadRecords(TFields fields, std::vector<QVariant> values, int recNo) {
  SetFields(std::move(fields));
  m_values = std::move(values);
  const int count = RecordCount();
  m_current = count == 0 ? -1 : std::clamp(recNo, 1, count) - 1;
  SetBofEof(m_current <= 0, count == 0);
}

void TMemoryDataSet::AppendRecords(std::vector<QVariant> values) {
  if (values.empty())
    return;
  m_values.insert(m_values.end(), std::make_move_iterator(values.begin()),
                  std::make_move_iterator(values.end()));
  if (!Active())
    return;
  // Records added after existing ones clear Eof, since Next can now reach them. Bof keeps its
  // value.
  if (m_current < 0)
    MoveTo(0, true, false);
  else
    SetBofEof(Bof(), false);
  DataEvent(TDataEvent::RecordsAppended);
}

void TMemoryDataSet::CheckFieldIndex(int index) const {
  if (index < 0 || index >= Fields().Count())
    throw EDatabaseError(VnText(sFieldIndexOutOfRange).arg(index));
}

void TMemoryDataSet::MoveTo(int row, bool bof, bool eof) {
  const bool moved = row != m_current;
  m_current = row;
  SetBofEof(bof, eof);
  if (moved)
    DataEvent(TDataEvent::RecordMove);
}

} // namespace vantor
