/*
 * Writes the MySQL-only parts of a SELECT from the option bits, filter and limit held in
 * TVnMySQLOptions. The options and the filter end in a space so that further text can follow them
 * directly. Each function returns an empty string when nothing is set.
 */
#include "mysql_options.h"

namespace vantor {

const char* TVnMySQLOptions::OptionWord(TVnMySQLSelectOption option) {
  switch (option) {
  case mysoStraightJoin:
    return "STRAIGHT_JOIN";
  case mysoSQLSmallResult:
    return "SQL_SMALL_RESULT";
  case mysoSQLBigResult:
    return "SQL_BIG_RESULT";
  case mysoSQLBufferResult:
    return "SQL_BUFFER_RESULT";
  case mysoHighPriority:
    return "HIGH_PRIORITY";
  case mysoSQLCalcFoundRows:
    return "SQL_CALC_FOUND_ROWS";
  case mysoSQLNoCache:
    return "SQL_NO_CACHE";
  case mysoSQLCache:
    return "SQL_CACHE";
  }
  return "";
}

std::string TVnMySQLOptions::OptionsScript() const {
  std::string text;
  // Options follow kAllOptions order: bits 1 and 16 give "STRAIGHT_JOIN HIGH_PRIORITY ".
  for (TVnMySQLSelectOption option : kAllOptions)
    // SQL_NO_CACHE wins over SQL_CACHE, which the server refuses next to it.
    if (HasOption(option) && !(option == mysoSQLCache && HasOption(mysoSQLNoCache)))
      text += std::string(OptionWord(option)) + " ";
  return text;
}

std::string TVnMySQLOptions::FilterScript() const {
  switch (m_filter) {
  case myfoDistinct:
    return "DISTINCT ";
  case myfoDistinctRow:
    return "DISTINCTROW ";
  case myfoAll:
    return "ALL ";
  default:
    return std::string();
  }
}

std::string TVnMySQLOptions::LimitScript() const {
  // With offset 20 and 10 rows, this writes "LIMIT 10 OFFSET 20" when the OFFSET word is set, and
  // "LIMIT 20, 10" otherwise.
  if (m_limitOffset > 0 && m_offsetWord)
    return "LIMIT " + std::to_string(m_limitRows) + " OFFSET " + std::to_string(m_limitOffset);
  if (m_limitOffset > 0)
    return "LIMIT " + std::to_string(m_limitOffset) + ", " + std::to_string(m_limitRows);
  // After SetLimit(0, 0), HasLimit is true, which renders "LIMIT 0".
  if (HasLimit())
    return "LIMIT " + std::to_string(m_limitRows);
  return std::string();
}

} // namespace vantor
