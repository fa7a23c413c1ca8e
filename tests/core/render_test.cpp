/*
 * Checks the exact SQL text a select model renders, including CRLF line ends and the blank left
 * after SELECT or a table name before a line break. Models are built either through the
 * model_builders helpers or by parsing text with SetSQL, and GetScript output is compared against
 * literal strings. The Render fixture holds one TVnSelectParser per test with identifier quoting
 * switched off, so expectations show bare names unless a test turns quoting back on. Parameterized
 * suites cover single select items and the letter-case modes of ApplyFormatMode. Other tests pin
 * down when GROUP BY is generated, how joins are ordered and merged in FROM, and which incomplete
 * conditions or joins are left out.
 */
#include "core/mysql_parser.h"
#include "core/select_parser.h"
#include "model_builders.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

namespace {

class Render : public testing::Test {
protected:
  // googletest builds a new fixture for each test, so every TEST_F starts from an empty model.
  std::unique_ptr<TVnSelectParser> root = NewParser<TVnSelectParser>();

  // With quoting off, the expected strings can use bare names; tests that need quotes switch it
  // back on after SetUp has run.
  void SetUp() override { root->Scanner().SetQuoteIdentifiers(false); }

  // The namespace qualifier is required because this member hides the free vantor::AddTable, and
  // an unqualified call would recurse into itself.
  TVnTableDef* AddTable(const std::string& name, const std::string& alias = "") {
    return vantor::AddTable(*root, name, alias);
  }

  // Orders and customers with a left join, a count, a condition and a sort entry.
  void BuildOrdersExample() {
    TVnTableDef* o = AddTable("orders", "o");
    TVnTableDef* c = AddTable("customers", "c");
    AddItem(o, "id");
    AddItem(c, "name");
    // The argument has kind fkField and renders qualified by its table's alias, giving
    // COUNT(o.id).
    TVnFieldDef* count = AddItem(o, "COUNT", fkFunction);
    TVnFunctionDef* arg = count->Args().Add();
    arg->SetName("id");
    arg->SetKind(fkField);
    count->SetAlias("cnt");
    AddJoin(o, "cust_id", "c", "id", jkLeftOuter);
    AddCondition(root->WhereItems(), "o.total", ">", {{"100", fkInteger}});
    // The second argument true is what makes this entry render as "c.name DESC".
    root->OrderByItems().AddItem("c.name", true);
  }
};

TEST_F(Render, OrdersExample) {
  BuildOrdersExample();
  // No GROUP BY entries were added, yet o.id and c.name appear: the COUNT aggregate next to plain
  // items produces the list automatically.
  EXPECT_EQ(root->GetScript(), "SELECT \r\n"
                               "  o.id,\r\n"
                               "  c.name,\r\n"
                               "  COUNT(o.id) AS cnt\r\n"
                               "FROM\r\n"
                               "  orders o \r\n"
                               "  LEFT OUTER JOIN customers c ON (o.cust_id = c.id)\r\n"
                               "WHERE\r\n"
                               "  (o.total > 100)\r\n"
                               "GROUP BY\r\n"
                               "  o.id,\r\n"
                               "  c.name\r\n"
                               "ORDER BY\r\n"
                               "  c.name DESC\r\n");
}

TEST_F(Render, OrdersExampleQuotedAndInLowerCase) {
  BuildOrdersExample();
  // Quoting is turned on after SetUp. The alias cnt and DESC are still written unquoted and in
  // upper case, as the expected text shows.
  root->Scanner().SetQuoteIdentifiers(true);
  root->ScriptFormat().SetKeywordsFormat(qfmLowerCase);
  root->ScriptFormat().SetFunctionsFormat(qfmLowerCase);
  EXPECT_EQ(root->GetScript(),
            "select \r\n"
            "  \"o\".\"id\",\r\n"
            "  \"c\".\"name\",\r\n"
            "  count(\"o\".\"id\") as cnt\r\n"
            "from\r\n"
            "  \"orders\" \"o\" \r\n"
            "  left outer join \"customers\" \"c\" on (\"o\".\"cust_id\" = \"c\".\"id\")\r\n"
            "where\r\n"
            "  (\"o\".\"total\" > 100)\r\n"
            "group by\r\n"
            "  \"o\".\"id\",\r\n"
            "  \"c\".\"name\"\r\n"
            "order by\r\n"
            "  \"c\".\"name\" DESC\r\n");
}

TEST_F(Render, EmptyModelAndTableWithoutItems) {
  // A model with no tables renders as the empty string. A table with no items renders as SELECT *,
  // and DISTINCT goes between the two.
  EXPECT_EQ(root->GetScript(), "");
  AddTable("t");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n  t\r\n");
  root->SetDistinct(true);
  EXPECT_EQ(root->GetScript(), "SELECT DISTINCT *\r\nFROM\r\n  t\r\n");
}

struct ItemCase {
  const char* name;
  std::string itemName;
  TVnFunctionKind kind;
  std::string text;
};

class RenderItem : public testing::TestWithParam<ItemCase> {};

// Each case builds its own parser and puts the item in a table with no name. That is why the
// fkField case "a" stays unqualified.
TEST_P(RenderItem, Renders) {
  auto root = NewParser<TVnSelectParser>();
  root->Scanner().SetQuoteIdentifiers(false);
  TVnTableDef* t = root->TableDefs().Add();
  TVnFieldDef* item = t->Fields().Add();
  item->SetName(GetParam().itemName);
  item->SetKind(GetParam().kind);
  EXPECT_EQ(item->GetScript(), GetParam().text);
}

// Functions, strings, integers and expressions get the generated alias FIELD_1, but fkNone does
// not. Apostrophes inside a string are doubled, so 'abc' becomes '''abc''', and an empty field
// name renders nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderItem,
    testing::Values(ItemCase{"FunctionWithoutArguments", "NOW", fkFunction, "NOW() AS FIELD_1"},
                    ItemCase{"StringDoublesApostrophes", "it's", fkString, "'it''s' AS FIELD_1"},
                    ItemCase{"StringKeepsItsOwnQuotes", "'abc'", fkString, "'''abc''' AS FIELD_1"},
                    ItemCase{"Integer", "42", fkInteger, "42 AS FIELD_1"},
                    ItemCase{"Expression", "a + b", fkExpression, "a + b AS FIELD_1"},
                    ItemCase{"PlainTextHasNoAlias", "x", fkNone, "x"},
                    ItemCase{"FieldOfATableWithoutName", "a", fkField, "a"},
                    ItemCase{"EmptyFieldIsNothing", "", fkField, ""}),
    [](const testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// An aggregate with no plain item beside it gets its generated alias but no GROUP BY.
TEST_F(Render, AggregateWithArgumentsGetsItsAutomaticAlias) {
  TVnTableDef* t = AddTable("t");
  TVnFieldDef* count = AddItem(t, "COUNT", fkFunction);
  count->Args().Add()->SetName("*");
  EXPECT_EQ(root->GetScript(), "SELECT \r\n  COUNT(*) AS FIELD_1\r\nFROM\r\n  t\r\n");
}

TEST_F(Render, ConditionOperands) {
  TVnCriterions& where = root->WhereItems();
  AddCondition(where, "x", "BETWEEN", {{"1", fkInteger}, {"5", fkInteger}});
  AddCondition(where, "x", "BETWEEN", {{"1", fkInteger}});
  // A single string operand is still written as a list in parentheses: (x IN ('a')).
  AddCondition(where, "x", "IN", {{"a", fkString}});
  AddCondition(where, "x", "NOT IN", {{"1", fkInteger}, {"2", fkInteger}, {"3", fkInteger}});
  AddCondition(where, "x", "IS NULL", {});
  // Given three operands, NOT BETWEEN writes only the first two, 1 AND 2.
  AddCondition(where, "x", "NOT BETWEEN", {{"1", fkInteger}, {"2", fkInteger}, {"3", fkInteger}});
  // An operator the renderer does not recognise is written as given, and its operand is left out:
  // (x no such).
  AddCondition(where, "x", "no such", {{"1", fkInteger}});
  // A condition short of an operand is not written at all: it would not read back.
  EXPECT_EQ(where.GetScript(), "WHERE\r\n"
                               "  (x BETWEEN 1 AND 5) AND \r\n"
                               "  (x IN ('a')) AND \r\n"
                               "  (x NOT IN (1, 2, 3)) AND \r\n"
                               "  (x IS NULL) AND \r\n"
                               "  (x NOT BETWEEN 1 AND 2) AND \r\n"
                               "  (x no such)\r\n");
}

TEST_F(Render, GroupsNestAndNegate) {
  TVnCriterions& where = root->WhereItems();
  TVnCriterion* group = where.Add();
  AddCondition(group->SubItems(), "a", "=", {{"1", fkInteger}});
  AddCondition(group->SubItems(), "b", "=", {{"2", fkInteger}});
  // The inner group renders as Not (...) with its members joined by or. The outer gkAny group also
  // joins with or.
  group->SubItems().SetGroupKind(gkNotAll);
  AddCondition(where, "c", "<", {{"3", fkInteger}});
  where.SetGroupKind(gkAny);
  // With qfmFirstUpper, "WHERE" becomes "Where" and "NOT" becomes "Not". " or " stays lower case
  // because its first character is a blank, as the FirstUpperLeadingBlank format case shows.
  root->ScriptFormat().SetKeywordsFormat(qfmFirstUpper);
  EXPECT_EQ(where.GetScript(), "Where\r\n"
                               "  (Not ((a = 1) or \r\n"
                               "  (b = 2))) or \r\n"
                               "  (c < 3)\r\n");
}

TEST_F(Render, AutomaticGroupByOnlyWhenAggregatesMeetPlainItems) {
  TVnTableDef* t = AddTable("t");
  AddItem(t, "a");
  // This entry is stale. Since no aggregate meets a plain item, rendering must drop it rather than
  // write it out.
  root->GroupByItems().Add("stale");
  AddCondition(root->HavingItems(), "a", "=", {{"1", fkInteger}});
  // HAVING without GROUP BY filters the one group of the whole result: it is written.
  EXPECT_EQ(root->GetScript(), "SELECT \r\n  t.a\r\nFROM\r\n  t\r\nHAVING\r\n  (a = 1)\r\n");
  // GetScript rebuilds the automatic list, which is empty here, so the stale entry is gone from
  // the model itself and not only from the text.
  EXPECT_EQ(root->GroupByItems().Count(), 0);

  TVnFieldDef* sum = AddItem(t, "SUM", fkFunction);
  sum->Args().Add()->SetName("b");
  // Once SUM stands beside the plain item a, GROUP BY t.a is generated. The aggregate's own
  // argument b stays unqualified.
  EXPECT_EQ(root->GetScript(), "SELECT \r\n"
                               "  t.a,\r\n"
                               "  SUM(b) AS FIELD_1\r\n"
                               "FROM\r\n"
                               "  t\r\n"
                               "GROUP BY\r\n"
                               "  t.a\r\n"
                               "HAVING\r\n"
                               "  (a = 1)\r\n");
}

// An aggregate anywhere in an item makes it one: nested in a call, in arithmetic, or a call the
// dialect does not list as a function.
TEST_F(Render, AutomaticGroupByFindsAggregatesWhereverTheyStand) {
  // These cases use a TVnMySelectParser rather than the fixture's parser.
  auto my = NewParser<TVnMySelectParser>();
  my->Scanner().SetQuoteIdentifiers(false);
  TVnTableDef* t = my->TableDefs().Add();
  t->SetName("t");
  const auto add = [t](const std::string& name, TVnFunctionKind kind) {
    TVnFieldDef* item = t->Fields().Add();
    item->SetName(name);
    item->SetKind(kind);
    return item;
  };
  add("a", fkField);
  for (const auto& [name, kind] :
       std::vector<std::pair<std::string, TVnFunctionKind>>{{"ROUND", fkFunction},
                                                            {"MAX(t.b) - MIN(t.b)", fkExpression},
                                                            {"GROUP_CONCAT", fkField}}) {
    // Each candidate is added next to the plain item a, checked, and then deleted by its index, so
    // the next candidate again sees only a beside it.
    TVnFieldDef* item = add(name, kind);
    // Here ROUND is given an AVG(b) argument, so the aggregate sits one call deep. The fkField
    // GROUP_CONCAT case instead gets a plain argument c.
    if (kind == fkFunction) {
      TVnFunctionDef* avg = item->Args().Add();
      avg->SetName("AVG");
      avg->SetKind(fkFunction);
      avg->Args().Add()->SetName("b");
    } else if (kind == fkField) {
      item->Args().Add()->SetName("c");
    }
    EXPECT_NE(my->GetScript().find("GROUP BY\r\n  t.a\r\n"), std::string::npos) << name;
    t->Fields().Delete(item->Index());
  }
  // MAX here is inside a quoted string in the expression. It is no aggregate, so no GROUP BY is
  // generated.
  add("'MAX(b)'", fkExpression);
  EXPECT_EQ(my->GetScript().find("GROUP BY"), std::string::npos);
}

// What a statement read from text says about grouping stays: its entries as typed, or none,
// whatever the select list holds after later edits. Emptying the model makes the list
// automatic again.
TEST_F(Render, TypedGroupByIsKeptThroughEdits) {
  auto my = NewParser<TVnMySelectParser>();
  my->Scanner().SetQuoteIdentifiers(false);
  my->SetSQL("SELECT rating, COUNT(*) AS n FROM film f GROUP BY rating");
  // Reading a GROUP BY from text marks the list as not automatic.
  EXPECT_FALSE(my->GroupByItems().Automatic());
  TVnFieldDef* title = my->TableDefs().Items(0)->Fields().Add();
  title->SetName("title");
  title->SetKind(fkField);
  // The new title item is not added to the typed list, which keeps only rating.
  EXPECT_NE(my->GetScript().find("GROUP BY\r\n  rating\r\n"), std::string::npos);

  my->SetSQL("SELECT rating, COUNT(*) AS n FROM film");
  // The statement has COUNT beside rating, but the text had no GROUP BY, so none is written.
  EXPECT_EQ(my->GetScript().find("GROUP BY"), std::string::npos);

  my->SetSQL("");
  // Setting empty text empties the model, and the list becomes automatic again.
  EXPECT_TRUE(my->GroupByItems().Automatic());
}

TEST_F(Render, JoinTargetIsNotListedOnItsOwn) {
  TVnTableDef* t1 = AddTable("t1");
  AddTable("t2");
  AddTable("t3");
  // t2 is written only as the target of the join. The unrelated t3 follows after a comma.
  AddJoin(t1, "a", "t2", "b");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  t1 \r\n"
                               "  INNER JOIN t2 ON (t1.a = t2.b),\r\n"
                               "  t3\r\n");
}

TEST_F(Render, JoinedTablesComeInListOrder) {
  TVnTableDef* a = AddTable("a");
  TVnTableDef* b = AddTable("b");
  AddTable("c");
  AddTable("d");
  // The joins are declared b→c first, but FROM starts with a, the first table in the list. Tracing
  // it: a brings in b, b brings in c, and a brings in d, giving a, b, c, d.
  AddJoin(b, "x", "c", "x", jkRightOuter);
  AddJoin(a, "x", "b", "x");
  AddJoin(a, "y", "d", "y", jkFullOuter);
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  a \r\n"
                               "  INNER JOIN b ON (a.x = b.x)\r\n"
                               "  RIGHT OUTER JOIN c ON (b.x = c.x)\r\n"
                               "  FULL OUTER JOIN d ON (a.y = d.y)\r\n");
}

TEST_F(Render, JoinsBothWaysNameEachTableOnce) {
  TVnTableDef* t1 = AddTable("t1");
  TVnTableDef* t2 = AddTable("t2");
  AddJoin(t1, "a", "t2", "b");
  // The reverse link t2→t1 names no new table, so it is added to t2's ON condition with AND.
  AddJoin(t2, "c", "t1", "d");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  t1 \r\n"
                               "  INNER JOIN t2 ON (t1.a = t2.b)\r\n"
                               "  AND (t2.c = t1.d)\r\n");
}

TEST_F(Render, CycleOfThreeNamesEachTableOnce) {
  TVnTableDef* a = AddTable("a");
  TVnTableDef* b = AddTable("b");
  TVnTableDef* c = AddTable("c");
  AddJoin(a, "x", "b", "x");
  AddJoin(b, "y", "c", "y");
  // The link c→a closes the cycle and becomes an AND on c's ON condition instead of a second
  // reference to a.
  AddJoin(c, "z", "a", "z");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  a \r\n"
                               "  INNER JOIN b ON (a.x = b.x)\r\n"
                               "  INNER JOIN c ON (b.y = c.y)\r\n"
                               "  AND (c.z = a.z)\r\n");
}

TEST_F(Render, JoinsIntoOneTableFromBothSidesAreAllWritten) {
  // Links drawn from film and from actor to film_actor: film_actor is brought in by film,
  // actor by its own join, turned round.
  TVnTableDef* f = AddTable("film", "f");
  AddTable("film_actor", "fa");
  TVnTableDef* a = AddTable("actor", "a");
  AddJoin(f, "film_id", "fa", "film_id");
  // The left outer join from actor is turned round. It is written as RIGHT OUTER JOIN actor, with
  // its condition kept in the original a-then-fa order.
  AddJoin(a, "actor_id", "fa", "actor_id", jkLeftOuter);
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  film f \r\n"
                               "  INNER JOIN film_actor fa ON (f.film_id = fa.film_id)\r\n"
                               "  RIGHT OUTER JOIN actor a ON (a.actor_id = fa.actor_id)\r\n");
}

TEST_F(Render, TwoLinksToOneTableShareItsOnCondition) {
  TVnTableDef* t1 = AddTable("t1");
  AddTable("t2");
  AddJoin(t1, "a", "t2", "b");
  // A second link between the same two tables shares the first link's ON condition.
  AddJoin(t1, "c", "t2", "d");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n"
                               "  t1 \r\n"
                               "  INNER JOIN t2 ON (t1.a = t2.b)\r\n"
                               "  AND (t1.c = t2.d)\r\n");
}

TEST_F(Render, IncompleteJoinsRenderNothing) {
  TVnTableDef* t1 = AddTable("t1");
  AddTable("t2");
  // A blank target field, an empty source field and an unknown table each give no join, so both
  // tables are listed separately with a comma.
  AddJoin(t1, "a", "t2", "  ");
  AddJoin(t1, "", "t2", "b");
  AddJoin(t1, "a", "nowhere", "b");
  EXPECT_EQ(root->GetScript(), "SELECT *\r\nFROM\r\n  t1,\r\n  t2\r\n");
}

TEST_F(Render, ItemsOfATableWithoutNameStayUnqualified) {
  // The nameless table is not listed in FROM and its item a stays unqualified. The item of t is
  // qualified by the alias x.
  TVnTableDef* nameless = AddTable("");
  AddItem(nameless, "a");
  AddItem(AddTable("t", "x"), "b");
  EXPECT_EQ(root->GetScript(), "SELECT \r\n  a,\r\n  x.b\r\nFROM\r\n  t x\r\n");
}

TEST_F(Render, FileLikeNamesAreQuotedAsAWhole) {
  root->Scanner().SetQuoteIdentifiers(true);
  // "data.dbf" is quoted whole as one name, while "t.f" is quoted part by part.
  EXPECT_EQ(root->QuoteIdent("data.dbf"), "\"data.dbf\"");
  EXPECT_EQ(root->QuoteIdent("t.f"), "\"t\".\"f\"");
}

struct FormatCase {
  const char* name;
  std::string input;
  TVnFormatMode mode;
  std::string output;
};

class FormatModes : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatModes, Apply) {
  EXPECT_EQ(ApplyFormatMode(GetParam().input, GetParam().mode), GetParam().output);
}

// qfmFirstUpper capitalises the letter after an underscore but not after a blank. So DATE_FORMAT
// becomes Date_Format while LEFT OUTER becomes Left outer, and an empty input stays empty in any
// mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatModes,
    testing::Values(
        FormatCase{"AsIs", "Left Outer", qfmAsIs, "Left Outer"},
        FormatCase{"Upper", "select", qfmUpperCase, "SELECT"},
        FormatCase{"Lower", "SELECT", qfmLowerCase, "select"},
        FormatCase{"FirstUpperAfterUnderscore", "DATE_FORMAT", qfmFirstUpper, "Date_Format"},
        FormatCase{"FirstUpperWords", "LEFT OUTER", qfmFirstUpper, "Left outer"},
        FormatCase{"FirstUpperLeadingBlank", " AND ", qfmFirstUpper, " and "},
        FormatCase{"FirstUpperTimestamp", "CURRENT_TIMESTAMP", qfmFirstUpper, "Current_Timestamp"},
        FormatCase{"Empty", "", qfmUpperCase, ""}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

} // namespace
