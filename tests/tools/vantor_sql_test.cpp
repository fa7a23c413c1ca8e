/*
 * Tests the vantor-sql command-line tool end to end by running its binary through the shell and
 * checking its exit status, standard output and standard error. RunTool writes the input to a
 * fresh temporary directory for each call, redirects all three streams to files there, reads the
 * outputs back and removes the directory. Parameterized suites compare the format command's exact
 * rendering and a table of failures with their exact messages. Single tests cover a named input
 * file, the model command's JSON (parsed with nlohmann), invalid UTF-8 names, an address-space
 * limit and the help text.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Outcome of one run: status is the exit code, or -1 when the shell did not exit normally; out and
// err hold the whole captured streams.
struct TRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the tool's CR LF pairs unchanged, so the expected strings below can spell
  // them out byte for byte.
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Wraps the text in single quotes so the shell takes it literally; each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs vantor-sql with args, feeding input on standard input; addressSpaceKiB > 0 limits its
// address space (RLIMIT_AS).
TRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
             long addressSpaceKiB = 0) {
  // The process id plus a per-call counter keeps directories distinct across calls and across test
  // processes running at once.
  static int counter = 0;
  const fs::path dir =
      fs::temp_directory_path() /
      ("vantor_sql_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  fs::create_directories(dir);
  // The input file is written even when empty, so the < redirection always has a file and empty
  // input reaches the tool as an immediate end of file.
  std::ofstream(dir / "in", std::ios::binary) << input;
  // ulimit -v counts KiB and runs in the same shell ahead of the tool, so the limit applies to the
  // tool it starts.
  std::string command =
      addressSpaceKiB > 0 ? "ulimit -v " + std::to_string(addressSpaceKiB) + "; " : std::string();
  command += ShellQuote(VANTOR_SQL_PATH);
  for (const std::string& arg : args)
    command += " " + ShellQuote(arg);
  command += " <" + ShellQuote((dir / "in").string()) + " >" + ShellQuote((dir / "out").string()) +
             " 2>" + ShellQuote((dir / "err").string());
  // std::system returns a wait status; a tool killed by a signal, such as an abort from an
  // uncaught exception, is not WIFEXITED and maps to -1, which fails any test expecting 0, 1 or 2.
  const int raw = std::system(command.c_str());
  TRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(dir / "out");
  run.err = ReadFile(dir / "err");
  fs::remove_all(dir);
  return run;
}

// ---------------------------------------------------------------------------------------------
// format

struct TFormatCase {
  // name becomes the gtest test name through the lambda at the instantiation, so it must be a
  // valid identifier and unique in the suite; expected is the whole of standard output.
  const char* name;
  std::vector<std::string> args;
  const char* input;
  const char* expected;
};

// gtest prints a parameter with this in failure messages, showing the case name instead of raw
// bytes.
void PrintTo(const TFormatCase& c, std::ostream* os) {
  *os << c.name;
}

class Format : public testing::TestWithParam<TFormatCase> {};

TEST_P(Format, PrintsTheRenderedStatement) {
  const TFormatCase& c = GetParam();
  const TRun run = RunTool(c.args, c.input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, c.expected);
  EXPECT_EQ(run.err, "");
}

// Expected output uses CR LF breaks, two-space indentation and a space after SELECT and after AND;
// the MySQL default backquotes identifiers, uppercases keywords and wraps a WHERE condition in
// parentheses. Empty input succeeds with no output at all.
INSTANTIATE_TEST_SUITE_P(
    Tool, Format,
    testing::Values(
        TFormatCase{
            "MySqlQuotedByDefault",
            {"format"},
            "select t.a, t.b from t where a = 1 order by a desc limit 5",
            "SELECT \r\n  `t`.`a`,\r\n  `t`.`b`\r\nFROM\r\n  `t`\r\nWHERE\r\n  (`a` = 1)\r\n"
            "ORDER BY\r\n  `a` DESC\r\nLIMIT 5"},
        TFormatCase{"GenericUnquotedLowerKeywords",
                    {"format", "--dialect", "generic", "--no-quote", "--keywords", "lower"},
                    "SELECT t.a, t.b FROM t WHERE (a = 1) AND (b < 2)",
                    "select \r\n  t.a,\r\n  t.b\r\nfrom\r\n  t\r\nwhere\r\n  (a = 1) and \r\n"
                    "  (b < 2)\r\n"},
        TFormatCase{"FunctionCaseWithEqualsForm",
                    {"format", "--functions=first", "--keywords=upper"},
                    "select count(t.a) as n, date_format(t.d, '%Y') as y from t",
                    "SELECT \r\n  Count(`t`.`a`) AS `n`,\r\n  Date_Format(`t`.`d`, '%Y') AS `y`\r\n"
                    "FROM\r\n  `t`\r\n"},
        // Unix line ends read as line breaks; a lone LF would otherwise glue words together.
        TFormatCase{"UnixLineEnds",
                    {"format", "-"},
                    "SELECT t.a\nFROM t\n",
                    "SELECT \r\n  `t`.`a`\r\nFROM\r\n  `t`\r\n"},
        TFormatCase{"EmptyInputPrintsNothing", {"format"}, "", ""}),
    [](const testing::TestParamInfo<TFormatCase>& info) { return info.param.name; });

// The file holds a different statement from standard input, whose rendering would show `ignored`,
// so the expected text proves the file was read; the file is removed before the checks so a
// failure leaves nothing behind.
TEST(Tool, ReadsTheNamedFile) {
  const fs::path file = fs::temp_directory_path() / "vantor_sql_test_file.sql";
  std::ofstream(file, std::ios::binary) << "SELECT t.a FROM t";
  const TRun run = RunTool({"format", file.string()}, "SELECT ignored FROM stdin");
  fs::remove(file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "SELECT \r\n  `t`.`a`\r\nFROM\r\n  `t`\r\n");
}

// ---------------------------------------------------------------------------------------------
// model

TEST(Tool, ModelShowsEveryPartOfTheStatement) {
  // One statement that reaches every part of the model: a STRAIGHT_JOIN option, a DISTINCTROW
  // filter, a LEFT JOIN with ON, a negated OR group, HAVING, two ORDER BY entries and LIMIT in its
  // offset, rows form.
  const TRun run = RunTool(
      {"model"}, "SELECT STRAIGHT_JOIN DISTINCTROW o.id, COUNT(o.id) AS n FROM orders o "
                 "LEFT JOIN customers c ON (o.cust_id = c.id) "
                 "WHERE (o.total > 100) AND NOT ((c.x IS NULL) OR (c.y IN (1, 2))) "
                 "GROUP BY o.id HAVING (COUNT(o.id) >= 2) ORDER BY n DESC, o.id LIMIT 20, 10");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json model = nlohmann::json::parse(run.out);

  // Select items sit under the table they name, so COUNT(o.id) is the second field of orders, with
  // its argument id; the join is stored on orders, with right_table holding the alias c.
  ASSERT_EQ(model["tables"].size(), 2u);
  const nlohmann::json& orders = model["tables"][0];
  EXPECT_EQ(orders["name"], "orders");
  EXPECT_EQ(orders["alias"], "o");
  ASSERT_EQ(orders["fields"].size(), 2u);
  EXPECT_EQ(orders["fields"][0]["name"], "id");
  EXPECT_EQ(orders["fields"][0]["kind"], "field");
  EXPECT_EQ(orders["fields"][0]["select_index"], 0);
  const nlohmann::json& count = orders["fields"][1];
  EXPECT_EQ(count["name"], "COUNT");
  EXPECT_EQ(count["alias"], "n");
  EXPECT_EQ(count["kind"], "function");
  EXPECT_EQ(count["select_index"], 1);
  ASSERT_EQ(count["args"].size(), 1u);
  EXPECT_EQ(count["args"][0]["name"], "id");
  EXPECT_EQ(orders["joins"], nlohmann::json::parse(R"([{"kind": "left_outer",
      "left_field": "cust_id", "operator": "=", "right_table": "c", "right_field": "id",
      "using": false}])"));

  // The top-level AND list reads as "all"; NOT ((...) OR (...)) becomes a nested "not_all" list
  // holding IS NULL and an IN condition with two arguments.
  const nlohmann::json& where = model["where"];
  EXPECT_EQ(where["group_kind"], "all");
  ASSERT_EQ(where["items"].size(), 2u);
  EXPECT_EQ(where["items"][0]["operator"], ">");
  EXPECT_EQ(where["items"][0]["args"][0]["kind"], "integer");
  EXPECT_EQ(where["items"][1]["group_kind"], "not_all");
  EXPECT_EQ(where["items"][1]["items"][0]["operator"], "IS NULL");
  EXPECT_EQ(where["items"][1]["items"][1]["args"].size(), 2u);
  EXPECT_EQ(model["having"]["items"][0]["operator"], ">=");

  // GROUP BY as the text wrote it, not derived from the select list.
  EXPECT_EQ(model["group_by"], nlohmann::json::parse(R"(["o.id"])"));
  EXPECT_EQ(model["group_by_automatic"], false);
  EXPECT_EQ(model["order_by"], nlohmann::json::parse(
                                   R"([{"entry": "n", "descending": true},
                                       {"entry": "o.id", "descending": false}])"));
  EXPECT_EQ(model["filter"], "distinctrow");
  EXPECT_EQ(model["select_options"], nlohmann::json::parse(R"(["STRAIGHT_JOIN"])"));
  // LIMIT 20, 10 is offset 20 then 10 rows, so limit_rows is 10 and limit_offset is 20.
  EXPECT_EQ(model["limit"], true);
  EXPECT_EQ(model["limit_rows"], 10);
  EXPECT_EQ(model["limit_offset"], 20);
}

// With the generic dialect only the root's distinct flag reports DISTINCT; the MySQL keys are
// absent, not present with default values.
TEST(Tool, GenericModelHasNoMySqlParts) {
  const TRun run = RunTool({"model", "--dialect", "generic"}, "SELECT DISTINCT a FROM t");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json model = nlohmann::json::parse(run.out);
  EXPECT_EQ(model["distinct"], true);
  EXPECT_FALSE(model.contains("filter"));
  EXPECT_FALSE(model.contains("limit_rows"));
}

// Names are bytes to the core; JSON needs UTF-8, and a name must not make the output fail.
TEST(Tool, ModelOfInvalidUtf8IsStillJson) {
  // The byte 0xFF is not UTF-8; the model keeps a and writes U+FFFD (EF BF BD) in place of the bad
  // byte.
  const TRun run = RunTool({"model"}, "SELECT `a\xff` FROM t");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json model = nlohmann::json::parse(run.out);
  EXPECT_EQ(model["tables"][0]["fields"][0]["name"], "a\xEF\xBF\xBD");
}

// ---------------------------------------------------------------------------------------------
// Failures

struct TFailureCase {
  const char* name;
  std::vector<std::string> args;
  const char* input;
  // Expected exit status: 1 for statements that fail to parse, 2 for unreadable input, usage
  // errors and lack of memory.
  int status;
  const char* err; // the whole of standard error
};

void PrintTo(const TFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class Failure : public testing::TestWithParam<TFailureCase> {};

// A failure must leave standard output empty, so no partial rendering or JSON may be written
// before the error.
TEST_P(Failure, ExitsWithStatusAndMessage) {
  const TFailureCase& c = GetParam();
  const TRun run = RunTool(c.args, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Tool, Failure,
    testing::Values(TFailureCase{"InvalidToken",
                                 {"format"},
                                 "SELECT a FROM t AS x y",
                                 1,
                                 "Invalid token 'y' at position 22 of line 1.\ntoken: y\nline: 1\n"
                                 "column: 22\n"},
                    TFailureCase{"InvalidTokenOnLaterLine",
                                 {"model"},
                                 "SELECT a\r\nFROM t\r\n  AS x y",
                                 1,
                                 "Invalid token 'y' at position 8 of line 3.\ntoken: y\nline: 3\n"
                                 "column: 8\n"},
                    TFailureCase{"UnexpectedEnd",
                                 {"format"},
                                 "SELECT a FROM t WHERE (a = ",
                                 1,
                                 "Unexpected end of statement.\ntoken: \nline: 1\ncolumn: 28\n"},
                    TFailureCase{"UnterminatedString",
                                 {"model"},
                                 "SELECT a FROM t WHERE x = 'abc",
                                 1,
                                 "Unterminated string.\ntoken: abc\nline: 1\ncolumn: 28\n"},
                    TFailureCase{"MissingFile",
                                 {"format", "/nonexistent/q.sql"},
                                 "",
                                 2,
                                 "vantor-sql: cannot read '/nonexistent/q.sql': No such file or "
                                 "directory\n"},
                    TFailureCase{"DirectoryAsFile",
                                 {"model", "/"},
                                 "",
                                 2,
                                 "vantor-sql: cannot read '/': Is a directory\n"},
                    TFailureCase{"UnknownDialect",
                                 {"format", "--dialect", "oracle"},
                                 "",
                                 2,
                                 "vantor-sql: unknown dialect 'oracle' (mysql or generic)\n"
                                 "Try 'vantor-sql --help'.\n"},
                    TFailureCase{"NoCommand",
                                 {},
                                 "",
                                 2,
                                 "vantor-sql: no command given (format or model)\n"
                                 "Try 'vantor-sql --help'.\n"}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return info.param.name; });

// A statement whose model does not fit the memory the process may have is refused with the
// status of unreadable input, not aborted by an uncaught std::bad_alloc.
TEST(Tool, RunningOutOfMemoryExitsWithStatusTwo) {
  // About 1.2 million select items; 100 * 1024 KiB is a 100 MiB address space, well under what the
  // model needs.
  std::string sql = "SELECT ";
  for (int i = 0; i < 1200000; ++i)
    sql += (i == 0 ? "t.column_" : ", t.column_") + std::to_string(i);
  sql += " FROM t";
  // Unlimited, this statement needs about 300 MiB.
  const TRun run = RunTool({"format"}, sql, 100 * 1024);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "vantor-sql: out of memory\n");
  EXPECT_EQ(run.out, "");
}

// Help goes to standard output with status 0 and must mention each command, each option and some
// JSON keys of the model.
TEST(Tool, HelpDocumentsCommandsOptionsAndStatuses) {
  const TRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* word : {"format", "model", "--dialect", "--no-quote", "--keywords",
                           "--functions", "select_index", "group_kind", "limit_offset"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

} // namespace
