// The model writer on a bare model root: every write the views make, without a window.

#include "core/mysql_parser.h"
#include "designer/vn_model_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

namespace {

// Each test gets a fresh root parser and a writer that edits it; the writer's second argument is a
// factory for further MySQL select parsers.
class ModelWriterTest : public ::testing::Test {
protected:
  // The statement in one line, to compare it readably.
  std::string Sql() {
    // Collapses each run of spaces, CR and LF into one space and trims both ends, so a script of
    // SELECT, a newline, two spaces, `f`.`a`, CR LF and FROM t compares as "SELECT `f`.`a` FROM
    // t"; tabs are kept.
    std::string text = root->GetScript();
    std::string line;
    bool blank = false;
    for (char c : text) {
      const bool space = c == ' ' || c == '\r' || c == '\n';
      // Only the first blank of a run writes a space, and only after some text, so leading blanks
      // vanish; a trailing run still adds one, which the loop below removes.
      if (space && !blank && !line.empty())
        line += ' ';
      if (!space)
        line += c;
      blank = space;
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    return line;
  }

  // Declared before writer so it is built first: the writer is given a reference to *root, and
  // members initialize in declaration order.
  std::unique_ptr<TVnMySelectParser> root = NewParser<TVnMySelectParser>();
  TVnModelWriter writer{
      *root, [] { return std::unique_ptr<TVnSelectParser>(NewParser<TVnMySelectParser>()); }};
};

// An alias equal to the table name is not written, the select list keeps the order of checking,
// and with nothing checked it falls back to *.
TEST_F(ModelWriterTest, TablesAndChecksWriteFromAndTheSelectList) {
  writer.AddTable("film", "f");
  writer.AddTable("language", "language");
  writer.SetFieldChecked("f", "title", true);
  writer.SetFieldChecked("language", "name", true);
  writer.SetFieldChecked("f", "title", true); // a second check adds nothing
  EXPECT_EQ(Sql(), "SELECT `f`.`title`, `language`.`name` FROM `film` `f`, `language`");

  writer.SetFieldChecked("f", "title", false);
  writer.RemoveTable("language");
  EXPECT_EQ(Sql(), "SELECT * FROM `film` `f`");
}

TEST_F(ModelWriterTest, RenamingATableKeepsItsItems) {
  writer.AddTable("film", "film");
  writer.SetFieldChecked("film", "title", true);
  // RenameTable takes the table name, the current alias and the new one; the checked field follows
  // each rename.
  writer.RenameTable("film", "film", "f");
  EXPECT_EQ(Sql(), "SELECT `f`.`title` FROM `film` `f`");
  writer.RenameTable("film", "f", "g");
  EXPECT_EQ(Sql(), "SELECT `g`.`title` FROM `film` `g`");
}

TEST_F(ModelWriterTest, RenamingATableReachesEveryClause) {
  // Only references to t change, in the select list, WHERE and ORDER BY; the string literal 't.a'
  // and the table ut stay as typed.
  writer.LoadSQL("SELECT t.a, 't.a' AS s FROM t, ut WHERE (t.a = 1) ORDER BY t.a DESC, ut.b");
  writer.RenameTable("t", "t", "at");
  EXPECT_EQ(Sql(), "SELECT `at`.`a`, 't.a' AS `s` FROM `t` `at`, `ut` WHERE (`at`.`a` = 1) ORDER "
                   "BY `at`.`a` DESC, `ut`.`b`");
}

TEST_F(ModelWriterTest, LinkJoinsAreWrittenOnceAndRemoved) {
  writer.AddTable("film", "f");
  writer.AddTable("language", "l");
  writer.SetFieldChecked("f", "title", true);
  // Left alias, its table, its field, then the right alias and field, as in the ON clause checked
  // below.
  const TVnJoinEntry entry{"f", "film", "language_id", "l", "language_id"};
  EXPECT_FALSE(writer.HasJoin(entry));
  writer.AddJoin(entry);
  // The repeated entry is ignored, so the first table holds one join.
  writer.AddJoin(entry);
  EXPECT_TRUE(writer.HasJoin(entry));
  EXPECT_EQ(root->TableDefs().Items(0)->Joins().Count(), 1);
  EXPECT_NE(Sql().find("INNER JOIN `language` `l` ON (`f`.`language_id` = `l`.`language_id`)"),
            std::string::npos)
      << Sql();
  writer.RemoveJoin(entry);
  EXPECT_FALSE(writer.HasJoin(entry));
  EXPECT_EQ(Sql(), "SELECT `f`.`title` FROM `film` `f`, `language` `l`");
}

TEST_F(ModelWriterTest, GridRowsWriteFieldsAggregatesAndOutputNames) {
  writer.AddTable("film", "f");
  // The arguments are field, table, aggregate (empty for none) and output name; the return is the
  // name kept. Once an aggregate sits beside a plain field, that field is grouped.
  writer.SelectRowChanged("f.title", "film", "", "name");
  EXPECT_EQ(writer.SelectRowChanged("f.film_id", "film", "COUNT", "films"), "films");
  EXPECT_EQ(Sql(), "SELECT `f`.`title` AS `name`, COUNT(`f`.`film_id`) AS `films` FROM `film` "
                   "`f` GROUP BY `f`.`title`");

  // With both items aggregated no plain field remains, so GROUP BY goes away.
  writer.SelectRowChanged("f.title", "film", "MAX", "name");
  // Output names stay unique: the model settles on another one.
  EXPECT_EQ(writer.RenameOutput("films", "name"), "name1");
  EXPECT_EQ(Sql(),
            "SELECT MAX(`f`.`title`) AS `name`, COUNT(`f`.`film_id`) AS `name1` FROM `film` `f`");

  writer.MoveSelectItem(1, 0);
  EXPECT_EQ(Sql(),
            "SELECT COUNT(`f`.`film_id`) AS `name1`, MAX(`f`.`title`) AS `name` FROM `film` `f`");
  writer.RemoveOutput("name");
  EXPECT_EQ(Sql(), "SELECT COUNT(`f`.`film_id`) AS `name1` FROM `film` `f`");
}

TEST_F(ModelWriterTest, TypedExpressionsAreReadOrRefused) {
  writer.AddTable("film", "f");
  writer.SelectRowChanged("f.title", "film", "", "title");
  QString name = "twice";
  QString error;
  // An empty first argument adds an item; name goes in as the wanted output name and comes back as
  // the one kept.
  ASSERT_TRUE(writer.SetExpressionItem("", "f.length * 2", "", name, error)) << error.toStdString();
  EXPECT_EQ(name, "twice");
  EXPECT_EQ(Sql(), "SELECT `f`.`title`, `f`.`length` * 2 AS `twice` FROM `film` `f`");
  // Replacing the item by name, with an aggregate around the text.
  ASSERT_TRUE(writer.SetExpressionItem("twice", "f.length * 2", "MAX", name, error));
  EXPECT_EQ(
      Sql(),
      "SELECT `f`.`title`, MAX(`f`.`length` * 2) AS `twice` FROM `film` `f` GROUP BY `f`.`title`");
  // Text that is no expression changes nothing.
  QString other = "x";
  // The text ends in an operator, so parsing fails: false, a message in error and unchanged SQL.
  EXPECT_FALSE(writer.SetExpressionItem("twice", "f.length *", "", other, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(
      Sql(),
      "SELECT `f`.`title`, MAX(`f`.`length` * 2) AS `twice` FROM `film` `f` GROUP BY `f`.`title`");
}

// A statement read from text keeps its grouping; one that had none to keep (no GROUP BY, no
// aggregate) groups as the design asks once the design changes its select list.
TEST_F(ModelWriterTest, TypedGroupingStaysAndAbsentGroupingFollowsTheDesign) {
  // No GROUP BY and no aggregate, so adding COUNT makes the design group by the plain title.
  writer.LoadSQL("SELECT f.title FROM film f");
  writer.SelectRowChanged("f.film_id", "film", "COUNT", "films");
  EXPECT_EQ(Sql(), "SELECT `f`.`title`, COUNT(`f`.`film_id`) AS `films` FROM `film` `f` GROUP BY "
                   "`f`.`title`");
  // This one already has an aggregate, so its missing GROUP BY is kept and the checked title stays
  // ungrouped.
  writer.LoadSQL("SELECT COUNT(*) AS n FROM film f");
  writer.SetFieldChecked("f", "title", true);
  EXPECT_EQ(Sql(), "SELECT COUNT(*) AS `n`, `f`.`title` FROM `film` `f`");
  writer.LoadSQL("SELECT f.rating, COUNT(*) AS n FROM film f GROUP BY f.rating");
  writer.SetFieldChecked("f", "title", true);
  EXPECT_EQ(Sql(), "SELECT `f`.`rating`, COUNT(*) AS `n`, `f`.`title` FROM `film` `f` GROUP BY "
                   "`f`.`rating`");
}

TEST_F(ModelWriterTest, OrderByIsWrittenWhole) {
  writer.LoadSQL("SELECT f.title FROM film f ORDER BY f.title");
  // Each pair is a term and a descending flag; the whole clause is replaced.
  writer.SetOrderBy({{"f.length", true}, {"films", false}});
  EXPECT_EQ(Sql(), "SELECT `f`.`title` FROM `film` `f` ORDER BY `f`.`length` DESC, `films`");
}

// Removing items leaves gaps in the select order; an item added after them still renders.
TEST_F(ModelWriterTest, AFieldCheckedAfterATableWentRenders) {
  writer.LoadSQL("SELECT a.name, b.label FROM a INNER JOIN b ON (a.id = b.a_id)");
  // Unchecking and removing a also drops the join; the re-added a goes after b in FROM and its
  // field after label.
  writer.SetFieldChecked("a", "name", false);
  writer.RemoveTable("a");
  writer.AddTable("a", "a");
  writer.SetFieldChecked("a", "name", true);
  EXPECT_EQ(Sql(), "SELECT `b`.`label`, `a`.`name` FROM `b`, `a`");
}

} // namespace
