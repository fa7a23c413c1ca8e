/*
 * Maps each TFieldType ordinal to the name of its enumerator through a table indexed by the enum
 * value.
 */
#include "dataaccess/field_type.h"

#include <array>

namespace vantor {

std::string_view FieldTypeName(TFieldType type) {
  static constexpr std::array<std::string_view, FieldTypeCount> names = {
      "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
      "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
      "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
      "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
      "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
      "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid",
      "ftTimeStamp",  "ftFMTBcd"};
  // The table has to stay in enumeration order with FieldTypeCount entries. An ordinal past the
  // end, such as 200, yields "ftUnknown" instead of indexing beyond the array.
  return type < names.size() ? names[type] : names[ftUnknown];
}

} // namespace vantor
