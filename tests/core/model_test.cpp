/*
 * Unit tests for the select model behind the designer: tables with their select items, joins,
 * WHERE and HAVING conditions, ORDER BY entries, the operator list and the parser root that owns
 * them all. Models are built by hand through the helpers AddTable, AddItem, AddJoin and NewParser,
 * or read from SQL through SetSQL. The checks cover output names unique across all tables, select
 * indices dense and in order, joins and sort entries dropped with their table, and items belonging
 * to the root of the list that holds them. Calls and conditions read from text keep their operands
 * packed, and the later tests check that packed and unpacked forms read, copy and write alike, in
 * both directions.
 */
#include "core/errors.h"
#include "core/mysql_parser.h"
#include "core/select_parser.h"
#include "model_builders.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include <string>
#include <vector>

using namespace vantor;

namespace {

class Model : public testing::Test {
protected:
  // A fresh parser root for every test; the helpers below act on it.
  std::unique_ptr<TVnSelectParser> root = NewParser<TVnSelectParser>();

  // Forwards to the namespace helper of the same name with this fixture's root. The qualification
  // is needed because an unqualified call inside the class would find this member first.
  TVnTableDef* AddTable(const std::string& name, const std::string& alias = "") {
    return vantor::AddTable(*root, name, alias);
  }

  // The select list as "name@index" in select order.
  std::vector<std::string> SelectOrder() const {
    // Walks the select positions 0 to FieldCount - 1 across all tables and writes "?" where a
    // position has no field, so a gap in the numbering shows up in the comparison instead of
    // crashing.
    std::vector<std::string> order;
    const TVnTableDefs& tables = root->TableDefs();
    for (int i = 0; i < tables.FieldCount(); ++i) {
      const TVnFieldDef* field = tables.FieldBySelectIndex(i);
      order.push_back(
          field ? std::string(field->Name()) + "@" + std::to_string(field->SelectIndex()) : "?");
    }
    return order;
  }
};

// Output names are unique across every table of the root, not per table: u's id becomes id1
// although u holds no other id, and t's second id takes the next number, id2. Calls get FIELD_
// numbered over the whole root, whether or not they have a name.
TEST_F(Model, NewItemsGetFreeOutputNames) {
  TVnTableDef* t = AddTable("t");
  TVnTableDef* u = AddTable("u");
  EXPECT_EQ(AddItem(t, "id")->Alias(), "id");
  EXPECT_EQ(AddItem(u, "id")->Alias(), "id1");
  EXPECT_EQ(AddItem(t, "id")->Alias(), "id2");
  TVnFieldDef* count = t->Fields().Add();
  count->SetName("COUNT");
  count->SetKind(fkFunction);
  EXPECT_EQ(count->Alias(), "FIELD_1");
  TVnFieldDef* sum = u->Fields().Add();
  sum->SetKind(fkFunction);
  EXPECT_EQ(sum->Alias(), "FIELD_2");
}

// An alias of the user's own differs from the name, so changing the kind, which would give a call
// a FIELD_ name, leaves it alone.
TEST_F(Model, SetKindKeepsAnAliasOfTheUsersOwn) {
  TVnFieldDef* field = AddItem(AddTable("t"), "a");
  field->SetAlias("total");
  field->SetKind(fkFunction);
  EXPECT_EQ(field->Alias(), "total");
}

// A field in no table has no root to check names against: with force the base gets 1 appended,
// without it the base comes back as it is, and its select index is -1.
TEST_F(Model, OutsideATableForceAppendsOne) {
  TVnFieldDef free;
  EXPECT_EQ(free.MakeUniqueAlias("FIELD_", true), "FIELD_1");
  EXPECT_EQ(free.MakeUniqueAlias("x", false), "x");
  EXPECT_EQ(free.SelectIndex(), -1);
}

// Assign carries the alias unchanged, so all three copies read id until MakeAliasesUnique renames
// the later duplicates in list order. The first keeps the plain name, and an alias of the user's
// own is not touched.
TEST_F(Model, MakeAliasesUniqueRenamesLaterDuplicates) {
  TVnTableDef* t = AddTable("t");
  // Copies made the way the parser makes them: the alias comes along unchanged.
  TVnFieldDef probe;
  probe.SetName("id");
  probe.SetKind(fkField);
  std::vector<TVnFieldDef*> fields;
  for (int i = 0; i < 3; ++i) {
    fields.push_back(t->Fields().Add());
    fields.back()->Assign(probe);
  }
  TVnFieldDef* own = t->Fields().Add();
  own->Assign(probe);
  own->SetAlias("mine");
  root->TableDefs().MakeAliasesUnique();
  EXPECT_EQ(fields[0]->Alias(), "id");
  EXPECT_EQ(fields[1]->Alias(), "id1");
  EXPECT_EQ(fields[2]->Alias(), "id2");
  EXPECT_EQ(own->Alias(), "mine");
}

// Between BeginUpdate and EndUpdate duplicate aliases are left standing, as both items read a;
// EndUpdate does the renaming, so the second becomes a1.
TEST_F(Model, EndUpdateMakesAliasesUnique) {
  TVnTableDef* t = AddTable("t");
  root->TableDefs().BeginUpdate();
  TVnFieldDef probe;
  probe.SetName("a");
  probe.SetKind(fkField);
  t->Fields().Add()->Assign(probe);
  t->Fields().Add()->Assign(probe);
  EXPECT_EQ(t->Fields().Items(1)->Alias(), "a");
  root->TableDefs().EndUpdate();
  EXPECT_EQ(t->Fields().Items(1)->Alias(), "a1");
}

// Select indices run over all tables in the order the items were added, not grouped by table.
// Deleting t's first item (a) moves every later index down by one, a new item goes to the end, and
// deleting table u takes b and d with it, leaving c@0 and e@1. FieldCount follows, and a position
// past the end gives null.
TEST_F(Model, SelectIndicesStayDenseAndInOrder) {
  TVnTableDef* t = AddTable("t");
  TVnTableDef* u = AddTable("u");
  AddItem(t, "a");
  AddItem(u, "b");
  AddItem(t, "c");
  AddItem(u, "d");
  EXPECT_EQ(SelectOrder(), (std::vector<std::string>{"a@0", "b@1", "c@2", "d@3"}));
  t->Fields().Delete(0);
  EXPECT_EQ(SelectOrder(), (std::vector<std::string>{"b@0", "c@1", "d@2"}));
  AddItem(t, "e");
  EXPECT_EQ(SelectOrder(), (std::vector<std::string>{"b@0", "c@1", "d@2", "e@3"}));
  root->TableDefs().Delete(1); // u with b and d
  EXPECT_EQ(SelectOrder(), (std::vector<std::string>{"c@0", "e@1"}));
  EXPECT_EQ(root->TableDefs().FieldCount(), 2);
  EXPECT_EQ(root->TableDefs().FieldBySelectIndex(2), nullptr);
}

// After both calls a is at 1 and b at 0, so setting an index reorders the select list rather than
// only relabelling the item.
TEST_F(Model, SelectIndexCanBeRearranged) {
  TVnTableDef* t = AddTable("t");
  TVnFieldDef* a = AddItem(t, "a");
  TVnFieldDef* b = AddItem(t, "b");
  a->SetSelectIndex(1);
  b->SetSelectIndex(0);
  EXPECT_EQ(SelectOrder(), (std::vector<std::string>{"b@0", "a@1"}));
}

// A field list with no owning table numbers its items by position and renumbers after a deletion:
// of three items, deleting the first leaves indices 0 and 1.
TEST_F(Model, ListsOutsideATableNumberTheirOwnItems) {
  TVnFieldDefs list(nullptr);
  for (int i = 0; i < 3; ++i)
    list.Add();
  list.Delete(0);
  EXPECT_EQ(list.Items(0)->SelectIndex(), 0);
  EXPECT_EQ(list.Items(1)->SelectIndex(), 1);
}

// Clearing a table's fields takes their aliases out of the root's set of output names, so the same
// name is free again for the next item.
TEST_F(Model, OutputNamesFreedByRemovalAreReused) {
  TVnTableDef* t = AddTable("t");
  AddItem(t, "a");
  EXPECT_TRUE(root->TableDefs().AliasExists("a"));
  t->Fields().Clear();
  EXPECT_FALSE(root->TableDefs().AliasExists("a"));
  EXPECT_EQ(AddItem(t, "a")->Alias(), "a");
}

// An item named as itself holds its name once; every way the name changes must still leave
// the alias and the book of output names as if the alias were a copy.
TEST_F(Model, AnAliasEqualToTheNameFollowsEveryChangeOfTheName) {
  TVnTableDef* t = AddTable("t");
  const TVnTableDefs& tables = root->TableDefs();
  TVnFieldDef* field = AddItem(t, "a");

  field->SetName("b"); // an item named as itself is renamed with it
  EXPECT_EQ(field->Alias(), "b");
  EXPECT_FALSE(tables.AliasExists("a"));

  field->SetAlias("total"); // an alias of its own stays
  field->SetName("c");
  EXPECT_EQ(field->Alias(), "total");
  EXPECT_FALSE(tables.AliasExists("c"));

  field->SetAlias("c"); // back to the name, then Clear empties both
  field->Clear();
  EXPECT_EQ(field->Alias(), "");
  EXPECT_FALSE(tables.AliasExists("c"));

  // The items named below (42, q, x) are all given before anything is compared, so each check is
  // about the change made just before it.
  TVnFunctionDef value; // a copy of an item that is no field keeps the output name
  value.SetName("42");
  value.SetKind(fkInteger);
  field->SetName("q");
  // Assign from a TVnFunctionDef copies name and kind, but the field keeps q as its output name;
  // 42 never becomes an output name.
  field->Assign(value);
  EXPECT_EQ(field->Name(), "42");
  EXPECT_EQ(field->Alias(), "q");
  EXPECT_TRUE(tables.AliasExists("q"));
  EXPECT_FALSE(tables.AliasExists("42"));

  TVnFieldDef* other = AddItem(t, "x"); // a field's copy takes its output name too
  other->Assign(*field);
  EXPECT_EQ(other->Alias(), "q");
  // The copy drops x from the set of output names, since the item now answers to q.
  EXPECT_FALSE(tables.AliasExists("x"));
}
// A join names its right table by that table's alias, so giving u the alias x rewrites the join
// while the table's name stays u. When a table's alias equals its name, renaming the table renames
// the alias too; an alias of its own, like w for v, stays.
TEST_F(Model, TableAliasChangeFollowsIntoJoins) {
  TVnTableDef* t = AddTable("t");
  TVnTableDef* u = AddTable("u");
  TVnJoinDef* join = AddJoin(t, "a", "u", "b");
  u->SetAlias("x");
  EXPECT_EQ(join->RightTable(), "x");
  EXPECT_EQ(u->Name(), "u");
  t->SetName("orders"); // alias equalled the name: both change
  EXPECT_EQ(t->Alias(), "orders");
  TVnTableDef* v = AddTable("v", "w");
  v->SetName("vv"); // an alias of its own stays
  EXPECT_EQ(v->Alias(), "w");
}

// Deleting u drops t's join to u but keeps the join to v, and removes the ORDER BY entries
// qualified by u. ux.c stays, so the match is on the whole qualifier and not on a prefix of it.
TEST_F(Model, RemovingATableDropsJoinsToItAndItsSortEntries) {
  TVnTableDef* t = AddTable("t");
  TVnTableDef* u = AddTable("u");
  AddTable("v");
  AddJoin(t, "a", "u", "b");
  AddJoin(t, "c", "v", "d"); // d is no select item of v: the join stays all the same
  root->OrderByItems().Add("u.b");
  root->OrderByItems().Add("t.a");
  root->OrderByItems().Add("ux.c");
  root->TableDefs().Delete(u->Index());
  ASSERT_EQ(t->Joins().Count(), 1);
  EXPECT_EQ(t->Joins().Items(0)->RightTable(), "v");
  EXPECT_EQ(root->OrderByItems().Strings(), (std::vector<std::string>{"t.a", "ux.c"}));
}

// Sort entries are matched by the table's alias and by its name alike, so both o.total and
// orders.id go with the table.
TEST_F(Model, RemovingATableDropsSortEntriesByAlias) {
  AddTable("orders", "o");
  root->OrderByItems().Add("o.total");
  root->OrderByItems().Add("orders.id");
  root->TableDefs().Delete(0);
  EXPECT_EQ(root->OrderByItems().Count(), 0);
}

// A new criterion takes the first operator of the root's list, = with the default list; with the
// list emptied it gets an empty operator instead of failing.
TEST_F(Model, NewCriterionStartsWithTheFirstOperator) {
  EXPECT_EQ(root->WhereItems().Add()->Operator(), "=");
  root->Operators().Clear();
  EXPECT_EQ(root->HavingItems().Add()->Operator(), "");
}

// caption is the expected match, empty when no operator should match; partial tells whether the
// prefix only starts the caption rather than equalling it.
struct PrefixCase {
  const char* name;
  std::string prefix;
  std::string caption; // '' for none
  bool partial;
};

class OperatorPrefix : public testing::TestWithParam<PrefixCase> {};

// FindByPrefix returns the first operator in list order whose caption starts with the prefix,
// ignoring letter case as "is n" shows, and sets partial when the match is not whole. With "<" it
// finds "<>", which comes before "<" in the list; with "AND" it finds nothing. partial is checked
// only when an operator was found.
TEST_P(OperatorPrefix, FindsTheFirstMatchingCaption) {
  auto root = NewParser<TVnSelectParser>();
  bool partial = false;
  const TVnOperator* op = root->Operators().FindByPrefix(GetParam().prefix, partial);
  EXPECT_EQ(op ? op->Caption() : "", GetParam().caption);
  if (op) {
    EXPECT_EQ(partial, GetParam().partial);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorPrefix,
                         testing::Values(PrefixCase{"Less", "<", "<>", true},
                                         PrefixCase{"LessOrEqual", "<=", "<=", false},
                                         PrefixCase{"Not", "NOT", "NOT LIKE", true},
                                         PrefixCase{"LowerCase", "is n", "IS NULL", true},
                                         PrefixCase{"And", "AND", "", false}),
                         [](const testing::TestParamInfo<PrefixCase>& info) {
                           return info.param.name;
                         });

// Pins the default operator list and its order, which FindByPrefix and new criteria depend on.
// BETWEEN takes two arguments joined by AND, IS NULL takes none, and IN ends with a closing
// bracket.
TEST_F(Model, DefaultOperators) {
  std::string captions;
  for (int i = 0; i < root->Operators().Count(); ++i)
    captions += root->Operators().Items(i)->Caption() + "|";
  EXPECT_EQ(captions,
            "=|<>|<|>|<=|>=|LIKE|NOT LIKE|IN|NOT IN|BETWEEN|NOT BETWEEN|IS NULL|IS NOT NULL|");
  const TVnOperator* between = root->Operators().FindByName("BETWEEN");
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->Count(), 2);
  EXPECT_EQ(between->Relate(), "AND");
  EXPECT_EQ(root->Operators().FindByCaption("IS NULL")->Count(), 0);
  EXPECT_EQ(root->Operators().FindByCaption("IN")->Postfix(), ")");
}

// Directions are kept beside the texts and move with them on Delete: after a is removed, b at 0 is
// ascending and c at 1 descending. An index outside the list reads as ascending instead of
// raising, and Assign copies the directions too.
TEST_F(Model, OrderByKeepsDirectionsInStep) {
  TVnOrderByItems& order = root->OrderByItems();
  order.AddItem("a", true);
  order.Add("b");
  order.AddItem("c", true);
  order.Delete(0);
  EXPECT_FALSE(order.Descending(0));
  EXPECT_TRUE(order.Descending(1));
  EXPECT_FALSE(order.Descending(7));
  EXPECT_FALSE(order.Descending(-1));
  TVnOrderByItems copy(root.get());
  copy.Assign(order);
  EXPECT_TRUE(copy.Descending(1));
}

// Any value past the four kinds gives an empty caption.
TEST_F(Model, GroupKindCaptions) {
  EXPECT_EQ(GroupKindCaption(gkAll), "All");
  EXPECT_EQ(GroupKindCaption(gkAny), "Any");
  EXPECT_EQ(GroupKindCaption(gkNone), "None");
  EXPECT_EQ(GroupKindCaption(gkNotAll), "Not all");
  EXPECT_EQ(GroupKindCaption(4), "");
}

// Assign copies the table with its items and their arguments. The copied call keeps the alias
// FIELD_1, since Assign carries aliases unchanged, and takes select index 1, after the original at
// 0.
TEST_F(Model, AssignCopiesDeeply) {
  TVnTableDef* t = AddTable("t", "x");
  TVnFieldDef* count = t->Fields().Add();
  count->SetName("COUNT");
  count->SetKind(fkFunction);
  count->Args().Add()->SetName("id");
  TVnTableDef* copy = AddTable("");
  copy->Assign(*t);
  EXPECT_EQ(copy->Alias(), "x");
  ASSERT_EQ(copy->Fields().Count(), 1);
  EXPECT_EQ(copy->Fields().Items(0)->Args().Items(0)->Name(), "id");
  EXPECT_EQ(copy->Fields().Items(0)->Alias(), "FIELD_1");
  EXPECT_EQ(copy->Fields().Items(0)->SelectIndex(), 1);
}

// Assign between classes that do not match throws EVnAssignError, naming both classes, and the
// target list keeps its one item, so a failed copy does not leave the list half emptied.
TEST_F(Model, AssignFromAnIncompatibleClassRaisesAndKeepsTheTarget) {
  TVnTableDef* t = AddTable("t");
  AddItem(t, "a");
  TVnJoinDef join;
  EXPECT_THROW(t->Assign(join), EVnAssignError);
  TVnJoinDefs joins(nullptr);
  joins.Add();
  try {
    t->Fields().Assign(joins);
    FAIL() << "no error raised";
  } catch (const EVnAssignError& error) {
    EXPECT_STREQ(error.what(), "Cannot assign a TVnJoinDef to a TVnFieldDef.");
  }
  EXPECT_EQ(t->Fields().Count(), 1);
}

// Out-of-range indices raise EVnListIndexError for reads, for Delete and for operator[]; Insert at
// 2 into an empty list raises too.
TEST_F(Model, IndexOutsideAListRaises) {
  EXPECT_THROW(root->TableDefs().Items(0), EVnListIndexError);
  EXPECT_THROW(root->TableDefs().Delete(-1), EVnListIndexError);
  EXPECT_THROW(root->OrderByItems()[3], EVnListIndexError);
  EXPECT_THROW(root->TableDefs().Insert(2), EVnListIndexError);
}

// Move(0, 2) takes a to the end and renumbers Index, giving b, c, a. Insert(0) puts an empty
// criterion in front, which shifts b to 1, and MoveItemTo moves b into that criterion's sub-list,
// where it keeps the same root. The top list is left with the group, c and a: three.
TEST_F(Model, CollectionsMoveItemsAndRenumber) {
  TVnCriterions& where = root->WhereItems();
  for (const char* name : {"a", "b", "c"})
    where.Add()->Left().SetName(name);
  where.Move(0, 2);
  EXPECT_EQ(where.Items(0)->Left().Name(), "b");
  EXPECT_EQ(where.Items(2)->Left().Name(), "a");
  EXPECT_EQ(where.Items(2)->Index(), 2);
  TVnCriterion* group = where.Insert(0);
  where.MoveItemTo(1, group->SubItems());
  EXPECT_EQ(group->SubItems().Items(0)->Left().Name(), "b");
  EXPECT_EQ(group->SubItems().Items(0)->Parser(), root.get());
  EXPECT_EQ(where.Count(), 3);
}

// An item in a list belongs to the list's root, and so do its own lists (a call's arguments,
// a table's fields); taken out, it keeps that root until it joins another list.
TEST_F(Model, AnItemBelongsToTheRootOfTheListItIsIn) {
  const auto other = NewParser<TVnSelectParser>();
  TVnTableDef* table = AddTable("t");
  TVnFieldDef* call = table->Fields().Add();
  call->SetName("COUNT");
  call->SetKind(fkFunction);
  TVnFunctionDef* argument = call->Args().Add();
  argument->SetName("id");
  EXPECT_EQ(argument->Parser(), root.get());
  EXPECT_EQ(call->Collection(), &table->Fields());

  // Setting another root on an item that sits in a list is overruled: the root comes from the
  // list, so the call and its argument keep the fixture's root.
  call->SetParser(other.get()); // the list's root holds
  EXPECT_EQ(call->Parser(), root.get());
  EXPECT_EQ(argument->Parser(), root.get());

  TVnTableDefs& otherTables = other->TableDefs();
  TVnTableDef* far = otherTables.Add();
  // Copies made by Assign into another root's list belong to that root, down to the arguments of
  // each item.
  far->Fields().Assign(table->Fields());
  const TVnFunctionDef* copied = far->Fields().Items(0)->Args().Items(0);
  EXPECT_EQ(copied->Parser(), other.get());
  EXPECT_EQ(copied->Name(), "id");

  // MoveItemTo carries the item itself, not a copy, so the same pointers now report the other
  // root, and the argument list goes along.
  table->Fields().MoveItemTo(0, otherTables.Add()->Fields());
  EXPECT_EQ(call->Parser(), other.get());
  EXPECT_EQ(argument->Parser(), other.get());
  EXPECT_EQ(call->Args().Count(), 1);

  // A criterion outside any list takes the root it is given, and so do its left operand and that
  // operand's arguments; the left operand is in no collection.
  TVnCriterion condition;
  condition.SetParser(root.get());
  EXPECT_EQ(condition.Left().Parser(), root.get());
  condition.Left().Args().Add()->SetName("x");
  condition.Left().SetParser(other.get());
  EXPECT_EQ(condition.Left().Args().Items(0)->Parser(), other.get());
  EXPECT_EQ(condition.Left().Collection(), nullptr);
}

// Clear empties the tables, conditions and sort entries but keeps the DISTINCT flag, and the empty
// model still counts as valid.
TEST_F(Model, ClearEmptiesTheModelButNotDistinct) {
  AddItem(AddTable("t"), "a");
  root->WhereItems().Add();
  root->OrderByItems().Add("a");
  root->SetDistinct(true);
  root->Clear();
  EXPECT_EQ(root->TableDefs().Count(), 0);
  EXPECT_EQ(root->TableDefs().FieldCount(), 0);
  EXPECT_EQ(root->WhereItems().Count(), 0);
  EXPECT_EQ(root->OrderByItems().Count(), 0);
  EXPECT_TRUE(root->Distinct());
  EXPECT_TRUE(root->Valid());
}

} // namespace

namespace {

// Numbered names freed by a new alias or by a deletion are handed out again lowest first: id1,
// then id2, and only then the next new number, id4.
TEST(OutputNames, FreedNumberedNamesAreHandedOutAgain) {
  auto root = NewParser<TVnSelectParser>();
  TVnTableDef* t = root->TableDefs().Add();
  t->SetName("t");
  std::vector<TVnFieldDef*> fields;
  for (int i = 0; i < 4; ++i) {
    fields.push_back(t->Fields().Add());
    fields.back()->SetName("id");
  }
  EXPECT_EQ(fields[3]->Alias(), "id3");
  fields[1]->SetAlias("other"); // frees id1
  TVnFieldDef* next = t->Fields().Add();
  next->SetName("id");
  EXPECT_EQ(next->Alias(), "id1");
  t->Fields().Delete(fields[2]->Index()); // frees id2
  next = t->Fields().Add();
  next->SetName("id");
  EXPECT_EQ(next->Alias(), "id2");
  next = t->Fields().Add();
  next->SetName("id");
  EXPECT_EQ(next->Alias(), "id4");
}

// Names that overlap as base+n (a, a1, a11, a111 ...) renamed, added and removed at
// random: every unique name handed out must be the first free one, as a scan from 1 finds.
TEST(OutputNames, UniqueNamesAreTheFirstFreeOnesUnderChurn) {
  auto root = NewParser<TVnSelectParser>();
  TVnTableDefs& tables = root->TableDefs();
  TVnTableDef* t = tables.Add();
  t->SetName("t");
  const std::vector<std::string> bases = {"a", "a1", "a11", "a2", "b", "a10", "FIELD_"};
  // A fixed seed, so a failing step comes back with the same sequence on every run.
  std::mt19937 random(11);
  const auto pick = [&](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  // Reference answer: collects every alias in t, returns the base unless it is taken or force is
  // set, and otherwise the base with the lowest number from 1 that is not taken.
  const auto firstFree = [&](const std::string& base, bool force) {
    std::set<std::string> used;
    for (int i = 0; i < t->Fields().Count(); ++i)
      used.insert(std::string(t->Fields().Items(i)->Alias()));
    if (!force && !used.count(base))
      return base;
    for (int n = 1;; ++n)
      if (!used.count(base + std::to_string(n)))
        return base + std::to_string(n);
  };
  // Each step deletes an item, gives an item a new alias or adds one; delete and rename fall
  // through to an add when the table is empty. The check runs before the add, against the aliases
  // present at that moment.
  for (int step = 0; step < 3000; ++step) {
    const int action = static_cast<int>(random() % 4);
    if (action == 0 && t->Fields().Count() > 0) {
      t->Fields().Delete(static_cast<int>(random() % t->Fields().Count()));
    } else if (action == 1 && t->Fields().Count() > 0) {
      TVnFieldDef* field = t->Fields().Items(static_cast<int>(random() % t->Fields().Count()));
      // A base plus a digit collides with numbered names of other bases: a1 with 1 reads a11,
      // which is also the base a11 itself and a with 11.
      field->SetAlias(pick(bases) + std::to_string(random() % 4));
    } else {
      const std::string base = pick(bases);
      const bool force = random() % 2 == 0;
      // There is only one table, so uniqueness across the root is uniqueness within t, and the
      // reference scan over t's fields is complete.
      ASSERT_EQ(tables.MakeUniqueAlias(base, force), firstFree(base, force))
          << "step " << step << ", base " << base;
      // The new item's name gives it the unique alias, which the next step's scan then counts as
      // taken.
      t->Fields().Add()->SetName(base);
    }
  }
}

} // namespace

// Renaming a table's qualifier reaches every clause, and only whole names outside strings.
TEST(QualifierRename, RenamesEveryReferenceAndNothingElse) {
  auto root = NewParser<TVnMySelectParser>();
  // Quoting off, so the script shows names unquoted; a name written with backquotes, `t`.c here,
  // comes out as u.c too.
  root->Scanner().SetQuoteIdentifiers(false);
  root->SetSQL("SELECT t.a, CONCAT(t.b, tt.b, 't.b'), t.a + 1 AS n, COUNT(*) AS c "
               "FROM t JOIN tt ON t.id = tt.id LEFT JOIN s ON s.id = t.id "
               "WHERE t.a = 't.x' AND `t`.c > tt.c GROUP BY t.a, t.a * 2 "
               "HAVING MAX(t.b) > 1 ORDER BY t.a DESC, LENGTH(t.b)");
  // Only the qualifier t changes: the table keeps its name and gets u as alias (t u in FROM),
  // while tt and the string 't.b' are untouched.
  root->RenameQualifier("t", "u");
  EXPECT_EQ(root->GetScript(), "SELECT \r\n"
                               "  u.a,\r\n"
                               "  CONCAT(u.b, tt.b, 't.b') AS FIELD_1,\r\n"
                               "  u.a + 1 AS n,\r\n"
                               "  COUNT(*) AS c\r\n"
                               "FROM\r\n"
                               "  t u \r\n"
                               "  INNER JOIN tt ON (u.id = tt.id)\r\n"
                               "  LEFT OUTER JOIN s ON (s.id = u.id)\r\n"
                               "WHERE\r\n"
                               "  (u.a = 't.x') AND \r\n"
                               "  (u.c > tt.c)\r\n"
                               "GROUP BY\r\n"
                               "  u.a,\r\n"
                               "  u.a * 2\r\n"
                               "HAVING\r\n"
                               "  (MAX(u.b) > 1)\r\n"
                               "ORDER BY\r\n"
                               "  u.a DESC,\r\n"
                               "  LENGTH(u.b)\r\n");

  // A closed table takes its items and joins along; the clauses that still name it are
  // reported.
  root->TableDefs().Delete(root->TableDefs().FindByAlias("u")->Index());
  // Deleting the table removes the GROUP BY entry that is only its field, but the expression u.a *
  // 2 stays as text. QualifierUses lists the clauses whose text still names u, in clause order,
  // and nothing for a qualifier used nowhere.
  ASSERT_EQ(root->GroupByItems().Count(), 1); // the name entry u.a went with the table
  EXPECT_EQ(root->GroupByItems()[0], "u.a * 2");
  EXPECT_EQ(root->QualifierUses("u"),
            (std::vector<std::string>{"WHERE", "GROUP BY", "HAVING", "ORDER BY"}));
  EXPECT_TRUE(root->QualifierUses("nowhere").empty());

  // Quoted names are matched by their value and stay quoted; strings, longer names and the
  // middle of a dotted name are left alone.
  EXPECT_EQ(root->RenameQualifierInText("CONCAT(`t`.`a`, 't.a', \"t\".b, x.t.c, `t``q`.d, t.e)",
                                        "t", "my t"),
            "CONCAT(`my t`.`a`, 't.a', \"t\".b, x.t.c, `t``q`.d, `my t`.e)");
}

// A call read from text keeps a single simple argument packed beside its name. Everything
// that reads the model must see the calls as written: the rendered text, a copy, Args once it
// unpacks, and edits made through it.
class PackedCalls : public testing::TestWithParam<const char*> {};

// What a function def reads as: name, kind and how many arguments.
struct CallText {
  // The call's name as Name reports it, whether packed or not.
  std::string name;
  TVnFunctionKind kind;
  // How many arguments ArgCount reports.
  int args;
  // Defaulted comparison, so two lists of calls can be compared with EXPECT_EQ.
  bool operator==(const CallText&) const = default;
};

// The parts of an item that must read the same whichever way it is stored.
CallText TextOf(const TVnFunctionDef& item) {
  return {std::string(item.Name()), item.Kind(), item.ArgCount()};
}

// Records the item and then its arguments, depth first. With unpack false each argument is read
// through ReadArg into a scratch item, which leaves a packed call packed; with unpack true Args is
// used, which unpacks it. One scratch serves every argument, as each recursion finishes before the
// next ReadArg overwrites it.
void CollectCalls(const TVnFunctionDef& item, bool unpack, std::vector<CallText>& out) {
  out.push_back(TextOf(item));
  TVnFunctionDef scratch;
  for (int a = 0; a < item.ArgCount(); ++a)
    CollectCalls(unpack ? *item.Args().Items(a) : item.ReadArg(a, scratch), unpack, out);
}

// A group contributes only its sub-items; a plain condition gives its left operand and then each
// argument, each followed down through CollectCalls.
void CollectCalls(const TVnCriterions& list, bool unpack, std::vector<CallText>& out) {
  for (int i = 0; i < list.Count(); ++i) {
    const TVnCriterion& c = *list.Items(i);
    if (c.IsGroup()) {
      CollectCalls(c.SubItems(), unpack, out);
      continue;
    }
    TVnFunctionDef scratch;
    CollectCalls(unpack ? c.Left() : c.ReadLeft(scratch), unpack, out);
    for (int a = 0; a < c.ArgCount(); ++a)
      CollectCalls(unpack ? *c.Args().Items(a) : c.ReadArg(a, scratch), unpack, out);
  }
}

// Order: the fields of each table, then WHERE, then HAVING, so two lists compare call by call.
std::vector<CallText> ModelCalls(const TVnModelRoot& root, bool unpack) {
  std::vector<CallText> calls;
  for (int t = 0; t < root.TableDefs().Count(); ++t) {
    const TVnFieldDefs& fields = root.TableDefs().Items(t)->Fields();
    for (int f = 0; f < fields.Count(); ++f)
      CollectCalls(*fields.Items(f), unpack, calls);
  }
  CollectCalls(root.WhereItems(), unpack, calls);
  CollectCalls(root.HavingItems(), unpack, calls);
  return calls;
}

// Reads the packed model first, then copies it, then reads through Args, which unpacks it, and
// copies again from the unpacked model. copyTables assigns item by item into a root parsed from
// the same SQL, so it relies on both having the same tables and fields.
TEST_P(PackedCalls, ReadTheSameBeforeAndAfterTheyUnpack) {
  auto root = NewParser<TVnMySelectParser>();
  root->Scanner().SetQuoteIdentifiers(true);
  root->SetSQL(GetParam());
  const std::string text = root->GetScript();
  const std::vector<CallText> packed = ModelCalls(*root, false);

  // Into packed items from packed ones, from unpacked ones, and back.
  auto copy = NewParser<TVnMySelectParser>();
  copy->Scanner().SetQuoteIdentifiers(true);
  const auto copyTables = [&](TVnModelRoot& to, const TVnModelRoot& from) {
    for (int t = 0; t < from.TableDefs().Count(); ++t) {
      const TVnFieldDefs& fields = from.TableDefs().Items(t)->Fields();
      for (int f = 0; f < fields.Count(); ++f)
        to.TableDefs().Items(t)->Fields().Items(f)->Assign(*fields.Items(f));
    }
    to.WhereItems().Assign(from.WhereItems());
    to.HavingItems().Assign(from.HavingItems());
  };
  copy->SetSQL(GetParam());
  copyTables(*copy, *root);
  EXPECT_EQ(copy->GetScript(), text);

  // Unpacking must not change the calls, the script, or what a later packed-style read reports.
  EXPECT_EQ(ModelCalls(*root, true), packed);
  EXPECT_EQ(root->GetScript(), text);
  EXPECT_EQ(ModelCalls(*root, false), packed);

  copyTables(*copy, *root);
  EXPECT_EQ(copy->GetScript(), text);
  copy->SetSQL(GetParam());
  // Finally the unpacked root takes copies from the freshly parsed, packed copy.
  copyTables(*root, *copy);
  EXPECT_EQ(root->GetScript(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedCalls,
    testing::Values(
        "SELECT SUM(amount), COUNT(*), MAX(t.a) AS top FROM t",
        "SELECT SUM(p.amount), c.name FROM payment p JOIN customer c ON p.cid = c.id "
        "GROUP BY c.name HAVING SUM(p.amount) > 10",
        "SELECT ROUND(AVG(x), 2), CONCAT(a, 'x'), LENGTH(NOW()), UPPER('it''s') FROM t",
        "SELECT COUNT(DISTINCT a), my_func(b), `odd f`(c) FROM t",
        "SELECT a FROM t WHERE UPPER(a) = 'X' AND LENGTH(TRIM(b)) > ABS(-2)",
        "SELECT SUBSTRING(t.name, 1, 3), COALESCE(a, '', NULL, 1.5e3), "
        "IFNULL(`odd ``name`, 0) AS x FROM t WHERE CONCAT(a, b) IN ('x', 'y')",
        "SELECT UPPER(LOWER(TRIM(CONCAT(a, 'x', t.b)))), IFNULL(ROUND(SUM(p.x), 2), 0), "
        "my_f(g(p.y), '') FROM t JOIN p ON t.id = p.id WHERE LOWER(TRIM(p.z)) = 'q'"));

// Arguments are packed up to 255 of them, each of up to 255 characters, the empty name
// included; beyond that they stay in a list. Either way they read and write the same, and so
// do calls around them.
TEST(PackedCallsEdit, ArgumentsAtTheLimitsReadAndWriteTheSame) {
  // count is the number of arguments and length the characters of each name.
  struct Shape {
    int count;
    std::size_t length;
  };
  // The shapes sit on either side of both limits: names of 255 characters pack and 256 do not, 255
  // arguments pack and 256 do not, and three empty names show that the empty name counts.
  for (const Shape shape :
       {Shape{1, 255}, Shape{1, 256}, Shape{3, 0}, Shape{2, 255}, Shape{255, 2}, Shape{256, 2}}) {
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL("SELECT a FROM t");
    TVnFieldDef& item = *root->TableDefs().Items(0)->Fields().Items(0);
    item.SetName("CONCAT");
    item.SetKind(fkFunction);
    std::vector<std::string> names;
    for (int i = 0; i < shape.count; ++i) {
      // Each name repeats one letter chosen by position (a, b, c and round again after z), and
      // kinds alternate field and string, so a mixed-up argument shows in the comparisons below.
      names.push_back(std::string(shape.length, static_cast<char>('a' + i % 26)));
      TVnFunctionDef& arg = *item.Args().Add();
      arg.SetName(names.back());
      arg.SetKind(i % 2 ? fkString : fkField);
    }
    const std::string text = root->GetScript();
    // PackArgs must not change what is written, whether or not the arguments fit.
    item.PackArgs();
    EXPECT_EQ(root->GetScript(), text) << shape.count << " x " << shape.length;
    ASSERT_EQ(item.ArgCount(), shape.count);

    // The same call as the argument of another, packed or, when too long, in a list.
    auto outer = NewParser<TVnMySelectParser>();
    outer->SetSQL("SELECT UPPER(a) FROM t");
    TVnFieldDef& upper = *outer->TableDefs().Items(0)->Fields().Items(0);
    // The CONCAT call becomes the argument of UPPER, so packing is checked one level down too; the
    // script is compared again after ArgCount has been read.
    upper.Args().Items(0)->Assign(item);
    const std::string outerText = outer->GetScript();
    upper.PackArgs();
    EXPECT_EQ(outer->GetScript(), outerText) << shape.count << " x " << shape.length;
    EXPECT_EQ(upper.Args().Items(0)->ArgCount(), shape.count);
    EXPECT_EQ(outer->GetScript(), outerText) << shape.count << " x " << shape.length;
    TVnFunctionDef scratch;
    for (int i = 0; i < shape.count; ++i) {
      // ReadArg reads one argument through scratch without unpacking the call.
      EXPECT_EQ(item.ReadArg(i, scratch).Name(), names[static_cast<std::size_t>(i)]);
      EXPECT_EQ(item.ReadArg(i, scratch).Kind(), i % 2 ? fkString : fkField);
    }
    EXPECT_EQ(item.Name(), "CONCAT");
  }
}

TEST(PackedCallsEdit, NamesAndArgumentsChangeApart) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT SUM(a) FROM t");
  TVnFieldDef& item = *root->TableDefs().Items(0)->Fields().Items(0);
  // Renaming the call leaves its argument in place, and the script shows the new name with the
  // same argument.
  item.SetName("MAX");
  EXPECT_EQ(item.Name(), "MAX");
  EXPECT_NE(root->GetScript().find("MAX(`t`.`a`)"), std::string::npos) << root->GetScript();

  // A name too long to keep beside a packed argument puts the argument back in a list.
  for (const std::size_t length : {255, 256, 300}) {
    const std::string name(length, 'f');
    item.SetName(name);
    item.PackArgs();
    EXPECT_EQ(item.Name(), name);
    ASSERT_EQ(item.ArgCount(), 1);
    TVnFunctionDef scratch;
    EXPECT_EQ(item.ReadArg(0, scratch).Name(), "a");
  }

  item.SetName("SUM");
  // An edit made through Args, followed by PackArgs, is what the script writes.
  item.Args().Items(0)->SetName("b");
  item.PackArgs();
  EXPECT_NE(root->GetScript().find("SUM(`t`.`b`)"), std::string::npos) << root->GetScript();
  TVnFunctionDef scratch;
  // One argument, so -1 and 1 are each one step outside; both raise and leave the count at 1.
  for (const int index : {-1, 1})
    EXPECT_THROW(item.ReadArg(index, scratch), EVnListIndexError) << index;
  EXPECT_EQ(item.ArgCount(), 1);

  // Clear empties the name and drops the arguments too.
  item.Clear();
  EXPECT_EQ(item.Name(), "");
  EXPECT_EQ(item.ArgCount(), 0);
}

// Views of an item's name and own output name stay good when Args first unpacks the item
// and when the item packs again, though the storage behind them changes hands meanwhile.
TEST(PackedCallsEdit, ViewsOfNameAndAliasOutliveUnpacking) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT SUM(amount_total) AS total FROM t");
  TVnFieldDefs& fields = root->TableDefs().Items(0)->Fields();
  TVnFieldDef& item = *fields.Items(0);
  const std::string_view name = item.Name();
  const std::string_view alias = item.Alias();
  // Args unpacks the item; name and alias are views taken before it, so the checks show they still
  // point at valid text.
  item.Args();
  // Blocks freed above would be handed out again here.
  const TVnCompactString reused(std::string(15, 'x'));
  TVnFieldDef& other = *fields.Add();
  other.SetName("c");
  other.SetAlias("overwritten");
  EXPECT_EQ(name, "SUM");
  EXPECT_EQ(alias, "total");
  // Packing moves the storage back the other way; the views are checked again after more
  // allocations.
  item.PackArgs();
  fields.Add()->SetAlias("again");
  const TVnCompactString reusedAgain(std::string(15, 'y'));
  EXPECT_EQ(alias, "total");
  EXPECT_EQ(name, "SUM");
  EXPECT_EQ(item.Name(), "SUM");
}

// An item takes one of its own arguments (the designer unwrapping a call), or an argument
// takes the item that holds it (wrapping), packed or not.
TEST(PackedCallsEdit, AnItemTakesItsOwnArgumentOrItsHolder) {
  // unpack first unpacks the arguments of the first argument; wrap makes the first argument take
  // the whole item instead of the item taking its first argument.
  struct Case {
    const char* item;
    bool unpack;
    bool wrap;
    const char* expected;
  };
  for (const Case c :
       {Case{"ROUND(x, 2)", false, false, "`t`.`x` AS `FIELD_1`"},
        Case{"ROUND(SUM(x), 2)", false, false, "SUM(`t`.`x`) AS `FIELD_1`"},
        Case{"ROUND(SUM(x), 2)", true, false, "SUM(`t`.`x`) AS `FIELD_1`"},
        Case{"ROUND(CONCAT(a, ROUND(b, 1)), 2)", true, false,
             "CONCAT(`t`.`a`, ROUND(`t`.`b`, 1)) AS `FIELD_1`"},
        Case{"ROUND(x, 2)", false, true, "ROUND(ROUND(`t`.`x`, 2), 2) AS `FIELD_1`"},
        Case{"ROUND(x, 2)", true, true, "ROUND(ROUND(`t`.`x`, 2), 2) AS `FIELD_1`"}}) {
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(std::string("SELECT ") + c.item + " FROM t");
    TVnFieldDef& item = *root->TableDefs().Items(0)->Fields().Items(0);
    if (c.unpack)
      item.Args().Items(0)->Args();
    TVnFunctionDef& first = *item.Args().Items(0);
    // Assign between an item and its own argument: unwrapping ROUND(x, 2) leaves x alone, and
    // wrapping gives ROUND(ROUND(x, 2), 2), so the source must be read in full before the target
    // changes.
    if (c.wrap)
      first.Assign(item);
    else
      item.Assign(first);
    const std::string text = root->GetScript();
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.item << "\n" << text;
  }
}

// A condition read from text keeps simple operands packed. Everything that reads it must see
// the operands as written: the rendered text, a copy, Left and Args once they unpack, and
// edits made through them.
class PackedConditions : public testing::TestWithParam<const char*> {};

// One level only: the left operand and each argument of every plain condition, with groups entered
// recursively.
void CollectOperands(const TVnCriterions& list, bool unpack, std::vector<CallText>& out) {
  for (int i = 0; i < list.Count(); ++i) {
    const TVnCriterion& c = *list.Items(i);
    if (c.IsGroup()) {
      CollectOperands(c.SubItems(), unpack, out);
      continue;
    }
    TVnFunctionDef scratch;
    out.push_back(TextOf(unpack ? c.Left() : c.ReadLeft(scratch)));
    for (int a = 0; a < c.ArgCount(); ++a)
      out.push_back(TextOf(unpack ? *c.Args().Items(a) : c.ReadArg(a, scratch)));
  }
}

// The copy first takes root's packed WHERE; then root is unpacked through Left and Args, and
// copies go both ways between the unpacked root and the packed copy.
TEST_P(PackedConditions, ReadTheSameBeforeAndAfterTheyUnpack) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL(GetParam());
  const std::string text = root->GetScript();
  std::vector<CallText> packed;
  CollectOperands(root->WhereItems(), false, packed);
  CollectOperands(root->HavingItems(), false, packed);
  ASSERT_FALSE(packed.empty());

  auto copy = NewParser<TVnMySelectParser>();
  copy->SetSQL(GetParam());
  copy->WhereItems().Assign(root->WhereItems());
  EXPECT_EQ(copy->GetScript(), text);

  std::vector<CallText> unpacked;
  CollectOperands(root->WhereItems(), true, unpacked);
  CollectOperands(root->HavingItems(), true, unpacked);
  EXPECT_EQ(unpacked, packed);
  EXPECT_EQ(root->GetScript(), text);

  // Into the copy's packed conditions, from the unpacked ones, and back.
  copy->WhereItems().Assign(root->WhereItems());
  EXPECT_EQ(copy->GetScript(), text);
  root->WhereItems().Assign(copy->WhereItems());
  EXPECT_EQ(root->GetScript(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedConditions,
    testing::Values("SELECT a FROM t WHERE a = 1", "SELECT a FROM t WHERE t.a <> 'it''s'",
                    "SELECT a FROM t WHERE a LIKE 'x%' OR b IS NULL",
                    "SELECT a FROM t WHERE a BETWEEN 1 AND 5 AND c IN (1, 2, 3)",
                    "SELECT a FROM t WHERE UPPER(a) > 2 AND a = CONCAT(b, 'x')",
                    "SELECT a FROM t WHERE a REGEXP '^x' AND NOT (b = 1 OR c = NOW())",
                    "SELECT a FROM t WHERE `odd name` = '' AND d = 1.5e3",
                    "SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1 AND a = 'x'"));

// Edits through the Args and Left of an unpacked condition reach the script, and the first
// condition, never unpacked, writes as before.
TEST(PackedConditionsEdit, AnEditThroughAnUnpackedOperandIsWritten) {
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT a FROM t WHERE a = 1 AND b = 'x'");
  TVnCriterion& second = *root->WhereItems().Items(1);
  second.Args().Items(0)->SetName("y");
  second.Left().SetName("c");
  const std::string text = root->GetScript();
  EXPECT_NE(text.find("`c` = 'y'"), std::string::npos) << text;
  EXPECT_NE(text.find("`a` = 1"), std::string::npos) << text;
}

// Reading an argument that is not there raises, whether the condition is packed or not, and
// leaves it as it was.
TEST(PackedConditionsEdit, AnIndexOutsideTheArgumentsRaisesAndChangesNothing) {
  // a = 1 has one argument and a IS NULL none, so count is 1 and 0; -1, -2 and count each lie just
  // outside, for packed and unpacked conditions alike.
  for (const char* where : {"a = 1", "a IS NULL"}) {
    for (const bool unpacked : {false, true}) {
      auto root = NewParser<TVnMySelectParser>();
      root->SetSQL(std::string("SELECT a FROM t WHERE ") + where);
      const TVnCriterion& condition = *root->WhereItems().Items(0);
      if (unpacked)
        condition.Args();
      const std::string text = root->GetScript();
      const int count = condition.ArgCount();
      TVnFunctionDef scratch;
      for (const int index : {-1, -2, count}) {
        EXPECT_THROW(condition.ReadArg(index, scratch), EVnListIndexError)
            << where << " unpacked " << unpacked << " index " << index;
      }
      EXPECT_EQ(condition.ArgCount(), count) << where;
      EXPECT_EQ(root->GetScript(), text) << where;
    }
  }
}

// A condition that takes a packed one keeps none of the arguments its left side had.
TEST(PackedConditionsEdit, ACopyOfAPackedConditionDropsTheOldLeftArguments) {
  // SUM(x) > 1 is unpacked first, so its left side holds x in an argument list; after taking the
  // packed b > 2 the script must show b alone on the left.
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT a FROM t WHERE SUM(x) > 1");
  auto source = NewParser<TVnMySelectParser>();
  source->SetSQL("SELECT a FROM t WHERE b > 2");
  root->WhereItems().Items(0)->Left(); // unpacked, with its argument x
  root->WhereItems().Items(0)->Assign(*source->WhereItems().Items(0));
  EXPECT_NE(root->GetScript().find("(`b` > 2)"), std::string::npos) << root->GetScript();
}

// A copied condition writes as its new root does, whether its source was packed or not, and
// needs nothing of the source once the source is gone.
TEST(PackedConditionsEdit, ACopyWritesAsItsOwnRootWithoutTheSource) {
  // The target writes functions in upper case and the source in lower; both NOW() and Now() come
  // out as NOW() after the copy, so copies write by the target's format. The source is destroyed
  // at the closing brace, before GetScript runs.
  auto target = NewParser<TVnMySelectParser>();
  target->ScriptFormat().SetFunctionsFormat(qfmUpperCase);
  {
    auto source = NewParser<TVnMySelectParser>();
    source->ScriptFormat().SetFunctionsFormat(qfmLowerCase);
    source->SetSQL("SELECT a FROM t WHERE NOW() = 1 AND Now() = 2");
    source->WhereItems().Items(1)->Left(); // the second one unpacked, the first one packed
    target->SetSQL("SELECT a FROM t");
    target->WhereItems().Assign(source->WhereItems());
  }
  const std::string text = target->GetScript();
  EXPECT_NE(text.find("(NOW() = 1)"), std::string::npos) << text;
  EXPECT_NE(text.find("(NOW() = 2)"), std::string::npos) << text;
}
