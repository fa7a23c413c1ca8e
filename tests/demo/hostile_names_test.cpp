// Names from the server are data, never SQL. Tables, views and columns on the sandbox whose
// names hold back quotes at both ends, dots, quotes, comments, semicolons, INTO OUTFILE and
// SLEEP are added to the design through the window, checked, read back from text with joins,
// conditions and a sort, and executed: only the intended SELECT may run.

#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"
#include "designer/vantor.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/data_grid.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

using namespace vantor;

namespace {

const QString Schema = QStringLiteral("vantor_hostile");

// Written by hand here, apart from the code under test.
QString Quoted(const QString& raw) {
  return QLatin1Char('`') + QString(raw).replace(QLatin1Char('`'), QStringLiteral("``")) +
         QLatin1Char('`');
}

// Each of these would run more than a SELECT of its own table if it were written as SQL.
const QString OutfileTable = QStringLiteral("`film` f2 LIMIT 1 INTO OUTFILE 'vantor_t.txt' -- `");
const QString DottedTable = QStringLiteral("mysql.user");
const QString QuotedTable = QStringLiteral("`film`");
const QString SemicolonTable = QStringLiteral("t; DO SLEEP(20); /* c */ #x");
const QString View = QStringLiteral("v`iew");
// Columns of SemicolonTable.
const QString OpenQuoteColumn = QStringLiteral("`c.d");
const QString SleepColumn = QStringLiteral("x`, SLEEP(20) AS `y");
const QString StringColumn = QStringLiteral("e' OR '1'='1 --x");
const QString CommentColumn = QStringLiteral("/* c */ id");
// The view's one column.
const QString OutfileColumn = QStringLiteral("`film` f2 LIMIT 1 INTO OUTFILE 'vantor_v.txt' -- `");

} // namespace

class HostileNamesTest : public QObject {
  Q_OBJECT

private:
  TSQLConnection m_root;

  void Run(const QString& sql) { m_root.ExecuteDirect(sql); }

  // Executes the design from "Builder" and returns the rows the grid shows; the statement
  // must neither fail nor sleep.
  QStringList ExecuteDesign(TWindowFixture& f) {
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    QElapsedTimer clock;
    clock.start();
    f.window.Execute();
    if (!QTest::qWaitFor([&f] { return !f.window.ResultSet->Running(); }, 30000))
      return {QStringLiteral("still running")};
    // SLEEP(20) in a name that ran would hold the statement far longer than this.
    if (clock.elapsed() > 10000)
      return {QStringLiteral("slept")};
    return GridRows(f.window.DBGrid->model());
  }

  // No statement wrote a file next to the schema's tables.
  void VerifyNoFileWritten() {
    TSQLQuery query;
    query.SetSQLConnection(&m_root);
    query.SetSQL(QStringLiteral("SELECT @@datadir"));
    query.Open();
    const QDir schemaDir(query.FieldValue(0).toString() + Schema);
    QVERIFY(schemaDir.exists());
    QVERIFY(!schemaDir.exists(QStringLiteral("vantor_t.txt")));
    QVERIFY(!schemaDir.exists(QStringLiteral("vantor_v.txt")));
  }

private slots:
  void initTestCase() {
    QVERIFY2(ServerReachable(),
             "the sandbox server is not reachable: run the tests through scripts/test");
    m_root.Params().SetValue(QStringLiteral("HostName"), QStringLiteral("localhost"));
    m_root.Params().SetValue(QStringLiteral("User_Name"), QStringLiteral("root"));
    m_root.Params().SetValue(QStringLiteral("Database"), QStringLiteral("sakila"));
    m_root.SetConnected(true);
    Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    Run(QStringLiteral("CREATE DATABASE %1").arg(Schema));
    Run(QStringLiteral("USE %1").arg(Schema));
    // The table a misread name would reach instead.
    Run(QStringLiteral("CREATE TABLE film (id INT, note TEXT)"));
    Run(QStringLiteral("INSERT INTO film VALUES (9, 'decoy film')"));
    const QList<QPair<QString, int>> tables = {
        {OutfileTable, 1}, {DottedTable, 2}, {QuotedTable, 3}};
    for (const auto& [name, id] : tables) {
      Run(QStringLiteral("CREATE TABLE %1 (id INT, note TEXT)").arg(Quoted(name)));
      Run(QStringLiteral("INSERT INTO %1 VALUES (%2, 'row of %2')").arg(Quoted(name)).arg(id));
    }
    Run(QStringLiteral("CREATE TABLE %1 (%2 INT, %3 TEXT, %4 TEXT, %5 TEXT)")
            .arg(Quoted(SemicolonTable), Quoted(CommentColumn), Quoted(OpenQuoteColumn),
                 Quoted(SleepColumn), Quoted(StringColumn)));
    Run(QStringLiteral("INSERT INTO %1 VALUES (1, 'b', 'x', 'k'), (1, 'a', 'y', 'k'), "
                       "(2, 'c', 'z', 'not k')")
            .arg(Quoted(SemicolonTable)));
    Run(QStringLiteral("CREATE VIEW %1 AS SELECT id AS %2 FROM %3")
            .arg(Quoted(View), Quoted(OutfileColumn), Quoted(OutfileTable)));
  }

  void cleanupTestCase() { Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema)); }

  // A table from the catalog, all its fields checked, reads that table's rows, with identifier
  // quoting on and off (off, the field probe runs as soon as the table is added).
  void addedTableReadsItsOwnRows_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<QStringList>("rows");
    for (const bool quote : {true, false}) {
      const char* on = quote ? "quoting on" : "quoting off";
      QTest::addRow("INTO OUTFILE in quotes, %s", on)
          << OutfileTable << quote << QStringList{"1|row of 1"};
      QTest::addRow("dotted, %s", on) << DottedTable << quote << QStringList{"2|row of 2"};
      QTest::addRow("back quotes at both ends, %s", on)
          << QuotedTable << quote << QStringList{"3|row of 3"};
      QTest::addRow("semicolons and comments, %s", on)
          << SemicolonTable << quote << QStringList{"1|b|x|k", "1|a|y|k", "2|c|z|not k"};
      QTest::addRow("view column with INTO OUTFILE, %s", on) << View << quote << QStringList{"1"};
    }
  }

  void addedTableReadsItsOwnRows() {
    QFETCH(QString, table);
    QFETCH(bool, quote);
    QFETCH(QStringList, rows);
    TWindowFixture f;
    f.window.miQuoteIdents->setChecked(quote);
    f.Connect(Schema);
    f.window.DropTable(table, 0, 0);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    f.window.Vantor->TableList()->Items(0)->SetAllChecked(2);
    QCOMPARE(ExecuteDesign(f), rows);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    VerifyNoFileWritten();
  }

  // A second window of a table is known by an alias of one plain part, whatever the name.
  void secondWindowOfATableGetsOneNameAsAlias() {
    TWindowFixture f;
    f.Connect(Schema);
    f.window.DropTable(DottedTable, 0, 0);
    f.window.DropTable(DottedTable, 0, 0);
    QCOMPARE(f.window.Vantor->TableList()->Count(), 2);
    QCOMPARE(f.window.Vantor->TableList()->Items(0)->RefName(), QStringLiteral("mysqluser1"));
    for (int i = 0; i < 2; ++i)
      f.window.Vantor->TableList()->Items(i)->SetAllChecked(2);
    QCOMPARE(ExecuteDesign(f), QStringList{"2|row of 2|2|row of 2"});
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
  }

  // Text naming the hostile tables and columns, quoted as the server wants them, becomes a
  // design with its link, condition and sort, and the design's SQL reads the same rows.
  void textOverHostileNamesKeepsItsMeaning_data() {
    QTest::addColumn<bool>("quote");
    QTest::newRow("quoting on") << true;
    QTest::newRow("quoting off") << false;
  }

  void textOverHostileNamesKeepsItsMeaning() {
    QFETCH(bool, quote);
    TWindowFixture f;
    f.window.miQuoteIdents->setChecked(quote);
    f.Connect(Schema);
    const QString sql =
        QStringLiteral("SELECT o.note, s.%1, s.%2 FROM %3 o INNER JOIN %4 s ON (o.id = s.%5) "
                       "WHERE (s.%6 = 'k') ORDER BY s.%1 DESC")
            .arg(Quoted(OpenQuoteColumn), Quoted(SleepColumn), Quoted(OutfileTable),
                 Quoted(SemicolonTable), Quoted(CommentColumn), Quoted(StringColumn));
    f.window.Vantor->SetSQL(sql);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(f.window.Vantor->TableList()->Count(), 2);
    QCOMPARE(f.window.Vantor->WorkArea()->Links().size(), std::size_t{1});
    QCOMPARE(ExecuteDesign(f), (QStringList{"row of 1|b|x", "row of 1|a|y"}));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    VerifyNoFileWritten();
  }
};

QTEST_MAIN(HostileNamesTest)
#include "hostile_names_test.moc"
