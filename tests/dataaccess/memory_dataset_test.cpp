/*
 * Tests that need no server: TMemoryDataSet navigation and its errors, TDataSource relaying
 * dataset events to a TDataSetTableModel, the model's display text, TStringList name=value
 * handling, TParams lookup, the fixed TFieldType ordinals and the reachability of the column type
 * rules.
 */
#include "dataaccess/data_source.h"
#include "dataaccess/database_error.h"
#include "dataaccess/dataset_model.h"
#include "dataaccess/memory_dataset.h"
#include "dataaccess/name_value_list.h"
#include "dataaccess/params.h"
#include "dataaccess/type_mapping.h"

#include <QDate>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

using namespace vantor;

namespace {

// Two fields and three rows, the last with a null name; returned in a unique_ptr so callers keep
// working on the same object.
std::unique_ptr<TMemoryDataSet> ThreeRecords() {
  auto dataSet = std::make_unique<TMemoryDataSet>(
      TFields{TField("id", ftInteger), TField("name", ftString, 20)});
  dataSet->AppendRecord({1, "one"});
  dataSet->AppendRecord({2, "two"});
  dataSet->AppendRecord({3, QVariant()});
  return dataSet;
}

TEST(MemoryDataSet, BofAndEofFollowTheMoves) {
  auto records = ThreeRecords();
  TMemoryDataSet& dataSet = *records;
  dataSet.Open();
  struct Step {
    void (TMemoryDataSet::*Move)();
    int RecNo;
    bool Bof;
    bool Eof;
  };
  // Each step calls one move, then checks RecNo, Bof and Eof. Next on the last row sets Eof
  // without moving, Prior on row 1 keeps Bof, First sets Bof and Last sets Eof.
  const std::vector<Step> steps{
      {&TMemoryDataSet::Next, 2, false, false}, {&TMemoryDataSet::Next, 3, false, false},
      {&TMemoryDataSet::Next, 3, false, true},  {&TMemoryDataSet::Prior, 2, false, false},
      {&TMemoryDataSet::First, 1, true, false}, {&TMemoryDataSet::Prior, 1, true, false},
      {&TMemoryDataSet::Last, 3, false, true},
  };
  // Open places the cursor on row 1 with Bof set, since RecNo counts from 1.
  EXPECT_EQ(dataSet.RecNo(), 1);
  EXPECT_TRUE(dataSet.Bof());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i);
    (dataSet.*steps[i].Move)();
    EXPECT_EQ(dataSet.RecNo(), steps[i].RecNo);
    EXPECT_EQ(dataSet.Bof(), steps[i].Bof);
    EXPECT_EQ(dataSet.Eof(), steps[i].Eof);
  }
  // The cursor is on row 3, whose name is null. RecordValue takes a 1-based row and a 0-based
  // field, so (2, 1) reads "two".
  EXPECT_TRUE(dataSet.FieldValue("NAME").isNull());
  EXPECT_EQ(dataSet.RecordValue(2, 1).toString(), "two");
}

TEST(MemoryDataSet, EmptyDataSetIsAtBothEnds) {
  TMemoryDataSet dataSet({TField("id", ftInteger)});
  dataSet.Open();
  // With no rows, Open leaves RecNo at 0 with Bof and Eof both set; moves change nothing and
  // reading a field raises.
  EXPECT_TRUE(dataSet.Bof());
  EXPECT_TRUE(dataSet.Eof());
  EXPECT_EQ(dataSet.RecNo(), 0);
  dataSet.Next();
  dataSet.Last();
  EXPECT_EQ(dataSet.RecNo(), 0);
  EXPECT_THROW(dataSet.FieldValue(0), EDatabaseError);
}

TEST(MemoryDataSet, ClosedOrMisusedRaises) {
  TMemoryDataSet dataSet({TField("id", ftInteger)});
  // On a closed set, moves and reads raise. AppendRecord works while closed but rejects a row with
  // more values than fields.
  EXPECT_THROW(dataSet.First(), EDatabaseError);
  EXPECT_THROW(dataSet.FieldValue(0), EDatabaseError);
  EXPECT_THROW(dataSet.AppendRecord({1, 2}), EDatabaseError);
  dataSet.AppendRecord({1});
  dataSet.Open();
  // Once open, an out-of-range field index, an unknown name, a row past the end and changing the
  // field definitions all raise.
  EXPECT_THROW(dataSet.FieldValue(1), EDatabaseError);
  EXPECT_THROW(dataSet.FieldValue("missing"), EDatabaseError);
  EXPECT_THROW(dataSet.RecordValue(2, 0), EDatabaseError);
  EXPECT_THROW(dataSet.SetFieldDefs({}), EDatabaseError);
}

TEST(MemoryDataSet, RecordsSurviveClosing) {
  auto records = ThreeRecords();
  TMemoryDataSet& dataSet = *records;
  dataSet.Open();
  dataSet.Last();
  dataSet.Close();
  // Close resets RecNo to 0 but keeps the rows, and reopening starts at row 1 again.
  EXPECT_EQ(dataSet.RecNo(), 0);
  dataSet.Open();
  EXPECT_EQ(dataSet.RecordCount(), 3);
  EXPECT_EQ(dataSet.RecNo(), 1);
}

TEST(DataSource, RelaysEventsAndOutlivesItsDataSet) {
  TDataSource source;
  TDataSetTableModel model;
  model.SetDataSource(&source);
  QSignalSpy changed(&source, &TDataSource::DataSetChanged);
  QSignalSpy moved(&source, &TDataSource::RecordMoved);
  {
    auto records = ThreeRecords();
    TMemoryDataSet& dataSet = *records;
    source.SetDataSet(&dataSet);
    dataSet.Open();
    EXPECT_EQ(model.rowCount(), 3);
    dataSet.Next();
    dataSet.Next();
    dataSet.Next(); // already on the last record: no move
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(changed.count(), 2); // attached, opened
  }
  EXPECT_EQ(source.DataSet(), nullptr);
  // Destroying the dataset detaches it, which is the third change, and the model empties.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(model.rowCount(), 0);

  // The reverse case: once the source is destroyed, the dataset must no longer send it events.
  auto dataSet = ThreeRecords();
  {
    TDataSource shortLived;
    shortLived.SetDataSet(dataSet.get());
  }
  dataSet->Open(); // must not reach the destroyed source
  EXPECT_TRUE(dataSet->Active());
}

TEST(DataSetTableModel, DisplayTextOfValues) {
  // Null shows empty, bytes as (BLOB), dates in ISO form, date-times with milliseconds and strings
  // as they are.
  EXPECT_EQ(TDataSetTableModel::DisplayText(QVariant()), "");
  EXPECT_EQ(TDataSetTableModel::DisplayText(QByteArray("\x00\x01", 2)), "(BLOB)");
  EXPECT_EQ(TDataSetTableModel::DisplayText(QDate(2006, 2, 15)), "2006-02-15");
  EXPECT_EQ(TDataSetTableModel::DisplayText(
                QDateTime(QDate(2006, 2, 15), QTime(4, 34, 33, 120), Qt::UTC)),
            "2006-02-15 04:34:33.120");
  EXPECT_EQ(TDataSetTableModel::DisplayText(QStringLiteral("4.99")), "4.99");
}

TEST(StringList, NameValueLinesIgnoreLetterCaseOfNames) {
  TStringList params;
  // Both \r\n and \n end a line. Only the first = splits, so a=b stays in the value, and a line
  // without = still counts but has no value.
  params.SetText("HostName=db.example\r\nPassword=a=b\nnot a pair\n");
  EXPECT_EQ(params.Count(), 3);
  EXPECT_EQ(params.Value("hostname"), "db.example");
  EXPECT_EQ(params.Value("Password"), "a=b");
  EXPECT_EQ(params.Value("not a pair"), "");
  // SetValue replaces a name found ignoring case and takes the new spelling; unknown names are
  // appended, and Text joins the lines with \n.
  params.SetValue("HOSTNAME", "other");
  params.SetValue("Port", "3307");
  EXPECT_EQ(params.Text(), "HOSTNAME=other\nPassword=a=b\nnot a pair\nPort=3307");
}

TEST(Params, LookUpByNameIgnoringCase) {
  TParams params;
  params.Add("Limit", ftInteger, 10);
  EXPECT_EQ(params.ParamByName("LIMIT").Value().toInt(), 10);
  // FindParam returns null for a missing name, while ParamByName raises.
  EXPECT_EQ(params.FindParam("offset"), nullptr);
  EXPECT_THROW(params.ParamByName("offset"), EDatabaseError);
}

TEST(FieldType, OrdinalsAreFixed) {
  // Pins the enum's ordinal values; an out-of-range value is named ftUnknown.
  EXPECT_EQ(ftString, 1);
  EXPECT_EQ(ftAutoInc, 14);
  EXPECT_EQ(ftFixedChar, 23);
  EXPECT_EQ(ftLargeint, 25);
  EXPECT_EQ(ftTimeStamp, 36);
  EXPECT_EQ(ftFMTBcd, 37);
  EXPECT_EQ(FieldTypeName(ftTypedBinary), "ftTypedBinary");
  EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(200)), "ftUnknown");
}

// A later row that can never match hides a mistake in the table.
TEST(ColumnTypeRules, EveryRuleIsReachable) {
  const auto rules = ColumnTypeRules();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // An earlier rule with the same type code hides a later one when its trait is Any or equal
      // to the later one's.
      const bool shadowed =
          rules[j].TypeCode == rules[i].TypeCode &&
          (rules[j].Trait == TColumnTrait::Any || rules[j].Trait == rules[i].Trait);
      EXPECT_FALSE(shadowed) << rules[i].SqlTypes << " is hidden by " << rules[j].SqlTypes;
    }
  }
}

} // namespace
