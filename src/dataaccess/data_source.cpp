/*
 * Keeps a two-way link: the dataset's m_dataSources list holds the source, the source's pointer
 * holds the dataset. SetDataSet and the destructor take the source out of the list;
 * DataSetDestroyed clears the pointer from the dataset's side.
 */
#include "dataaccess/data_source.h"

#include <algorithm>

namespace vantor {

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource() {
  if (m_dataSet)
    std::erase(m_dataSet->m_dataSources, this);
}

// The early return keeps the same source from entering the list twice and skips a needless signal;
// nullptr just unhooks.
void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == m_dataSet)
    return;
  if (m_dataSet)
    std::erase(m_dataSet->m_dataSources, this);
  m_dataSet = dataSet;
  if (m_dataSet)
    m_dataSet->m_dataSources.push_back(this);
  emit DataSetChanged();
}

// Maps each dataset event to its matching signal.
void TDataSource::Notify(TDataEvent event) {
  switch (event) {
  case TDataEvent::DataSetChange:
    emit DataSetChanged();
    break;
  case TDataEvent::RecordMove:
    emit RecordMoved();
    break;
  case TDataEvent::RecordsAppended:
    emit RecordsAppended();
    break;
  }
}

void TDataSource::DataSetDestroyed() {
  m_dataSet = nullptr;
  emit DataSetChanged();
}

} // namespace vantor
