// The SQL people write beyond the everyday forms: one statement per construct and the text
// it formats to. What the model holds as fields, literals and conditions stays structured;
// the rest is expression text, written back as it was apart from letter case and quoting.

#include "core/criterion.h"
#include "core/errors.h"
#include "core/function_def.h"
#include "core/select_parser.h"

#include "model_builders.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

namespace {

// One round-trip case: a name, the SQL handed to the parser and the exact script GetScript must
// produce for it.
struct GrammarCase {
  // Returned by the name generator of the instantiation as the test's suffix, so it must be a
  // valid identifier and unique among the cases.
  const char* name;
  std::string sql;
  // Expected output, compared in full, spacing and line breaks included; it is also parsed again,
  // so it must be text the parser accepts.
  std::string formatted;
};

// Each value of the instantiation below is one construct, reported under its own name.
class Grammar : public testing::TestWithParam<GrammarCase> {};

// Checks both the formatted text for the input and that formatting is a fixed point: parsing the
// formatted text and formatting it again gives the same text, so a statement that is saved and
// read back does not drift with each round.
TEST_P(Grammar, FormatsAndFormatsToItself) {
  const GrammarCase& c = GetParam();
  // The MySQL dialect decides the backquote quoting and the keyword set seen in the expected
  // texts.
  auto root = NewRoot(TDialect::MySQL);
  root->SetSQL(c.sql);
  // ASSERT rather than EXPECT: when the root does not hold a valid model, the comparisons that
  // follow would say nothing, so the case stops here.
  ASSERT_TRUE(root->Valid());
  const std::string formatted = root->GetScript();
  EXPECT_EQ(formatted, c.formatted);
  // Second pass over the formatted text; the input of this pass is the output of the first, not
  // the original SQL.
  root->SetSQL(formatted);
  ASSERT_TRUE(root->Valid());
  EXPECT_EQ(root->GetScript(), formatted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Constructs, Grammar,
    testing::Values(
        GrammarCase{"PredicatesAsValues", "SELECT 'e' = 'x', CRC32(2 != 4), a IS TRUE, c BETWEEN 1 AND 2 AS r FROM t",
                    Lines({"SELECT ", "  'e' = 'x' AS `FIELD_1`,", "  CRC32(2 != 4) AS `FIELD_2`,", "  `a` IS TRUE AS `FIELD_3`,", "  `c` BETWEEN 1 AND 2 AS `r`", "FROM", "  `t`"})},
        GrammarCase{"HexBitAndNationalLiterals", "SELECT X'ff', B'01', N'abc', 0x31, 0.0e0, 1.e-2",
                    Lines({"SELECT ", "  X'ff' AS `FIELD_1`,", "  B'01' AS `FIELD_2`,", "  N'abc' AS `FIELD_3`,", "  0x31 AS `FIELD_4`,", "  0.0e0 AS `FIELD_5`,"}) + "  1.e-2 AS `FIELD_6`"},
        // N'x' is one literal only with the quote right after the N; else n is a column named 'x'.
        GrammarCase{"ColumnNamedNWithStringAlias", "SELECT n 'x', c.n'y', N'z', N\"w\" FROM c",
                    Lines({"SELECT ", "  `c`.`n` AS `x`,", "  `c`.`n` AS `y`,", "  N'z' AS `FIELD_1`,", "  `c`.`N` AS `w`", "FROM", "  `c`"})},
        GrammarCase{"TemporalLiterals", "SELECT DATE '2001-01-01', TIME'10:00', TIMESTAMP '2001-01-01 10:00'",
                    Lines({"SELECT ", "  DATE '2001-01-01' AS `FIELD_1`,", "  TIME'10:00' AS `FIELD_2`,"}) + "  TIMESTAMP '2001-01-01 10:00' AS `FIELD_3`"},
        GrammarCase{"IntroducersAndCollate", "SELECT _utf8'x', _latin1 0x41, 'a' COLLATE latin1_bin",
                    Lines({"SELECT ", "  _utf8'x' AS `FIELD_1`,", "  _latin1 0x41 AS `FIELD_2`,"}) + "  'a' COLLATE latin1_bin AS `FIELD_3`"},
        GrammarCase{"CastAndConvert", "SELECT CAST(a AS DECIMAL(10, 2)), CONVERT(b USING utf8), CONVERT(c, CHAR) FROM t",
                    Lines({"SELECT ", "  CAST(a AS DECIMAL(10, 2)) AS `FIELD_1`,", "  CONVERT(b USING utf8) AS `FIELD_2`,", "  CONVERT(c, CHAR) AS `FIELD_3`", "FROM", "  `t`"})},
        GrammarCase{"IntervalsAndExtract", "SELECT DATE_ADD(d, INTERVAL 1 DAY), d + INTERVAL 2 HOUR, EXTRACT(YEAR FROM d) FROM t",
                    Lines({"SELECT ", "  DATE_ADD(d, INTERVAL 1 DAY) AS `FIELD_1`,", "  `d` + INTERVAL 2 HOUR AS `FIELD_2`,", "  EXTRACT(YEAR FROM d) AS `FIELD_3`", "FROM", "  `t`"})},
        GrammarCase{"UnitsStayWords", "SELECT TIMESTAMPDIFF(MONTH, a, b), TIMESTAMPDIFF(MICROSECOND, t1.a, t2.a) FROM t1, t2",
                    Lines({"SELECT ", "  TIMESTAMPDIFF(MONTH, a, b) AS `FIELD_1`,", "  TIMESTAMPDIFF(MICROSECOND, `t1`.`a`, `t2`.`a`) AS `FIELD_2`", "FROM", "  `t1`,", "  `t2`"})},
        GrammarCase{"TrimAndPosition", "SELECT TRIM(LEADING 'x' FROM s), POSITION('a' IN s) FROM t",
                    Lines({"SELECT ", "  TRIM(LEADING 'x' FROM s) AS `FIELD_1`,", "  POSITION('a' IN s) AS `FIELD_2`", "FROM", "  `t`"})},
        GrammarCase{"GroupConcatClauses", "SELECT GROUP_CONCAT(a ORDER BY a SEPARATOR ',') FROM t",
                    Lines({"SELECT ", "  GROUP_CONCAT(a ORDER BY a SEPARATOR ',') AS `FIELD_1`", "FROM", "  `t`"})},
        GrammarCase{"KeywordNamedCalls", "SELECT DATE(d), INSERT(s, 1, 2, 'x'), YEAR(d), db1.f1(a) FROM t",
                    Lines({"SELECT ", "  DATE(d) AS `FIELD_1`,", "  INSERT(s, 1, 2, 'x') AS `FIELD_2`,", "  YEAR(`t`.`d`) AS `FIELD_3`,", "  `db1`.`f1`(a) AS `FIELD_4`", "FROM", "  `t`"})},
        GrammarCase{"Operators", "SELECT 5 DIV 2, 5 MOD 2, 5 % 2, 1 & 2, 1 | 2, 1 ^ 2, 1 << 2, ~1, 1 <=> 2",
                    Lines({"SELECT ", "  5 DIV 2 AS `FIELD_1`,", "  5 MOD 2 AS `FIELD_2`,", "  5 % 2 AS `FIELD_3`,", "  1 & 2 AS `FIELD_4`,", "  1 | 2 AS `FIELD_5`,", "  1 ^ 2 AS `FIELD_6`,", "  1 << 2 AS `FIELD_7`,", "  ~1 AS `FIELD_8`,"}) + "  1 <=> 2 AS `FIELD_9`"},
        GrammarCase{"RegexpAndEscape", "SELECT a FROM t WHERE a REGEXP '^x' AND b RLIKE 'y' OR c LIKE 'x|%' ESCAPE '|'",
                    Lines({"SELECT ", "  `t`.`a`", "FROM", "  `t`", "WHERE", "  ((`a` REGEXP '^x') AND ", "  (`b` RLIKE 'y')) OR ", "  (`c` LIKE 'x|%' ESCAPE '|')"})},
        GrammarCase{"BinaryAndRows", "SELECT a FROM t WHERE BINARY a = 'x' AND (a, b) = (1, 2)",
                    Lines({"SELECT ", "  `t`.`a`", "FROM", "  `t`", "WHERE", "  (BINARY `a` = 'x') AND ", "  ((`a`, `b`) = (1, 2))"})},
        GrammarCase{"MatchAgainst", "SELECT a FROM t WHERE MATCH (a, b) AGAINST ('x' IN BOOLEAN MODE)",
                    Lines({"SELECT ", "  `t`.`a`", "FROM", "  `t`", "WHERE", "  (MATCH (a, b) AGAINST ('x' IN BOOLEAN MODE))"})},
        GrammarCase{"IsTrueAndNullSafe", "SELECT a FROM t WHERE a IS TRUE AND NOT b <=> 1",
                    Lines({"SELECT ", "  `t`.`a`", "FROM", "  `t`", "WHERE", "  (`a` IS TRUE) AND ", "  (NOT ((`b` <=> 1)))"})},
        GrammarCase{"BracketedJoins", "SELECT * FROM (t1 JOIN t2 ON t1.a = t2.a) LEFT JOIN t3 ON t3.b = t1.b",
                    Lines({"SELECT *", "FROM", "  `t1` ", "  INNER JOIN `t2` ON (`t1`.`a` = `t2`.`a`)", "  LEFT OUTER JOIN `t3` ON (`t3`.`b` = `t1`.`b`)"})},
        GrammarCase{"BracketedTable", "SELECT * FROM ((t1 x)) WHERE x.a > 5",
                    Lines({"SELECT *", "FROM", "  `t1` `x`", "WHERE", "  (`x`.`a` > 5)"})},
        GrammarCase{"IndexHints", "SELECT * FROM t1 x USE INDEX FOR ORDER BY (i1) IGNORE KEY (i2), t2 FORCE INDEX (i3)",
                    Lines({"SELECT *", "FROM", "  `t1` `x` USE INDEX FOR ORDER BY (i1) IGNORE KEY (i2),", "  `t2` FORCE INDEX (i3)"})},
        GrammarCase{"KeywordNamedTables", "SELECT a FROM information_schema.columns, user",
                    Lines({"SELECT ", "  `a`", "FROM", "  `information_schema`.`columns`,", "  `user`"})},
        GrammarCase{"FromDual", "SELECT 1 FROM DUAL",
                    Lines({"SELECT ", "  1 AS `FIELD_1`", "FROM", "  DUAL"})},
        GrammarCase{"StarBesideItems", "SELECT *, a FROM t",
                    Lines({"SELECT ", "  *,", "  `t`.`a`", "FROM", "  `t`"})},
        GrammarCase{"ValueWords", "SELECT NULL, TRUE, FALSE, CURRENT_USER",
                    Lines({"SELECT ", "  NULL,", "  TRUE,", "  FALSE,"}) + "  CURRENT_USER"},
        GrammarCase{"KeywordAliases", "SELECT a AS count, b exp FROM t",
                    Lines({"SELECT ", "  `t`.`a` AS `count`,", "  `t`.`b` AS `exp`", "FROM", "  `t`"})},
        GrammarCase{"ExpressionsInGroupAndOrder", "SELECT a, COUNT(*) FROM t GROUP BY a + 1 WITH ROLLUP ORDER BY COUNT(*) DESC, a = 1",
                    Lines({"SELECT ", "  `t`.`a`,", "  COUNT(*) AS `FIELD_1`", "FROM", "  `t`", "GROUP BY", "  `a` + 1 WITH ROLLUP", "ORDER BY", "  COUNT(*) DESC,", "  `a` = 1"})},
        GrammarCase{"LimitWithoutFrom", "SELECT 1 LIMIT 1",
                    Lines({"SELECT ", "  1 AS `FIELD_1`"}) + "LIMIT 1"},
        GrammarCase{"LimitOffset", "SELECT a FROM t LIMIT 10 OFFSET 5",
                    Lines({"SELECT ", "  `t`.`a`", "FROM", "  `t`"}) + "LIMIT 10 OFFSET 5"},
        GrammarCase{"OdbcEscape", "SELECT {fn concat(a, b)} FROM t",
                    Lines({"SELECT ", "  {fn concat(a, b)} AS `FIELD_1`", "FROM", "  `t`"})},
        GrammarCase{"Variables", "SELECT @a := 1, @@global.max_allowed_packet, @`x`",
                    Lines({"SELECT ", "  @a := 1 AS `FIELD_1`,", "  @@global.max_allowed_packet AS `FIELD_2`,"}) + "  @`x` AS `FIELD_3`"},
        GrammarCase{"AdjacentStrings", "SELECT 'a' 'b'",
                    Lines({"SELECT "}) + "  'a' 'b' AS `FIELD_1`"},
        GrammarCase{"ExecutableComment", "SELECT /*!40001 SQL_NO_CACHE */ a FROM t",
                    Lines({"SELECT SQL_NO_CACHE ", "  `t`.`a`", "FROM", "  `t`"})},
        GrammarCase{"EscapesStayEscapes", "SELECT 'a\\tb\\n', 'c' LIKE '\\_'",
                    Lines({"SELECT ", "  'a\\tb\\n' AS `FIELD_1`,"}) + "  'c' LIKE '\\_' AS `FIELD_2`"}),
    [](const testing::TestParamInfo<GrammarCase>& info) { return info.param.name; });
// clang-format on

// What the model cannot hold is refused by name, at the token where it starts.
struct RefusalCase {
  // Compared with what() in full, so it must carry the exact wording, the quoted token and its
  // position.
  const char* name;
  std::string sql;
  std::string message;
  // Line and column of the token where the refused construct starts, as LineNo and LinePos report
  // them, counted from 1.
  int line;
  int column;
};

// Each value names a construct the model refuses, with the message and the place SetSQL must
// report.
class Refusals : public testing::TestWithParam<RefusalCase> {};

// SetSQL must throw EVnParserError; reaching FAIL means the construct was accepted. An exception
// of another type is not caught here, and the framework reports it as a failure.
TEST_P(Refusals, NameTheConstruct) {
  const RefusalCase& c = GetParam();
  auto root = NewRoot(TDialect::MySQL);
  try {
    root->SetSQL(c.sql);
    FAIL() << "no error for " << c.sql;
  } catch (const EVnParserError& error) {
    // what() gives a C string, and comparing it with the std::string message compares the text
    // rather than pointers.
    EXPECT_EQ(error.what(), c.message);
    EXPECT_EQ(error.LineNo(), c.line);
    EXPECT_EQ(error.LinePos(), c.column);
  }
}

// The columns follow the counting traced above: in "SELECT 1 INTO @a" SELECT takes 1 to 6, 1
// stands at 8 and INTO starts at 10. Errors point at the token where the unsupported construct
// begins, such as the bracket of a derived table or the OVER of a window function, not at the end
// of the statement.
INSTANTIATE_TEST_SUITE_P(
    Constructs, Refusals,
    testing::Values(
        RefusalCase{"SubqueryInACall", "SELECT a FROM t WHERE f(a, (SELECT 1)) = 1",
                    "Subqueries are not supported here: '(' at position 28 of line 1.", 1, 28},
        RefusalCase{"SubqueryInAnInList", "SELECT a FROM t\r\nWHERE a IN (SELECT b FROM u)",
                    "Subqueries are not supported here: 'SELECT' at position 13 of line 2.", 2, 13},
        RefusalCase{"CaseInAnExpression", "SELECT 1 + CASE WHEN a THEN 1 END FROM t",
                    "CASE expressions are not supported here: 'CASE' at position 12 of line 1.", 1,
                    12},
        RefusalCase{"WindowFunction", "SELECT ROW_NUMBER() OVER (ORDER BY a) FROM t",
                    "Window functions are not supported here: 'OVER' at position 21 of line 1.", 1,
                    21},
        RefusalCase{"Union", "SELECT a FROM t UNION SELECT b FROM u",
                    "UNION is not supported here: 'UNION' at position 17 of line 1.", 1, 17},
        RefusalCase{"Into", "SELECT 1 INTO @a",
                    "INTO is not supported here: 'INTO' at position 10 of line 1.", 1, 10},
        RefusalCase{"DerivedTable", "SELECT * FROM (VALUES (1)) AS v",
                    "Derived tables are not supported here: '(' at position 15 of line 1.", 1, 15},
        RefusalCase{"BracketedListJoined", "SELECT * FROM (t1, t2) JOIN t3 ON t3.a = t1.a",
                    "A bracketed table list joined to a table is not supported here: 'JOIN' at "
                    "position 24 of line 1.",
                    1, 24},
        // Brackets are read as expressions: what the server would refuse inside them is an
        // error where it stands, not text passed on.
        RefusalCase{"EmptyOperandInBrackets", "SELECT a FROM t WHERE (a = )",
                    "Invalid token ')' at position 28 of line 1.", 1, 28},
        RefusalCase{"ReservedWordAsOperand", "SELECT a FROM t WHERE a = table",
                    "Invalid token 'table' at position 27 of line 1.", 1, 27}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// REGEXP is not in the root's operator list, so that condition is kept bare: its whole formatted
// text becomes the left operand as an expression. The AND still splits the clause into two
// top-level criteria, and the equality beside it stays structured.
TEST(GrammarModel, ConditionWithoutAnOperatorOfTheListStandsForItself) {
  auto root = NewRoot(TDialect::MySQL);
  root->SetSQL("SELECT a FROM t WHERE a REGEXP 'x' AND b = 1");
  ASSERT_TRUE(root->Valid());
  // The count is asserted before Items(0) and Items(1) are dereferenced, since an index outside
  // the list raises.
  ASSERT_EQ(root->WhereItems().Count(), 2);
  const TVnCriterion& regexp = *root->WhereItems().Items(0);
  EXPECT_TRUE(regexp.IsBare());
  EXPECT_EQ(regexp.Left().Kind(), fkExpression);
  // The left side holds the formatted text with the column quoted, not the text as written.
  EXPECT_EQ(regexp.Left().Name(), "`a` REGEXP 'x'");
  // The condition the operators hold stays a condition of its own.
  const TVnCriterion& equal = *root->WhereItems().Items(1);
  // The = condition has its operator taken from the list, so it is not bare and reports its
  // operator.
  EXPECT_FALSE(equal.IsBare());
  EXPECT_EQ(equal.Operator(), "=");
}

// A select item the model cannot hold as a field, call or literal is stored as one fkExpression
// item. Its name is the formatted text with inner references quoted, and the AS name is kept apart
// as the alias.
TEST(GrammarModel, ItemBeyondFieldsIsExpressionText) {
  auto root = NewRoot(TDialect::MySQL);
  root->SetSQL("SELECT CAST(t.a AS CHAR) AS c FROM t");
  ASSERT_TRUE(root->Valid());
  // FieldBySelectIndex gives null for a position past the select list, hence the ASSERT_NE before
  // the pointer is used.
  const TVnFieldDef* item = root->TableDefs().FieldBySelectIndex(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Kind(), fkExpression);
  EXPECT_EQ(item->Name(), "CAST(`t`.`a` AS CHAR)");
  EXPECT_EQ(item->Alias(), "c");
}

// RenameQualifier rewrites the qualifier inside expression text too: in the bare REGEXP condition
// and in the ORDER BY entry, which is an expression and not a field.
TEST(GrammarModel, RenamingAQualifierReachesExpressionText) {
  auto root = NewRoot(TDialect::MySQL);
  root->SetSQL("SELECT t.a FROM t WHERE t.b REGEXP 'x' ORDER BY t.a = 1");
  ASSERT_TRUE(root->Valid());
  root->RenameQualifier("t", "u");
  EXPECT_EQ(root->WhereItems().Items(0)->Left().Name(), "`u`.`b` REGEXP 'x'");
  // operator[] on the ORDER BY list gives the text of that entry.
  EXPECT_EQ(root->OrderByItems()[0], "`u`.`a` = 1");
}

} // namespace
