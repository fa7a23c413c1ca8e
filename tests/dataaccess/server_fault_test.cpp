// The server goes away in the middle of a session. The test runs a sandbox instance of its own
// (no Sakila) so that stopping it leaves the shared one alone.
#include "sandbox_server.h"

#include "dataaccess/client_dataset.h"
#include "dataaccess/database_error.h"
#include "dataaccess/dataset_provider.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace vantor;

namespace {

class OwnServer {
public:
  // Runs `scripts/sandbox <command>`; returns its standard output, or fails the test.
  static std::optional<QString> Sandbox(const QString& command) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTOR_SANDBOX", VANTOR_FAULT_SANDBOX);
    env.insert("VANTOR_SANDBOX_SAKILA", "0");
    process.setProcessEnvironment(env);
    process.start(VANTOR_SANDBOX_SCRIPT, {command});
    const bool finished = process.waitForFinished(120000);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      ADD_FAILURE() << "scripts/sandbox " << command.toStdString()
                    << " failed: " << err.toStdString();
      return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
  }

  static QString EnvValue(const QString& env, const QString& name) {
    const QRegularExpression line(QStringLiteral("^export %1=(.*)$").arg(name),
                                  QRegularExpression::MultilineOption);
    return line.match(env).captured(1);
  }
};

bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// What the background result reported last.
struct TFailure {
  bool Failed = false;
  QString Message;
  int Code = 0;
  bool ConnectionLost = false;
  bool Cancelled = false;
};

class ServerFaultTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(OwnServer::Sandbox("start").has_value());
    const QString env = OwnServer::Sandbox("env").value_or(QString());
    Socket = OwnServer::EnvValue(env, "VANTOR_DB_SOCKET");
    ASSERT_FALSE(Socket.isEmpty()) << env.toStdString();
    Connection.Params().SetValue("HostName", "localhost");
    Connection.Params().SetValue("UnixSocket", Socket);
    Connection.Params().SetValue("User_Name", OwnServer::EnvValue(env, "VANTOR_DB_USER"));
    Connection.Params().SetValue("Password", OwnServer::EnvValue(env, "VANTOR_DB_PASSWORD"));
    Connection.Params().SetValue("Database", "mysql");
    Connection.Params().SetValue("ConnectTimeout", "3");
    Connection.Params().SetValue("ReadTimeout", "10");
    Connection.SetAfterDisconnect([this](TSQLConnection&) { ++Disconnects; });
  }
  void TearDown() override { OwnServer::Sandbox("stop"); }

  QString Socket;
  TSQLConnection Connection;
  int Disconnects = 0;
};

TEST_F(ServerFaultTest, NextOperationRaisesAndAReconnectWorksOnceTheServerIsBack) {
  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  query.SetSQL("SELECT user FROM mysql.user ORDER BY user");
  TDataSetProvider provider;
  provider.SetDataSet(&query);
  TClientDataSet clients;
  clients.SetProvider(&provider);
  clients.Open();
  const int users = clients.RecordCount();
  ASSERT_GT(users, 0);

  ASSERT_TRUE(OwnServer::Sandbox("stop").has_value());

  try {
    clients.Refresh();
    FAIL() << "refreshed from a stopped server";
  } catch (const EDatabaseError& error) {
    EXPECT_TRUE(error.IsConnectionLost()) << error.what();
    EXPECT_TRUE(error.Message().contains("server", Qt::CaseInsensitive)) << error.what();
  }
  EXPECT_FALSE(Connection.Connected());
  EXPECT_EQ(Disconnects, 1);
  // The rows fetched before stay browsable.
  EXPECT_TRUE(clients.Active());
  EXPECT_EQ(clients.RecordCount(), users);

  // While the server is down, connecting fails at once with the client's own error.
  try {
    Connection.SetConnected(true);
    FAIL() << "connected to a stopped server";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.ErrorCode(), 2002) << error.what();
    // The client library cuts long socket paths short in its message: look for the start.
    EXPECT_TRUE(error.Message().contains(QStringLiteral("Can't connect to local server")))
        << error.what();
  }
  EXPECT_FALSE(Connection.Connected());

  ASSERT_TRUE(OwnServer::Sandbox("start").has_value());
  Connection.SetConnected(true);
  clients.Refresh();
  EXPECT_EQ(clients.RecordCount(), users);
}

TEST_F(ServerFaultTest, AQueryOnALostSessionRaisesAndTheNextOpenReconnects) {
  Connection.SetConnected(true);
  ASSERT_TRUE(OwnServer::Sandbox("stop").has_value());
  ASSERT_TRUE(OwnServer::Sandbox("start").has_value());

  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  query.SetSQL("SELECT 42");
  // The old session died with the old server process.
  EXPECT_THROW(query.Open(), EDatabaseError);
  EXPECT_FALSE(Connection.Connected());
  EXPECT_EQ(Disconnects, 1);
  query.Open();
  EXPECT_EQ(query.FieldValue(0).toInt(), 42);
}

class ResultFaultTest : public ServerFaultTest {
protected:
  void SetUp() override {
    ServerFaultTest::SetUp();
    QObject::connect(&Result, &TResultDataSet::Failed,
                     [this](const QString& message, int code, bool lost, bool cancelled) {
                       Failure = {true, message, code, lost, cancelled};
                     });
  }

  // Runs a statement that sleeps until the server shows it running.
  void StartLongStatement() {
    Connection.SetConnected(true);
    Result.Execute(Connection.Params(), QStringLiteral("SELECT SLEEP(30)"));
    ASSERT_TRUE(WaitFor(
        [this] {
          TSQLQuery query;
          query.SetSQLConnection(&Connection);
          query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                      "WHERE INFO = 'SELECT SLEEP(30)'"));
          query.Open();
          return query.FieldValue(0).toInt() == 1;
        },
        10000));
  }

  void ExpectTheNextStatementRuns() {
    Result.Execute(Connection.Params(), QStringLiteral("SELECT 42"));
    ASSERT_TRUE(WaitFor([this] { return !Result.Running(); }, 10000));
    ASSERT_TRUE(Result.Active()) << Failure.Message.toStdString();
    EXPECT_EQ(Result.RecordValue(1, 0).toInt(), 42);
  }

  TResultDataSet Result;
  TFailure Failure;
};

// A server shut down under a running statement: the loss is reported as such, and the next
// statement connects to the server once it is back.
TEST_F(ResultFaultTest, AServerRestartDuringAStatementReportsTheLostConnection) {
  StartLongStatement();
  ASSERT_TRUE(OwnServer::Sandbox("stop").has_value());
  ASSERT_TRUE(WaitFor([this] { return !Result.Running(); }, 10000));
  EXPECT_TRUE(Failure.Failed);
  EXPECT_TRUE(Failure.ConnectionLost) << Failure.Message.toStdString();
  EXPECT_FALSE(Failure.Cancelled);
  EXPECT_TRUE(Failure.Message.contains(QStringLiteral("(error "))) << Failure.Message.toStdString();
  ASSERT_TRUE(OwnServer::Sandbox("start").has_value());
  ExpectTheNextStatementRuns();
}

// The server stops answering altogether (here: its process is stopped), so KILL QUERY cannot
// reach it: Stop still ends the statement at once, by cutting the session off.
TEST_F(ResultFaultTest, StopEndsAStatementWhoseServerNoLongerAnswers) {
  Connection.Params().SetValue("ConnectTimeout", "1");
  StartLongStatement();
  QFile pidFile(QStringLiteral(VANTOR_FAULT_SANDBOX "/mariadbd.pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t server = static_cast<pid_t>(pidFile.readAll().trimmed().toLong());
  ASSERT_GT(server, 0);
  ASSERT_EQ(kill(server, SIGSTOP), 0);
  struct TResume {
    pid_t pid;
    ~TResume() { kill(pid, SIGCONT); }
  } resume{server};

  Result.Stop();
  EXPECT_TRUE(WaitFor([this] { return !Result.Running(); }, 5000));
  EXPECT_TRUE(Failure.ConnectionLost) << Failure.Message.toStdString();
  kill(server, SIGCONT);
  ASSERT_TRUE(WaitFor([this] { return !Result.Running(); }, 10000));
  ExpectTheNextStatementRuns();
}

} // namespace
