/*
 * Checks that the data-aware grid and navigator follow a dataset opened through the
 * ClientChainTest fixture. Navigator clicks move the record number and the grid's current row, and
 * grid clicks move the record. Closing the dataset disables the navigator and empties the grid.
 * Refresh refetches while keeping the position if it still exists, and a paged result grows the
 * grid without a model reset. Most tests open a query with OpenSql and bind widgets to the
 * fixture's Source, then assert on Clients. The last test builds its own result dataset and
 * source.
 */
#include "../dataaccess/client_chain.h"

#include "dataaccess/client_dataset.h"
#include "dataaccess/data_source.h"
#include "dataaccess/dataset_provider.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_query.h"
#include "gui/data_grid.h"
#include "gui/data_navigator.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

// The grid and navigator on the host's chain.
class DataWidgetsTest : public ClientChainTest {};

// One click of the table-driven navigator test: the button, the one-based record expected
// afterwards, and the enabled state expected for each pair of buttons.
struct NavigatorStep {
  TNavigateBtn Button;
  int RecNo;
  bool BackEnabled;    // first and prior
  bool ForwardEnabled; // next and last
};

TEST_F(DataWidgetsTest, NavigatorMovesTheCursorAndTheGridFollows) {
  OpenSql("SELECT language_id, name FROM language ORDER BY language_id");
  TDBNavigator navigator;
  navigator.SetDataSource(&Source);
  TDBGrid grid;
  grid.SetDataSource(&Source);

  // The language table has 6 rows. From record 1: Next gives 2 and 3, and Last gives 6 with
  // forward buttons off. Next at the end stays at 6, and Prior gives 5. First gives 1 with back
  // buttons off, Prior at the start stays at 1, and Refresh keeps 1.
  const std::vector<NavigatorStep> steps{{nbNext, 2, true, true},   {nbNext, 3, true, true},
                                         {nbLast, 6, true, false},  {nbNext, 6, true, false},
                                         {nbPrior, 5, true, true},  {nbFirst, 1, false, true},
                                         {nbPrior, 1, false, true}, {nbRefresh, 1, false, true}};
  // Opening puts the cursor on record 1, so First is disabled before any click.
  EXPECT_FALSE(navigator.Button(nbFirst)->isEnabled());
  for (const NavigatorStep& step : steps) {
    SCOPED_TRACE(::testing::Message() << "button " << int(step.Button) << " to " << step.RecNo);
    QTest::mouseClick(navigator.Button(step.Button), Qt::LeftButton);
    EXPECT_EQ(Clients.RecNo(), step.RecNo);
    EXPECT_EQ(navigator.Button(nbFirst)->isEnabled(), step.BackEnabled);
    EXPECT_EQ(navigator.Button(nbPrior)->isEnabled(), step.BackEnabled);
    EXPECT_EQ(navigator.Button(nbNext)->isEnabled(), step.ForwardEnabled);
    EXPECT_EQ(navigator.Button(nbLast)->isEnabled(), step.ForwardEnabled);
    // Grid rows are zero-based and RecNo is one-based.
    EXPECT_EQ(grid.currentIndex().row(), step.RecNo - 1);
  }

  Clients.Close();
  // After Close, every button is disabled, Refresh included.
  for (TNavigateBtn button : {nbFirst, nbPrior, nbNext, nbLast, nbRefresh})
    EXPECT_FALSE(navigator.Button(button)->isEnabled());
}

TEST_F(DataWidgetsTest, GridShowsTheRowsAndMovesTheCursor) {
  OpenSql("SELECT language_id, name, NULL AS nothing, last_update FROM language "
          "ORDER BY language_id");
  TDBGrid grid;
  grid.SetDataSource(&Source);
  grid.resize(600, 300);
  grid.show();
  const QAbstractItemModel* model = grid.model();
  ASSERT_EQ(model->rowCount(), 6);
  ASSERT_EQ(model->columnCount(), 4);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "name");
  EXPECT_EQ(model->index(2, 0).data().toString(), "3");
  EXPECT_EQ(model->index(2, 1).data().toString().trimmed(), "Japanese");
  // The NULL column reads as an empty string.
  EXPECT_EQ(model->index(2, 2).data().toString(), "");
  EXPECT_EQ(model->index(2, 3).data().toString(), "2006-02-15 05:02:19");
  EXPECT_EQ(grid.currentIndex().row(), 0);

  // A click on the fifth row's cell makes it the current record.
  const QRect cell = grid.visualRect(model->index(4, 1));
  // Zero-based row 4 is record 5.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(Clients.RecNo(), 5);
  EXPECT_EQ(Clients.FieldValue("name").toString().trimmed(), "French");

  Clients.Close();
  // Closing the dataset leaves the grid's model with no rows and no columns.
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(model->columnCount(), 0);
}

TEST_F(DataWidgetsTest, ColumnsFitTheirValuesWithinALimit) {
  OpenSql("SELECT film_id, description FROM film ORDER BY film_id LIMIT 20");
  TDBGrid grid;
  grid.SetDataSource(&Source);
  grid.resize(900, 300);
  grid.show();
  // Short ids fit well under 100 pixels, while the long descriptions are capped at MaxColumnWidth.
  EXPECT_LT(grid.columnWidth(0), 100);
  EXPECT_EQ(grid.columnWidth(1), TDBGrid::MaxColumnWidth);
}

TEST_F(DataWidgetsTest, RefreshFetchesChangesAndKeepsThePosition) {
  // The scratch database gives this test its own table, which it can fill and empty.
  ScratchDatabase scratch(Connection);
  const QString table = scratch.Name() + ".items";
  Connection.ExecuteDirect(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(table));
  Connection.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(table));
  OpenSql(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table));
  TDBGrid grid;
  grid.SetDataSource(&Source);
  Clients.SetRecNo(2);

  Connection.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (4), (5)").arg(table));
  // Rows 4 and 5 arrive on Refresh, and record 2 stays current.
  Clients.Refresh();
  EXPECT_EQ(Clients.RecordCount(), 5);
  EXPECT_EQ(Clients.RecNo(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 5);

  Connection.ExecuteDirect(QStringLiteral("DELETE FROM %1 WHERE id > 1").arg(table));
  Clients.Refresh();
  EXPECT_EQ(Clients.RecordCount(), 1);
  // After the delete only id 1 is left, so record 2 no longer exists and the position falls to 1.
  EXPECT_EQ(Clients.RecNo(), 1);
  EXPECT_EQ(Clients.FieldValue(0).toInt(), 1);
}

// A result that arrives in pages: scrolling to the end fetches the next one, and an appended
// page leaves the rows shown and the current row as they were (a reset would lose both).
TEST_F(DataWidgetsTest, GridFetchesPagesAsItScrollsAndKeepsItsRow) {
  TResultDataSet result;
  // 1000 rows in pages of 100, so the first page fills exactly 100 grid rows.
  result.SetPageSize(100);
  TDataSource source;
  source.SetDataSet(&result);
  TDBGrid grid;
  grid.SetDataSource(&source);
  grid.resize(300, 200);
  grid.show();
  result.Execute(Address.Params(), QStringLiteral("SELECT seq FROM seq_1_to_1000"));
  // Execute returns before the rows arrive; Running is polled for up to 10 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !result.Running(); }, 10000));
  ASSERT_EQ(grid.model()->rowCount(), 100);
  grid.setCurrentIndex(grid.model()->index(41, 0));
  // Zero-based row 41 is record 42.
  EXPECT_EQ(result.RecNo(), 42);

  // Resets are counted from here, so only the appended page is measured.
  QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
  grid.scrollToBottom();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return grid.model()->rowCount() > 100 && !result.Running(); }, 10000));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(grid.currentIndex().row(), 41);
  EXPECT_EQ(result.RecNo(), 42);
  // seq starts at 1, so row 150 holds 151, which proves that the second page arrived.
  EXPECT_EQ(grid.model()->data(grid.model()->index(150, 0)).toString(), QStringLiteral("151"));
}

} // namespace
