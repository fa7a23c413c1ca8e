// The demo window against the sandbox server: connecting, keeping text and design in step,
// executing in the background and stopping, losing the connection without losing the work,
// clearing, files and the connection dialog.

#include "core/select_parser.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"
#include "demo/connect_dialog.h"
#include "demo/main_window.h"
#include "designer/vantor.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/data_grid.h"
#include "gui/vn_message_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace vantor;

namespace {

// A session of the test's own on the sandbox, beside the window's.
class TObserver {
public:
  // Only host, user and database are set here. No socket is given, so the client library falls
  // back on its default socket, which MYSQL_UNIX_PORT supplies (see initTestCase). Nothing
  // connects yet: the first query opened through m_connection does.
  TObserver() {
    m_connection.Params().SetValue(QStringLiteral("HostName"), QStringLiteral("localhost"));
    m_connection.Params().SetValue(QStringLiteral("User_Name"), QStringLiteral("root"));
    m_connection.Params().SetValue(QStringLiteral("Database"), QStringLiteral("sakila"));
  }
  // The statements the server runs now for other sessions.
  QStringList Running() {
    // A fresh query on each call, so every call reads the process list anew. CONNECTION_ID() keeps
    // the observer's own probe out of the list, and INFO IS NOT NULL drops idle sessions, so only
    // statements actually running elsewhere come back.
    TSQLQuery query;
    query.SetSQLConnection(&m_connection);
    query.SetSQL(QStringLiteral("SELECT INFO FROM information_schema.PROCESSLIST "
                                "WHERE ID <> CONNECTION_ID() AND INFO IS NOT NULL"));
    query.Open();
    QStringList statements;
    for (; !query.Eof(); query.Next())
      statements << query.FieldValue(0).toString();
    return statements;
  }
  // KILL CONNECTION ends the whole session, not just its statement, so its owner finds a lost
  // connection on its next read rather than a cancelled query. Callers pass the SessionId() of the
  // window's connection or of its result.
  void Kill(unsigned long sessionId) {
    m_connection.ExecuteDirect(QStringLiteral("KILL CONNECTION %1").arg(sessionId));
  }

private:
  // A session apart from the window's, so that killing the window's sessions never takes the
  // observer with them.
  TSQLConnection m_connection;
};

// The one statement the test names, unique to the process: tests run in parallel processes.
QString Sleep30() {
  // The process id in the alias makes the text unique to this process, so an exact match in
  // Running() finds only this test's statement. For example, pid 4711 gives "SELECT SLEEP(30) AS
  // stop_me_4711". Each call returns the same string, so it can be compared with the process
  // list's text.
  return QStringLiteral("SELECT SLEEP(30) AS stop_me_%1").arg(QCoreApplication::applicationPid());
}

// QVERIFY and QCOMPARE only return from this helper on failure. The failure is still recorded, but
// the calling test goes on.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// An unreadable file yields an empty array, so a comparison with the expected bytes fails instead
// of the test stopping here.
QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs each private slot as one test, in declaration order. A slot ending in _data supplies
// the rows of the slot with the same name. Each test builds its own TWindowFixture, so no window
// state carries from one test to the next.
class DemoTest : public QObject {
  Q_OBJECT

private slots:
  // A failure in initTestCase stops the run before any test, with the advice on how to provide the
  // server.
  void initTestCase() {
    QVERIFY2(ServerReachable(),
             "MYSQL_UNIX_PORT is not set: start the sandbox (scripts/sandbox start) and "
             "source <(scripts/sandbox env), or run scripts/test");
  }

  void connectFillsTheTablesAndTheCaption() {
    TWindowFixture f;
    // The caption ends with the current database in brackets: empty before connecting, "[sakila]"
    // after.
    QVERIFY(f.window.windowTitle().endsWith(QStringLiteral("[]")));
    f.Connect();
    QCOMPARE(f.window.windowTitle(),
             QStringLiteral("Orbek MySQL Vantor demo application [sakila]"));
    QVERIFY(!f.window.lvTables->findItems(QStringLiteral("film"), Qt::MatchExactly).isEmpty());
    // The first item is checked as well as the count, which pins the order in which the list is
    // filled.
    QCOMPARE(f.window.lvTables->topLevelItem(0)->text(0), QStringLiteral("actor"));
    // Sakila's tables and views only, not the server's own schemas.
    const int count = f.window.lvTables->topLevelItemCount();
    QCOMPARE(count, 23);
    QVERIFY(f.window.lvTables->findItems(QStringLiteral("mysql."), Qt::MatchStartsWith).isEmpty());
    // Enter adds the current table.
    f.window.lvTables->setFocus();
    f.window.lvTables->setCurrentItem(f.window.lvTables->topLevelItem(1));
    QTest::keyClick(f.window.lvTables, Qt::Key_Return);
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    f.window.Disconnect();
    QCOMPARE(f.window.lvTables->topLevelItemCount(), 0);
    QVERIFY(f.window.windowTitle().endsWith(QStringLiteral("[]")));
    // A deliberate Disconnect clears the stored database. After a lost connection,
    // lostConnectionKeepsTheWork shows the dialog still offering sakila.
    QVERIFY(f.window.SQLConnection->Params().Value(QStringLiteral("Database")).isEmpty());
  }

  void parseErrorKeepsTheUserOnTheSqlPage() {
    TWindowFixture f;
    f.Connect();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    // Marking the document modified after setPlainText makes the text count as the user's edit, as
    // typing would.
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT title\nFROM film ) f"));
    f.window.mmSQL->document()->setModified(true);
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    // The page change is refused, and the window stays on "SQL".
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgSQL));
    // The position is 1-based within the line. In "FROM film ) f", F is 1, the space after "film"
    // is 10, and ')' is 11.
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Invalid token ')' at position 11 of line 2.")});
    // The offending token is selected in the editor, so the user sees where the parse stopped.
    QCOMPARE(f.window.mmSQL->textCursor().selectedText(), QStringLiteral(")"));

    // Once the text reads, leaving the page raises no message and rewrites the design with the
    // alias, quoted.
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT title\nFROM film f"));
    f.window.mmSQL->document()->setModified(true);
    f.messages.clear();
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgBuilder));
    QVERIFY(f.window.Vantor->GetSQL().contains(QStringLiteral("`film` `f`")));
  }

  // The designer passes drags from elsewhere to its events: the table list's names drop
  // where they are let go, anything else is refused.
  void tableNamesDropOntoTheDiagram() {
    TWindowFixture f;
    f.Connect();
    TMySQLVantor* v = f.window.Vantor;
    f.window.lvTables->setCurrentItem(
        f.window.lvTables->findItems(QStringLiteral("actor"), Qt::MatchExactly).value(0));
    // The flag is in/out. It starts true, so the first call proves it can be turned off, and the
    // second call proves it can be turned back on.
    bool accept = true;
    // The window itself as the source is refused; only the table list's viewport is accepted.
    v->OnDragOver(v, &f.window, nullptr, QPoint(10, 10), accept);
    QVERIFY(!accept);
    v->OnDragOver(v, f.window.lvTables->viewport(), nullptr, QPoint(10, 10), accept);
    QVERIFY(accept);
    // The drop point is given in the designer's coordinates, mapped from point (300, 200) of the
    // work area's viewport.
    const QPoint at = v->WorkArea()->viewport()->mapTo(v, QPoint(300, 200));
    v->OnDragDrop(v, f.window.lvTables->viewport(), nullptr, at);
    // The drop's effect is checked only after pending events have run.
    QCoreApplication::processEvents();
    QCOMPARE(v->TableList()->Count(), 1);
    // A table's Left and Top are in content coordinates: the viewport point plus the scroll
    // offset. With no scrolling, that is exactly 300 and 200.
    QCOMPARE(v->TableList()->Items(0)->Left(), 300 + v->WorkArea()->ScrollX());
    QCOMPARE(v->TableList()->Items(0)->Top(), 200 + v->WorkArea()->ScrollY());
  }

  void executeShowsTheRows() {
    TWindowFixture f;
    f.Connect();
    // DropTable places a table at (0, 0) directly, without a drag.
    f.window.DropTable(QStringLiteral("actor"), 0, 0);
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    // Executing from "Builder" runs the design's statement, shows the result tab and switches to
    // it.
    f.window.Execute(); // from "Builder"
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgResult));
    QVERIFY(f.window.Pages->isTabVisible(TfmMain::pgResult));
    // The statement runs in the background, so QTRY_VERIFY polls while processing events, up to
    // its default timeout.
    QTRY_VERIFY(!f.window.ResultSet->Running());
    QCOMPARE(f.window.ResultSet->RecordCount(), 200);

    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT title\nFROM film\nLIMIT 7"));
    f.window.mmSQL->document()->setModified(true);
    // Executing from "SQL" also reads the text into the design, which is why the design then holds
    // LIMIT 7.
    f.window.Execute(); // from "SQL"
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgResult));
    QTRY_VERIFY(!f.window.ResultSet->Running());
    QCOMPARE(f.window.ResultSet->RecordCount(), 7);
    QVERIFY(f.window.Vantor->GetSQL().contains(QStringLiteral("LIMIT 7")));
    QVERIFY(f.messages.isEmpty());

    // Clear hides the result tab and empties both the text and the design.
    f.window.Clear();
    QVERIFY(!f.window.Pages->isTabVisible(TfmMain::pgResult));
    QVERIFY(f.window.mmSQL->toPlainText().isEmpty());
    QCOMPARE(f.window.Vantor->TableList()->Count(), 0);
  }

  // The row limit the user sets holds whatever LIMIT the statement has; the grid fetches the
  // next page as it scrolls to the end.
  void rowLimitHoldsAndTheGridPages_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("capped");
    // film holds 1000 rows, so a cap of 50 cuts it off, and the result is marked capped.
    QTest::newRow("no LIMIT") << "SELECT film_id FROM film" << 50 << 50 << true;
    QTest::newRow("LIMIT above the cap")
        << "SELECT film_id FROM film LIMIT 3000000" << 50 << 50 << true;
    // The statement's own LIMIT 30 ends the result below the cap of 50, so the result is not
    // marked capped.
    QTest::newRow("LIMIT below the cap")
        << "SELECT film_id FROM film LIMIT 30" << 50 << 30 << false;
    // The cross join of film and film_actor yields far more rows than the default cap, so
    // kMaxResultRows alone decides where it stops.
    QTest::newRow("cross join under the default cap")
        << "SELECT f.film_id FROM film f, film_actor fa" << TfmMain::kMaxResultRows
        << TfmMain::kMaxResultRows << true;
  }

  void rowLimitHoldsAndTheGridPages() {
    QFETCH(QString, sql);
    QFETCH(int, limit);
    QFETCH(int, rows);
    QFETCH(bool, capped);
    TWindowFixture f;
    f.Connect();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(sql);
    // The cap comes from the spin box and must be set before Execute.
    f.window.sbRowLimit->setValue(limit);
    f.window.Execute();
    QTRY_VERIFY(!f.window.ResultSet->Running());
    // The window is shown before scrolling, so the loop depends on the grid's own requests at the
    // end of its rows.
    f.window.show();
    // Each scroll to the end asks for one page.
    for (int pages = 0; f.window.ResultSet->RecordCount() < rows && pages < 200; ++pages) {
      const int before = f.window.ResultSet->RecordCount();
      f.window.DBGrid->scrollToBottom();
      QTRY_VERIFY(f.window.ResultSet->RecordCount() > before);
      QTRY_VERIFY(!f.window.ResultSet->Running());
    }
    QCOMPARE(f.window.ResultSet->RecordCount(), rows);
    // The grid's model shows every fetched row, no more and no fewer.
    QCOMPARE(f.window.DBGrid->model()->rowCount(), rows);
    // The row-limit label is shown only for a capped result.
    QCOMPARE(f.window.laRowLimit->isVisibleTo(&f.window), capped);
    if (capped)
      QVERIFY(f.window.laRowLimit->text().contains(QLocale().toString(limit)));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
  }

  // Escape stops a long statement on the server while the window goes on with its events, and
  // the statement's session serves the next one at once.
  void escapeStopsALongStatement() {
    TWindowFixture f;
    TObserver observer;
    f.Connect();
    f.window.show();
    // The Escape click later goes to the active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(Sleep30());
    int ticks = 0;
    // The ticker counts timer events. If the count grows while the statement runs, the event loop
    // was never blocked.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    f.window.Execute();
    // Waits until the server itself reports the statement, so Stop acts on a statement that is
    // really running.
    QTRY_VERIFY(observer.Running().contains(Sleep30()));
    QVERIFY(f.window.ResultSet->Running());
    QVERIFY(f.window.tbStop->isEnabled());
    QTRY_VERIFY(f.window.laStatement->text().startsWith(QStringLiteral("Running for")));
    const int ticksBefore = ticks;
    // After 200 ms the statement is still running and ticks have grown, which shows the statement
    // ran off the GUI thread.
    QTest::qWait(200);
    QVERIFY(f.window.ResultSet->Running());
    QVERIFY(ticks > ticksBefore);

    QTest::keyClick(&f.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window.ResultSet->Running(), 10000);
    // The observer must see the statement gone from the server, not just the client giving up.
    QTRY_VERIFY(!observer.Running().contains(Sleep30()));
    QVERIFY(f.window.laStatement->text().startsWith(QStringLiteral("Stopped after")));
    QVERIFY(!f.window.tbStop->isEnabled());
    // A stop is not reported as an error, and the window's own connection stays open.
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QVERIFY(f.window.SQLConnection->Connected());

    // The same session id after the next Execute shows that the stopped statement's session was
    // reused, not replaced by a new connection.
    const unsigned long session = f.window.ResultSet->SessionId();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT 1"));
    f.window.Execute();
    QTRY_VERIFY(!f.window.ResultSet->Running());
    QCOMPARE(f.window.ResultSet->RecordCount(), 1);
    QCOMPARE(f.window.ResultSet->SessionId(), session);
  }

  // However the connection goes (the window's own session between actions, the statement's
  // session mid-fetch or during a long statement), the design and the text stay, one message
  // says so with the client's text and code, and the next Execute asks where to connect, with
  // the old values, and runs.
  void lostConnectionKeepsTheWork_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("idle, found by a field probe") << "idle";
    QTest::newRow("mid-fetch") << "fetch";
    QTest::newRow("during a long statement") << "statement";
  }

  void lostConnectionKeepsTheWork() {
    QFETCH(QString, moment);
    TWindowFixture f;
    TObserver observer;
    f.Connect();
    f.window.DropTable(QStringLiteral("actor"), 0, 0);
    // The design and the text stay the same through each case; this is the reference both are
    // checked against.
    const QString design = f.window.Vantor->GetSQL();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    // GetSQL may hold CR LF pairs, while the editor's plain text has LF only. The CRs are removed
    // before comparing.
    QCOMPARE(f.window.mmSQL->toPlainText(), QString(design).remove(QLatin1Char('\r')));

    if (moment == "idle") {
      // The window's own session is killed while idle. Dropping film then runs a field probe on
      // the dead session. RunAction runs it as a user action would be run, so the loss ends up as
      // a message and does not escape the test.
      observer.Kill(f.window.SQLConnection->SessionId());
      TfmMain::RunAction(&f.window, [&f] { f.window.DropTable(QStringLiteral("film"), 0, 0); });
    } else if (moment == "fetch") {
      // Pages of 100 rows against a 3,000,000-row result keep the first fetch small, leaving most
      // of the result still to come when the session dies.
      f.window.ResultSet->SetPageSize(100);
      f.window.mmSQL->setPlainText(
          QStringLiteral("SELECT a.seq, b.seq FROM seq_1_to_3000 a, seq_1_to_1000 b"));
      f.window.Execute();
      QTRY_VERIFY(!f.window.ResultSet->Running());
      QCOMPARE(f.window.ResultSet->RecordCount(), 100);
      // The result has a session of its own, apart from the window's, and that session is the one
      // killed.
      observer.Kill(f.window.ResultSet->SessionId());
      // Pages already under way arrive before the loss shows.
      for (int pages = 0; f.messages.isEmpty() && pages < 1000; ++pages) {
        QVERIFY(f.window.ResultSet->CanFetchMore());
        f.window.ResultSet->FetchMore();
        QTRY_VERIFY(!f.window.ResultSet->Running());
      }
      // The rows read before stay.
      QVERIFY(f.window.ResultSet->Active());
      QVERIFY(f.window.ResultSet->RecordCount() >= 100);
      // Restores the page size and the design's text, so the final Execute reruns the design and
      // yields actor's 200 rows.
      f.window.ResultSet->SetPageSize(1000);
      f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
      f.window.mmSQL->setPlainText(QString(design).remove(QLatin1Char('\r')));
    } else {
      f.window.mmSQL->setPlainText(Sleep30());
      f.window.Execute();
      QTRY_VERIFY(observer.Running().contains(Sleep30()));
      // Killed during SLEEP(30), so the loss arrives while the statement is running, not between
      // fetches.
      observer.Kill(f.window.ResultSet->SessionId());
      QTRY_VERIFY_WITH_TIMEOUT(!f.window.ResultSet->Running(), 10000);
      f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
      f.window.mmSQL->setPlainText(QString(design).remove(QLatin1Char('\r')));
    }

    // Exactly one message, whichever session died.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Lost connection to the server: ")),
             qPrintable(f.messages[0]));
    // Accepts any 2xxx code, the client library's own range, or 1927.
    QVERIFY2(f.messages[0].contains(QRegularExpression(QStringLiteral("\\(error 2\\d{3}\\)|"
                                                                      "\\(error 1927\\)"))),
             qPrintable(f.messages[0]));
    // The window's connection counts as disconnected even when only the result's session died.
    QVERIFY(!f.window.SQLConnection->Connected());
    QCOMPARE(f.window.laConnection->text(), QStringLiteral("Disconnected"));
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    QCOMPARE(f.window.Vantor->GetSQL(), design);
    QVERIFY(!f.window.mmSQL->toPlainText().isEmpty());

    // The next Execute: the dialog, filled as before; then the statement runs.
    QString offeredDatabase;
    // The zero-delay timer fires once the modal dialog's event loop is running. It reads the
    // offered database, then presses OK, which lets Execute go on. A QVERIFY failure inside the
    // lambda returns only from the lambda.
    QTimer::singleShot(0, [&offeredDatabase] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      offeredDatabase = dialog->findChild<QLineEdit*>(QStringLiteral("edDBName"))->text();
      dialog->findChild<QPushButton*>(QStringLiteral("buOk"))->click();
    });
    // On "Builder", Execute runs the design. It opens the dialog first, because the connection is
    // down.
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    f.window.Execute();
    QCOMPARE(offeredDatabase, QStringLiteral("sakila"));
    QVERIFY(f.window.SQLConnection->Connected());
    QTRY_VERIFY(!f.window.ResultSet->Running());
    QCOMPARE(f.window.ResultSet->RecordCount(), 200);
    QCOMPARE(f.window.Vantor->GetSQL(), design);
    // Reconnecting and running added no message.
    QCOMPARE(f.messages.size(), 1);
  }

  // Connecting and disconnecting, asked for or failed, leave the design and the text alone.
  void connectionChangesKeepTheWork_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("disconnect") << "disconnect";
    QTest::newRow("connect again through the dialog") << "reconnect";
    QTest::newRow("failed re-connect with a mistyped password") << "wrong password";
  }

  void connectionChangesKeepTheWork() {
    QFETCH(QString, change);
    TWindowFixture f;
    f.Connect();
    f.window.DropTable(QStringLiteral("actor"), 0, 0);
    f.window.DropTable(QStringLiteral("film"), 0, 0);
    const QString design = f.window.Vantor->GetSQL();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    const QString text = f.window.mmSQL->toPlainText();
    if (change == "disconnect") {
      f.window.Disconnect();
    } else if (change == "reconnect") {
      // Answers the dialog with no field changed, so the reconnect uses the stored values.
      AnswerNextDialog({}, QStringLiteral("buOk"));
      TfmMain::RunAction(&f.window, [&f] { f.window.Connect(); });
      QVERIFY(f.window.SQLConnection->Connected());
    } else {
      // Only the password is changed. The server refuses it with 1045; the message shows it, and
      // the window stays disconnected.
      AnswerNextDialog({{QStringLiteral("edPassword"), QStringLiteral("mistyped")}},
                       QStringLiteral("buOk"));
      TfmMain::RunAction(&f.window, [&f] { f.window.Connect(); });
      QCOMPARE(f.messages.size(), 1);
      QVERIFY2(f.messages[0].contains(QStringLiteral("(error 1045)")), qPrintable(f.messages[0]));
      QVERIFY(!f.window.SQLConnection->Connected());
      QCOMPARE(f.window.laConnection->text(), QStringLiteral("Disconnected"));
    }
    // In all three cases, both tables, the design's statement and the editor text are what they
    // were before.
    QCOMPARE(f.window.Vantor->TableList()->Count(), 2);
    QCOMPARE(f.window.Vantor->GetSQL(), design);
    QCOMPARE(f.window.mmSQL->toPlainText(), text);
  }

  // Leaving the "SQL" page after loading a file while disconnected parses the text but never
  // connects with the stored defaults (which then cleared everything); connecting later gives
  // the tables their windows.
  void loadingWhileDisconnectedKeepsTheText() {
    TWindowFixture f;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("q.sql"));
    // CR LF line breaks, as a file from a Windows editor would have.
    WriteFile(name, "SELECT title, description\r\nFROM film\r\n");
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.LoadFromFile(name);
    // Leaving "SQL" parses the loaded text. The switch goes through with no message and no
    // connection attempt.
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgBuilder));
    QVERIFY(!f.window.SQLConnection->Connected());
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    const QString text = f.window.mmSQL->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("title")) &&
                 text.contains(QStringLiteral("description")) &&
                 text.contains(QStringLiteral("film")),
             qPrintable(text));

    // Once connected, the table from the text gets its window in the design, while the text is
    // left as loaded.
    f.Connect();
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    QCOMPARE(f.window.mmSQL->toPlainText(), text);
    QVERIFY(f.window.Vantor->GetSQL().contains(QStringLiteral("description")));
  }

  void lineBreaksOfEveryKindLoadAsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    // CR alone counts as a line break.
    QTest::newRow("CR only") << QByteArray("SELECT title,\rdescription\rFROM film\r");
    QTest::newRow("LF") << QByteArray("SELECT title,\ndescription\nFROM film\n");
    QTest::newRow("CR LF") << QByteArray("SELECT title,\r\ndescription\r\nFROM film\r\n");
    // Mixed breaks: a lone CR, then CR LF, then LF.
    QTest::newRow("mixed") << QByteArray("SELECT title,\rdescription\r\nFROM film\n");
  }

  void lineBreaksOfEveryKindLoadAsLines() {
    QFETCH(QByteArray, bytes);
    TWindowFixture f;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("q.sql"));
    WriteFile(name, bytes);
    f.window.LoadFromFile(name);
    // Every kind becomes one LF. CR LF counts as one break, not two, so all four rows load as the
    // same three lines.
    QCOMPARE(f.window.mmSQL->toPlainText(),
             QStringLiteral("SELECT title,\ndescription\nFROM film\n"));
  }

  // A save cut short by the file size limit (as by a full disk) leaves the old file whole and
  // says why.
  void aFailedSaveKeepsTheOldFile() {
    TWindowFixture f;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("q.sql"));
    // The old file is written before the limit is set, so it lands whole.
    const QByteArray old(9915, 'o');
    WriteFile(name, old);
    // The new text, 20000 bytes, cannot fit under the 4096-byte limit.
    f.window.mmSQL->setPlainText(QString(20000, QLatin1Char('n')));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with EFBIG instead of the signal
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    try {
      f.window.SaveToFile(name);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    // The limit and the handler are restored before the checks. A failing check returns from the
    // test, and it must not leave the process with the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The old bytes are unchanged, so a failed save never leaves a cut-off file where the old one
    // was.
    QCOMPARE(ReadFile(name), old);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save ") + name), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("too large"), Qt::CaseInsensitive), qPrintable(error));
    // QDir::Files lists regular files only. Seeing q.sql alone shows the failed save left no other
    // file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("q.sql")});
  }

  // Executing text that does not parse runs it and shows the rows; going to "Builder" and back
  // must then bring back the user's text, not the statement of the half-read design.
  void unparsedTextIsNeverReplacedByAPartialStatement() {
    TWindowFixture f;
    f.Connect();
    const QString text =
        QStringLiteral("SELECT title\nFROM film f\nWHERE f.film_id IN (SELECT 1 UNION SELECT 2)");
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(text);
    f.window.mmSQL->document()->setModified(true);
    f.window.Execute();
    QTRY_VERIFY(!f.window.ResultSet->Running());
    // The UNION yields ids 1 and 2, so the server runs the text even though the designer cannot
    // read it.
    QCOMPARE(f.window.ResultSet->RecordCount(), 2);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral(
                 "Subqueries are not supported here: 'SELECT' at position 21 of line 3.")});
    // The first switch after Execute passes without a new message, and returning shows the user's
    // own text, not a partial design's statement.
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgBuilder));
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    QCOMPARE(f.window.mmSQL->toPlainText(), text);
    // Leaving "SQL" parses it again, and the error keeps the user there.
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgSQL));
    QCOMPARE(f.messages.size(), 2);
  }

  // A field probe that outlasts the read timeout loses the session: the work stays, and the
  // message says the connection was lost.
  void readTimeoutKeepsTheWork() {
    TWindowFixture f;
    // The one-second read timeout is set before Connect, so the window's session uses it.
    f.window.SQLConnection->Params().SetValue(QStringLiteral("ReadTimeout"), QStringLiteral("1"));
    f.Connect();
    // A database of the test's own. IF NOT EXISTS and CREATE OR REPLACE let the test be run again
    // against the same server.
    f.window.SQLConnection->ExecuteDirect(
        QStringLiteral("CREATE DATABASE IF NOT EXISTS vantor_demo_test"));
    // Materialised before the probe's WHERE 0 = 1 can spare it, so reading it sleeps.
    f.window.SQLConnection->ExecuteDirect(
        QStringLiteral("CREATE OR REPLACE ALGORITHM = TEMPTABLE VIEW vantor_demo_test.slow AS "
                       "SELECT SLEEP(3) AS s"));
    f.window.SQLConnection->ExecuteDirect(
        QStringLiteral("CREATE TABLE IF NOT EXISTS vantor_demo_test.fast (id INT)"));
    // Reconnects on the new database, so the window lists its tables.
    f.window.Disconnect();
    f.Connect(QStringLiteral("vantor_demo_test"));
    f.window.DropTable(QStringLiteral("fast"), 0, 0);
    const QString design = f.window.Vantor->GetSQL();
    // Dropping slow probes its fields. The probe times out, and the client reports the loss with
    // 2013.
    TfmMain::RunAction(&f.window, [&f] { f.window.DropTable(QStringLiteral("slow"), 0, 0); });
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Lost connection to the server: ")) &&
                 f.messages[0].contains(QStringLiteral("(error 2013)")),
             qPrintable(f.messages[0]));
    QVERIFY(!f.window.SQLConnection->Connected());
    // The design still holds fast only. The failed drop added nothing.
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    QCOMPARE(f.window.Vantor->GetSQL(), design);
  }

  // The catalog's raw names: whatever they hold, the probe reads one table of this database.
  void fieldProbeQuotesAsAsked_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<QString>("probe");
    // A keyword is always quoted, even with quoting turned off.
    QTest::newRow("keyword quoted") << "order" << true << "SELECT * FROM `order` WHERE 0 = 1";
    QTest::newRow("keyword quoted with quoting off")
        << "order" << false << "SELECT * FROM `order` WHERE 0 = 1";
    QTest::newRow("plain bare") << "film" << false << "SELECT * FROM film WHERE 0 = 1";
    // A back quote inside a name is doubled inside the quotes: we`ird becomes `we``ird`.
    QTest::newRow("back quote doubled")
        << "we`ird" << true << "SELECT * FROM `we``ird` WHERE 0 = 1";
    // The dot is part of the one name, so mysql.user is never read as schema and table.
    QTest::newRow("dot is part of the name")
        << "mysql.user" << false << "SELECT * FROM `mysql.user` WHERE 0 = 1";
    // The name starts and ends with back quotes, and each is doubled, so the LIMIT, the INTO
    // OUTFILE and the comment all stay inside one quoted identifier.
    QTest::newRow("quotes at both ends stay inside")
        << "`film` f2 LIMIT 1 INTO OUTFILE 'x.txt' -- `" << false
        << "SELECT * FROM ```film`` f2 LIMIT 1 INTO OUTFILE 'x.txt' -- ``` WHERE 0 = 1";
  }

  void fieldProbeQuotesAsAsked() {
    QFETCH(QString, table);
    QFETCH(bool, quote);
    QFETCH(QString, probe);
    TWindowFixture f;
    // Only the menu's check state decides quoting here; no connection is needed to build the
    // probe.
    f.window.miQuoteIdents->setChecked(quote);
    QCOMPARE(f.window.FieldProbe(f.window.Vantor->NameForm(table)), probe);
  }

  void tableWithABackQuoteInItsName() {
    TWindowFixture f;
    f.Connect();
    f.window.SQLConnection->ExecuteDirect(
        QStringLiteral("CREATE DATABASE IF NOT EXISTS vantor_demo_test"));
    // The doubled back quotes make the server store the table as we`ird and the column as na`me.
    f.window.SQLConnection->ExecuteDirect(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS vantor_demo_test.`we``ird` (id INT, `na``me` TEXT)"));
    f.window.Disconnect();
    f.Connect(QStringLiteral("vantor_demo_test"));
    // DropTable takes the raw catalog name. The absence of any message shows the probe and the
    // field reads handled the quote.
    f.window.DropTable(QStringLiteral("we`ird"), 0, 0);
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
  }

  void connectDialogOkAndCancel() {
    TWindowFixture f;
    TStringList& params = f.window.SQLConnection->Params();
    // Cancel returns false and keeps the stored parameters: User_Name stays root although the
    // dialog held another name.
    AnswerNextDialog({{"edDBName", "sakila"}, {"edUserName", "nobody"}}, "buCancel");
    QVERIFY(!ShowConnectDialog(f.window.SQLConnection.get(), &f.window));
    QCOMPARE(params.Value(QStringLiteral("User_Name")), QStringLiteral("root"));
    QVERIFY(!f.window.SQLConnection->Connected());

    // OK with an empty password connects, and the empty password is stored.
    AnswerNextDialog({{"edDBName", "sakila"}, {"edPassword", ""}}, "buOk");
    QVERIFY(ShowConnectDialog(f.window.SQLConnection.get(), &f.window));
    QVERIFY(f.window.SQLConnection->Connected());
    QCOMPARE(params.Value(QStringLiteral("Database")), QStringLiteral("sakila"));
    QCOMPARE(params.Value(QStringLiteral("Password")), QString());

    // OK while connected reconnects with the new values; a failure keeps them and raises.
    AnswerNextDialog({{"edDBName", "no_such_database"}}, "buOk");
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             ShowConnectDialog(f.window.SQLConnection.get(), &f.window));
    QCOMPARE(params.Value(QStringLiteral("Database")), QStringLiteral("no_such_database"));
    // A null connection makes the call return false.
    QVERIFY(!ShowConnectDialog(nullptr));
  }

  void loadAndSaveKeepTheText() {
    TWindowFixture f;
    QTemporaryDir dir;
    // CR LF breaks and non-ASCII bytes must come back byte for byte, although the editor holds LF
    // only.
    const QByteArray text = "SELECT a,\r\n  b\r\nFROM t\r\nWHERE (a = 'caf\xc3\xa9')\r\n";
    const QString in = dir.filePath(QStringLiteral("in.sql"));
    const QString out = dir.filePath(QStringLiteral("out.sql"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    f.window.LoadFromFile(in);
    // The file is loaded on "Builder", so the text does not count as the user's edit.
    QVERIFY(!f.window.mmSQL->document()->isModified()); // loaded on "Builder"
    f.window.SaveToFile(out);
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), text);
  }

  // A click on the Builder tab with text that does not read: the error shows while the SQL
  // page is still the one shown, and the user stays there.
  void aRefusedPageChangeIsDecidedBeforeTheChange() {
    TWindowFixture f;
    f.Connect();
    f.window.resize(900, 600);
    f.window.show();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT title FROM film ) f"));
    f.window.mmSQL->document()->setModified(true);
    int shownWhileAsking = -1;
    // The answerer stands in for the message box and records which page is current at the moment
    // the question is asked.
    vantor::SetVnMessageBoxAnswerer([&](QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons) {
      shownWhileAsking = f.window.Pages->currentIndex();
      return QMessageBox::Ok;
    });
    QTabBar* tabs = f.window.Pages->tabBar();
    // A real click on the tab's centre, which passes through the tab bar's own page-change path.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfmMain::pgBuilder).center());
    // The error is asked while "SQL" is still shown, so the refusal is decided before the page
    // changes.
    QCOMPARE(shownWhileAsking, int(TfmMain::pgSQL));
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgSQL));
    // Text that reads lets the click through.
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT title FROM film f"));
    f.window.mmSQL->document()->setModified(true);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfmMain::pgBuilder).center());
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgBuilder));
  }

  // The SQL page keeps its undo history when the Builder rewrites the text.
  void undoSurvivesPageSwitches() {
    TWindowFixture f;
    f.Connect();
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(QStringLiteral("select title from film"));
    f.window.mmSQL->moveCursor(QTextCursor::End);
    // Typed keys enter the undo history, whereas setPlainText clears it.
    QTest::keyClicks(f.window.mmSQL, QStringLiteral(" f"));
    f.window.Pages->setCurrentIndex(TfmMain::pgBuilder);
    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    // The Builder rewrote the text with quoted names.
    QVERIFY(f.window.mmSQL->toPlainText().contains(QStringLiteral("`film` `f`")));
    // The whole rewrite undoes in one step, back to the typed text.
    f.window.mmSQL->undo();
    QCOMPARE(f.window.mmSQL->toPlainText(), QStringLiteral("select title from film f"));
    // The second undo removes the typed " f", so the text no longer ends with it.
    f.window.mmSQL->undo();
    QVERIFY(f.window.mmSQL->toPlainText().startsWith(QStringLiteral("select title from film")));
    QVERIFY(!f.window.mmSQL->toPlainText().endsWith(QStringLiteral(" f")));
  }

  // Files: the Builder loads and saves its own statement, F2 saves where the file came from,
  // the title names it, Clear asks before throwing away what was never saved, and Ctrl+Enter
  // in the editor executes.
  void filesAndKeysAsDesktopUsersExpect() {
    TWindowFixture f;
    f.Connect();
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("q.sql"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("select a.first_name from actor a");
    file.close();
    // Loading on "Builder" reads the file into the design, and the caption names the file.
    f.window.LoadFromFile(name); // on "Builder"
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);
    QVERIFY(f.window.windowTitle().endsWith(QStringLiteral(" - q.sql")));
    // A design changed on the Builder is what F2 saves there.
    f.window.Vantor->TableList()->Items(0)->FindItem(QStringLiteral("last_name"))->SetChecked(true);
    f.window.Save();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("`a`.`last_name`"));
    file.close();
    // Saved: Clear asks nothing. Changed again: it asks, and No keeps the work.
    f.window.Clear();
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(f.window.Vantor->TableList()->Count(), 0);
    f.window.DropTable(QStringLiteral("film"), 0, 0);
    // No answers Clear's question, and the work stays. The answer is set back to Ok so later
    // questions are not refused.
    f.answer = QMessageBox::No;
    f.window.Clear();
    f.answer = QMessageBox::Ok;
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Discard the statement? It has not been saved.")});
    QCOMPARE(f.window.Vantor->TableList()->Count(), 1);

    f.window.Pages->setCurrentIndex(TfmMain::pgSQL);
    f.window.mmSQL->setPlainText(QStringLiteral("SELECT 1"));
    // Ctrl+Enter in the editor executes, just as the Execute action does.
    QTest::keyClick(f.window.mmSQL, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgResult));
    QTRY_VERIFY(!f.window.ResultSet->Running());
    QCOMPARE(f.window.ResultSet->RecordCount(), 1);
  }

  void hugeAndBinaryFiles() {
    TWindowFixture f;
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.sql"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each line is 38 bytes. Writing until 50 MiB gives 1,379,706 lines, well over the 1,000,000
    // blocks checked.
    const QByteArray line = "SELECT a, b, c FROM t WHERE (a = 1);\r\n";
    for (qint64 written = 0; written < 50 * 1024 * 1024; written += line.size())
      file.write(line);
    file.close();
    f.window.LoadFromFile(huge);
    QVERIFY(f.window.mmSQL->document()->blockCount() > 1000000);

    const QString binary = dir.filePath(QStringLiteral("binary.sql"));
    QFile bin(binary);
    QVERIFY(bin.open(QIODevice::WriteOnly));
    // The explicit length of 11 keeps the NUL and the bytes after it, which a plain C string would
    // cut off at the NUL.
    bin.write(QByteArray("SELECT \0\x01\x02\xff", 11));
    bin.close();
    // A file that is not text is refused with an exception, and so is a missing one.
    QVERIFY_THROWS_EXCEPTION(std::exception, f.window.LoadFromFile(binary));
    QVERIFY_THROWS_EXCEPTION(std::exception, f.window.LoadFromFile(dir.filePath("missing.sql")));
  }
};

// QTEST_MAIN builds the application object and runs every slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(DemoTest)
#include "demo_test.moc"
