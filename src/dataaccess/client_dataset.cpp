/*
 * Loads all of its provider's records into the in-memory base on open, empties it on close, and on
 * Refresh reloads them, passing the current record number along.
 */
#include "dataaccess/client_dataset.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"
#include "dataaccess/dataset_provider.h"

namespace vantor {

// Closing first means loaded records never outlive the provider they came from.
void TClientDataSet::SetProvider(TDataSetProvider* provider) {
  Close();
  m_provider = provider;
}

void TClientDataSet::DoOpen() {
  if (!m_provider)
    throw EDatabaseError(VnText(sMissingProvider));
  TDataPacket packet = m_provider->GetData();
  LoadRecords(std::move(packet.Fields), std::move(packet.Values));
}

void TClientDataSet::DoClose() {
  LoadRecords({}, {});
}

// CheckActive comes before m_provider is used; a refresh is signalled as a whole change of data.
void TClientDataSet::Refresh() {
  CheckActive();
  const int recNo = RecNo();
  TDataPacket packet = m_provider->GetData();
  LoadRecords(std::move(packet.Fields), std::move(packet.Values), recNo);
  DataEvent(TDataEvent::DataSetChange);
}

} // namespace vantor
