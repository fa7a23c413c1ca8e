/*
 * Adds one element to a query model per call and returns it, so a test can set more on it; NewRoot
 * picks the parser class by dialect and sets identifier quoting.
 */
#include "model_builders.h"

#include "core/mysql_parser.h"

namespace vantor {

std::unique_ptr<TVnSelectParser> NewRoot(TDialect dialect, bool quoteIdentifiers) {
  std::unique_ptr<TVnSelectParser> root;
  if (dialect == TDialect::MySQL)
    root = NewParser<TVnMySelectParser>();
  else
    root = NewParser<TVnSelectParser>();
  root->Scanner().SetQuoteIdentifiers(quoteIdentifiers);
  return root;
}

TVnTableDef* AddTable(TVnModelRoot& root, const std::string& name, const std::string& alias) {
  TVnTableDef* table = root.TableDefs().Add();
  table->SetName(name);
  // An empty alias leaves the table's alias untouched, so AddTable(root, "film") adds film without
  // one.
  if (!alias.empty())
    table->SetAlias(alias);
  return table;
}

TVnFieldDef* AddItem(TVnTableDef* table, const std::string& name, TVnFunctionKind kind) {
  TVnFieldDef* item = table->Fields().Add();
  item->SetName(name);
  item->SetKind(kind);
  return item;
}

TVnFunctionDef* AddArg(TVnFunctionDefs& args, const std::string& name, TVnFunctionKind kind) {
  TVnFunctionDef* arg = args.Add();
  arg->SetName(name);
  arg->SetKind(kind);
  return arg;
}

TVnJoinDef* AddJoin(TVnTableDef* left, const std::string& leftField, const std::string& rightTable,
                    const std::string& rightField, TVnJoinKind kind) {
  TVnJoinDef* join = left->Joins().Add();
  join->SetLeftField(leftField);
  join->SetRightTable(rightTable);
  join->SetRightField(rightField);
  join->SetJoinKind(kind);
  return join;
}

TVnCriterion* AddCondition(TVnCriterions& list, const std::string& left, const std::string& op,
                           std::initializer_list<std::pair<std::string, TVnFunctionKind>> args) {
  TVnCriterion* criterion = list.Add();
  criterion->Left().SetName(left);
  // The left side is always a field; a condition with a function on its left has to be built by
  // hand.
  criterion->Left().SetKind(fkField);
  criterion->SetOperator(op);
  for (const auto& [name, kind] : args)
    AddArg(criterion->Args(), name, kind);
  return criterion;
}

} // namespace vantor
