#pragma once

// Small builders of query models for tests, and the model root of either dialect.
//
//   auto root = NewRoot(TDialect::MySQL);
//   TVnTableDef* f = AddTable(*root, "film", "f");
//   AddItem(f, "title");
//   AddCondition(root->WhereItems(), "f.length", ">", {{"120", fkInteger}});

#include "core/select_parser.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace vantor {

enum class TDialect : std::uint8_t { MySQL, Generic };

// Lines joined by CR LF, each ended by one: rendered text as the tests expect it.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines)
    text += std::string(line) + "\r\n";
  return text;
}

// A new root of the dialect, with identifier quoting on or off.
std::unique_ptr<TVnSelectParser> NewRoot(TDialect dialect, bool quoteIdentifiers = true);

TVnTableDef* AddTable(TVnModelRoot& root, const std::string& name, const std::string& alias = "");
TVnFieldDef* AddItem(TVnTableDef* table, const std::string& name, TVnFunctionKind kind = fkField);
TVnFunctionDef* AddArg(TVnFunctionDefs& args, const std::string& name, TVnFunctionKind kind);
TVnJoinDef* AddJoin(TVnTableDef* left, const std::string& leftField, const std::string& rightTable,
                    const std::string& rightField, TVnJoinKind kind = jkInner);
// A condition on the field left, with operands of the given kinds.
TVnCriterion* AddCondition(TVnCriterions& list, const std::string& left, const std::string& op,
                           std::initializer_list<std::pair<std::string, TVnFunctionKind>> args);

} // namespace vantor
