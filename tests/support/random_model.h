/*
 * Builds a random query model on either dialect's root, drawing from a Mersenne Twister seeded by
 * the caller. Build adds tables first, because select items, joins, conditions and ORDER BY
 * entries all pick among the tables already there. It then adds WHERE and HAVING trees by chance
 * and ends with MySQL options or a DISTINCT flag. Names come from a small pool, so clashes and
 * keyword-like names turn up often, and odd names appear only when the setting quotes identifiers.
 */
#pragma once

// Random models of the core's whole shape, with generic names: tables, select items of every
// kind, joins, nested WHERE and HAVING trees, ORDER BY and the MySQL options. Each seed
// gives the same model on every machine.
//
//   auto root = NewRoot(setting);
//   RandomModel(*root, setting, seed).Build();

#include "core/mysql_parser.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vantor {

struct TModelSetting {
  bool mysql;
  bool quote;
  TVnFormatMode keywords;
  TVnFormatMode functions;
};

class RandomModel {
public:
  // The root is held by reference and must outlive the model; the setting is copied.
  RandomModel(TVnSelectParser& root, const TModelSetting& setting, unsigned seed)
      : m_root(root), m_setting(setting), m_random(seed) {}

  void Build() {
    AddTables();
    AddSelectItems();
    AddJoins();
    if (Chance(60))
      AddConditions(m_root.WhereItems(), 0, false);
    if (Chance(30))
      AddConditions(m_root.HavingItems(), 0, true);
    AddOrderBy();
    // The cast is valid only when the root is a TVnMySelectParser, which NewRoot makes when
    // setting.mysql is true.
    if (m_setting.mysql)
      AddMySQLOptions(static_cast<TVnMySelectParser&>(m_root).MySQLOptions());
    else
      m_root.SetDistinct(Chance(20));
  }

private:
  // n must be positive; for example, Below(6) returns 0 to 5, the generator's output modulo 6.
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  // Chance(25) is true for draws 0 to 24, which is a quarter of the 100 values.
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T> const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

  // Names the dialect reads back: plain identifiers that are no words of either dialect, and,
  // with quoting on, anything without a dot.
  std::string Name(const char* prefix) {
    // Odd names are kept to quoted settings; with prefix f the plain case gives f0 to f5, and the
    // odd case gives, for example, select or select2.
    static const std::vector<std::string> odd = {"select",      "from",  "a b", "we`ird", "1st",
                                                 "caf\xc3\xa9", "order", "x-y", "count"};
    if (m_setting.quote && Chance(25))
      return Pick(odd) + (Chance(50) ? std::to_string(Below(3)) : "");
    return prefix + std::to_string(Below(6));
  }

  std::string StringValue() {
    static const std::vector<std::string> values = {
        "it's",         "C:\\temp\\it's", "a\"b", "",   "tab\there", "100%",
        "two\r\nlines", "caf\xc3\xa9",    "`q`",  "''", "\\",        "x"};
    return Pick(values);
  }

  // allowField widens the draw to five cases; with four cases, case 4, the field reference, is
  // never drawn.
  void SetValue(TVnFunctionDef& item, bool allowField) {
    switch (Below(allowField ? 5 : 4)) {
    case 0:
      item.SetName(std::to_string(Below(1000)));
      item.SetKind(fkInteger);
      break;
    case 1:
      // Negative integers run from -1 to -50 and are still marked fkInteger.
      item.SetName("-" + std::to_string(1 + Below(50)));
      item.SetKind(fkInteger);
      break;
    case 2:
      // The two parts are drawn separately, so draws of 7 and 5 give 7.5.
      item.SetName(std::to_string(Below(100)) + "." + std::to_string(Below(100)));
      item.SetKind(fkFloat);
      break;
    case 3:
      item.SetName(StringValue());
      item.SetKind(fkString);
      break;
    default:
      item.SetName(QualifiedField());
      item.SetKind(fkField);
      break;
    }
  }

  std::string QualifiedField() {
    // Draws a table by position and, four times in five, qualifies the name with that table's
    // alias.
    const TVnTableDef* table = m_root.TableDefs().Items(Below(m_root.TableDefs().Count()));
    return Chance(80) ? table->Alias() + "." + Name("f") : Name("f");
  }

  void AddTables() {
    const int count = 1 + Below(5);
    std::vector<std::string> aliases;
    for (int i = 0; i < count; ++i) {
      TVnTableDef* table = m_root.TableDefs().Add();
      std::string name = Name("tb");
      // The alias starts as the table's own name and is kept unless a clash, or the 40% draw,
      // replaces it with one of ta0 to ta49.
      std::string alias = name;
      // Aliases are unique and never another table's name.
      bool clash = true;
      // At most 20 tries; each try after the first draws a new ta alias.
      for (int attempt = 0; clash && attempt < 20; ++attempt) {
        if (attempt > 0 || Chance(40))
          alias = "ta" + std::to_string(Below(50));
        clash = false;
        for (const std::string& used : aliases)
          clash = clash || used == alias;
        // The alias may not equal any table's name, and when it differs from its own name, that
        // name may not be another table's alias.
        for (int t = 0; t < m_root.TableDefs().Count(); ++t)
          clash = clash || m_root.TableDefs().Items(t)->Name() == alias ||
                  (alias != name && name == m_root.TableDefs().Items(t)->Alias());
      }
      if (clash) {
        // After 20 failed tries the half-made table is removed, so the model may end up with fewer
        // tables than count.
        m_root.TableDefs().Delete(table->Index());
        continue;
      }
      table->SetName(name);
      table->SetAlias(alias);
      aliases.push_back(alias);
    }
  }

  void AddSelectItems() {
    TVnTableDefs& tables = m_root.TableDefs();
    // Zero to seven items, each on a random table; switch cases 5 to 7 all give a plain field, so
    // three draws in eight do.
    const int count = Below(8);
    for (int i = 0; i < count; ++i) {
      TVnTableDef* table = tables.Items(Below(tables.Count()));
      TVnFieldDef* item = table->Fields().Add();
      switch (Below(8)) {
      case 0: {
        // An aggregate over a field, or COUNT(*).
        static const std::vector<std::string> aggregates = {"COUNT", "SUM", "MIN", "MAX", "AVG"};
        item->SetName(Pick(aggregates));
        item->SetKind(fkFunction);
        TVnFunctionDef* arg = item->Args().Add();
        if (item->Name() == "COUNT" && Chance(30)) {
          // COUNT(*) keeps the argument's default kind.
          arg->SetName("*");
        } else {
          arg->SetName(Name("f"));
          arg->SetKind(fkField);
        }
        break;
      }
      case 1:
        if (m_setting.mysql) {
          item->SetName(Chance(50) ? "NOW" : "CURRENT_TIMESTAMP");
          item->SetKind(fkFunction);
        } else {
          // Outside MySQL the item is an unknown call with one integer argument.
          item->SetName("myfn"); // a call the dialect does not know
          item->SetKind(fkField);
          item->Args().Add()->SetName("1");
          item->Args().Items(0)->SetKind(fkInteger);
        }
        break;
      case 2:
        SetValue(*item, false);
        break;
      case 3:
        // The field name is quoted by the root's own scanner before it goes into the expression
        // text.
        item->SetName(m_root.Scanner().QuoteName(Name("f")) + " + " + std::to_string(Below(9)));
        item->SetKind(fkExpression);
        break;
      case 4:
        // A field item without a name stands for all of the table's columns.
        item->SetKind(fkField); // all fields of the table
        break;
      default:
        item->SetName(Name("f"));
        item->SetKind(fkField);
        break;
      }
      // Aliases go only to items other than the nameless whole-table field.
      if (item->Kind() != fkField || !item->Name().empty())
        if (Chance(25))
          item->SetAlias("al" + std::to_string(Below(20)));
    }
  }

  void AddJoins() {
    static const std::vector<std::string> operators = {"=", "=", "<>", "<", ">", "<=", ">="};
    TVnTableDefs& tables = m_root.TableDefs();
    // Each join points at its right table by alias, since every kept table has one, and uses a
    // random operator and one of the first four join kinds.
    const auto join = [&](TVnTableDef* left, TVnTableDef* right) {
      TVnJoinDef* j = left->Joins().Add();
      j->SetLeftField(Name("f"));
      j->SetRightTable(right->Alias());
      j->SetRightField(Name("f"));
      j->SetOperator(Pick(operators));
      j->SetJoinKind(static_cast<TVnJoinKind>(Below(4)));
    };
    // Every table after the first is joined, three times in five, to a table earlier in the list,
    // so these joins alone form no loop.
    for (int i = 1; i < tables.Count(); ++i)
      if (Chance(60))
        join(tables.Items(Below(i)), tables.Items(i));
    // Loops, second links between a pair, joins against the list's order.
    for (int extra = Below(3); extra > 0 && tables.Count() > 1; --extra)
      if (Chance(40))
        join(tables.Items(Below(tables.Count())), tables.Items(Below(tables.Count())));
  }

  void AddConditions(TVnCriterions& list, int depth, bool having) {
    static const std::vector<TVnGroupKind> kinds = {gkAll, gkAny, gkNone, gkNotAll};
    list.SetGroupKind(Pick(kinds));
    const int count = 1 + Below(3);
    for (int i = 0; i < count; ++i) {
      TVnCriterion* criterion = list.Add();
      // A quarter of the entries become nested groups, up to depth 3, so a tree is at most four
      // levels deep.
      if (depth < 3 && Chance(25)) {
        AddConditions(criterion->SubItems(), depth + 1, having);
        continue;
      }
      TVnFunctionDef& left = criterion->Left();
      // In HAVING, half of the left sides are COUNT over a field.
      if (having && Chance(50)) {
        left.SetName("COUNT");
        left.SetKind(fkFunction);
        TVnFunctionDef* arg = left.Args().Add();
        arg->SetName(QualifiedField());
        arg->SetKind(fkField);
      } else {
        left.SetName(QualifiedField());
        left.SetKind(fkField);
      }
      // The operator comes from the root's own list, and its Count gives the number of operands;
      // an operator with a non-empty Prefix gets one to three operands instead.
      const TVnOperator* op = m_root.Operators().Items(Below(m_root.Operators().Count()));
      criterion->SetOperator(op->Caption());
      int values = op->Count();
      if (!op->Prefix().empty())
        values = 1 + Below(3);
      for (int v = 0; v < values; ++v)
        SetValue(*criterion->Args().Add(), true);
    }
  }

  void AddOrderBy() {
    // Zero to three entries, each an output alias al0 to al19, a position 1 to 3, or a field
    // reference; an entry already in the list is skipped.
    for (int i = Below(4); i > 0; --i) {
      std::string entry;
      switch (Below(3)) {
      case 0:
        entry = "al" + std::to_string(Below(20));
        break;
      case 1:
        entry = std::to_string(1 + Below(3));
        break;
      default:
        entry = QualifiedField();
        break;
      }
      if (m_root.OrderByItems().IndexOf(entry) < 0)
        m_root.OrderByItems().AddItem(entry, Chance(50));
    }
  }

  void AddMySQLOptions(TVnMySQLOptions& options) {
    options.SetFilter(static_cast<TVnMySQLFilter>(Below(4)));
    // Three times in ten the select options take a bit set from 0 to 31, otherwise none; for
    // example, 5 sets the first and the third bit.
    options.SetSelectOptions(static_cast<TVnMySQLSelectOptions>(Chance(30) ? Below(32) : 0));
    if (Chance(40)) {
      // A limit of 1 to 1000 rows, with an offset of 0 to 99 half of the time.
      options.SetLimitRows(1 + Below(1000));
      options.SetLimitOffset(Chance(50) ? Below(100) : 0);
    }
  }

  TVnSelectParser& m_root;
  TModelSetting m_setting;
  // std::mt19937 gives the same sequence for a seed with every standard library.
  std::mt19937 m_random;
};

// A root of the setting's dialect, quoting and letter case.
inline std::unique_ptr<TVnSelectParser> NewRoot(const TModelSetting& setting) {
  std::unique_ptr<TVnSelectParser> root;
  if (setting.mysql)
    root = NewParser<TVnMySelectParser>();
  else
    root = NewParser<TVnSelectParser>();
  // Quoting and letter case are set when the root is created, so every later rendering of it uses
  // them.
  root->Scanner().SetQuoteIdentifiers(setting.quote);
  root->ScriptFormat().SetKeywordsFormat(setting.keywords);
  root->ScriptFormat().SetFunctionsFormat(setting.functions);
  return root;
}

} // namespace vantor
