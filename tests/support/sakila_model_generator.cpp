/*
 * Fills a MySQL select parser with a random query over the tables and links that Tables() and
 * Links() return, drawing from a splitmix64 state set from the seed. Fill resets the per-model
 * records and runs its steps in a fixed order. AddTables places tables as joins or as separate
 * entries and records each with its qualifier in m_placed. AddSelectItems adds items, records
 * aliased and aggregate outputs in m_outputs and sets m_grouped. The WHERE, HAVING and ORDER BY
 * steps read those records, and HAVING is added only when m_grouped is set.
 */
#include "sakila_model_generator.h"

#include "core/criterion.h"
#include "core/mysql_parser.h"
#include "core/table_def.h"

#include <algorithm>

using namespace vantor;

namespace sakila {

namespace {

// String values the renderer must quote and escape: apostrophes, backslashes (also last and
// in front of a quote), double quotes, back quotes, LIKE wildcards, control characters, a NUL
// byte, non-ASCII text, and text that looks like comments or placeholders.
const std::vector<std::string>& TextValues() {
  // Static, so Pick indexes the same list on every call. The NUL entry is built with an explicit
  // length, because a plain literal would end the string at the NUL. The non-ASCII literal is
  // split in two so that the e after it is not read as part of its last hex escape.
  static const std::vector<std::string> values{"ACADEMY DINOSAUR",
                                               "it's",
                                               "O''Brien",
                                               "C:\\temp\\new",
                                               "ends in a backslash\\",
                                               "\\'",
                                               "\\",
                                               "double \" quote",
                                               "'abc'",
                                               "`back`",
                                               "50%",
                                               "a_b",
                                               "tab\there",
                                               "line\r\nbreak",
                                               "",
                                               "Gr\xC3\xBC\xC3\x9F"
                                               "e",
                                               std::string("nul\0byte", 8),
                                               "-- not a comment",
                                               "/* nor this */",
                                               "? :name",
                                               "#hash"};
  return values;
}

const std::vector<std::string>& LikePatterns() {
  // Patterns for LIKE operands, including escaped wildcards, a trailing backslash, a lone % and
  // the empty pattern.
  static const std::vector<std::string> patterns{"A%",  "%it's%", "_b\\_c", "100\\%",
                                                 "%\\", "%\"%",   "%",      ""};
  return patterns;
}

const std::vector<std::string>& AliasesNeedingQuotes() {
  // Used only when NamesNeedingQuotes is on: as table aliases, and, with a counter appended, as
  // item aliases.
  static const std::vector<std::string> aliases{"order",
                                                "select",
                                                "group",
                                                "key",
                                                "the film",
                                                "Gr\xC3\xBC\xC3\x9F"
                                                "e",
                                                "from"};
  return aliases;
}

// Year counts as numeric, so it gets the number functions, arithmetic, and SUM or AVG.
bool IsNumeric(TColumnType type) {
  return type == TColumnType::Integer || type == TColumnType::Decimal || type == TColumnType::Year;
}

// The operators a user may type on a link.
const std::vector<std::string> kComparisons{"=", "<>", "<", ">", "<=", ">="};

} // namespace

TSakilaModelGenerator::TSakilaModelGenerator(std::uint32_t seed, TModelOptions options)
    : m_state(seed), m_options(options) {
  // Start from a scrambled seed: neighbouring seeds would otherwise give the same sequence
  // shifted by one draw.
  m_state = Next();
}

// splitmix64: the same sequence on every platform and standard library.
std::uint64_t TSakilaModelGenerator::Next() {
  // m_state advances by a fixed step on each call and the result is a mix of that state, so the
  // state alone fixes the rest of the sequence.
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t TSakilaModelGenerator::Below(std::uint32_t n) {
  // An n of 0 gives 0 instead of a division by zero; Below(6) gives 0 to 5.
  return n == 0 ? 0 : static_cast<std::uint32_t>(Next() % n);
}

void TSakilaModelGenerator::Fill(TVnMySelectParser& root) {
  // Clearing the root and the generator's records lets one generator fill several roots; alias
  // numbers restart at 1 for each model.
  root.Clear();
  m_placed.clear();
  m_outputs.clear();
  m_aliasCounter = 0;
  AddTables(root);
  AddSelectItems();
  if (Chance(70))
    AddConditions(root.WhereItems(), 0);
  AddHavingConditions(root.HavingItems());
  AddOrderBy(root);
  SetMySQLOptions(root);
}

TVnTableDef* TSakilaModelGenerator::Place(TVnMySelectParser& root, const TTable& table) {
  // A name is taken when a placed table already uses it as its qualifier.
  auto taken = [this](const std::string& name) {
    return std::any_of(m_placed.begin(), m_placed.end(),
                       [&](const TPlaced& p) { return p.Qualifier == name; });
  };
  std::string alias;
  // A table's own name serves as its qualifier about a third of the time, and only while no placed
  // table uses it; otherwise, when that option is on, a name needing quotes may be tried.
  if (!taken(table.Name) && Chance(35)) {
    alias = table.Name;
  } else if (m_options.NamesNeedingQuotes && Chance(30)) {
    alias = Pick(AliasesNeedingQuotes());
  }
  if (alias.empty() || taken(alias)) {
    // Initials of the name's parts: film_actor -> fa, fa2, ...
    std::string initials;
    // Takes the first letter and each letter after an underscore, so film gives f and film_actor
    // gives fa; the loop then moves on to fa2, fa3 and so on while the name is taken or FindTable
    // finds a table of that name.
    for (std::size_t i = 0; i < table.Name.size(); ++i)
      if (i == 0 || table.Name[i - 1] == '_')
        initials += table.Name[i];
    alias = initials;
    for (int n = 2; taken(alias) || FindTable(alias); ++n)
      alias = initials + std::to_string(n);
  }
  TVnTableDef* def = root.TableDefs().Add();
  def->SetName(table.Name);
  // No alias is set when the qualifier is the table's name, so the table is referred to by its
  // name.
  if (alias != table.Name)
    def->SetAlias(alias);
  // The qualifier is what every later column reference uses.
  m_placed.push_back({&table, def, alias});
  return def;
}

void TSakilaModelGenerator::Join(const TPlaced& left, const std::string& leftColumn,
                                 const TPlaced& right, const std::string& rightColumn) {
  TVnJoinDef* join = left.Def->Joins().Add();
  join->SetLeftField(leftColumn);
  // The right table may be named by its table name when that is unambiguous.
  const bool nameIsUnique = std::count_if(m_placed.begin(), m_placed.end(), [&](const TPlaced& p) {
                              return p.Table == right.Table || p.Qualifier == right.Table->Name;
                            }) == 1;
  join->SetRightTable(nameIsUnique && Chance(15) ? right.Table->Name : right.Qualifier);
  join->SetRightField(rightColumn);
  // The first three join kinds, or all four with FullOuterJoins.
  const int kinds = m_options.FullOuterJoins ? 4 : 3;
  join->SetJoinKind(static_cast<TVnJoinKind>(Below(kinds)));
  // The link dialog also takes an operator typed by the user.
  join->SetOperator(Chance(85) ? "=" : Chance(80) ? Pick(kComparisons) : "LIKE");
}

void TSakilaModelGenerator::AddTables(TVnMySelectParser& root) {
  // Between 1 and MaxTables tables; the loop ends once m_placed holds that many.
  const std::size_t wanted = 1 + Below(static_cast<std::uint32_t>(m_options.MaxTables));
  Place(root, Pick(Tables()));
  while (m_placed.size() < wanted) {
    // A link from a table on the diagram to one that is not there yet; now and then to one
    // that is (a self join under a second alias).
    struct TCandidate {
      std::size_t Placed;
      const TLink* Link;
      bool PlacedIsLeft;
    };
    // One round in ten also takes links to tables already placed, which adds a second entry of
    // such a table under a new alias.
    const bool selfJoin = Chance(10);
    std::vector<TCandidate> candidates;
    for (std::size_t i = 0; i < m_placed.size(); ++i)
      for (const TLink& link : Links())
        for (bool placedIsLeft : {true, false}) {
          const std::string& here = placedIsLeft ? link.LeftTable : link.RightTable;
          const std::string& there = placedIsLeft ? link.RightTable : link.LeftTable;
          const bool present = std::any_of(m_placed.begin(), m_placed.end(), [&](const TPlaced& p) {
            return p.Table->Name == there;
          });
          // The placed table must sit at the link's near end, and in a normal round the far end
          // must not be placed yet. For example, if a link has film_actor on the left and film on
          // the right, a placed film qualifies with PlacedIsLeft false.
          if (here == m_placed[i].Table->Name && (selfJoin || !present))
            candidates.push_back({i, &link, placedIsLeft});
        }
    // When no link is left, or 8% of the time, a random table is placed with no join; it may be
    // one already placed, under another alias.
    if (candidates.empty() || Chance(8)) {
      Place(root, Pick(Tables())); // a comma-separated entry of its own
      continue;
    }
    const TCandidate chosen = Pick(candidates);
    const TLink& link = *chosen.Link;
    const TTable& other = *FindTable(chosen.PlacedIsLeft ? link.RightTable : link.LeftTable);
    Place(root, other);
    // These references are taken only after Place, because its push_back may move m_placed's
    // elements; the index stored in chosen stays valid.
    const TPlaced& placed = m_placed[chosen.Placed];
    const TPlaced& added = m_placed.back();
    // left and right follow the link's own orientation, so its columns pair up; the draw below
    // only decides which end holds the join.
    const TPlaced& left = chosen.PlacedIsLeft ? placed : added;
    const TPlaced& right = chosen.PlacedIsLeft ? added : placed;
    // The user may draw the link from either end.
    if (Chance(50))
      Join(left, link.LeftColumn, right, link.RightColumn);
    else
      Join(right, link.RightColumn, left, link.LeftColumn);
  }
  // A quarter of the multi-table models get one extra link.
  if (m_placed.size() > 1 && Chance(25))
    AddSecondLink();
}

void TSakilaModelGenerator::AddSecondLink() {
  // Another link between two tables already on the diagram: a second pair of columns, or a
  // link that closes a loop.
  struct TPair {
    const TPlaced* Left;
    const TPlaced* Right;
    const TLink* Link;
  };
  std::vector<TPair> pairs;
  // Collects pairs of distinct placed entries that a schema link joins, where neither entry
  // already carries that link with the same columns in either direction; two entries of one table
  // may pair.
  for (const TPlaced& a : m_placed)
    for (const TPlaced& b : m_placed)
      if (&a != &b)
        for (const TLink& link : Links())
          if (link.LeftTable == a.Table->Name && link.RightTable == b.Table->Name &&
              !a.Def->Joins().Find(link.LeftColumn, b.Qualifier, link.RightColumn) &&
              !b.Def->Joins().Find(link.RightColumn, a.Qualifier, link.LeftColumn))
            pairs.push_back({&a, &b, &link});
  // With no such pair, the model is left as it is.
  if (pairs.empty())
    return;
  const TPair pair = Pick(pairs);
  if (Chance(50))
    Join(*pair.Left, pair.Link->LeftColumn, *pair.Right, pair.Link->RightColumn);
  else
    Join(*pair.Right, pair.Link->RightColumn, *pair.Left, pair.Link->LeftColumn);
}

// Draws columns until one is acceptable: any column when names needing quotes are allowed,
// otherwise only plain names.
const TColumn* TSakilaModelGenerator::UsableColumn(const TTable& table) {
  while (true) {
    const TColumn& column = Pick(table.Columns);
    if (m_options.NamesNeedingQuotes || IsPlainName(column.Name))
      return &column;
  }
}

std::string TSakilaModelGenerator::ColumnReference(const TPlaced& placed,
                                                   const TColumn& column) const {
  // Written unquoted, as qualifier.column.
  return placed.Qualifier + "." + column.Name;
}

std::string TSakilaModelGenerator::NewItemAlias() {
  // The counter grows for both forms, so every item alias is distinct: out1, out2, or for example
  // key 3.
  ++m_aliasCounter;
  if (m_options.NamesNeedingQuotes && Chance(40))
    return Pick(AliasesNeedingQuotes()) + " " + std::to_string(m_aliasCounter);
  return "out" + std::to_string(m_aliasCounter);
}

void TSakilaModelGenerator::AddSelectItems() {
  // Decided once per model: whether aggregates may appear at all.
  const bool aggregates = Chance(40);
  bool anyAggregate = false;
  bool anyGroupedField = false;
  // Each placed entry gets zero to three items. The roll splits them into plain columns (0-59),
  // whole-table fields (60-64), functions (65-79), literals (80-91) and expressions (92-99).
  for (const TPlaced& placed : m_placed) {
    const int count = static_cast<int>(Below(4));
    for (int i = 0; i < count; ++i) {
      const TColumn* column = UsableColumn(*placed.Table);
      // Back-quoted by hand for use inside expression text.
      const std::string qualified = "`" + placed.Qualifier + "`.`" + column->Name + "`";
      TVnFieldDef* item = placed.Def->Fields().Add();
      const std::uint32_t roll = Below(100);
      if (roll < 60) {
        item->SetName(column->Name);
        item->SetKind(fkField);
        anyGroupedField = true;
      } else if (roll < 65) {
        item->SetKind(fkField); // no name: all the table's columns, q.*
      } else if (roll < 80) {
        // A function over a column of this table: the renderer qualifies the argument.
        static const std::vector<std::string> textFunctions{"UPPER", "LENGTH", "LEFT", "CONCAT",
                                                            "REPLACE"};
        static const std::vector<std::string> dateFunctions{"YEAR", "DATE_FORMAT", "DAYNAME"};
        static const std::vector<std::string> numberFunctions{"ABS", "ROUND", "FLOOR", "SIGN"};
        std::string function;
        // Date, text and numeric columns choose from their own function lists; other types leave
        // function empty.
        if (column->Type == TColumnType::Text)
          function = Pick(textFunctions);
        else if (column->Type == TColumnType::Date)
          function = Pick(dateFunctions);
        else if (IsNumeric(column->Type))
          function = Pick(numberFunctions);
        // Only when aggregates are on. The outer ROUND makes this a function item rather than an
        // aggregate item, so it sets neither anyAggregate nor anyGroupedField.
        if (IsNumeric(column->Type) && aggregates && Chance(30)) {
          // An aggregate inside a plain function: ROUND(AVG(t.c), 2) is no aggregate item.
          item->SetName("ROUND");
          item->SetKind(fkFunction);
          TVnFunctionDef* avg = item->Args().Add();
          avg->SetName("AVG");
          avg->SetKind(fkFunction);
          TVnFunctionDef* arg = avg->Args().Add();
          arg->SetName(column->Name);
          arg->SetKind(fkField);
          TVnFunctionDef* digits = item->Args().Add();
          digits->SetName("2");
          digits->SetKind(fkInteger);
        } else if (function.empty()) {
          // Columns with no matching function list get a clock function with no argument.
          item->SetName(Chance(50) ? "NOW" : "CURRENT_DATE");
          item->SetKind(fkFunction);
        } else {
          item->SetName(function);
          item->SetKind(fkFunction);
          TVnFunctionDef* arg = item->Args().Add();
          arg->SetName(column->Name);
          arg->SetKind(fkField);
          // LEFT and ROUND take 3 as a second argument, CONCAT a text value, DATE_FORMAT a format
          // string, and REPLACE two text values.
          if (function == "LEFT" || function == "ROUND") {
            TVnFunctionDef* more = item->Args().Add();
            more->SetName("3");
            more->SetKind(fkInteger);
          } else if (function == "CONCAT" || function == "DATE_FORMAT") {
            TVnFunctionDef* more = item->Args().Add();
            more->SetName(function == "CONCAT" ? Pick(TextValues()) : "%Y-%m '%d'");
            more->SetKind(fkString);
          } else if (function == "REPLACE") {
            for (int n = 0; n < 2; ++n) {
              TVnFunctionDef* more = item->Args().Add();
              more->SetName(Pick(TextValues()));
              more->SetKind(fkString);
            }
          }
        }
      } else if (roll < 92) {
        // A literal takes an automatic output name, FIELD_1 and so on.
        FillLiteral(*item,
                    Pick(std::vector<TColumnType>{TColumnType::Integer, TColumnType::Decimal,
                                                  TColumnType::Text}),
                    nullptr);
      } else {
        // Numeric columns give arithmetic; other columns give CHAR_LENGTH of the column plus one.
        item->SetName(IsNumeric(column->Type) ? qualified + " * 2 + 1"
                                              : "CHAR_LENGTH(" + qualified + ") + 1");
        item->SetKind(fkExpression);
      }
      // About one item in seven gets an alias; the whole-table field never does.
      if (Chance(15) && !(item->Kind() == fkField && item->Name().empty()))
        item->SetAlias(NewItemAlias());
      // An alias equal to the item's name is not recorded as an output.
      if (item->Alias() != item->Name() && !item->Alias().empty())
        m_outputs.push_back({std::string(item->Alias()), false});
    }
    // For each placed entry, when aggregates are on, one aggregate is added six times in ten; SUM
    // and AVG on a non-numeric column fall back to COUNT.
    if (aggregates && Chance(60)) {
      static const std::vector<std::string> names{"COUNT", "SUM", "AVG", "MIN", "MAX"};
      const TColumn* column = UsableColumn(*placed.Table);
      std::string name = Pick(names);
      if ((name == "SUM" || name == "AVG") && !IsNumeric(column->Type))
        name = "COUNT";
      TVnFieldDef* item = placed.Def->Fields().Add();
      item->SetName(name);
      item->SetKind(fkFunction);
      TVnFunctionDef* arg = item->Args().Add();
      if (name == "COUNT" && Chance(40)) {
        arg->SetName("*");
      } else if (name == "COUNT" && Chance(30)) {
        // COUNT(DISTINCT ...) is passed as expression text with its own back quotes.
        arg->SetName("DISTINCT `" + placed.Qualifier + "`.`" + column->Name + "`");
        arg->SetKind(fkExpression);
      } else {
        arg->SetName(column->Name);
        arg->SetKind(fkField);
      }
      if (Chance(40))
        item->SetAlias(NewItemAlias());
      // Recorded as an aggregate output, which HAVING may compare by its alias.
      m_outputs.push_back({std::string(item->Alias()), true});
      anyAggregate = true;
    }
  }
  // Grouped only when aggregates meet plain columns; AddHavingConditions depends on this flag.
  m_grouped = anyAggregate && anyGroupedField;
}

void TSakilaModelGenerator::AddConditions(TVnCriterions& list, int depth) {
  // The group kind takes one of the first four enum values.
  list.SetGroupKind(static_cast<TVnGroupKind>(Below(4)));
  const int count = 1 + static_cast<int>(Below(3));
  for (int i = 0; i < count; ++i) {
    // Nesting stops at depth 3; each list holds one to three entries.
    if (depth < 3 && Chance(25)) {
      TVnCriterion* group = list.Add();
      AddConditions(group->SubItems(), depth + 1);
    } else {
      AddCondition(list);
    }
  }
}

void TSakilaModelGenerator::AddCondition(TVnCriterions& list) {
  const TPlaced& placed = Pick(m_placed);
  const TColumn* column = UsableColumn(*placed.Table);
  TVnCriterion* criterion = list.Add();
  TVnFunctionDef& left = criterion->Left();
  TColumnType type = column->Type;
  const std::uint32_t leftRoll = Below(100);
  // Rolls 0-7 give t.c + 1 only for numeric columns; for any other type, a roll of 5 falls through
  // to the literal case, since 5 < 12.
  if (leftRoll < 8 && IsNumeric(type)) {
    left.SetName("`" + placed.Qualifier + "`.`" + column->Name + "` + 1");
    left.SetKind(fkExpression);
  } else if (leftRoll < 12) {
    // A literal on the left: 'abc' LIKE t.c, 1 = t.c
    FillLiteral(left, type, column);
  } else if (leftRoll < 30 && type != TColumnType::Blob) {
    // A function of the column; the argument names its table itself, as a condition operand
    // belongs to no table.
    const bool text = type == TColumnType::Text || type == TColumnType::Enum;
    // Dates get YEAR, text and enum columns get UPPER or LENGTH, and the rest get ABS; blobs never
    // reach this branch.
    left.SetName(type == TColumnType::Date ? "YEAR"
                 : text                    ? (Chance(50) ? "UPPER" : "LENGTH")
                                           : "ABS");
    left.SetKind(fkFunction);
    TVnFunctionDef* arg = left.Args().Add();
    arg->SetName(ColumnReference(placed, *column));
    arg->SetKind(fkField);
    // From here on, the operands follow the function's result: text for UPPER, integer for LENGTH,
    // YEAR and ABS.
    type = left.Name() == "UPPER" ? TColumnType::Text : TColumnType::Integer;
  } else {
    left.SetName(ColumnReference(placed, *column));
    left.SetKind(fkField);
  }

  // The operator list comes from the parser that owns this criterion list.
  const TVnOperators& operators = list.Parser()->Operators();
  std::string op = operators.Items(static_cast<int>(Below(operators.Count())))->Caption();
  // A blob column keeps only the null tests; any other operator falls back to =.
  if (type == TColumnType::Blob && op != "IS NULL" && op != "IS NOT NULL")
    op = "=";
  criterion->SetOperator(op);
  int count = operators.FindByCaption(op)->Count();
  // IN and NOT IN take one to four operands instead of the operator's Count.
  if (op == "IN" || op == "NOT IN")
    count = 1 + static_cast<int>(Below(4));
  for (int i = 0; i < count; ++i) {
    TVnFunctionDef* operand = criterion->Args().Add();
    if (op == "LIKE" || op == "NOT LIKE") {
      operand->SetName(Pick(LikePatterns()));
      operand->SetKind(fkString);
    } else {
      // The column is passed only when a plain column sits on the left, so enum members are
      // offered only then.
      FillOperand(*operand, type, left.Kind() == fkField ? column : nullptr);
    }
  }
}

void TSakilaModelGenerator::FillOperand(TVnFunctionDef& operand, TColumnType type,
                                        const TColumn* column) {
  // 15% of operands are a reference to another column of the same type from any placed entry,
  // which may be the left column itself; if none qualifies, the draws below run.
  if (Chance(15)) {
    // Another column of the same type.
    std::vector<std::string> references;
    for (const TPlaced& placed : m_placed)
      for (const TColumn& column : placed.Table->Columns)
        if (column.Type == type && (m_options.NamesNeedingQuotes || IsPlainName(column.Name)))
          references.push_back(ColumnReference(placed, column));
    if (!references.empty()) {
      operand.SetName(Pick(references));
      operand.SetKind(fkField);
      return;
    }
  }
  const std::uint32_t roll = Below(100);
  // Roll 0-3 gives NULL as fkNone, 4-9 gives COALESCE, and 10-13 gives constant arithmetic for
  // numeric types; other rolls, and cases whose type does not fit, reach the clock functions for
  // dates or a literal.
  if (roll < 4) {
    operand.SetName("NULL");
    operand.SetKind(fkNone);
    return;
  }
  if (roll < 10 && !m_placed.empty()) {
    // A nested call: COALESCE(t.c, literal)
    const TPlaced& placed = Pick(m_placed);
    const TColumn* other = UsableColumn(*placed.Table);
    operand.SetName("COALESCE");
    operand.SetKind(fkFunction);
    TVnFunctionDef* first = operand.Args().Add();
    first->SetName(ColumnReference(placed, *other));
    first->SetKind(fkField);
    FillLiteral(*operand.Args().Add(), type, column);
    return;
  }
  if (roll < 14 && IsNumeric(type)) {
    operand.SetName("2 * 3 - 1");
    operand.SetKind(fkExpression);
    return;
  }
  if (type == TColumnType::Date && Chance(25)) {
    static const std::vector<std::string> clocks{"NOW", "CURDATE", "CURRENT_TIMESTAMP", "SYSDATE"};
    operand.SetName(Pick(clocks));
    operand.SetKind(fkFunction);
    return;
  }
  FillLiteral(operand, type, column);
}

void TSakilaModelGenerator::FillLiteral(TVnFunctionDef& operand, TColumnType type,
                                        const TColumn* column) {
  static const std::vector<std::string> integers{"0",    "1",     "42",        "-7",
                                                 "2005", "65535", "2147483648"};
  static const std::vector<std::string> decimals{"0.99", "2.99", "10.5", "-0.5"};
  static const std::vector<std::string> dates{"2005-05-25", "2005-05-25 11:30:37",
                                              "2006-02-15 04:34:33", "not a date"};
  switch (type) {
  case TColumnType::Integer:
    // Integer columns get a decimal value 15% of the time.
    if (Chance(15)) {
      operand.SetName(Pick(decimals));
      operand.SetKind(fkFloat);
    } else {
      operand.SetName(Pick(integers));
      operand.SetKind(fkInteger);
    }
    return;
  case TColumnType::Decimal:
    operand.SetName(Pick(decimals));
    operand.SetKind(fkFloat);
    return;
  case TColumnType::Year:
    operand.SetName(Chance(50) ? "2006" : "1999");
    operand.SetKind(fkInteger);
    return;
  case TColumnType::Date:
    operand.SetName(Pick(dates));
    operand.SetKind(fkString);
    return;
  case TColumnType::Enum:
  case TColumnType::Set:
    // Enum and set columns take one of their members four times in five when the column is known,
    // otherwise a fixed text.
    if (column && !column->Members.empty() && Chance(80))
      operand.SetName(Pick(column->Members));
    else
      operand.SetName(Chance(50) ? "PG-13" : "Deleted Scenes");
    operand.SetKind(fkString);
    return;
  case TColumnType::Text:
  case TColumnType::Blob:
    operand.SetName(Pick(TextValues()));
    operand.SetKind(fkString);
    return;
  }
}

void TSakilaModelGenerator::AddHavingConditions(TVnCriterions& list) {
  // Skipped unless the select list mixes aggregates with plain columns, and even then four times
  // in ten.
  if (!m_grouped || !Chance(60))
    return;
  list.SetGroupKind(static_cast<TVnGroupKind>(Below(4)));
  const int count = 1 + static_cast<int>(Below(2));
  for (int i = 0; i < count; ++i) {
    TVnCriterion* criterion = list.Add();
    TVnFunctionDef& left = criterion->Left();
    const std::uint32_t roll = Below(100);
    std::vector<const TOutput*> aggregates;
    for (const TOutput& output : m_outputs)
      if (output.Aggregate)
        aggregates.push_back(&output);
    // 35% of the time, when any aggregate output exists, its alias is the left side; otherwise the
    // left side is COUNT, SUM, MAX or MIN over a random column, with COUNT(*) for half of the
    // COUNTs.
    if (roll < 35 && !aggregates.empty()) {
      left.SetName(Pick(aggregates)->Alias); // the output name of an aggregate
      left.SetKind(fkField);
    } else {
      const TPlaced& placed = Pick(m_placed);
      const TColumn* column = UsableColumn(*placed.Table);
      const bool numeric = IsNumeric(column->Type);
      left.SetName(Chance(50) ? "COUNT" : numeric ? (Chance(50) ? "SUM" : "MAX") : "MIN");
      left.SetKind(fkFunction);
      TVnFunctionDef* arg = left.Args().Add();
      if (left.Name() == "COUNT" && Chance(50)) {
        arg->SetName("*");
      } else {
        arg->SetName(ColumnReference(placed, *column));
        arg->SetKind(fkField);
      }
    }
    // No LIKE operators; every operand is a literal for an integer column.
    static const std::vector<std::string> ops{"=",  "<>",     "<",       ">",
                                              "<=", ">=",     "BETWEEN", "NOT BETWEEN",
                                              "IN", "NOT IN", "IS NULL", "IS NOT NULL"};
    const std::string op = Pick(ops);
    criterion->SetOperator(op);
    int operands = list.Parser()->Operators().FindByCaption(op)->Count();
    if (op == "IN" || op == "NOT IN")
      operands = 1 + static_cast<int>(Below(3));
    for (int n = 0; n < operands; ++n)
      FillLiteral(*criterion->Args().Add(), TColumnType::Integer, nullptr);
  }
}

void TSakilaModelGenerator::AddOrderBy(TVnMySelectParser& root) {
  if (!Chance(50))
    return;
  TVnOrderByItems& order = root.OrderByItems();
  const int count = 1 + static_cast<int>(Below(3));
  // FieldCount bounds the positional entries: with 4 items a position is 1 to 4.
  const int items = root.TableDefs().FieldCount();
  for (int i = 0; i < count; ++i) {
    std::string entry;
    const std::uint32_t roll = Below(100);
    if (roll < 25 && !m_outputs.empty()) {
      entry = Pick(m_outputs).Alias;
    } else if (roll < 40 && items > 0) {
      entry = std::to_string(1 + Below(static_cast<std::uint32_t>(items)));
    } else {
      const TPlaced& placed = Pick(m_placed);
      entry = ColumnReference(placed, *UsableColumn(*placed.Table));
    }
    // An entry already present is not added again, so there may be fewer entries than count.
    if (order.IndexOf(entry) < 0)
      order.AddItem(entry, Chance(40));
  }
}

void TSakilaModelGenerator::SetMySQLOptions(TVnMySelectParser& root) {
  TVnMySQLOptions& options = root.MySQLOptions();
  options.SetFilter(static_cast<TVnMySQLFilter>(Below(4)));
  TVnMySQLSelectOptions set = 0;
  // Each option is set independently with a 20% chance.
  for (TVnMySQLSelectOption option : TVnMySQLOptions::kAllOptions)
    if (Chance(20))
      set |= option;
  options.SetSelectOptions(set);
  if (Chance(35)) {
    // 35% of models get a limit of 1 to 500 rows, and 40% of those also get an offset of 1 to 100.
    options.SetLimitRows(1 + static_cast<int>(Below(500)));
    if (Chance(40))
      options.SetLimitOffset(1 + static_cast<int>(Below(100)));
  }
}

} // namespace sakila
