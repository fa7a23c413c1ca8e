/*
 * Checks the SELECT parser and its scanners from statement text to model, rendered script and
 * error report. Each test builds a fresh parser through NewRoot or NewParser and feeds it through
 * SetSQL, the one entry point. Valid, GetScript, the table, condition and sort collections and the
 * MySQL options then read the result back. The render cases also parse each rendered script again
 * and expect the same text, so output must always be parseable input. Errors are thrown as
 * EVnParserError unless an OnParserError handler is set, except for an unterminated string, which
 * throws even then.
 */
#include "core/errors.h"
#include "core/mysql_parser.h"
#include "core/mysql_scanner.h"

#include "model_builders.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

namespace {

// ---------------------------------------------------------------------------------------------
// Statements and the text they render back as

struct RenderCase {
  // Test name for gtest; the name generator returns it, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  // Dialect picks the scanner rules: MySQL allows backquotes, LIMIT and the select options, while
  // Generic refuses LIMIT.
  TDialect dialect;
  // Whether rendered names are quoted, e.g. `t`.`a` with true against t.a with false in the MySQL
  // cases.
  bool quote;
  // Statement text handed to SetSQL.
  std::string sql;
  // Exact script GetScript must return for sql, line breaks and trailing spaces included.
  std::string rendered;
};

// Fixture type only; each RenderCase from the instantiation below is read with GetParam.
class ParseAndRender : public testing::TestWithParam<RenderCase> {};

// Parses, renders, and checks the render is stable under a second parse.
TEST_P(ParseAndRender, RendersBack) {
  const RenderCase& c = GetParam();
  // A new root per case, so no model or scanner state carries over between cases.
  auto root = NewRoot(c.dialect, c.quote);
  root->SetSQL(c.sql);
  // ASSERT stops here, so an unexpected parse error is not also reported as a wrong rendering.
  ASSERT_TRUE(root->Valid());
  const std::string rendered = root->GetScript();
  // The comparison takes in layout: a clause word on its own line, items indented by two spaces,
  // commas ending every item but the last.
  EXPECT_EQ(rendered, c.rendered);
  // And the rendered text is a fixed point.
  root->SetSQL(rendered);
  // If the second parse read the model differently (another table for an item, another
  // precedence), the text would change here.
  EXPECT_EQ(root->GetScript(), rendered);
}

// The cases pin rules such as these: an unqualified item gets the table prefix only when FROM
// names one table; items other than plain fields get an automatic FIELD_n alias; LEFT JOIN renders
// as LEFT OUTER JOIN; ON conditions are bracketed; LIMIT is appended after the lines built by
// Lines. The lambda names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseAndRender,
    testing::Values(
        RenderCase{
            "OrdersExample", TDialect::Generic, false,
            "SELECT o.id, c.name, COUNT(o.id) AS cnt FROM orders o LEFT OUTER JOIN customers "
            "c ON (o.cust_id = c.id) WHERE (o.total > 100) GROUP BY o.id, c.name ORDER BY "
            "c.name DESC",
            Lines({"SELECT ", "  o.id,", "  c.name,", "  COUNT(o.id) AS cnt", "FROM", "  orders o ",
                   "  LEFT OUTER JOIN customers c ON (o.cust_id = c.id)", "WHERE",
                   "  (o.total > 100)", "GROUP BY", "  o.id,", "  c.name", "ORDER BY",
                   "  c.name DESC"})},
        RenderCase{"StarFromTable", TDialect::Generic, false, "SELECT * FROM t",
                   Lines({"SELECT *", "FROM", "  t"})},
        RenderCase{"StarOfOneTable", TDialect::MySQL, true, "select t.*, u.a from t, u",
                   Lines({"SELECT ", "  `t`.*,", "  `u`.`a`", "FROM", "  `t`,", "  `u`"})},
        RenderCase{"UnqualifiedItemOfTheOneTable", TDialect::Generic, false, "SELECT a, t.b FROM t",
                   Lines({"SELECT ", "  t.a,", "  t.b", "FROM", "  t"})},
        RenderCase{"UnqualifiedItemAmongTablesStaysUnqualified", TDialect::MySQL, false,
                   "SELECT title, name, length FROM film INNER JOIN language ON (film.language_id "
                   "= language.language_id)",
                   Lines({"SELECT ", "  title,", "  name,", "  length", "FROM", "  film ",
                          "  INNER JOIN language ON (film.language_id = language.language_id)"})},
        RenderCase{"FunctionWordWithoutBracketsIsAColumn", TDialect::MySQL, false,
                   "SELECT title, length, password FROM film WHERE (length > 120)",
                   Lines({"SELECT ", "  film.title,", "  film.length,", "  film.password", "FROM",
                          "  film", "WHERE", "  (length > 120)"})},
        RenderCase{"ArgumentsKeepTheirTables", TDialect::MySQL, false,
                   "SELECT ADDTIME(t1.a, t2.a), CONCAT(b, t2.c) FROM t1, t2",
                   Lines({"SELECT ", "  ADDTIME(t1.a, t2.a),", "  CONCAT(b, t2.c) AS FIELD_1",
                          "FROM", "  t1,", "  t2"})},
        RenderCase{"WordsThatAreNoNames", TDialect::MySQL, true,
                   "SELECT TRUE, CURRENT_USER, f1(), x'ff', b'1', -a FROM DUAL",
                   Lines({"SELECT ", "  TRUE,", "  CURRENT_USER,", "  f1() AS `FIELD_1`,",
                          "  x'ff' AS `FIELD_2`,", "  b'1' AS `FIELD_3`,", "  -`a` AS `FIELD_4`",
                          "FROM", "  DUAL"})},
        RenderCase{
            "ConditionsWithPrecedence", TDialect::MySQL, false,
            "SELECT a FROM t WHERE a = 1 OR b != 2 AND NOT c = 3 OR (d = 4 OR e = 5) AND f = 6",
            Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (a = 1) OR ", "  ((b <> 2) AND ",
                   "  (NOT ((c = 3)))) OR ", "  (((d = 4) OR ", "  (e = 5)) AND ", "  (f = 6))"})},
        RenderCase{
            "NotOfABracketedList", TDialect::MySQL, false,
            "SELECT a FROM t WHERE NOT (a = 1 OR b = 2) HAVING NOT COUNT(*) > 1 AND (c IS NULL)",
            Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  NOT ((a = 1) OR ", "  (b = 2))",
                   "HAVING", "  (NOT ((COUNT(*) > 1))) AND ", "  (c IS NULL)"})},
        RenderCase{"FromOrderWins", TDialect::MySQL, false, "SELECT b.x, a.y FROM a, b",
                   Lines({"SELECT ", "  b.x,", "  a.y", "FROM", "  a,", "  b"})},
        RenderCase{
            "JoinWrittenBackwards", TDialect::MySQL, false,
            "SELECT a.x FROM a LEFT JOIN b ON b.k < a.k",
            Lines({"SELECT ", "  a.x", "FROM", "  a ", "  LEFT OUTER JOIN b ON (b.k < a.k)"})},
        RenderCase{
            "JoinsKeepTheirOrderAndConditions", TDialect::MySQL, false,
            "SELECT r.id FROM r JOIN c ON r.c = c.id LEFT JOIN p ON p.r = r.id AND c.s = p.s "
            "JOIN d ON d.id = r.d CROSS JOIN e, f INNER JOIN g USING (k, l)",
            Lines({"SELECT ", "  r.id", "FROM", "  r ", "  INNER JOIN c ON (r.c = c.id)",
                   "  LEFT OUTER JOIN p ON (c.s = p.s)", "  AND (p.r = r.id)",
                   "  INNER JOIN d ON (d.id = r.d),", "  e,", "  f ",
                   "  INNER JOIN g USING (k, l)"})},
        RenderCase{
            "LinksOfATableNamedWithItsDatabase", TDialect::MySQL, false,
            "SELECT b.x FROM db.t JOIN b ON (y >= b.y) JOIN c ON db.t.k = c.k",
            Lines({"SELECT ", "  b.x", "FROM", "  db.t ", "  INNER JOIN b ON (db.t.y >= b.y)",
                   "  INNER JOIN c ON (db.t.k = c.k)"})},
        RenderCase{
            "TablesAsPeopleNameThem", TDialect::MySQL, true,
            "SELECT FULL.title FROM sakila.film FULL JOIN `my db`.language AS l ON FULL.a = l.a;",
            Lines({"SELECT ", "  `FULL`.`title`", "FROM", "  `sakila`.`film` `FULL` ",
                   "  INNER JOIN `my db`.`language` `l` ON (`FULL`.`a` = `l`.`a`)"})},
        RenderCase{"JoinBothWays", TDialect::MySQL, false,
                   "SELECT * FROM t1 INNER JOIN t2 ON (t1.a = t2.b) AND (t2.c = t1.d), t3",
                   Lines({"SELECT *", "FROM", "  t1 ", "  INNER JOIN t2 ON (t1.a = t2.b)",
                          "  AND (t2.c = t1.d),", "  t3"})},
        RenderCase{"Expressions", TDialect::MySQL, true,
                   "SELECT a + b - c, SUBSTRING(name, 1, 3), NOW(), COUNT(*), -1, 2.5, "
                   "(x * 2) FROM t",
                   Lines({"SELECT ", "  `a` + `b` - `c` AS `FIELD_1`,",
                          "  SUBSTRING(`t`.`name`, 1, 3) AS `FIELD_2`,", "  NOW() AS `FIELD_3`,",
                          "  COUNT(*) AS `FIELD_4`,", "  -1 AS `FIELD_5`,", "  2.5 AS `FIELD_6`,",
                          "  (`x` * 2)", "FROM", "  `t`"})},
        RenderCase{"BareAliasAndStringAlias", TDialect::MySQL, true, "SELECT a b, c 'd e' FROM t",
                   Lines({"SELECT ", "  `t`.`a` AS `b`,", "  `t`.`c` AS `d e`", "FROM", "  `t`"})},
        RenderCase{"MinusOrBracketFirst", TDialect::MySQL, false, "SELECT -1, (2) FROM t",
                   Lines({"SELECT ", "  -1 AS FIELD_1,", "  (2)", "FROM", "  t"})},
        RenderCase{"ConditionOperators", TDialect::MySQL, false,
                   "SELECT a FROM t WHERE (x BETWEEN 1 AND 5) AND (y NOT IN (1, 2)) AND "
                   "(z IS NOT NULL) AND NOT ((p LIKE 'a%') OR (q <> 'it''s'))",
                   Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (x BETWEEN 1 AND 5) AND ",
                          "  (y NOT IN (1, 2)) AND ", "  (z IS NOT NULL) AND ",
                          "  (NOT ((p LIKE 'a%') OR ", "  (q <> 'it''s')))"})},
        RenderCase{"GenericDialectConditions", TDialect::Generic, false,
                   "SELECT a FROM t WHERE (x IS NULL) OR (y NOT LIKE 'b''c')",
                   Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (x IS NULL) OR ",
                          "  (y NOT LIKE 'b''c')"})},
        RenderCase{"NegatedList", TDialect::MySQL, false, "SELECT a FROM t WHERE NOT (a = 1)",
                   Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  NOT ((a = 1))"})},
        RenderCase{"AndBindsCloserThanOr", TDialect::MySQL, false,
                   "SELECT a FROM t WHERE (a = 1) OR (b = 2) AND (c = 3)",
                   Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (a = 1) OR ",
                          "  ((b = 2) AND ", "  (c = 3))"})},
        RenderCase{"OptionsFilterAndLimit", TDialect::MySQL, false,
                   "SELECT HIGH_PRIORITY SQL_BUFFER_RESULT STRAIGHT_JOIN DISTINCTROW a FROM t "
                   "WHERE a = 1 LIMIT 5, 10",
                   Lines({"SELECT STRAIGHT_JOIN SQL_BUFFER_RESULT HIGH_PRIORITY DISTINCTROW ",
                          "  t.a", "FROM", "  t", "WHERE", "  (a = 1)"}) +
                       "LIMIT 5, 10"},
        // The offset keeps the form it was written in.
        RenderCase{"LimitOffsetWord", TDialect::MySQL, false, "SELECT a FROM t LIMIT 10 OFFSET 20",
                   Lines({"SELECT ", "  t.a", "FROM", "  t"}) + "LIMIT 10 OFFSET 20"},
        RenderCase{
            "BackslashesSurvive", TDialect::MySQL, false,
            "SELECT a FROM t WHERE a = 'C:\\\\temp\\\\it\\'s'",
            Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (a = 'C:\\\\temp\\\\it''s')"})},
        RenderCase{"DoubleQuotedStringInMySQL", TDialect::MySQL, false,
                   "SELECT a FROM t WHERE a = \"x\"",
                   Lines({"SELECT ", "  t.a", "FROM", "  t", "WHERE", "  (a = 'x')"})},
        RenderCase{"QuotedKeywordNames", TDialect::MySQL, true,
                   "SELECT `select`.`from` AS `a``b` FROM `data` `select`",
                   Lines({"SELECT ", "  `select`.`from` AS `a``b`", "FROM", "  `data` `select`"})},
        RenderCase{"HavingWithGroups", TDialect::MySQL, false,
                   "SELECT a, COUNT(b) FROM t GROUP BY a HAVING COUNT(b) > 1 ORDER BY a, 2 DESC",
                   Lines({"SELECT ", "  t.a,", "  COUNT(t.b) AS FIELD_1", "FROM", "  t", "GROUP BY",
                          "  a", "HAVING", "  (COUNT(b) > 1)", "ORDER BY", "  a,", "  2 DESC"})},
        RenderCase{
            "NullDistinctAndLikeJoin", TDialect::MySQL, false,
            "SELECT COUNT(DISTINCT a.x) FROM a INNER JOIN b ON (a.n LIKE b.m) WHERE a.y = NULL",
            Lines({"SELECT ", "  COUNT(DISTINCT a.x) AS FIELD_1", "FROM", "  a ",
                   "  INNER JOIN b ON (a.n LIKE b.m)", "WHERE", "  (a.y = NULL)"})},
        RenderCase{"EndsAtSemicolon", TDialect::MySQL, false, "SELECT a FROM t; -- the end",
                   Lines({"SELECT ", "  t.a", "FROM", "  t"})}),
    [](const testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Errors: the message, the token, its line and the column where it starts

struct ErrorCase {
  // Test name; must be unique among the cases and a valid gtest name.
  const char* name;
  TDialect dialect;
  // Statement expected to fail; it may hold \r\n so that the line count is tested.
  std::string sql;
  // Full text of what(), token and position included as the parser formats them.
  std::string message;
  // Token the error points at; empty when the statement ends too early.
  std::string token;
  // Line, counted from 1 and advanced by \r\n in the text.
  int line;
  // Column where the token starts, counted from 1; for "Unexpected end of statement." it is one
  // past the last character, e.g. "SELECT a," has 9 characters and reports 10.
  int column;
};

// Fixture type only; each ErrorCase is read with GetParam.
class ParseErrors : public testing::TestWithParam<ErrorCase> {};

// No handler is set, so each case must throw.
TEST_P(ParseErrors, ReportTheToken) {
  const ErrorCase& c = GetParam();
  // Quoting is off here because the error text quotes the token as written, not as rendered.
  auto root = NewRoot(c.dialect, false);
  // The try block leaves at the throw inside SetSQL; FAIL is reached only if no error is raised at
  // all.
  try {
    root->SetSQL(c.sql);
    FAIL() << "no error for " << c.sql;
  } catch (const EVnParserError& error) {
    EXPECT_EQ(error.what(), c.message);
    EXPECT_EQ(error.Token(), c.token);
    EXPECT_EQ(error.LineNo(), c.line);
    // LinePos is compared with the start column, e.g. "AS WHERE" in the first case puts WHERE at
    // 20, after "SELECT a FROM t AS ".
    EXPECT_EQ(error.LinePos(), c.column);
  }
  // A thrown error must also leave the root marked not valid, not half-filled as if it had parsed.
  EXPECT_FALSE(root->Valid());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrors,
    testing::Values(
        ErrorCase{"AsWithoutAlias", TDialect::Generic, "SELECT a FROM t AS WHERE a = 1",
                  "Invalid token 'WHERE' at position 20 of line 1.", "WHERE", 1, 20},
        ErrorCase{"NoSelect", TDialect::MySQL, "UPDATE t",
                  "Invalid token 'UPDATE' at position 1 of line 1.", "UPDATE", 1, 1},
        ErrorCase{"EndAfterComma", TDialect::MySQL, "SELECT a,", "Unexpected end of statement.", "",
                  1, 10},
        ErrorCase{"ConjunctionWithNothingAfterIt", TDialect::MySQL,
                  "SELECT a FROM t WHERE a = 1 AND", "Unexpected end of statement.", "", 1, 32},
        ErrorCase{"SubqueryInIn", TDialect::MySQL, "SELECT a FROM t WHERE a IN (SELECT b FROM u)",
                  "Subqueries are not supported here: 'SELECT' at position 29 of line 1.", "SELECT",
                  1, 29},
        ErrorCase{"DerivedTable", TDialect::MySQL, "SELECT a FROM\r\n (SELECT 1) x",
                  "Subqueries are not supported here: '(' at position 2 of line 2.", "(", 2, 2},
        ErrorCase{"Case", TDialect::MySQL, "SELECT CASE WHEN a THEN 1 END FROM t",
                  "CASE expressions are not supported here: 'CASE' at position 8 of line 1.",
                  "CASE", 1, 8},
        ErrorCase{"WindowFunction", TDialect::MySQL, "SELECT COUNT(*) OVER () FROM t",
                  "Window functions are not supported here: 'OVER' at position 17 of line 1.",
                  "OVER", 1, 17},
        ErrorCase{"Union", TDialect::MySQL, "SELECT a FROM t UNION SELECT b FROM u",
                  "UNION is not supported here: 'UNION' at position 17 of line 1.", "UNION", 1, 17},
        // a + + b is a + (+b); a + * b is no expression.
        ErrorCase{"PlusStar", TDialect::MySQL, "SELECT a + * b FROM t",
                  "Invalid token '*' at position 12 of line 1.", "*", 1, 12},
        // Text after ";" is a second statement, never silently dropped.
        ErrorCase{"SecondStatement", TDialect::MySQL, "SELECT a FROM t; SELECT b FROM t",
                  "Invalid token 'SELECT' at position 18 of line 1.", "SELECT", 1, 18},
        ErrorCase{"SecondLine", TDialect::MySQL, "SELECT a\r\nFROM t\r\nWHERE (a = )",
                  "Invalid token ')' at position 12 of line 3.", ")", 3, 12},
        ErrorCase{"RepeatedOption", TDialect::MySQL, "SELECT STRAIGHT_JOIN STRAIGHT_JOIN a FROM t",
                  "Invalid token 'STRAIGHT_JOIN' at position 22 of line 1.", "STRAIGHT_JOIN", 1,
                  22},
        ErrorCase{"LimitWithoutNumber", TDialect::MySQL, "SELECT a FROM t LIMIT x",
                  "Invalid token 'x' at position 23 of line 1.", "x", 1, 23},
        ErrorCase{"LimitBeyond32Bits", TDialect::MySQL, "SELECT a FROM t LIMIT 2147483648",
                  "Invalid token '2147483648' at position 23 of line 1.", "2147483648", 1, 23},
        ErrorCase{"TextAfterLimit", TDialect::MySQL, "SELECT a FROM t LIMIT 1 x",
                  "Invalid token 'x' at position 25 of line 1.", "x", 1, 25},
        // A word the server reserves names no table unquoted (data, user, tables do).
        ErrorCase{"ReservedWordAsTableName", TDialect::MySQL, "SELECT a FROM order",
                  "Invalid token 'order' at position 15 of line 1.", "order", 1, 15},
        // LIMIT is no clause of the generic dialect, and a reserved word is no alias of t.
        ErrorCase{"LimitInGenericDialect", TDialect::Generic, "SELECT a FROM t LIMIT 1",
                  "Invalid token 'LIMIT' at position 17 of line 1.", "LIMIT", 1, 17},
        ErrorCase{"UnclosedCall", TDialect::MySQL, "SELECT COUNT(a FROM t",
                  "Invalid token 'FROM' at position 16 of line 1.", "FROM", 1, 16},
        ErrorCase{"StrayBracket", TDialect::MySQL, "SELECT a) FROM t",
                  "Invalid token ')' at position 9 of line 1.", ")", 1, 9},
        ErrorCase{"LeftJoinWithoutOn", TDialect::MySQL, "SELECT a FROM t LEFT JOIN u",
                  "Unexpected end of statement.", "", 1, 28},
        // Join conditions the model cannot hold as links are refused at their token.
        ErrorCase{"OnWithAConstant", TDialect::MySQL, "SELECT a FROM t JOIN u ON t.a = 1",
                  "Invalid token '1' at position 33 of line 1.", "1", 1, 33},
        ErrorCase{"OnNamingALaterTable", TDialect::MySQL,
                  "SELECT a FROM t JOIN u ON t.a = u.a AND u.b = v.b JOIN v ON v.c = t.c",
                  "Invalid token 'v' at position 47 of line 1.", "v", 1, 47},
        ErrorCase{"OnNamingAnotherEntry", TDialect::MySQL,
                  "SELECT a FROM s, t JOIN u ON t.a = u.a AND u.b = s.b",
                  "Invalid token 's' at position 50 of line 1.", "s", 1, 50},
        ErrorCase{"RightJoinAfterCrossJoin", TDialect::MySQL,
                  "SELECT a FROM t CROSS JOIN u RIGHT JOIN v ON v.a = u.a",
                  "An outer join to the right of a cross join is not supported here: 'RIGHT' at "
                  "position 30 of line 1.",
                  "RIGHT", 1, 30},
        ErrorCase{"OnWithOr", TDialect::MySQL, "SELECT a FROM t JOIN u ON t.a = u.a OR t.b = u.b",
                  "Invalid token 'OR' at position 37 of line 1.", "OR", 1, 37},
        // Joins name their tables by alias: one alias for two references is refused.
        ErrorCase{"TableNamedTwice", TDialect::MySQL, "SELECT a FROM t, t WHERE x = 1",
                  "Invalid token 't' at position 18 of line 1.", "t", 1, 18},
        ErrorCase{"AliasUsedTwice", TDialect::MySQL,
                  "SELECT g.a FROM a RIGHT JOIN b1 g ON (a.i = g.j), "
                  "c RIGHT JOIN b2 g ON (c.k = g.m)",
                  "Invalid token 'g' at position 67 of line 1.", "g", 1, 67},
        ErrorCase{"QuotedNameTwiceGeneric", TDialect::Generic, "SELECT a FROM \"t\",\r\n \"t\"",
                  "Invalid token 't' at position 3 of line 2.", "t", 2, 3},
        ErrorCase{"JoinOnUnknownTable", TDialect::MySQL,
                  "SELECT c.a FROM c INNER JOIN f ON (c.id = o.id)",
                  "Invalid token 'o' at position 43 of line 1.", "o", 1, 43},
        ErrorCase{"EmptyTableAlias", TDialect::MySQL, "SELECT a FROM t ``",
                  "Invalid token '' at position 18 of line 1.", "", 1, 18},
        ErrorCase{"UnknownOperator", TDialect::MySQL, "SELECT a FROM t WHERE a ~ 1",
                  "Invalid token '~' at position 25 of line 1.", "~", 1, 25}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// An unterminated string cannot be told to the handler: it escapes as an exception even though
// OnParserError is set.
TEST(ParseError, UnterminatedStringIsRaisedEvenWithAHandler) {
  auto root = NewRoot(TDialect::MySQL, false);
  bool called = false;
  // The handler only records that it ran; it must stay uncalled here.
  root->OnParserError = [&](TVnSelectParser*, const std::string&, const std::string&, int, int) {
    called = true;
  };
  // "SELECT 'abc" never closes its quote.
  EXPECT_THROW(root->SetSQL("SELECT 'abc"), EVnParserError);
  EXPECT_FALSE(called);
}

// With a handler set, SetSQL returns normally and passes the error to the handler instead of
// throwing.
TEST(ParseError, HandlerReceivesTheErrorAndThePositionFollowsTheToken) {
  auto root = NewRoot(TDialect::MySQL, false);
  std::string message, token;
  int line = 0, column = 0;
  // The handler takes the sender, message, token, line and column, the same values the exception
  // carries.
  root->OnParserError = [&](TVnSelectParser* sender, const std::string& m, const std::string& t,
                            int l, int c) {
    // The sender is the root itself, so a handler shared by several parsers can tell which one
    // failed.
    EXPECT_EQ(sender, root.get());
    message = m;
    token = t;
    line = l;
    column = c;
  };
  const std::string sql = "SELECT a\r\nFROM t AS x x";
  // No throw with a handler, so the results are read from the captured values below.
  root->SetSQL(sql);
  EXPECT_FALSE(root->Valid());
  EXPECT_EQ(message, "Invalid token 'x' at position 13 of line 2.");
  EXPECT_EQ(token, "x");
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 13);
  // The host selects the token from Pos back over its length.
  EXPECT_EQ(sql.substr(static_cast<std::size_t>(root->Scanner().Pos() - 1 - 1), 1), "x");

  // Also where the error is found only after reading on: a table named a second time.
  const std::string twice = "SELECT a\r\nFROM tt, tt\r\nWHERE x = 1";
  // The same root is reused; the earlier failure must not block a new parse.
  root->SetSQL(twice);
  EXPECT_FALSE(root->Valid());
  EXPECT_EQ(message, "Invalid token 'tt' at position 10 of line 2.");
  EXPECT_EQ(twice.substr(static_cast<std::size_t>(root->Scanner().Pos() - 1 - 2), 2), "tt");
  // Pos stays just past the second tt although the error is only known after reading on, so the
  // host can still select that token.
  EXPECT_EQ(root->Scanner().Pos(), 22);
}

// A statement read into the model is not kept a second time; one that fails stays for the
// error handler, which selects the token in it.
TEST(ParseError, OnlyAStatementThatFailsStaysInTheScanner) {
  // The handler copies the scanner's text as it stands while the error is reported.
  auto root = NewRoot(TDialect::MySQL, false);
  std::string seen;
  root->OnParserError = [&](TVnSelectParser* sender, const std::string&, const std::string&, int,
                            int) { seen = sender->Scanner().Text(); };
  // A statement over 4000 characters long, so a kept copy would show in the capacity check.
  const std::string wide = "SELECT a FROM t WHERE b = '" + std::string(4096, 'x') + "'";
  root->SetSQL(wide);
  ASSERT_TRUE(root->Valid());
  // After a valid parse the scanner's text is released, not just emptied: its capacity drops below
  // 64.
  EXPECT_LT(root->Scanner().Text().capacity(), 64u);

  // The trailing x makes the same statement fail.
  root->SetSQL(wide + " x");
  EXPECT_FALSE(root->Valid());
  // The handler saw the whole failing text, so it could select the token in it.
  EXPECT_EQ(seen, wide + " x");
  // The failing text also remains in the scanner after SetSQL returns.
  EXPECT_EQ(root->Scanner().Text(), wide + " x");
}

// An error inside the select list must not leave the tables read so far in the model.
TEST(ParseError, SelectListErrorEmptiesTheTables) {
  auto root = NewRoot(TDialect::MySQL, false);
  // An empty handler keeps SetSQL from throwing, so the model can be inspected afterwards.
  root->OnParserError = [](TVnSelectParser*, const std::string&, const std::string&, int, int) {};
  // The error comes at ")" after "t.a," , before FROM is read.
  root->SetSQL("SELECT t.a, ) FROM t");
  // t.a had already named table t, yet no table is left behind.
  EXPECT_EQ(root->TableDefs().Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The model a statement reads into

TEST(ParseModel, EmptyTextClearsWithoutError) {
  // A valid statement is parsed first, so each empty text below must clear it.
  auto root = NewRoot(TDialect::MySQL, false);
  root->SetSQL("SELECT a FROM t");
  // Empty text, whitespace with a line break, and a lone semicolon all count as no statement.
  for (const char* text : {"", "   \r\n  ", ";"}) {
    root->SetSQL(text);
    // No statement is not an error: the root stays valid.
    EXPECT_TRUE(root->Valid());
    EXPECT_EQ(root->TableDefs().Count(), 0);
  }
}

// Items are stored on the table they belong to, not in one flat list.
TEST(ParseModel, ItemsGoToTheTablesTheyName) {
  auto root = NewRoot(TDialect::Generic, false);
  // DISTINCT sets the Distinct flag; it is not an item.
  root->SetSQL("SELECT DISTINCT t.a, b FROM t");
  EXPECT_TRUE(root->Distinct());
  ASSERT_EQ(root->TableDefs().Count(), 1);
  // With one table in FROM, the unqualified b lands on t as well.
  const TVnFieldDefs& fields = root->TableDefs().Items(0)->Fields();
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields.Items(0)->Name(), "a");
  EXPECT_EQ(fields.Items(1)->Name(), "b");
  // SelectIndex is the item's 0-based place in the select list, kept apart from its place in the
  // table.
  EXPECT_EQ(fields.Items(1)->SelectIndex(), 1);
}

// With one table, unqualified items join the qualified one in select-list order.
TEST(ParseModel, TheOneTableTakesTheUnqualifiedItemsInTheirOrder) {
  auto root = NewRoot(TDialect::Generic, false);
  // t gets the alias x; x.b qualifies through the alias, while a and c carry no table.
  root->SetSQL("SELECT a, x.b, c FROM t x");
  ASSERT_EQ(root->TableDefs().Count(), 1);
  // Tables are looked up by alias; Name keeps the real table name.
  const TVnTableDef* x = root->TableDefs().FindByAlias("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Name(), "t");
  ASSERT_EQ(root->TableDefs().FieldCount(), 3);
  // FieldBySelectIndex reads across all tables by select-list position, so a, b, c come back in
  // written order.
  EXPECT_EQ(root->TableDefs().FieldBySelectIndex(0)->Name(), "a");
  EXPECT_EQ(root->TableDefs().FieldBySelectIndex(1)->Name(), "b");
  EXPECT_EQ(root->TableDefs().FieldBySelectIndex(2)->Name(), "c");

  // A second parse on the same root replaces the first model rather than adding to it.
  root->SetSQL("SELECT x.a FROM t x");
  ASSERT_EQ(root->TableDefs().Count(), 1);
  // Exactly one table after re-parsing, so nothing from the earlier statement survives.
  EXPECT_EQ(root->TableDefs().Items(0)->Name(), "t");
  EXPECT_EQ(root->TableDefs().Items(0)->Fields().Items(0)->Name(), "a");
}

// A joined table holds no copies of the items; the link lives on the left table.
TEST(ParseModel, LaterTablesDoNotCopyItems) {
  auto root = NewRoot(TDialect::Generic, false);
  // One item, from t1; t2 is named only in the ON condition.
  root->SetSQL("SELECT t1.a FROM t1 INNER JOIN t2 ON (t1.a = t2.b)");
  ASSERT_EQ(root->TableDefs().Count(), 2);
  // One field across both tables, so t2 took no copy of t1.a.
  EXPECT_EQ(root->TableDefs().FieldCount(), 1);
  // The join is stored on t1, the table on the left of the condition.
  const TVnJoinDefs& joins = root->TableDefs().FindByAlias("t1")->Joins();
  ASSERT_EQ(joins.Count(), 1);
  // Left and right fields are bare names; the right side keeps its table as a separate RightTable.
  EXPECT_EQ(joins.Items(0)->LeftField(), "a");
  EXPECT_EQ(joins.Items(0)->Operator(), "=");
  EXPECT_EQ(joins.Items(0)->RightTable(), "t2");
  EXPECT_EQ(joins.Items(0)->RightField(), "b");
  // A written INNER JOIN gives jkInner.
  EXPECT_EQ(joins.Items(0)->JoinKind(), jkInner);
}

// Entries repeat by exact text: "a" and "t.b" differ from each other, while the second "a" in each
// list is dropped.
TEST(ParseModel, RepeatedSortAndGroupEntriesAppearOnce) {
  auto root = NewRoot(TDialect::MySQL, false);
  root->SetSQL("SELECT a FROM t GROUP BY a, t.b, a ORDER BY a DESC, b, a");
  // Strings keeps the entries as written and in first-seen order.
  EXPECT_EQ(root->GroupByItems().Strings(), (std::vector<std::string>{"a", "t.b"}));
  const TVnOrderByItems& order = root->OrderByItems();
  ASSERT_EQ(order.Count(), 2);
  // The first "a DESC" wins; the later plain "a" does not undo its direction.
  EXPECT_TRUE(order.Descending(0));
  // b, written without a direction, sorts ascending.
  EXPECT_FALSE(order.Descending(1));
}

// A star in a nested call (COUNT(*) inside another call) does not tie the item to the table
// of unqualified items: the qualified argument decides, as it does when the text comes back.
TEST(ParseModel, StarInANestedCallLeavesTheTableToTheOtherArguments) {
  // No quoting flag is passed, so the builder's default applies; the `Md` below shows names come
  // back quoted.
  auto root = NewRoot(TDialect::MySQL);
  // Collects "name/kind " for each argument of the first item on table o, so two parses can be
  // compared as strings.
  const auto arguments = [&root] {
    // FindByAlias("o") being non-null is part of the test: the item must sit on table o.
    const TVnFieldDef* item = root->TableDefs().FindByAlias("o")->Fields().Items(0);
    std::string text;
    // ArgCount bounds the loop; Args holds one entry per argument.
    for (int i = 0; i < item->ArgCount(); ++i)
      text += std::string(item->Args().Items(i)->Name()) + "/" +
              std::to_string(item->Args().Items(i)->Kind()) + " ";
    return text;
  };
  // COUNT(*) inside COUNT does not tie the item to a table; SUM(o.total) names o, so the item goes
  // to o.
  root->SetSQL("SELECT COUNT(COUNT(*), SUM(o.total), Md) AS m FROM orders o");
  const std::string first = arguments();
  // Render and parse again; the arguments must keep their names and kinds through the round trip.
  root->SetSQL(root->GetScript());
  EXPECT_EQ(arguments(), first);
  // The two nested calls stay calls (fkFunction), while the bare Md is held as an expression under
  // its quoted name.
  EXPECT_EQ(first, "COUNT/" + std::to_string(fkFunction) + " SUM/" + std::to_string(fkFunction) +
                       " `Md`/" + std::to_string(fkExpression) + " ");
}

// After a dot any word is a name, in sort entries as in select items: t.dec is no expression.
TEST(ParseModel, KeywordAfterADotInASortEntryIsAName) {
  // Default quoting again; the names below are read as written in the sort lists.
  auto root = NewRoot(TDialect::MySQL);
  // dec and from are keywords, yet after "t." they are read as names.
  root->SetSQL("SELECT a FROM t GROUP BY t.dec ORDER BY t.from");
  EXPECT_EQ(root->GroupByItems().Strings(), (std::vector<std::string>{"t.dec"}));
  // Had dec been taken as a keyword, the entry would be held as an expression.
  EXPECT_FALSE(root->GroupByItems().IsExpression(0));
  ASSERT_EQ(root->OrderByItems().Count(), 1);
  // The same rule holds in ORDER BY: t.from is a name, not an expression.
  EXPECT_FALSE(root->OrderByItems().IsExpression(0));
}

// WHERE with no condition is accepted, unlike a conjunction with nothing after it, which raises an
// end-of-statement error.
TEST(ParseModel, WhereWithNothingAfterItIsAnEmptyList) {
  auto root = NewRoot(TDialect::MySQL, false);
  root->SetSQL("SELECT a FROM t WHERE");
  EXPECT_TRUE(root->Valid());
  // The condition list is simply empty.
  EXPECT_EQ(root->WhereItems().Count(), 0);
}

struct ItemCase {
  // Test name; must be unique and a valid gtest name.
  const char* name;
  // Select item text, placed between "SELECT " and " FROM t".
  std::string item;
  // Kind the item must be read as.
  TVnFunctionKind kind;
  // Stored name: the function word for calls, the decoded text for strings, the written text for
  // expressions.
  std::string itemName;
  // Number of arguments read from brackets; 0 for items without any.
  int argCount;
  // Output name: the written alias, the field's own name, or an automatic FIELD_n.
  std::string alias;
};

class ParseItems : public testing::TestWithParam<ItemCase> {};

// Quoting is on, so expression names come back with backquotes.
TEST_P(ParseItems, ReadInto) {
  auto root = NewRoot(TDialect::MySQL, true);
  root->SetSQL("SELECT " + GetParam().item + " FROM t");
  ASSERT_TRUE(root->Valid());
  // The item is looked up by its select position, whatever table it landed on.
  const TVnFieldDef* field = root->TableDefs().FieldBySelectIndex(0);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Kind(), GetParam().kind);
  EXPECT_EQ(field->Name(), GetParam().itemName);
  EXPECT_EQ(field->ArgCount(), GetParam().argCount);
  // Alias carries the automatic name as well, not only one written by hand.
  EXPECT_EQ(field->Alias(), GetParam().alias);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseItems,
    testing::Values(
        ItemCase{"Field", "a", fkField, "a", 0, "a"},
        ItemCase{"CountWithAlias", "COUNT(t.a) AS n", fkFunction, "COUNT", 1, "n"},
        ItemCase{"KnownFunction", "SUBSTRING(name, 1, 3)", fkFunction, "SUBSTRING", 3, "FIELD_1"},
        ItemCase{"UnknownFunction", "SUBSTR(name, 1, 3)", fkField, "SUBSTR", 3, "SUBSTR"},
        ItemCase{"NoArguments", "NOW()", fkFunction, "NOW", 0, "FIELD_1"},
        ItemCase{"Arithmetic", "a + b", fkExpression, "`a` + `b`", 0, "FIELD_1"},
        ItemCase{"String", "'x'", fkString, "x", 0, "FIELD_1"},
        ItemCase{"EscapedString", "'a\\tb\\\\'", fkString, "a\tb\\", 0, "FIELD_1"},
        ItemCase{"Float", "1.5", fkFloat, "1.5", 0, "FIELD_1"},
        ItemCase{"NegativeInteger", "-7", fkInteger, "-7", 0, "FIELD_1"},
        ItemCase{"QuotedNameKeepsItsQuotes", "`a``b`", fkField, "`a``b`", 0, "`a``b`"},
        ItemCase{"AllFieldsOfATable", "t.*", fkField, "", 0, ""},
        // A star beside other arguments is no call's argument list: the text stays as written.
        ItemCase{"StarBesideAnArgument", "COUNT(*, a)", fkExpression, "COUNT(*, a)", 0, "FIELD_1"}),
    [](const testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// Each argument of a call is stored as its own item with its own kind.
TEST(ParseModel, FunctionArgumentsKeepTheirKinds) {
  auto root = NewRoot(TDialect::MySQL, false);
  // A field, an integer and a string, in that order.
  root->SetSQL("SELECT SUBSTRING(name, 1, 'x') FROM t");
  const TVnFieldDef* field = root->TableDefs().FieldBySelectIndex(0);
  ASSERT_EQ(field->ArgCount(), 3);
  EXPECT_EQ(field->Args().Items(0)->Kind(), fkField);
  EXPECT_EQ(field->Args().Items(1)->Kind(), fkInteger);
  // The quoted 'x' is read as a string, not a name.
  EXPECT_EQ(field->Args().Items(2)->Kind(), fkString);
}

// Automatic names and written aliases are pinned side by side.
TEST(ParseModel, AutomaticOutputNamesAreUnique) {
  auto root = NewRoot(TDialect::MySQL, false);
  // Only SUM(b) has a written alias, and it matches the form of the automatic ones.
  root->SetSQL("SELECT COUNT(a), SUM(b) AS FIELD_1, MAX(c) FROM t");
  const TVnTableDefs& tables = root->TableDefs();
  // COUNT(a) takes the first automatic name.
  EXPECT_EQ(tables.FieldBySelectIndex(0)->Alias(), "FIELD_1");
  EXPECT_EQ(tables.FieldBySelectIndex(1)->Alias(), "FIELD_1"); // the user's own
  // MAX(c) takes FIELD_2, so the count of automatic names moves on past the first.
  EXPECT_EQ(tables.FieldBySelectIndex(2)->Alias(), "FIELD_2");
}

// AND and OR in WHERE build a tree of groups: each group holds conditions or further groups.
TEST(ParseModel, ConditionTrees) {
  auto root = NewRoot(TDialect::MySQL, true);
  // The top level is three conditions joined by AND; the first is a bracketed OR of two.
  root->SetSQL("SELECT a FROM t WHERE ((a = 1) OR (b = 2)) AND (c BETWEEN 1 AND 5) AND "
               "(t.d IN ('x', 'y'))");
  const TVnWhereItems& where = root->WhereItems();
  ASSERT_EQ(where.Count(), 3);
  // Conditions joined by AND make a gkAll group.
  EXPECT_EQ(where.GroupKind(), gkAll);
  ASSERT_TRUE(where.Items(0)->IsGroup());
  // The bracketed OR becomes a nested gkAny group with its own two items.
  EXPECT_EQ(where.Items(0)->SubItems().GroupKind(), gkAny);
  EXPECT_EQ(where.Items(0)->SubItems().Count(), 2);
  EXPECT_EQ(where.Items(1)->Operator(), "BETWEEN");
  // BETWEEN keeps its two bounds as arguments, not as a nested AND.
  EXPECT_EQ(where.Items(1)->ArgCount(), 2);
  // Quoting is on, so the left side of IN comes back as `t`.`d`.
  EXPECT_EQ(where.Items(2)->Left().Name(), "`t`.`d`");
  EXPECT_EQ(where.Items(2)->ArgCount(), 2);
  // List values are stored decoded: 'y' is held as y.
  EXPECT_EQ(where.Items(2)->Args().Items(1)->Name(), "y");
}

// A lone condition without brackets is still read into the list.
TEST(ParseModel, SingleConditionWithoutBrackets) {
  auto root = NewRoot(TDialect::MySQL, false);
  // No AND or OR, so the list holds a single condition.
  root->SetSQL("SELECT a FROM t WHERE a = 1");
  ASSERT_EQ(root->WhereItems().Count(), 1);
  // Left is the name as written; quoting is off here.
  EXPECT_EQ(root->WhereItems().Items(0)->Left().Name(), "a");
}

struct FilterCase {
  // Test name; must be unique and a valid gtest name.
  const char* name;
  std::string sql;
  // Filter word expected from the select head (DISTINCT, DISTINCTROW, ALL or none).
  TVnMySQLFilter filter;
  // Option flags expected, combined bitwise as in TwoOptions.
  TVnMySQLSelectOptions options;
  // Row count of LIMIT; 0 when no LIMIT is written.
  int rows;
  // Offset of LIMIT; 0 when none is written.
  int offset;
};

class MySQLHead : public testing::TestWithParam<FilterCase> {};

// Uses a MySQL parser directly, so MySQLOptions is available on it.
TEST_P(MySQLHead, ReadsFilterOptionsAndLimit) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL(GetParam().sql);
  // Filter, options and limit are held apart from the tables and conditions.
  const TVnMySQLOptions& options = root->MySQLOptions();
  EXPECT_EQ(options.Filter(), GetParam().filter);
  EXPECT_EQ(options.SelectOptions(), GetParam().options);
  EXPECT_EQ(options.LimitRows(), GetParam().rows);
  // In "LIMIT 5, 10" the first number is the offset and the second the row count.
  EXPECT_EQ(options.LimitOffset(), GetParam().offset);
}

// Options may be written in any order; the flags hold them as a set.
INSTANTIATE_TEST_SUITE_P(
    Cases, MySQLHead,
    testing::Values(
        FilterCase{"Distinct", "SELECT DISTINCT a FROM t", myfoDistinct, 0, 0, 0},
        FilterCase{"DistinctRow", "SELECT DISTINCTROW a FROM t", myfoDistinctRow, 0, 0, 0},
        FilterCase{"All", "SELECT ALL a FROM t", myfoAll, 0, 0, 0},
        FilterCase{"TwoOptions", "SELECT HIGH_PRIORITY STRAIGHT_JOIN a FROM t", myfoNone,
                   mysoHighPriority | mysoStraightJoin, 0, 0},
        FilterCase{"Limit", "SELECT a FROM t LIMIT 10", myfoNone, 0, 10, 0},
        FilterCase{"LimitWithOffset", "SELECT a FROM t LIMIT 5, 10", myfoNone, 0, 10, 5},
        FilterCase{"LimitAfterWhere", "SELECT a FROM t WHERE (a = 1) LIMIT 3", myfoNone, 0, 3, 0}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Distinct reports only plain DISTINCT; DISTINCTROW sets another filter.
TEST(MySQLDialect, DistinctFalseResetsAnyFilter) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT DISTINCTROW a FROM t");
  // DISTINCTROW gives false here, though it also filters rows.
  EXPECT_FALSE(root->Distinct());
  root->SetDistinct(true);
  // Setting Distinct to true replaces DISTINCTROW with myfoDistinct.
  EXPECT_EQ(root->MySQLOptions().Filter(), myfoDistinct);
  root->SetDistinct(false);
  // Setting it to false clears the filter to myfoNone, not back to DISTINCTROW.
  EXPECT_EQ(root->MySQLOptions().Filter(), myfoNone);
}

// Each token comes back with its quotes removed; how it was quoted decides its kind.
TEST(MySQLDialect, ScannerQuotesAndEscapes) {
  auto scanner = NewScanner<TVnMySQLScanner>();
  // The text is set once; Token reads the first token, and NextToken moves on and returns the
  // next.
  scanner->SetText("'it\\'s' \"a\" `b` 'c\\\\' d");
  // Escapes stay raw in the token: the backslash before the quote is kept here, not decoded.
  EXPECT_EQ(scanner->Token(), "it\\'s");
  EXPECT_EQ(scanner->Kind(), tkString);
  EXPECT_EQ(scanner->NextToken(), "a");
  // In MySQL, double quotes delimit a string, not a name.
  EXPECT_EQ(scanner->Kind(), tkString);
  EXPECT_EQ(scanner->NextToken(), "b");
  // Backquotes delimit a name.
  EXPECT_EQ(scanner->Kind(), tkIdentifier);
  // The escaped backslash also stays as two characters in the token.
  EXPECT_EQ(scanner->NextToken(), "c\\\\");
  EXPECT_EQ(scanner->NextToken(), "d");
  // QuoteString doubles each backslash and writes the single quote as two quotes, so the value
  // reads back unchanged.
  EXPECT_EQ(scanner->QuoteString("C:\\temp\\it's"), "'C:\\\\temp\\\\it''s'");
  // QuoteName quotes each part of a dotted name on its own.
  EXPECT_EQ(scanner->QuoteName("t.f"), "`t`.`f`");
}

// Pins the size of both word lists, so any change to either list shows up here.
TEST(MySQLDialect, WordListsAsGiven) {
  auto scanner = NewScanner<TVnMySQLScanner>();
  EXPECT_EQ(scanner->Functions().Count(), 137);
  EXPECT_EQ(scanner->Keywords().Count(), 230);
  // Four words whose kinds come from the lists, not from their place in a statement.
  scanner->SetText("LEFT RIGHT SQL_BUFFER_RESULT CURRENT_DATE");
  // LEFT scans as a function word even though it also starts LEFT JOIN.
  EXPECT_EQ(scanner->Kind(), tkFunction);
  EXPECT_EQ(scanner->NextToken(), "RIGHT");
  EXPECT_EQ(scanner->Kind(), tkFunction);
  scanner->NextToken();
  // SQL_BUFFER_RESULT is in neither list as a function, so the scanner gives an identifier; the
  // parser recognises the option by its text.
  EXPECT_EQ(scanner->Kind(), tkIdentifier);
  scanner->NextToken();
  // CURRENT_DATE is listed as a function although it is written without brackets.
  EXPECT_EQ(scanner->Kind(), tkFunction);
}

} // namespace
