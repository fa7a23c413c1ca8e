/*
 * Exercises TSQLConnection against the sandbox server: the after-connect and after-disconnect
 * callbacks, reconnecting with changed parameters, the Qt connection each instance registers, the
 * closing of attached queries, table listing, read timeouts and the errors raised when a connect
 * fails. Most tests use SandboxTest, whose SetUp leaves Connection open. They change parameters
 * only after SetConnected(false), and the changes take effect on the next connect. The
 * ConnectFailure table drives one parameterised test per failure mode. Each case edits a fresh
 * connection's parameters and then makes a single connect attempt.
 */
#include "sandbox_server.h"

#include "dataaccess/database_error.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

// Records each callback as its name plus the Connected() value read inside it. A "connect:1" entry
// shows the flag is already set when the after-connect callback runs, and "disconnect:0" shows it
// is already cleared after a disconnect.
struct EventLog {
  QStringList Events;
  void Attach(TSQLConnection& connection) {
    connection.SetAfterConnect([this](TSQLConnection& sender) {
      // The bool goes through arg's integer overload, so it prints as 1 or 0.
      Events << QStringLiteral("connect:%1").arg(sender.Connected());
    });
    connection.SetAfterDisconnect([this](TSQLConnection& sender) {
      Events << QStringLiteral("disconnect:%1").arg(sender.Connected());
    });
  }
};

using ConnectionTest = SandboxTest;

TEST_F(ConnectionTest, EventsFollowEachChangeOfConnectedAndOnlyChanges) {
  // Start from a known closed state so that the first SetConnected(true) below is a real change.
  Connection.SetConnected(false);
  EventLog log;
  log.Attach(Connection);

  // Trace: true logs connect:1, the repeated true logs nothing, false logs disconnect:0, the
  // repeated false logs nothing, and the final true logs connect:1 again, which gives the three
  // expected entries.
  Connection.SetConnected(true);
  Connection.SetConnected(true);
  Connection.SetConnected(false);
  Connection.SetConnected(false);
  Connection.SetConnected(true);

  EXPECT_EQ(log.Events, QStringList({"connect:1", "disconnect:0", "connect:1"}));
  EXPECT_TRUE(Connection.Connected());
}

TEST_F(ConnectionTest, ReconnectsOverTcpWithChangedParams) {
  Connection.SetConnected(false);
  // HostName, Port and Database are changed while closed; the reconnect below must pick up all
  // three.
  Connection.Params().SetValue("HostName", "127.0.0.1");
  Connection.Params().SetValue("Port", QString::number(Address.Port));
  Connection.Params().SetValue("Database", "mysql");
  Connection.SetConnected(true);

  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  // DATABASE() confirms the Database change, and @@port confirms the server reached is the one
  // listening on Address.Port.
  query.SetSQL("SELECT DATABASE(), @@port");
  query.Open();
  EXPECT_EQ(query.FieldValue(0).toString(), "mysql");
  EXPECT_EQ(query.FieldValue(1).toInt(), Address.Port);
}

// Each TSQLConnection registers a Qt connection under its own name, and destroying the object at
// the end of the inner scope must remove that name from QSqlDatabase's registry.
TEST_F(ConnectionTest, EachConnectionHasItsOwnQtConnectionRemovedWithIt) {
  QString name;
  {
    TSQLConnection second;
    // Copies the fixture's parameters so that the second connection reaches the same server.
    second.SetParams(Connection.Params());
    second.SetConnected(true);
    name = second.ConnectionName();
    EXPECT_NE(name, Connection.ConnectionName());
    EXPECT_TRUE(QSqlDatabase::contains(name));
  }
  EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_F(ConnectionTest, ClosingTheConnectionClosesItsQueries) {
  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  query.SetSQL("SELECT 1");
  query.Open();
  // Dropping the connection must deactivate every attached query. Opening the query afterwards
  // reconnects on its own, as the last two checks show.
  Connection.SetConnected(false);
  EXPECT_FALSE(query.Active());
  // Opening connects again.
  query.Open();
  EXPECT_TRUE(Connection.Connected());
  EXPECT_EQ(query.FieldValue(0).toInt(), 1);
}

TEST_F(ConnectionTest, ListsTheDatabaseTablesAndViewsSorted) {
  // The stale entry checks that GetTableNames replaces the list's contents instead of appending to
  // them.
  QStringList tables{"stale entry"};
  Connection.GetTableNames(tables);
  // Tables and views of the default database, unqualified and in ascending order.
  const QStringList sakila{"actor",
                           "actor_info",
                           "address",
                           "category",
                           "city",
                           "country",
                           "customer",
                           "customer_list",
                           "film",
                           "film_actor",
                           "film_category",
                           "film_list",
                           "film_text",
                           "inventory",
                           "language",
                           "nicer_but_slower_film_list",
                           "payment",
                           "rental",
                           "sales_by_film_category",
                           "sales_by_store",
                           "staff",
                           "staff_list",
                           "store"};
  EXPECT_EQ(tables, sakila);

  QStringList withSystem;
  // With the second argument true, the default database's names come first, followed by system
  // tables qualified as schema.table; the loop checks that every extra name has a dot.
  Connection.GetTableNames(withSystem, true);
  EXPECT_EQ(withSystem.mid(0, sakila.size()), sakila);
  EXPECT_TRUE(withSystem.contains("mysql.user"));
  EXPECT_TRUE(withSystem.contains("information_schema.TABLES"));
  for (const QString& name : withSystem.mid(sakila.size()))
    EXPECT_TRUE(name.contains('.')) << name.toStdString();
}

TEST_F(ConnectionTest, ListsNoTablesWithoutADatabase) {
  Connection.SetConnected(false);
  // With an empty Database there is no current database, so the stale list is cleared and left
  // empty rather than raising.
  Connection.Params().SetValue("Database", "");
  QStringList tables{"stale entry"};
  Connection.GetTableNames(tables);
  EXPECT_TRUE(tables.isEmpty());
}

TEST_F(ConnectionTest, AStatementLongerThanTheReadTimeoutFailsAndClosesTheSession) {
  Connection.SetConnected(false);
  // A ReadTimeout of 1, set while closed, makes SLEEP(30) outlast it once the connection is
  // reopened.
  Connection.Params().SetValue("ReadTimeout", "1");
  Connection.SetConnected(true);
  EventLog log;
  // Attached after the reconnect, so the only entry can come from the lost session.
  log.Attach(Connection);
  TSQLQuery query;
  query.SetSQLConnection(&Connection);
  query.SetSQL("SELECT SLEEP(30)");
  try {
    query.Open();
    FAIL() << "a statement outlasting the read timeout returned";
  } catch (const EDatabaseError& error) {
    // The error must be the connection-lost kind, and Connected() must drop to false with exactly
    // one disconnect event.
    EXPECT_EQ(error.ErrorCode(), 2013) << error.what();
    EXPECT_TRUE(error.IsConnectionLost());
  }
  EXPECT_FALSE(Connection.Connected());
  EXPECT_EQ(log.Events, QStringList({"disconnect:0"}));
}

// A failed connect raises the client's or server's own text and code, and leaves the
// connection closed without events.
struct ConnectFailure {
  const char* Name;
  // Edits the fresh connection's parameters to provoke this case's failure.
  std::function<void(TStringList&, const SandboxAddress&)> Change;
  // More than one code is allowed where the client can report the same situation in different
  // ways, as with a closed port or an unroutable host.
  QList<int> Codes; // any of these
  const char* Text; // part of the message
};

// Lets gtest print a parameter by its Name instead of dumping its raw bytes.
void PrintTo(const ConnectFailure& failure, std::ostream* os) {
  *os << failure.Name;
}

class ConnectFailureTest : public ::testing::TestWithParam<ConnectFailure> {};

// Accepts connections in the kernel's backlog and never says a word: a hung server.
QTcpServer& SilentServer() {
  // Function-local static: the first call starts listening on a system-chosen port, and every
  // later call reuses the same listener.
  static QTcpServer server;
  if (!server.isListening())
    server.listen(QHostAddress::LocalHost);
  return server;
}

// A loopback port that nothing listens on.
int ClosedPort() {
  // Listening reserves a free port. The probe closes it when destroyed on return, so nothing
  // listens there unless another process takes it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

TEST_P(ConnectFailureTest, RaisesTheServersErrorPromptly) {
  const ConnectFailure& failure = GetParam();
  const SandboxAddress address = SandboxAddress::FromEnvironment();
  // FromEnvironment records a failure when the sandbox is not configured; stop here then, since
  // the parameters would be empty.
  ASSERT_FALSE(HasFailure());
  TSQLConnection connection;
  connection.SetParams(address.Params());
  // A short ConnectTimeout keeps the silent-server and unroutable cases from waiting long. It is
  // set before Change so that a case could still override it.
  connection.Params().SetValue("ConnectTimeout", "2");
  failure.Change(connection.Params(), address);
  EventLog log;
  log.Attach(connection);

  try {
    connection.SetConnected(true);
    FAIL() << "connected";
  } catch (const EDatabaseError& error) {
    // All three checks must hold: an allowed code, the expected text and the code itself inside
    // the message.
    EXPECT_TRUE(failure.Codes.contains(error.ErrorCode())) << error.what();
    EXPECT_TRUE(error.Message().contains(failure.Text)) << error.what();
    EXPECT_TRUE(error.Message().contains(QString::number(error.ErrorCode()))) << error.what();
  }
  // A failed connect must leave the flag false and fire no callback, not even a disconnect.
  EXPECT_FALSE(connection.Connected());
  EXPECT_TRUE(log.Events.isEmpty());
}

// The name generator returns the case's Name, giving test names such as
// Connect/ConnectFailureTest.RaisesTheServersErrorPromptly/WrongPassword.
INSTANTIATE_TEST_SUITE_P(
    Connect, ConnectFailureTest,
    ::testing::Values(ConnectFailure{"WrongPassword",
                                     [](TStringList& p, const SandboxAddress&) {
                                       p.SetValue("Password", "wrong");
                                     },
                                     {1045},
                                     "Access denied for user 'vantor'"},
                      ConnectFailure{"UnknownDatabase",
                                     [](TStringList& p, const SandboxAddress&) {
                                       p.SetValue("Database", "no_such_db");
                                     },
                                     {1049},
                                     "Unknown database 'no_such_db'"},
                      ConnectFailure{"MissingSocket",
                                     [](TStringList& p, const SandboxAddress&) {
                                       p.SetValue("UnixSocket", "/nonexistent/mysqld.sock");
                                     },
                                     {2002},
                                     "Can't connect"},
                      ConnectFailure{"ClosedPort",
                                     [](TStringList& p, const SandboxAddress&) {
                                       p.SetValue("HostName", "127.0.0.1");
                                       // A port just released by ClosedPort, so the connect finds
                                       // no listener.
                                       p.SetValue("Port", QString::number(ClosedPort()));
                                     },
                                     {2002, 2003},
                                     "Can't connect"},
                      ConnectFailure{"UnroutableHost",
                                     [](TStringList& p, const SandboxAddress&) {
                                       // TEST-NET-1: never routed, so the connect can only time out
                                       // or fail.
                                       p.SetValue("HostName", "192.0.2.1");
                                     },
                                     {2002, 2003},
                                     "Can't connect"},
                      ConnectFailure{"SilentServer",
                                     [](TStringList& p, const SandboxAddress&) {
                                       p.SetValue("HostName", "127.0.0.1");
                                       // Points at the listener that accepts but never answers, so
                                       // the client waits for a greeting until it gives up. Any of
                                       // three codes may result, and the expected text is only the
                                       // word "server".
                                       p.SetValue("Port",
                                                  QString::number(SilentServer().serverPort()));
                                     },
                                     {2013, 2002, 2003},
                                     "server"}),
    [](const ::testing::TestParamInfo<ConnectFailure>& info) {
      return std::string(info.param.Name);
    });

TEST(ConnectionParams, InvalidNumbersAreRejectedBeforeConnecting) {
  TSQLConnection connection;
  // The letter o makes the port unparsable. The value is rejected by name before any connect, and
  // the flag stays false.
  connection.Params().SetValue("Port", "33o6");
  try {
    connection.SetConnected(true);
    FAIL() << "connected";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), "Invalid value '33o6' for connection parameter Port");
  }
  EXPECT_FALSE(connection.Connected());
}

TEST(ConnectionParams, StartWithTheNamesHostsEdit) {
  TSQLConnection connection;
  // A fresh connection already holds these parameter names, and its driver name is MYSQL.
  for (const char* name : {"HostName", "Database", "User_Name", "Password"})
    EXPECT_GE(connection.Params().IndexOfName(name), 0) << name;
  EXPECT_EQ(connection.DriverName(), "MYSQL");
}

} // namespace
