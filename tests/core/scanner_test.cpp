/*
 * Checks the SQL scanner from the outside: how it splits text into tokens and their kinds, and the
 * line, column, blank-count and parenthesis-depth bookkeeping it keeps beside each token. It also
 * checks the errors the scanner raises for unterminated strings and comments. Peek and SetPosition
 * must leave, or rebuild, that whole state, including a jump back far behind the current token.
 * Name quoting is checked for the generic scanner and for the MySQL scanner, whose raw names go
 * through NameForm and come back through RawName. Word lists, the string-end test and the error
 * messages by code close the file.
 */
#include "core/errors.h"
#include "core/mysql_scanner.h"
#include "core/scanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace vantor;

namespace {

// Pairs a token's text with its kind so a whole scan compares in one EXPECT_EQ; the defaulted ==
// compares both fields.
struct Token {
  std::string text;
  TVnTokenKind kind;
  bool operator==(const Token& other) const = default;
};

// gtest prints failing values through this, so a mismatch shows both the text and the kind, the
// kind as its enum number.
std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << "'" << token.text << "'/" << static_cast<int>(token.kind);
}

// SetText already reads the first token, so the returned scanner stands on it; ScanAll and several
// tests below read Token, Kind or LinePos before any NextToken.
std::unique_ptr<TVnSQLScanner> ScannerFor(const std::string& text) {
  auto scanner = NewScanner<TVnSQLScanner>();
  scanner->SetText(text);
  return scanner;
}

// Every token up to and including the end token.
std::vector<Token> ScanAll(const std::string& text) {
  auto scanner = ScannerFor(text);
  // The first token comes from SetText, so it is taken before the loop; the loop then appends each
  // next token up to and including the end token.
  std::vector<Token> tokens{{scanner->Token(), scanner->Kind()}};
  // The guard caps a scan at 1001 tokens, so a scanner that never reaches tkEnd fails the
  // comparison instead of hanging.
  for (int guard = 0; scanner->Kind() != tkEnd && guard < 1000; ++guard) {
    scanner->NextToken();
    tokens.push_back({scanner->Token(), scanner->Kind()});
  }
  return tokens;
}

// name becomes the gtest case name through the lambda at the end of the instantiation, so it must
// be unique and made only of letters, digits and underscores.
struct TokenCase {
  const char* name;
  std::string text;
  std::vector<Token> tokens;
};

class ScannerTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(ScannerTokens, SplitsAndClassifies) {
  EXPECT_EQ(ScanAll(GetParam().text), GetParam().tokens);
}

// Almost every expected list ends with this empty end token; the Semicolon case differs because
// there the semicolon itself is returned as the end token.
const Token kEnd{"", tkEnd};

// The cases fix details a parser depends on. A doubled quote stays doubled in the token text while
// the outer quotes are dropped. A lone CR is a delimiter, but a lone LF joins the words around it.
// Names starting with an underscore or a digit are tkOther, and count is a function before From is
// a keyword. Two dashes are operators when a digit follows directly, but start a comment before a
// blank or at the end of the text. In 1.5.2 the scanner takes 1, then the dot, then 5.2 as a
// float.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerTokens,
    testing::Values(
        TokenCase{"KeywordAndIdentifier",
                  "SELECT  a",
                  {{"SELECT", tkKeyword}, {"a", tkIdentifier}, kEnd}},
        TokenCase{"GreaterOrEqual",
                  "a>=b",
                  {{"a", tkIdentifier}, {">=", tkCompare}, {"b", tkIdentifier}, kEnd}},
        TokenCase{"NotEqual",
                  "a<>b",
                  {{"a", tkIdentifier}, {"<>", tkCompare}, {"b", tkIdentifier}, kEnd}},
        TokenCase{
            "EqualsMinus",
            "x=-1",
            {{"x", tkIdentifier}, {"=", tkCompare}, {"-", tkOperator}, {"1", tkInteger}, kEnd}},
        TokenCase{"Float", "1.5", {{"1.5", tkFloat}, kEnd}},
        TokenCase{"FloatAfterDot",
                  "1.5.2",
                  {{"1", tkInteger}, {".", tkDelimiter}, {"5.2", tkFloat}, kEnd}},
        TokenCase{"QualifiedName",
                  "t.col",
                  {{"t", tkIdentifier}, {".", tkDelimiter}, {"col", tkIdentifier}, kEnd}},
        TokenCase{"DoubledQuoteStaysDoubled", "'it''s'", {{"it''s", tkQuotedName}, kEnd}},
        TokenCase{"EmptyQuotedText", "''", {{"", tkQuotedName}, kEnd}},
        TokenCase{
            "EmptyQuotedTextThenWord", "'' a", {{"", tkQuotedName}, {"a", tkIdentifier}, kEnd}},
        TokenCase{"Semicolon", "a;", {{"a", tkIdentifier}, {";", tkEnd}}},
        TokenCase{"OnlyBlanks", "  \r\n \t", {kEnd}},
        TokenCase{"LoneCarriageReturn",
                  "x\ry",
                  {{"x", tkIdentifier}, {"\r", tkDelimiter}, {"y", tkIdentifier}, kEnd}},
        TokenCase{"LoneLineFeedIsPartOfWord", "x\ny", {{"x\ny", tkOther}, kEnd}},
        TokenCase{
            "UnderscoreAndDigitStart", "_name 1abc", {{"_name", tkOther}, {"1abc", tkOther}, kEnd}},
        TokenCase{"FunctionBeforeKeyword",
                  "count From",
                  {{"count", tkFunction}, {"From", tkKeyword}, kEnd}},
        TokenCase{"DashesWithoutBlankAreOperators",
                  "--1 / *",
                  {{"-", tkOperator},
                   {"-", tkOperator},
                   {"1", tkInteger},
                   {"/", tkOperator},
                   {"*", tkOperator},
                   kEnd}},
        TokenCase{"CommentsAreBlanks",
                  "a -- x y\r\nb/* c\r\nd */c--",
                  {{"a", tkIdentifier}, {"b", tkIdentifier}, {"c", tkIdentifier}, kEnd}},
        TokenCase{"NumberForms",
                  "1e3 2.5E-4 .5 0x1F x'4a' B'01' 0b1",
                  {{"1e3", tkFloat},
                   {"2.5E-4", tkFloat},
                   {".5", tkFloat},
                   {"0x1F", tkInteger},
                   {"x'4a'", tkInteger},
                   {"B'01'", tkInteger},
                   {"0b1", tkInteger},
                   kEnd}},
        TokenCase{"DotAfterNameQualifies",
                  "t.5",
                  {{"t", tkIdentifier}, {".", tkDelimiter}, {"5", tkInteger}, kEnd}},
        TokenCase{"BangEqualsIsOneComparison",
                  "a!=b",
                  {{"a", tkIdentifier}, {"!=", tkCompare}, {"b", tkIdentifier}, kEnd}},
        TokenCase{
            "QuotedOperatorStaysText", "'+' ';'", {{"+", tkQuotedName}, {";", tkQuotedName}, kEnd}},
        TokenCase{"QuoteEndsWord", "ab'c'", {{"ab", tkIdentifier}, {"c", tkQuotedName}, kEnd}},
        TokenCase{"BracketsAndComma",
                  "f(a,b)",
                  {{"f", tkIdentifier},
                   {"(", tkDelimiter},
                   {"a", tkIdentifier},
                   {",", tkDelimiter},
                   {"b", tkIdentifier},
                   {")", tkDelimiter},
                   kEnd}},
        TokenCase{"NonAsciiBytesFormAWord", "caf\xc3\xa9", {{"caf\xc3\xa9", tkOther}, kEnd}}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST(Scanner, TracksColumnsBlanksAndLines) {
  auto scanner = ScannerFor("SELECT  a\r\n  b");
  EXPECT_EQ(scanner->LinePos(), 7);
  EXPECT_EQ(scanner->LineNo(), 1);
  scanner->NextToken();
  EXPECT_EQ(scanner->Token(), "a");
  EXPECT_EQ(scanner->LinePos(), 10);
  EXPECT_EQ(scanner->BlankCount(), 2);
  scanner->NextToken();
  EXPECT_EQ(scanner->Token(), "b");
  EXPECT_EQ(scanner->LineNo(), 2);
  EXPECT_EQ(scanner->LinePos(), 4);
  EXPECT_EQ(scanner->BlankCount(), 3);
}

// BlankCount is 0 for quoted text even with three spaces before the opening quote.
TEST(Scanner, QuotedTextHasNoBlanksBeforeIt) {
  auto scanner = ScannerFor("a   'x'");
  scanner->NextToken();
  EXPECT_EQ(scanner->Token(), "x");
  EXPECT_EQ(scanner->BlankCount(), 0);
}

// The error points at where the contents start. In SELECT 'abc the quote is column 8, so LinePos 9
// is the a, and Token holds the unclosed contents abc.
TEST(Scanner, UnterminatedStringIsRaisedWhereTheContentsStart) {
  auto scanner = ScannerFor("SELECT 'abc");
  try {
    scanner->NextToken();
    FAIL() << "no error raised";
  } catch (const EVnParserError& error) {
    EXPECT_EQ(error.Code(), 3);
    EXPECT_STREQ(error.what(), "Unterminated string.");
    EXPECT_EQ(error.Token(), "abc");
    EXPECT_EQ(error.LineNo(), 1);
    EXPECT_EQ(error.LinePos(), 9);
  }
}

// Peek returns the next token, here the empty quoted text, without moving. Position, column,
// depth, current token and kind all stay as they were, and the following NextToken still returns
// that empty text as tkQuotedName.
TEST(Scanner, PeekLeavesTheWholeStateAsItWas) {
  auto scanner = ScannerFor("a ( '' b");
  scanner->NextToken(); // (
  const int pos = scanner->Pos();
  const int column = scanner->LinePos();
  EXPECT_EQ(scanner->Peek(), "");
  EXPECT_EQ(scanner->Pos(), pos);
  EXPECT_EQ(scanner->LinePos(), column);
  EXPECT_EQ(scanner->ParenDepth(), 1);
  EXPECT_EQ(scanner->Token(), "(");
  EXPECT_EQ(scanner->Kind(), tkDelimiter);
  EXPECT_EQ(scanner->NextToken(), "");
  EXPECT_EQ(scanner->Kind(), tkQuotedName);
  EXPECT_EQ(scanner->NextToken(), "b");
}

// A Peek that raises must still restore the state: the current token stays b and the scanner is
// not left inside a string.
TEST(Scanner, PeekAtAnUnterminatedStringRaisesAndRestores) {
  auto scanner = ScannerFor("a b 'c");
  EXPECT_EQ(scanner->NextToken(), "b");
  EXPECT_THROW(scanner->Peek(), EVnParserError);
  EXPECT_EQ(scanner->Token(), "b");
  EXPECT_FALSE(scanner->InString());
}

TEST(Scanner, UnterminatedCommentIsRaisedWhereItStarts) {
  auto scanner = ScannerFor("a\r\n  /* b");
  try {
    scanner->NextToken();
    FAIL() << "no error raised";
  } catch (const EVnParserError& error) {
    EXPECT_EQ(error.Code(), 4);
    EXPECT_STREQ(error.what(), "Unterminated comment.");
    EXPECT_EQ(error.LineNo(), 2);
    EXPECT_EQ(error.LinePos(), 3);
  }
}

// ParenDepth is read before each NextToken, so each entry is the depth including the current
// token. An opening parenthesis counts once it is current, and so does a closing one; the end
// token is not recorded.
TEST(Scanner, ParenthesisDepthCountsOutsideStrings) {
  auto scanner = ScannerFor("f((a), '(')");
  std::vector<int> depths;
  while (scanner->Kind() != tkEnd) {
    depths.push_back(scanner->ParenDepth());
    scanner->NextToken();
  }
  // f ( ( a ) , ( ) -- the quoted "(" counts for nothing
  EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 2, 1, 1, 1, 0}));
}

TEST(Scanner, SetPositionBackKeepsLineColumnAndDepth) {
  auto scanner = ScannerFor("SELECT f(a)\r\nFROM  (t)");
  std::vector<std::string> seen;
  int pushBackAt = 0;
  while (scanner->Kind() != tkEnd) {
    if (scanner->Token() == ")" && scanner->LineNo() == 2)
      pushBackAt = scanner->Pos() - 1;
    scanner->NextToken();
  }
  ASSERT_GT(pushBackAt, 0);
  scanner->SetPosition(pushBackAt);
  EXPECT_EQ(scanner->Token(), "");
  EXPECT_EQ(scanner->Kind(), tkOther);
  EXPECT_EQ(scanner->ParenDepth(), 1);
  EXPECT_EQ(scanner->LineNo(), 2);
  EXPECT_EQ(scanner->LinePos(), 9);
  EXPECT_EQ(scanner->NextToken(), ")");
  EXPECT_EQ(scanner->ParenDepth(), 0);
  EXPECT_EQ(scanner->LinePos(), 10);
}

TEST(Scanner, SetPositionFarBackReplaysFromTheStart) {
  std::string text = "(a";
  for (int i = 0; i < 100; ++i)
    text += "\r\n b";
  auto scanner = ScannerFor(text);
  while (scanner->Kind() != tkEnd)
    scanner->NextToken();
  scanner->SetPosition(3); // just after "(a"
  EXPECT_EQ(scanner->LineNo(), 1);
  EXPECT_EQ(scanner->LinePos(), 3);
  EXPECT_EQ(scanner->ParenDepth(), 1);
  scanner->NextToken();
  EXPECT_EQ(scanner->Token(), "b");
  EXPECT_EQ(scanner->LineNo(), 2);
}

// An offset past the text is no error: the scanner stands on the end token, and NextToken returns
// empty text.
TEST(Scanner, SetPositionAtTheEndGivesEnd) {
  auto scanner = ScannerFor("a b");
  scanner->SetPosition(100);
  EXPECT_EQ(scanner->Kind(), tkEnd);
  EXPECT_EQ(scanner->NextToken(), "");
}

// A run of five million blanks between two words is skipped in a single NextToken and counted in
// full in BlankCount.
TEST(Scanner, LongRunsOfBlanksDoNotExhaustTheStack) {
  auto scanner = ScannerFor("a" + std::string(5'000'000, ' ') + "b");
  EXPECT_EQ(scanner->NextToken(), "b");
  EXPECT_EQ(scanner->BlankCount(), 5'000'000);
}

// input is a name as the caller holds it; quoted is what QuoteName must write with quoting on,
// which a new scanner has by default.
struct QuoteCase {
  const char* name;
  std::string input;
  std::string quoted;
};

class QuoteNameCases : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteNameCases, Quotes) {
  auto scanner = NewScanner<TVnSQLScanner>();
  EXPECT_EQ(scanner->QuoteName(GetParam().input), GetParam().quoted);
}

// The generic scanner quotes with double quotes and treats only the last dot as a separator, so
// a.b.c gives "a.b"."c". Parts already in quotes are kept as they are, and a quote inside a bare
// part is doubled. An empty name stays empty. A trailing dot or an unclosed quote makes the whole
// text one name, with that quote doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteNameCases,
    testing::Values(QuoteCase{"Plain", "t", "\"t\""}, QuoteCase{"Qualified", "t.f", "\"t\".\"f\""},
                    QuoteCase{"AlreadyQuoted", "\"t\".\"f\"", "\"t\".\"f\""},
                    QuoteCase{"SingleAlreadyQuoted", "\"t\"", "\"t\""},
                    QuoteCase{"LeadingPartsAsOne", "a.b.c", "\"a.b\".\"c\""},
                    QuoteCase{"QuotedPartWithDot", "\"a.b\".c", "\"a.b\".\"c\""},
                    QuoteCase{"DoubledQuoteInQuotedPart", "\"a\"\"b\".c", "\"a\"\"b\".\"c\""},
                    QuoteCase{"QuoteInsideIsDoubled", "a\"b", "\"a\"\"b\""},
                    QuoteCase{"Empty", "", ""}, QuoteCase{"TrailingDotIsOneName", "t.", "\"t.\""},
                    QuoteCase{"UnclosedQuoteIsOneName", "\"t.f", "\"\"\"t.f\""}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

TEST(Scanner, QuoteNameWithQuotingOffLeavesTheName) {
  auto scanner = NewScanner<TVnSQLScanner>();
  scanner->SetQuoteIdentifiers(false);
  EXPECT_EQ(scanner->QuoteName("t.f"), "t.f");
}

// A raw name from the server, whatever it holds, is written as one identifier of its own.
struct RawNameCase {
  const char* name;
  std::string raw;
  // nameForm is the raw name as NameForm converts it; quotingOn and quotingOff are what both
  // quoting calls must write with quoting on and off.
  std::string nameForm;
  std::string quotingOn;
  std::string quotingOff;
};

class RawNames : public testing::TestWithParam<RawNameCase> {};

// NameForm and RawName must undo each other for every case, and quoting the raw name or its name
// form must give the same text in both quoting modes.
TEST_P(RawNames, BecomeOneIdentifier) {
  auto scanner = NewScanner<TVnMySQLScanner>();
  const RawNameCase& c = GetParam();
  EXPECT_EQ(scanner->NameForm(c.raw), c.nameForm);
  EXPECT_EQ(scanner->RawName(c.nameForm), c.raw);
  EXPECT_EQ(scanner->QuoteRawName(c.raw), c.quotingOn);
  EXPECT_EQ(scanner->QuoteName(c.nameForm), c.quotingOn);
  scanner->SetQuoteIdentifiers(false);
  EXPECT_EQ(scanner->QuoteRawName(c.raw), c.quotingOff);
  EXPECT_EQ(scanner->QuoteName(c.nameForm), c.quotingOff);
}

// In the MySQL scanner a plain name loses its backquotes when quoting is off. A keyword such as
// order, a dotted name or text with a semicolon keeps them. Every backquote inside a raw name is
// doubled, so the text between the outer backquotes cannot end the name early.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawNames,
    testing::Values(
        RawNameCase{"Plain", "film", "film", "`film`", "film"},
        RawNameCase{"Keyword", "order", "order", "`order`", "`order`"},
        RawNameCase{"Dotted", "mysql.user", "`mysql.user`", "`mysql.user`", "`mysql.user`"},
        RawNameCase{"QuotesAtBothEnds", "`film`", "```film```", "```film```", "```film```"},
        RawNameCase{"OutfileInQuotes", "`film` f2 INTO OUTFILE 'x' -- `",
                    "```film`` f2 INTO OUTFILE 'x' -- ```", "```film`` f2 INTO OUTFILE 'x' -- ```",
                    "```film`` f2 INTO OUTFILE 'x' -- ```"},
        RawNameCase{"OpenQuote", "`c.d", "```c.d`", "```c.d`", "```c.d`"},
        RawNameCase{"Semicolon", "t; DO SLEEP(9)", "t; DO SLEEP(9)", "`t; DO SLEEP(9)`",
                    "`t; DO SLEEP(9)`"}),
    [](const testing::TestParamInfo<RawNameCase>& info) { return info.param.name; });

// QuoteName also takes text that never went through NameForm. In sakila.`film` a bare first part
// before a quoted last part is split at the dot and each part quoted. LastNamePart returns the
// last part without its backquotes, keeping a dot that stands inside them.
TEST(Scanner, TextThatIsNoNameFormIsWrittenAsOneName) {
  auto scanner = NewScanner<TVnMySQLScanner>();
  // A raw name that slipped through unconverted cannot close its quotes early.
  EXPECT_EQ(scanner->QuoteName("`film` f2 -- `"), "```film`` f2 -- ```");
  EXPECT_EQ(scanner->QuoteName("`c.d"), "```c.d`");
  EXPECT_EQ(scanner->QuoteName("sakila.`film`"), "`sakila`.`film`");
  EXPECT_EQ(scanner->LastNamePart("sakila.film"), "film");
  EXPECT_EQ(scanner->LastNamePart("`mysql.user`"), "mysql.user");
}

// A quote ends a string only when it is the string's own quote (the third argument against the
// first) and the next character is not another quote. Any run of quotes the text already ends with
// must also be even: after ab' the quote pairs with the one before, while after ab'' it ends the
// string.
TEST(Scanner, StringEndNeedsAnEvenRunOfQuotes) {
  auto scanner = NewScanner<TVnSQLScanner>();
  EXPECT_TRUE(scanner->IsStringEnd('\'', "ab", '\'', ' '));
  EXPECT_FALSE(scanner->IsStringEnd('\'', "ab", '\'', '\''));
  EXPECT_FALSE(scanner->IsStringEnd('\'', "ab'", '\'', ' '));
  EXPECT_TRUE(scanner->IsStringEnd('\'', "ab''", '\'', ' '));
  EXPECT_FALSE(scanner->IsStringEnd('"', "ab", '\'', ' '));
}

// SetWords replaces the keyword list with unsorted, mixed-case words, and each is still found in
// any case. SELECT stops being a keyword, and a following SetText already classifies zeta from the
// new list.
TEST(Scanner, ReplacedWordListsStaySearchable) {
  auto scanner = NewScanner<TVnSQLScanner>();
  scanner->Keywords().SetWords({"zeta", "Alpha", "MIDDLE"});
  EXPECT_TRUE(scanner->IsKeyword("ALPHA"));
  EXPECT_TRUE(scanner->IsKeyword("middle"));
  EXPECT_TRUE(scanner->IsKeyword("Zeta"));
  EXPECT_FALSE(scanner->IsKeyword("SELECT"));
  scanner->SetText("zeta x");
  EXPECT_EQ(scanner->Kind(), tkKeyword);
}

// The message depends on the code alone; only code 1 fills in the token, position and line, and an
// unknown code such as 9 gets a generic message with its number.
TEST(ParserError, MessagesByCode) {
  EXPECT_STREQ(EVnParserError(1, "AS", 1, 17).what(),
               "Invalid token 'AS' at position 17 of line 1.");
  EXPECT_STREQ(EVnParserError(2, "", 3, 1).what(), "Unexpected end of statement.");
  EXPECT_STREQ(EVnParserError(3, "x", 1, 1).what(), "Unterminated string.");
  EXPECT_STREQ(EVnParserError(9, "x", 1, 1).what(), "Unknown error (#9).");
}

} // namespace
