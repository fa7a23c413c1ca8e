// Results read row by row from the server, in the background, page by page, up to a row
// limit; and statements stopped on the server while they run.
#include "sandbox_server.h"

#include "dataaccess/database_error.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

// The process's peak resident memory in KiB (VmHWM).
qint64 PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+) kB"),
                                QRegularExpression::MultilineOption);
  return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Restarts VmHWM at the current size, so that a peak reached before the measurement cannot
// hide one inside it.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

// Processes events until done() or the deadline; false when the deadline came first.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

class StreamingTest : public SandboxTest {
protected:
  // The statements the server runs now, of every session but the asking one.
  QStringList RunningStatements() {
    TSQLQuery query;
    query.SetSQLConnection(&Connection);
    query.SetSQL(QStringLiteral("SELECT INFO FROM information_schema.PROCESSLIST "
                                "WHERE ID <> CONNECTION_ID() AND INFO IS NOT NULL"));
    query.Open();
    QStringList statements;
    for (; !query.Eof(); query.Next())
      statements << query.FieldValue(0).toString();
    return statements;
  }

  QString OneValue(TSQLQuery& query, const QString& sql) {
    query.SetSQL(sql);
    query.Open();
    const QString value = query.FieldValue(0).toString();
    query.Close();
    return value;
  }
};

struct EarlyCloseCase {
  const char* Name;
  const char* Sql;
};

class EarlyClose : public StreamingTest, public ::testing::WithParamInterface<EarlyCloseCase> {};

// Closing a streamed result before its end must neither read the rest nor leave the session
// out of step; a result already sent whole must not carry the stop over to the next statement.
TEST_P(EarlyClose, StopsTheStatementAndKeepsTheSessionUsable) {
  TSQLConnection own;
  own.SetParams(Address.Params());
  TSQLQuery query;
  query.SetSQLConnection(&own);
  query.SetStreaming(true);
  query.SetSQL(QString::fromLatin1(GetParam().Sql));
  query.Open();
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(query.Eof());
    query.Next();
  }
  query.Close();
  EXPECT_EQ(OneValue(query, QStringLiteral("SELECT 42")), QStringLiteral("42"));
  EXPECT_EQ(OneValue(query, QStringLiteral("SELECT COUNT(*) FROM actor")), QStringLiteral("200"));
  EXPECT_TRUE(own.Connected());
  EXPECT_FALSE(RunningStatements().join('\n').contains(QStringLiteral("seq_1_to")));
}

INSTANTIATE_TEST_SUITE_P(
    Streaming, EarlyClose,
    ::testing::Values(EarlyCloseCase{"LongResult",
                                     "SELECT a.seq, b.seq FROM seq_1_to_3000 a, seq_1_to_1000 b"},
                      EarlyCloseCase{"ShortResultAlreadySent", "SELECT seq FROM seq_1_to_10"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StreamingTest, ThreeMillionRowsKeepThePeakMemoryBounded) {
  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  query.SetStreaming(true);
  query.SetSQL(QStringLiteral("SELECT a.seq, b.seq FROM seq_1_to_3000 a, seq_1_to_1000 b"));
  ResetPeak();
  const qint64 before = PeakKiB();
  ASSERT_GT(before, 0);
  query.Open();
  qint64 rows = 0;
  qint64 sum = 0;
  for (; !query.Eof(); query.Next()) {
    ++rows;
    sum += query.FieldValue(1).toLongLong();
  }
  const qint64 grown = PeakKiB() - before;
  EXPECT_EQ(rows, 3000000);
  EXPECT_EQ(sum, 3000LL * 1000 * 1001 / 2);
  // Held whole in client memory the result takes well over 100 MiB.
  EXPECT_LT(grown, 16 * 1024) << "peak memory grew by " << grown << " KiB";
}

// Today's complaint was "The statement returned no result set" when the server went away
// mid-fetch: the loss must say so, with the client's text and code, and close the session.
TEST_F(StreamingTest, ASessionKilledMidResultRaisesConnectionLost) {
  TSQLConnection own;
  own.SetParams(Address.Params());
  TSQLQuery query;
  query.SetSQLConnection(&own);
  query.SetStreaming(true);
  query.SetSQL(QStringLiteral("SELECT a.seq, b.seq FROM seq_1_to_3000 a, seq_1_to_1000 b"));
  query.Open();
  query.Next();
  Connection.ExecuteDirect(QStringLiteral("KILL CONNECTION %1").arg(own.SessionId()));
  try {
    while (!query.Eof())
      query.Next();
    FAIL() << "read a whole result from a killed session";
  } catch (const EDatabaseError& error) {
    EXPECT_TRUE(error.IsConnectionLost()) << error.what();
    EXPECT_NE(error.ErrorCode(), 0);
  }
  EXPECT_FALSE(query.Active());
  EXPECT_FALSE(own.Connected());
  // The next statement connects anew.
  EXPECT_EQ(OneValue(query, QStringLiteral("SELECT 7")), QStringLiteral("7"));
}

// ---------------------------------------------------------------------------------------------
// The background result with its row limit.

struct LimitCase {
  const char* Name;
  const char* Sql;
  int RowLimit;
  int Rows;
  bool Capped;
};

class RowLimit : public StreamingTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RowLimit, HoldsWithAndWithoutTheStatementsOwnLimit) {
  const LimitCase& c = GetParam();
  TResultDataSet result;
  result.SetRowLimit(c.RowLimit);
  result.SetPageSize(1000);
  result.Execute(Address.Params(), QString::fromLatin1(c.Sql));
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  ASSERT_TRUE(result.Active());
  // Scrolling to the end fetches what is left.
  while (result.CanFetchMore()) {
    result.FetchMore();
    ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  }
  EXPECT_EQ(result.RecordCount(), c.Rows);
  EXPECT_EQ(result.Capped(), c.Capped);
  EXPECT_EQ(result.RecordValue(1, 0).toInt(), 1);
  EXPECT_EQ(result.RecordValue(c.Rows, 0).toInt(), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Result, RowLimit,
    ::testing::Values(
        LimitCase{"NoLimitMoreRowsThanTheCap", "SELECT film_id FROM film ORDER BY film_id", 50, 50,
                  true},
        LimitCase{"LimitAboveTheCap", "SELECT film_id FROM film ORDER BY film_id LIMIT 300", 50, 50,
                  true},
        LimitCase{"LimitBelowTheCap", "SELECT film_id FROM film ORDER BY film_id LIMIT 20", 50, 20,
                  false},
        LimitCase{"ExactlyTheCap", "SELECT film_id FROM film ORDER BY film_id LIMIT 50", 50, 50,
                  false},
        LimitCase{"ManyPagesUnderTheCap", "SELECT film_id FROM film ORDER BY film_id", 5000, 1000,
                  false},
        LimitCase{"CapInsideTheThirdPage",
                  "SELECT seq FROM seq_1_to_3000000 ORDER BY seq LIMIT 3000000", 2500, 2500, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StreamingTest, PagesArriveOnlyWhenAsked) {
  TResultDataSet result;
  result.SetPageSize(100);
  result.Execute(Address.Params(), QStringLiteral("SELECT seq FROM seq_1_to_1000"));
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  EXPECT_EQ(result.RecordCount(), 100);
  ASSERT_TRUE(result.CanFetchMore());
  result.FetchMore();
  EXPECT_FALSE(result.CanFetchMore()); // one page at a time
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  EXPECT_EQ(result.RecordCount(), 200);
  EXPECT_EQ(result.RecordValue(200, 0).toInt(), 200);
}

TEST_F(StreamingTest, AFailingStatementReportsTheServersTextAndCode) {
  TResultDataSet result;
  QString message;
  int code = 0;
  QObject::connect(&result, &TResultDataSet::Failed,
                   [&](const QString& text, int errorCode, bool lost, bool cancelled) {
                     message = text;
                     code = errorCode;
                     EXPECT_FALSE(lost);
                     EXPECT_FALSE(cancelled);
                   });
  result.Execute(Address.Params(), QStringLiteral("SELECT nosuch FROM film"));
  ASSERT_TRUE(WaitFor([&] { return code != 0; }));
  EXPECT_EQ(code, 1054);
  EXPECT_TRUE(message.contains(QStringLiteral("nosuch"))) << message.toStdString();
  EXPECT_FALSE(result.Active());
}

// Clearing the window while a statement runs must not bring its rows back when they come.
TEST_F(StreamingTest, ADiscardedResultNeverOpens) {
  TResultDataSet result;
  int opened = 0;
  QObject::connect(&result, &TResultDataSet::Opened, [&opened] { ++opened; });
  result.Execute(Address.Params(), QStringLiteral("SELECT SLEEP(0.2) AS s"));
  result.Discard();
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  EXPECT_FALSE(result.Active());
  EXPECT_EQ(opened, 0);

  result.Execute(Address.Params(), QStringLiteral("SELECT 3"));
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }));
  ASSERT_TRUE(result.Active());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(result.RecordValue(1, 0).toInt(), 3);
}

TEST_F(StreamingTest, StopEndsALongStatementOnTheServerAndTheSessionServesTheNext) {
  TResultDataSet result;
  bool cancelled = false;
  QObject::connect(&result, &TResultDataSet::Failed,
                   [&](const QString&, int, bool, bool wasCancelled) { cancelled = wasCancelled; });
  // Named after the process: tests run in parallel processes on one server.
  const QString sleep =
      QStringLiteral("SELECT SLEEP(30) AS stop_me_%1").arg(QCoreApplication::applicationPid());
  result.Execute(Address.Params(), sleep);
  int ticks = 0;
  ASSERT_TRUE(WaitFor([&] {
    ++ticks;
    return RunningStatements().contains(sleep);
  }));
  EXPECT_TRUE(result.Running());
  result.Stop();
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }, 10000));
  EXPECT_TRUE(cancelled);
  // The server's thread may take a moment to leave the list after the client has its answer.
  EXPECT_TRUE(WaitFor([&] { return !RunningStatements().contains(sleep); }, 2000));
  EXPECT_GT(ticks, 0);

  result.Execute(Address.Params(), QStringLiteral("SELECT 5"));
  ASSERT_TRUE(WaitFor([&] { return !result.Running(); }, 5000));
  ASSERT_TRUE(result.Active());
  EXPECT_EQ(result.RecordValue(1, 0).toInt(), 5);
}

} // namespace
