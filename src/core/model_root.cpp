#include "model_root.h"

#include "criterion.h"
#include "operators.h"
#include "order_group_lists.h"
#include "scanner.h"
#include "table_def.h"
#include "text_utils.h"

namespace vantor {

TVnModelRoot::TVnModelRoot() = default;

TVnModelRoot::~TVnModelRoot() {
  // Items reach the root while they go; release them before the lists they consult.
  if (m_tableDefs)
    m_tableDefs->Clear();
}

std::string TVnModelRoot::QuoteIdent(std::string_view s) const {
  if (m_scanner->QuoteIdentifiers() && m_scanner->FileLikeNames() && ContainsText(s, ".db"))
    return m_scanner->IsNotQuoted(s) ? EncloseDoubling(s, m_scanner->IdentQuoteChar())
                                     : std::string(s);
  return m_scanner->QuoteName(s);
}

} // namespace vantor
