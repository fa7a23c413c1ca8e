/*
 * Copies a whole dataset into a TDataPacket by reopening the source and reading every record's
 * values, field by field, into one flat vector. The source is closed afterwards whether the
 * reading succeeds or throws.
 */
#include "dataaccess/dataset_provider.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"

namespace vantor {

TDataPacket TDataSetProvider::GetData() {
  if (!m_dataSet)
    throw EDatabaseError(VnText(sProviderWithoutDataSet));
  TDataSet& source = *m_dataSet;
  source.Close();
  source.Open();
  TDataPacket packet;
  try {
    packet.Fields = source.Fields();
    const int fieldCount = packet.Fields.Count();
    if (const int count = source.RecordCount(); count > 0)
      packet.Values.reserve(static_cast<size_t>(count) * fieldCount);
    for (; !source.Eof(); source.Next()) {
      for (int i = 0; i < fieldCount; ++i)
        packet.Values.push_back(source.FieldValue(i));
    }
  } catch (...) {
    source.Close();
    throw;
  }
  source.Close();
  return packet;
}

} // namespace vantor
