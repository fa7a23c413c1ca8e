// Statements as people type them, read by the MySQL parser and written back: the written text
// must return the same rows on Sakila as the typed one, and read back into the same text.

#include "sandbox_server.h"

#include "core/errors.h"
#include "core/mysql_parser.h"
#include "dataaccess/database_error.h"
#include "dataaccess/sql_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vantor;

namespace {

// One statement to check. Name becomes the test's name, and the two flags choose how results are
// compared.
struct TMeaningCase {
  const char* Name;
  const char* Sql;
  // ORDER BY fixes the order of the rows: compared in order, otherwise as multisets.
  bool Ordered = false;
  // The statement returns no rows by what it says (LIMIT 0); every other one returns some.
  bool EmptyByDesign = false;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const TMeaningCase& c, std::ostream* os) {
  *os << c.Name;
}

// gtest builds each test name from Name, so names must be unique and made only of letters, digits
// and underscores.
const TMeaningCase kCases[] = {
    // Faults that changed what a statement returns.
    {"FunctionWordsAreColumnsWithoutBrackets",
     "SELECT title, length FROM film WHERE (length > 120)"},
    {"PasswordColumn", "SELECT first_name, password FROM staff"},
    {"UnqualifiedGroupByKept", "SELECT rating, COUNT(*) AS n FROM film f GROUP BY rating"},
    {"TypedGroupByNotNarrowed",
     "SELECT a.first_name, a.last_name, COUNT(*) AS films FROM actor a INNER JOIN film_actor fa "
     "ON (a.actor_id = fa.actor_id) GROUP BY a.actor_id"},
    {"GroupByWithoutAggregate", "SELECT rating FROM film GROUP BY rating"},
    {"GroupByOfAColumnNotSelected", "SELECT COUNT(*) AS n FROM film GROUP BY rating"},
    {"NestedAggregate",
     "SELECT rating, ROUND(AVG(length), 2) AS avg_length FROM film GROUP BY rating"},
    {"AggregatesInArithmetic",
     "SELECT rating, MAX(length) - MIN(length) AS spread FROM film GROUP BY rating"},
    {"UnlistedAggregate",
     "SELECT rating, LENGTH(GROUP_CONCAT(title)) AS chars FROM film GROUP BY rating"},
    {"HavingWithoutGroupBy", "SELECT title, length FROM film HAVING (length > 180)"},
    {"LimitZero", "SELECT title FROM film LIMIT 0", false, true},
    {"UnqualifiedColumnAmongTables",
     "SELECT title, name FROM film INNER JOIN language ON (film.language_id = "
     "language.language_id)"},
    {"OnConditionsJoinedByAnd",
     "SELECT r.rental_id, c.first_name FROM rental r INNER JOIN customer c ON (r.customer_id = "
     "c.customer_id) "
     "LEFT JOIN payment p ON (p.rental_id = r.rental_id) AND (p.staff_id = c.store_id)"},
    {"SelectOptionBeforeAColumn",
     "SELECT SQL_CALC_FOUND_ROWS title FROM film ORDER BY title LIMIT 10", true},
    {"StringEscapesKeepTheirValue",
     "SELECT film_id, CONCAT(title, '\\n', '\\r', '\\t|') AS t FROM film WHERE (film_id < 5)"},
    {"FullIsATableAlias", "SELECT FULL.title FROM film FULL JOIN language ON (FULL.language_id = "
                          "language.language_id)"},
    {"WordsThatAreNoNames", "SELECT TRUE AS t, CURRENT_USER AS u, CURRENT_DATE AS d FROM DUAL"},
    {"UnknownFunctionWithoutArguments", "SELECT SCHEMA() AS s"},
    {"HexAndBitLiterals", "SELECT x'41' AS a, b'1' + 0 AS b, X'4142' AS c"},
    {"CallArgumentsOfTwoTables",
     "SELECT r.rental_id, DATEDIFF(r.return_date, p.payment_date) AS days FROM rental r INNER "
     "JOIN payment p ON (p.rental_id = r.rental_id) WHERE (r.rental_id < 50)"},

    // The forms people type every day.
    {"ConditionsWithoutBrackets", "SELECT title FROM film WHERE rating = 'PG' AND length > 150"},
    {"AndBindsCloserThanOr",
     "SELECT film_id FROM film WHERE film_id < 10 OR rating = 'G' AND length > 180"},
    {"NotBindsCloserThanAnd", "SELECT film_id FROM film WHERE NOT rating = 'R' AND film_id < 30"},
    {"BracketedGroupsAmongBareConditions",
     "SELECT film_id FROM film WHERE (rating = 'G' OR rating = 'PG') AND length > 170 OR "
     "NOT (film_id > 3)"},
    {"NotEqualAndJoinWithoutInner",
     "SELECT f.title FROM film AS f JOIN language AS l ON f.language_id = l.language_id "
     "WHERE f.film_id != 3 AND f.film_id < 8;"},
    {"OnWithTwoBareLinks",
     "SELECT fa.actor_id FROM film_actor fa INNER JOIN film_actor fb ON fa.film_id = fb.film_id "
     "AND fa.actor_id = fb.actor_id WHERE fa.film_id < 3"},
    {"LeftAndRightWithoutOuter",
     "SELECT c.first_name, a.address FROM customer c LEFT JOIN address a ON c.address_id = "
     "a.address_id RIGHT JOIN store s ON s.address_id = a.address_id"},
    {"CrossJoin", "SELECT s.store_id, st.staff_id FROM store s CROSS JOIN staff st"},
    {"DatabaseQualifiedTables",
     "SELECT f.title FROM sakila.film f INNER JOIN sakila.language l ON (f.language_id = "
     "l.language_id) WHERE f.film_id < 4"},
    {"Using", "SELECT film_id, title, c.name FROM film LEFT JOIN film_category USING (film_id) "
              "LEFT JOIN category c USING (category_id) WHERE film_id < 6"},
    {"UsingMakesStarOneColumn",
     "SELECT * FROM film_actor INNER JOIN film_category USING (film_id) WHERE film_id < 3"},
    {"Comments",
     "SELECT -- the title\r\n title, # and the length\n length /* in minutes */ FROM film "
     "WHERE film_id < /* a few */ 4"},
    {"NumberForms",
     "SELECT film_id, length * 1e1 AS ten, .5 AS half, 0x1F AS n, -rental_rate AS neg, - film_id "
     "AS m FROM film WHERE film_id < 4"},
    {"FunctionNameAsAlias",
     "SELECT MONTH(rental_date) AS month, COUNT(*) AS n FROM rental GROUP BY MONTH(rental_date) "
     "ORDER BY COUNT(*) DESC, month",
     true},
    {"OrderByExpression",
     "SELECT title, length FROM film ORDER BY length * rental_rate DESC, title LIMIT 12", true},

    // Everyday shapes in the designer's own form.
    {"HavingOfTheWholeResult", "SELECT COUNT(*) AS n FROM film HAVING COUNT(*) > 10"},
    {"InBetweenLikeIsNull",
     "SELECT film_id FROM film WHERE (rating IN ('G', 'PG')) AND (length BETWEEN 80 AND 90) AND "
     "(title LIKE 'A%') AND (original_language_id IS NULL)"},
    {"NotInNotBetweenNotLike",
     "SELECT film_id FROM film WHERE film_id NOT IN (1, 2, 3) AND length NOT BETWEEN 50 AND 180 "
     "AND title NOT LIKE '%E%'"},
    {"NestedGroupsAndNegation",
     "SELECT film_id FROM film WHERE ((film_id < 20) OR (film_id > 990)) AND NOT ((rating = 'G') "
     "OR (rating = 'PG'))"},
    {"DistinctOptionsAndOffset",
     "SELECT DISTINCT SQL_SMALL_RESULT rating FROM film ORDER BY rating LIMIT 1, 3", true},
    {"LimitOffsetWord", "SELECT title FROM film ORDER BY title DESC LIMIT 5 OFFSET 10", true},
    {"AggregatesWithHaving",
     "SELECT c.customer_id, SUM(p.amount) AS total FROM customer c INNER JOIN payment p ON "
     "(c.customer_id = p.customer_id) GROUP BY c.customer_id HAVING (SUM(p.amount) > 180) "
     "ORDER BY total DESC",
     true},
    {"ThreeTableChain",
     "SELECT a.last_name, f.title FROM actor a INNER JOIN film_actor fa ON (a.actor_id = "
     "fa.actor_id) INNER JOIN film f ON (fa.film_id = f.film_id) WHERE (a.actor_id = 1)"},

    // The long tail: what the model holds as expression text.
    {"PredicatesAsValues",
     "SELECT film_id, length > 100, rating = 'PG' AND length < 90, title LIKE 'A%' IS TRUE "
     "FROM film WHERE film_id < 20"},
    {"TypedAndIntroducedLiterals",
     "SELECT DATE '2005-05-25' + INTERVAL 1 DAY, TIME'10:00', _latin1'x', N'y', 'a' 'b', "
     "0.5e1, 1.e-2 FROM DUAL"},
    {"KeywordSyntaxInCalls",
     "SELECT rental_id, CAST(amount AS DECIMAL(10, 1)), CONVERT(amount, CHAR), "
     "EXTRACT(MONTH FROM payment_date), TIMESTAMPDIFF(DAY, payment_date, last_update), "
     "DATE_ADD(payment_date, INTERVAL 1 WEEK), TRIM(LEADING '0' FROM CONCAT('00', amount)) "
     "FROM payment WHERE payment_id < 30"},
    {"GroupConcatWithOrderAndSeparator",
     "SELECT rating, GROUP_CONCAT(film_id ORDER BY film_id DESC SEPARATOR ';') FROM film "
     "WHERE film_id < 40 GROUP BY rating"},
    {"KeywordNamedCalls",
     "SELECT DATE(rental_date), TIME(rental_date), YEAR(rental_date), INSERT(CAST(rental_id AS "
     "CHAR), 1, 1, 'x') FROM rental WHERE rental_id < 10"},
    {"MoreOperators",
     "SELECT film_id, film_id DIV 3, film_id MOD 3, film_id % 4, film_id & 6, film_id | 8, "
     "film_id ^ 1, film_id << 2, ~film_id, original_language_id <=> NULL FROM film "
     "WHERE film_id < 12"},
    {"ConditionsBeyondTheOperatorList",
     "SELECT film_id FROM film WHERE title REGEXP '^A[CG]' OR title LIKE 'Z|_%' ESCAPE '|' "
     "OR (film_id, rating) = (7, 'PG') OR BINARY title = 'ACE GOLDFINGER'"},
    {"BracketedJoinsAndIndexHints",
     "SELECT f.title, l.name FROM (film f FORCE INDEX (PRIMARY) JOIN language l ON "
     "f.language_id = l.language_id) LEFT JOIN (film_text ft) ON ft.film_id = f.film_id "
     "WHERE f.film_id < 6"},
    {"StarBesideAnItem", "SELECT *, title FROM film WHERE film_id < 4"},
    {"ExpressionsInGroupByAndOrderBy",
     "SELECT length DIV 60 AS hours, COUNT(*) FROM film GROUP BY length DIV 60 ORDER BY "
     "COUNT(*) DESC, hours",
     true},
    {"GroupByWithRollup", "SELECT rating, COUNT(*) FROM film GROUP BY rating WITH ROLLUP"},
    {"LimitWithoutFrom", "SELECT 1 + 1, 'x' LIMIT 1"},
};

// Runs sql on the connection and walks it from First to Eof. Each row is turned into one string:
// every value is followed by a '\x1f' separator so the boundaries between values stay distinct,
// and NULL is written as "<null>". Rows from two statements can then be compared as plain strings.
std::vector<std::string> Rows(TSQLConnection& connection, const std::string& sql) {
  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SetSQL(QString::fromStdString(sql));
  query.Open();
  std::vector<std::string> rows;
  for (query.First(); !query.Eof(); query.Next()) {
    std::string row;
    for (int i = 0; i < query.Fields().Count(); ++i) {
      const QVariant value = query.FieldValue(i);
      row += value.isNull() ? std::string("<null>") : value.toString().toStdString();
      row += '\x1f';
    }
    rows.push_back(row);
  }
  query.Close();
  return rows;
}

// The text as an editor or a terminal keeps it: every line break as CR LF. A line break the
// formatter put inside a string literal would change the value here.
std::string AsEdited(const std::string& text);

// As `vantor-sql format` reads and writes it.
std::string Format(const std::string& sql) {
  // The parser reads the text in its CR LF form, and GetScript writes it back as the formatter
  // lays it out.
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL(AsEdited(sql));
  return root->GetScript();
}

// Adds CR before each LF that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc". Text already in CR LF
// form comes back unchanged, so applying it twice gives the same result.
std::string AsEdited(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Testing i == 0 first keeps text[i - 1] from reading before the start.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      out += '\r';
    out += text[i];
  }
  return out;
}

// SandboxTest supplies Connection, and the parameter supplies one case from kCases.
class MeaningKept : public SandboxTest, public testing::WithParamInterface<TMeaningCase> {};

// The test formats the statement, runs both texts on the server, checks the typed one's emptiness
// against the case, and compares the rows. Formatting the result again must then give the same
// text.
TEST_P(MeaningKept, FormattedTextReturnsTheSameRows) {
  const TMeaningCase& c = GetParam();
  std::string formatted;
  // Each step fails with its own message; FAIL returns from the test, so later steps never run on
  // an empty formatted text.
  try {
    formatted = Format(c.Sql);
  } catch (const EVnError& e) {
    FAIL() << "does not parse: " << e.what();
  }
  std::vector<std::string> typed;
  std::vector<std::string> written;
  try {
    typed = Rows(Connection, c.Sql);
  } catch (const EDatabaseError& e) {
    FAIL() << "the server refuses the typed statement: " << e.what();
  }
  try {
    // The formatted text is run as an editor would keep it, so a line break the formatter put
    // inside a string literal changes the value and shows up as different rows.
    written = Rows(Connection, AsEdited(formatted));
  } catch (const EDatabaseError& e) {
    FAIL() << "the server refuses the formatted text: " << e.what() << "\n" << formatted;
  }
  // A typed statement with no rows would make the comparison pass for any formatted text, so only
  // LimitZero may be empty.
  if (c.EmptyByDesign)
    EXPECT_TRUE(typed.empty());
  else
    EXPECT_FALSE(typed.empty()) << "the case shows nothing when the typed statement has no rows";
  // Without a fixed order, both sides are sorted so they compare as multisets.
  if (!c.Ordered) {
    std::sort(typed.begin(), typed.end());
    std::sort(written.begin(), written.end());
  }
  EXPECT_EQ(typed, written) << formatted;
  // Reading the formatted text back must reproduce it exactly.
  EXPECT_EQ(Format(formatted), formatted);
}

// Tests are named after each case, e.g.
// Sakila/MeaningKept.FormattedTextReturnsTheSameRows/LimitZero.
INSTANTIATE_TEST_SUITE_P(Sakila, MeaningKept, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TMeaningCase>& info) {
                           return std::string(info.param.Name);
                         });

} // namespace
