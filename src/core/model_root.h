#pragma once

#include "script_format.h"
#include "word_list.h"

#include <memory>
#include <string>
#include <string_view>

namespace vantor {

class TVnGroupByItems;
class TVnHavingItems;
class TVnOperators;
class TVnOrderByItems;
class TVnSQLScanner;
class TVnTableDefs;
class TVnWhereItems;

// The root of the query model as its items and lists see it: the lists it owns, the scanner
// that quotes names, and the letter-case settings. Items reach it through their `Parser`
// link to render themselves and to consult another clause (HAVING asks whether GROUP BY has
// entries). TVnSelectParser is the one root; it adds reading text and rendering the whole
// statement, which no item needs.
//
// Names in the model. Every table name, alias, field name and output name is held in name
// form: the name as the server knows it, except that a name holding a dot or an identifier
// quote is held in quotes with the quote doubled (`mysql.user`, `a``b`); a qualified name is
// its name forms joined by dots (sakila.film). So the model tells a table of another
// database from a table whose name holds a dot, and no name can pass for SQL:
//   - the parser stores what it reads in name form (quotes removed where nothing needs them);
//   - a raw name from the server or the user (catalog, dataset fields, a typed alias) enters
//     the model only through TVnSQLScanner::NameForm;
//   - names reach SQL only through TVnSQLScanner::QuoteName (a name form) or QuoteRawName (a
//     raw name): each part becomes one identifier, quoted with the quote doubled when quoting
//     is on, and quoted anyway when quoting is off and it is no plain identifier. Text that is
//     no name form is written as one quoted name, never as it stands.
// Expressions (kind fkExpression, conditions) hold SQL text, written from names by the same
// functions.
class TVnModelRoot {
public:
  TVnModelRoot(const TVnModelRoot&) = delete;
  TVnModelRoot& operator=(const TVnModelRoot&) = delete;

  TVnSQLScanner& Scanner() const { return *m_scanner; }
  TVnTableDefs& TableDefs() const { return *m_tableDefs; }
  TVnWhereItems& WhereItems() const { return *m_whereItems; }
  TVnHavingItems& HavingItems() const { return *m_havingItems; }
  TVnOrderByItems& OrderByItems() const { return *m_orderByItems; }
  TVnGroupByItems& GroupByItems() const { return *m_groupByItems; }
  TVnWordList& Aggregates() { return m_aggregates; }
  const TVnWordList& Aggregates() const { return m_aggregates; }
  TVnOperators& Operators() const { return *m_operators; }

  TVnScriptFormat& ScriptFormat() { return m_scriptFormat; }
  const TVnScriptFormat& ScriptFormat() const { return m_scriptFormat; }
  std::string FormatKeyword(std::string_view s) const { return m_scriptFormat.FormatKeyword(s); }
  std::string FormatFunction(std::string_view s) const { return m_scriptFormat.FormatFunction(s); }
  // Identifier quoting as rendering uses it: a name that looks like a file (".db") is quoted
  // as a whole, any other through the scanner's QuoteName.
  std::string QuoteIdent(std::string_view s) const;

protected:
  TVnModelRoot();
  ~TVnModelRoot();

  // Filled by the root's Create, through its virtual factories.
  std::unique_ptr<TVnSQLScanner> m_scanner;
  std::unique_ptr<TVnTableDefs> m_tableDefs;
  std::unique_ptr<TVnWhereItems> m_whereItems;
  std::unique_ptr<TVnOrderByItems> m_orderByItems;
  std::unique_ptr<TVnGroupByItems> m_groupByItems;
  std::unique_ptr<TVnHavingItems> m_havingItems;
  TVnWordList m_aggregates;
  std::unique_ptr<TVnOperators> m_operators;
  TVnScriptFormat m_scriptFormat;
};

} // namespace vantor
