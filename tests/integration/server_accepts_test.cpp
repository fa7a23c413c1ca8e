/*
 * Checks against a live MySQL sandbox that the server accepts statements rendered from query
 * models, sending each one under EXPLAIN through ServerRejection. One test first shows that the
 * check can fail, by rendering an unknown column and reading the server's message. HandBuiltModels
 * renders each fixed model of kModelCases under all 32 render settings that AllSettings yields,
 * skipping unquoted settings for cases marked QuotedOnly. RandomModels runs once per setting and
 * renders 20 generated Sakila models in each run, each from its own seed, so a failure names both
 * the setting and the seed that rebuilds the model.
 */
#include "sakila_model_generator.h"
#include "sandbox_server.h"

#include "core/criterion.h"
#include "core/mysql_parser.h"
#include "core/table_def.h"
#include "dataaccess/database_error.h"
#include "dataaccess/sql_query.h"
#include "model_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantor;

namespace {

// How a statement is written: identifier quoting and the letter case of keywords and of
// function names.
struct TRenderSettings {
  // Position in AllSettings; RandomModels uses it to give each setting its own block of seeds.
  int Index;
  bool Quote;
  TVnFormatMode Keywords;
  TVnFormatMode Functions;

  // Indexes modes with the enum values, which AllSettings takes from 0 to 3; for example Quote
  // true, Keywords 1 and Functions 3 give QuotedKeywordsUpperFunctionsFirstUpper.
  std::string Name() const {
    static const char* const modes[] = {"AsIs", "Upper", "Lower", "FirstUpper"};
    return std::string(Quote ? "Quoted" : "Bare") + "Keywords" + modes[Keywords] + "Functions" +
           modes[Functions];
  }
  // The tests call this before filling the root, so GetScript later renders with these settings.
  void ApplyTo(TVnMySelectParser& root) const {
    root.Scanner().SetQuoteIdentifiers(Quote);
    root.ScriptFormat().SetKeywordsFormat(Keywords);
    root.ScriptFormat().SetFunctionsFormat(Functions);
  }
};

// Lets gtest print a parameter by its name rather than by its raw bytes.
void PrintTo(const TRenderSettings& settings, std::ostream* os) {
  *os << settings.Name();
}

// Quote is the outer loop and functions the inner one, so Index is quote*16 + keywords*4 +
// functions: quoted with keywords 2 and functions 1 gets Index 25, and the vector holds 2*4*4 = 32
// settings.
std::vector<TRenderSettings> AllSettings() {
  std::vector<TRenderSettings> settings;
  for (bool quote : {false, true})
    for (int keywords = 0; keywords < 4; ++keywords)
      for (int functions = 0; functions < 4; ++functions)
        settings.push_back({static_cast<int>(settings.size()), quote,
                            static_cast<TVnFormatMode>(keywords),
                            static_cast<TVnFormatMode>(functions)});
  return settings;
}

// Names each RandomModels run after its setting, for example BareKeywordsAsIsFunctionsAsIs for
// Index 0.
std::string SettingsName(const testing::TestParamInfo<TRenderSettings>& info) {
  return info.param.Name();
}

// Runs the statement under EXPLAIN, which makes the server parse it and resolve every name
// without reading rows (random joins over rental and payment would be slow to run), and
// returns the server's message, or '' when it took the statement.
std::string ServerRejection(TSQLConnection& connection, const std::string& sql) {
  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SetSQL(QString::fromStdString("EXPLAIN " + sql));
  try {
    // Only EDatabaseError is turned into a message; any other exception escapes, and gtest then
    // reports the test as failed.
    query.Open();
    query.Close();
  } catch (const EDatabaseError& error) {
    return error.what();
  }
  return std::string();
}

using ServerCheck = SandboxTest;

// The check itself must see a rejection and pass on the server's words.
TEST_F(ServerCheck, RejectedStatementReportsTheServersMessage) {
  // A single item names a column that film lacks, so the server must reject the statement. The
  // message has to name the column qualified by its table and also carry the error number, which
  // shows that a passing check elsewhere is not an empty one.
  auto root = NewParser<TVnMySelectParser>();
  TVnTableDef* film = root->TableDefs().Add();
  film->SetName("film");
  TVnFieldDef* item = film->Fields().Add();
  item->SetName("no_such_column");
  item->SetKind(fkField);
  const std::string rejection = ServerRejection(Connection, root->GetScript());
  EXPECT_NE(rejection.find("Unknown column 'film.no_such_column'"), std::string::npos) << rejection;
  EXPECT_NE(rejection.find("1054"), std::string::npos) << rejection;
}

// ---------------------------------------------------------------------------------------------
// The statements of the core's rendering tests, on Sakila's tables instead of made-up ones.

struct TModelCase {
  const char* Name;
  // A plain function pointer, so each case is a capture-less lambda that fills the root after the
  // render settings are applied.
  void (*Build)(TVnMySelectParser& root);
  // The model names things that the server takes only in back quotes.
  bool QuotedOnly = false;
};

// Each case is rendered under all 32 settings, or 16 when QuotedOnly is set, so every statement
// must survive each quoting and letter-case combination.
const TModelCase kModelCases[] = {
    {"PaymentsPerCustomer", // the orders and customers example
     [](TVnMySelectParser& root) {
       TVnTableDef* p = AddTable(root, "payment", "p");
       TVnTableDef* c = AddTable(root, "customer", "c");
       AddItem(p, "payment_id");
       AddItem(c, "last_name");
       TVnFieldDef* count = AddItem(p, "COUNT", fkFunction);
       AddArg(count->Args(), "payment_id", fkField);
       count->SetAlias("cnt");
       AddJoin(p, "customer_id", "c", "customer_id", jkLeftOuter);
       // The operand 5 is an fkInteger literal, compared with p.amount through the alias p.
       AddCondition(root.WhereItems(), "p.amount", ">", {{"5", fkInteger}});
       root.OrderByItems().AddItem("c.last_name", true);
     }},
    {"TableWithoutItems", [](TVnMySelectParser& root) { AddTable(root, "film"); }},
    {"DistinctStar",
     [](TVnMySelectParser& root) {
       AddTable(root, "film");
       root.SetDistinct(true);
     }},
    {"ItemsOfEveryKind",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film", "f");
       AddItem(f, "NOW", fkFunction);
       // The string items hold an apostrophe, a quoted text and a trailing backslash, which the
       // server parses only when they are escaped; the last item, an fkField with no name, stands
       // for all of film's columns.
       AddItem(f, "it's", fkString);
       AddItem(f, "'abc'", fkString);
       AddItem(f, "C:\\temp\\", fkString);
       AddItem(f, "42", fkInteger);
       AddItem(f, "2.5", fkFloat);
       // The expression text refers to film through its alias f.
       AddItem(f, "f.length + f.rental_duration", fkExpression);
       AddItem(f, "film_id", fkNone);
       AddItem(f, "", fkField);
     }},
    {"CountStarWithItsAutomaticAlias",
     [](TVnMySelectParser& root) {
       TVnFieldDef* count = AddItem(AddTable(root, "film"), "COUNT", fkFunction);
       AddArg(count->Args(), "*", fkNone);
       // ORDER BY names FIELD_1, so the statement is accepted only if the rendered COUNT(*) item
       // carries that output name.
       root.OrderByItems().AddItem("FIELD_1", false);
     }},
    {"ConditionOperands",
     [](TVnMySelectParser& root) {
       AddTable(root, "film");
       TVnCriterions& where = root.WhereItems();
       // BETWEEN gets two operands, IN one, NOT IN three, IS NULL none and NOT BETWEEN three.
       AddCondition(where, "length", "BETWEEN", {{"1", fkInteger}, {"5", fkInteger}});
       AddCondition(where, "title", "IN", {{"a", fkString}});
       AddCondition(where, "film_id", "NOT IN",
                    {{"1", fkInteger}, {"2", fkInteger}, {"3", fkInteger}});
       AddCondition(where, "original_language_id", "IS NULL", {});
       AddCondition(where, "length", "NOT BETWEEN",
                    {{"1", fkInteger}, {"2", fkInteger}, {"3", fkInteger}});
       // The LIKE pattern holds an apostrophe and an escaped percent sign, so the quoting and the
       // backslash escaping must both hold.
       AddCondition(where, "title", "NOT LIKE", {{"%it's\\%", fkString}});
       where.SetGroupKind(gkAny);
     }},
    {"GroupsNestAndNegate",
     [](TVnMySelectParser& root) {
       AddTable(root, "film");
       TVnCriterions& where = root.WhereItems();
       // A group is an entry of where whose SubItems hold its own conditions and its own group
       // kind.
       TVnCriterion* group = where.Add();
       AddCondition(group->SubItems(), "film_id", "=", {{"1", fkInteger}});
       AddCondition(group->SubItems(), "language_id", "=", {{"2", fkInteger}});
       group->SubItems().SetGroupKind(gkNotAll);
       TVnCriterion* none = where.Add();
       AddCondition(none->SubItems(), "length", "<", {{"3", fkInteger}});
       none->SubItems().SetGroupKind(gkNone);
       where.SetGroupKind(gkAny);
     }},
    {"GroupByAndHavingOnlyWhenAggregatesMeetPlainItems",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film");
       AddItem(f, "rating");
       AddArg(AddItem(f, "SUM", fkFunction)->Args(), "length", fkNone);
       // film has no column named stale, so the server accepts the statement only if this entry is
       // not rendered as given.
       root.GroupByItems().Add("stale");
       AddCondition(root.HavingItems(), "rating", "=", {{"PG", fkString}});
     }},
    {"JoinTargetIsNotListedOnItsOwn",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film");
       AddTable(root, "film_actor");
       // category has no join and so stands as an entry of its own next to the film and film_actor
       // join.
       AddTable(root, "category");
       AddJoin(f, "film_id", "film_actor", "film_id");
     }},
    {"JoinChainsFollowTheJoinThatReachesThem",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film", "f");
       TVnTableDef* i = AddTable(root, "inventory", "i");
       AddTable(root, "rental", "r");
       AddTable(root, "language", "l");
       // The joins are declared in a different order from the chain film, inventory, rental, and
       // the right outer join starts at inventory rather than at the first table.
       AddJoin(i, "inventory_id", "r", "inventory_id", jkRightOuter);
       AddJoin(f, "film_id", "i", "film_id");
       AddJoin(f, "language_id", "l", "language_id", jkLeftOuter);
     }},
    {"JoinsBothWaysNameEachTableOnce",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film", "f");
       TVnTableDef* ft = AddTable(root, "film_text", "ft");
       AddJoin(f, "film_id", "ft", "film_id");
       // The second join points back at the first table, so film and film_text are linked in both
       // directions.
       AddJoin(ft, "title", "f", "title");
     }},
    {"CycleOfThreeNamesEachTableOnce",
     [](TVnMySelectParser& root) {
       TVnTableDef* c = AddTable(root, "customer", "c");
       TVnTableDef* s = AddTable(root, "store", "s");
       TVnTableDef* a = AddTable(root, "address", "a");
       AddJoin(c, "store_id", "s", "store_id");
       AddJoin(s, "address_id", "a", "address_id");
       // The third join closes the loop back to customer.
       AddJoin(a, "address_id", "c", "address_id");
     }},
    {"TwoLinksToOneTableShareItsOnCondition",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film");
       AddTable(root, "language");
       AddJoin(f, "language_id", "language", "language_id");
       // Both joins from film reach language; the second goes through original_language_id.
       AddJoin(f, "original_language_id", "language", "language_id", jkLeftOuter);
     }},
    {"IncompleteJoinsRenderNothing",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film");
       AddTable(root, "language");
       // The first join has a blank right field, the second an empty left field, and the third a
       // right table that is not in the model; the statement is accepted only if none of them
       // reaches the FROM clause.
       AddJoin(f, "language_id", "language", "  ");
       AddJoin(f, "", "language", "language_id");
       AddJoin(f, "language_id", "nowhere", "language_id");
     }},
    {"ItemsOfATableWithoutNameStayUnqualified",
     [](TVnMySelectParser& root) {
       AddItem(AddTable(root, ""), "title");
       AddItem(AddTable(root, "film", "x"), "description");
     }},
    {"OptionsFilterAndLimit", // the dialect's example
     [](TVnMySelectParser& root) {
       AddItem(AddTable(root, "film", "t"), "title");
       // The select options are bit flags combined with |.
       root.MySQLOptions().SetSelectOptions(mysoStraightJoin | mysoHighPriority);
       root.MySQLOptions().SetFilter(myfoDistinct);
       root.MySQLOptions().SetLimitOffset(20);
       root.MySQLOptions().SetLimitRows(10);
     }},
    {"EveryOptionWithDistinctRowAfterHaving",
     [](TVnMySelectParser& root) {
       TVnTableDef* f = AddTable(root, "film", "f");
       AddItem(f, "rating");
       AddArg(AddItem(f, "COUNT", fkFunction)->Args(), "*", fkNone);
       // HAVING names FIELD_1, the automatic output name that the COUNT(*) item must carry; all
       // five select options are set together.
       AddCondition(root.HavingItems(), "FIELD_1", ">", {{"1", fkInteger}});
       root.MySQLOptions().SetSelectOptions(mysoStraightJoin | mysoSQLSmallResult |
                                            mysoSQLBigResult | mysoSQLBufferResult |
                                            mysoHighPriority);
       root.MySQLOptions().SetFilter(myfoDistinctRow);
       root.MySQLOptions().SetLimitRows(5);
     }},
    {"AllFilterAndLimitAfterWhere",
     [](TVnMySelectParser& root) {
       AddItem(AddTable(root, "film"), "title");
       AddCondition(root.WhereItems(), "film.title", "LIKE", {{"A%", fkString}});
       root.MySQLOptions().SetFilter(myfoAll);
       root.MySQLOptions().SetLimitRows(3);
     }},
    {"HostExampleReadBack", // the statement of the embedding example, parsed and rendered
     [](TVnMySelectParser& root) { root.SetSQL("SELECT f.title FROM film f"); }},
    {"NamesThatAreKeywordsOrHoldBlanks",
     [](TVnMySelectParser& root) {
       // The alias order and the column name with a blank can be written only in back quotes,
       // which is why QuotedOnly is set to true below.
       TVnTableDef* c = AddTable(root, "customer_list", "order");
       AddItem(c, "zip code")->SetAlias("select");
       AddItem(c, "name")->SetAlias("from");
       // The ORDER BY entry refers to the column through the keyword alias.
       root.OrderByItems().AddItem("order.zip code", true);
     },
     true},
};

void PrintTo(const TModelCase& modelCase, std::ostream* os) {
  *os << modelCase.Name;
}

class HandBuiltModels : public SandboxTest, public testing::WithParamInterface<TModelCase> {};

TEST_P(HandBuiltModels, ServerAcceptsTheRenderedStatement) {
  // EXPECT is used rather than ASSERT, so one rejected setting does not hide the others; the
  // message names the setting and shows the statement.
  for (const TRenderSettings& settings : AllSettings()) {
    if (GetParam().QuotedOnly && !settings.Quote)
      continue;
    // A fresh root is made for each setting, because the settings are applied before the model is
    // filled.
    auto root = NewParser<TVnMySelectParser>();
    settings.ApplyTo(*root);
    GetParam().Build(*root);
    const std::string sql = root->GetScript();
    EXPECT_EQ(ServerRejection(Connection, sql), "") << settings.Name() << " rendered as\n" << sql;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HandBuiltModels, testing::ValuesIn(kModelCases),
                         [](const testing::TestParamInfo<TModelCase>& info) {
                           // The test name is the case's Name.
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------------------------
// Random models

constexpr int kModelsPerSetting = 20;
// With 20 models per setting and indices 0 to 31, the seeds run from 1 to 640 without overlap.
constexpr std::uint32_t kFirstSeed = 1;

class RandomModels : public SandboxTest, public testing::WithParamInterface<TRenderSettings> {};

TEST_P(RandomModels, ServerAcceptsTheRenderedStatement) {
  const TRenderSettings& settings = GetParam();
  for (int i = 0; i < kModelsPerSetting; ++i) {
    // For example, Index 5 and i 3 give 1 + 5*20 + 3 = 104; the failure message prints the seed so
    // the model can be rebuilt.
    const std::uint32_t seed = kFirstSeed + settings.Index * kModelsPerSetting + i;
    auto root = NewParser<TVnMySelectParser>();
    settings.ApplyTo(*root);
    sakila::TModelOptions options;
    // Names that need back quotes are generated only when quoting is on, since the server would
    // reject them bare.
    options.NamesNeedingQuotes = settings.Quote;
    // A new generator is made for each model, so its draws depend only on the seed.
    sakila::TSakilaModelGenerator(seed, options).Fill(*root);
    const std::string sql = root->GetScript();
    const std::string rejection = ServerRejection(Connection, sql);
    EXPECT_EQ(rejection, "") << "model of seed " << seed << " rendered as\n" << sql;
  }
}

// One run per setting, named by SettingsName.
INSTANTIATE_TEST_SUITE_P(Settings, RandomModels, testing::ValuesIn(AllSettings()), SettingsName);

} // namespace
