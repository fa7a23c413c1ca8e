/*
 * Implements a MySQL or MariaDB session on top of a named Qt SQL connection and the client
 * library's raw handle. The constructor gives the parameter list entries for the known names plus
 * default timeouts, and registers a QMYSQL connection under a counter-based name. Connect turns
 * the parameters into host, port and an option string, opens the connection, and stores the
 * driver's MYSQL handle and session id so that Abort and CancelStatement can use them from other
 * threads. Attached queries are closed on disconnect and cut loose when the connection is
 * destroyed. Query errors pass through RaiseError, which disconnects first when the session is
 * lost.
 */
#include "dataaccess/sql_connection.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"
#include "dataaccess/sql_query.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <mysql.h>

namespace vantor {

namespace {

const QString HostNameParam = QStringLiteral("HostName");
const QString DatabaseParam = QStringLiteral("Database");
const QString UserNameParam = QStringLiteral("User_Name");
const QString PasswordParam = QStringLiteral("Password");
const QString PortParam = QStringLiteral("Port");
const QString UnixSocketParam = QStringLiteral("UnixSocket");
const QString ConnectTimeoutParam = QStringLiteral("ConnectTimeout");
const QString ReadTimeoutParam = QStringLiteral("ReadTimeout");
const QString WriteTimeoutParam = QStringLiteral("WriteTimeout");

// Qt keeps connections in a process-wide registry keyed by name. The atomic counter gives each
// object its own name even when objects are made on different threads: the first is
// "vantor-dataaccess-1".
QString UniqueConnectionName() {
  static std::atomic<unsigned> counter{0};
  return QStringLiteral("vantor-dataaccess-%1").arg(++counter);
}

// Empty means `fallback`; anything but a whole number in range is the caller's mistake.
int IntegerParam(const TStringList& params, const QString& name, int fallback, int lowest) {
  // The value is trimmed, so " 42 " reads as 42. Text such as "abc" or "4.5", or a number below
  // lowest, throws. For example, Port "-1" fails against lowest 0, while an empty Port returns the
  // fallback -1.
  const QString text = params.Value(name).trimmed();
  if (text.isEmpty())
    return fallback;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < lowest)
    throw EDatabaseError(VnText(sInvalidConnectionParam).arg(text, name));
  return value;
}

} // namespace

TSQLConnection::TSQLConnection() : m_connectionName(UniqueConnectionName()) {
  for (const QString& name :
       {HostNameParam, DatabaseParam, UserNameParam, PasswordParam, PortParam, UnixSocketParam})
    m_params.SetValue(name, {});
  // These defaults match the fallbacks that ConnectOptions uses when a caller clears a timeout.
  m_params.SetValue(ConnectTimeoutParam, QStringLiteral("5"));
  m_params.SetValue(ReadTimeoutParam, QStringLiteral("60"));
  m_params.SetValue(WriteTimeoutParam, QStringLiteral("60"));
  // isValid stays false when the QMYSQL driver cannot be loaded; Connect checks this before any
  // other step.
  m_database = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
}

TSQLConnection::~TSQLConnection() {
  // Each query is closed and loses its pointer, so a query destroyed later does not call
  // DetachQuery on this object.
  for (TSQLQuery* query : m_queries)
    query->ConnectionDestroyed();
  m_queries.clear();
  m_database.close();
  // removeDatabase wants the last handle to the connection gone first.
  m_database = QSqlDatabase();
  QSqlDatabase::removeDatabase(m_connectionName);
}

void TSQLConnection::SetConnected(bool connected) {
  // Repeated Open or Close calls do nothing and raise no event.
  if (connected == m_connected)
    return;
  if (connected)
    Connect();
  else
    Disconnect();
}

void TSQLConnection::Connect() {
  if (!m_database.isValid()) {
    throw EDatabaseError(VnText(sMySqlDriverMissing));
  }
  // The options and the port are parsed before any setter runs, so an invalid parameter throws
  // while the QSqlDatabase is still untouched.
  const QString options = ConnectOptions();
  // Fallback -1 leaves the port to the client library's default; lowest 0 rejects negative ports.
  const int port = IntegerParam(m_params, PortParam, -1, 0);
  m_database.setHostName(m_params.Value(HostNameParam).trimmed());
  m_database.setDatabaseName(m_params.Value(DatabaseParam).trimmed());
  // The user name and password are not trimmed, so spaces inside them are kept.
  m_database.setUserName(m_params.Value(UserNameParam));
  m_database.setPassword(m_params.Value(PasswordParam));
  m_database.setPort(port);
  m_database.setConnectOptions(options);
  if (!m_database.open()) {
    // The error is copied out first, then the half-open connection is closed before the throw.
    const QSqlError error = m_database.lastError();
    m_database.close();
    throw EDatabaseError::FromSqlError(error);
  }
  const QVariant handle = m_database.driver()->handle();
  const QByteArray handleType = handle.metaType().name();
  // The type name depends on how the client headers declare MYSQL (a typedef or struct st_mysql),
  // so both spellings are accepted before the pointer is read out of the QVariant.
  if (handleType != "MYSQL*" && handleType != "st_mysql*") {
    m_database.close();
    throw EDatabaseError(VnText(sUnexpectedResultHandle).arg(QString::fromLatin1(handleType)));
  }
  {
    // Written under the mutex, so Abort on another thread sees either null or the complete handle.
    const std::lock_guard lock(m_handleMutex);
    m_handle = *static_cast<MYSQL* const*>(handle.constData());
  }
  // Stored atomically so other threads can read SessionId while this thread is blocked inside a
  // statement.
  m_sessionId = mysql_thread_id(m_handle);
  // Set before the event runs, so an AfterConnect handler already sees Connected as true.
  m_connected = true;
  if (m_afterConnect)
    m_afterConnect(*this);
}

void TSQLConnection::Disconnect() {
  // Copy: closing a query may detach it.
  const std::vector<TSQLQuery*> queries = m_queries;
  for (TSQLQuery* query : queries)
    query->Close();
  {
    const std::lock_guard lock(m_handleMutex);
    m_database.close();
    m_handle = nullptr;
  }
  m_sessionId = 0;
  m_connected = false;
  if (m_afterDisconnect)
    m_afterDisconnect(*this);
}

QString TSQLConnection::ConnectOptions() const {
  // With all defaults this gives
  // "MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=60;MYSQL_OPT_WRITE_TIMEOUT=60". Lowest 1
  // rejects a zero timeout.
  QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1")
                          .arg(IntegerParam(m_params, ConnectTimeoutParam, 5, 1)),
                      QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1")
                          .arg(IntegerParam(m_params, ReadTimeoutParam, 60, 1)),
                      QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1")
                          .arg(IntegerParam(m_params, WriteTimeoutParam, 60, 1))};
  const QString socket = m_params.Value(UnixSocketParam).trimmed();
  if (!socket.isEmpty()) {
    // The options are joined with ';', so a semicolon inside the path would split it into a
    // separate option.
    if (socket.contains(u';'))
      throw EDatabaseError(VnText(sSocketWithSemicolon).arg(socket));
    options << QStringLiteral("UNIX_SOCKET=") + socket;
  }
  return options.join(u';');
}

void TSQLConnection::GetTableNames(QStringList& list, bool systemTables) {
  // Each call uses a temporary query attached to this connection; the query opens the connection
  // if needed and detaches when it goes out of scope.
  auto fetch = [this](const QString& sql, QStringList& names) {
    TSQLQuery query;
    query.SetSQLConnection(this);
    query.SetSQL(sql);
    query.Open();
    for (; !query.Eof(); query.Next())
      names << query.FieldValue(0).toString();
  };
  QStringList names;
  fetch(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE <> 'SYSTEM VIEW' "
                       "ORDER BY TABLE_NAME"),
        names);
  if (systemTables) {
    // <=> is null-safe equality. With no default database, DATABASE() is NULL and the condition
    // still holds, so all four schemas are listed. If a system schema is the current database, its
    // tables are skipped here because the first query already listed them unqualified.
    fetch(QStringLiteral(
              "SELECT CONCAT(TABLE_SCHEMA, '.', TABLE_NAME) FROM information_schema.TABLES "
              "WHERE TABLE_SCHEMA IN ('information_schema', 'mysql', "
              "'performance_schema', 'sys') AND NOT TABLE_SCHEMA <=> DATABASE() "
              "ORDER BY 1"),
          names);
  }
  // The list is replaced only after both queries succeed, so an error leaves the caller's list
  // unchanged.
  list = std::move(names);
}

int TSQLConnection::ExecuteDirect(const QString& sql) {
  TSQLQuery query;
  query.SetSQLConnection(this);
  query.SetSQL(sql);
  return query.ExecSQL();
}

void TSQLConnection::AttachQuery(TSQLQuery* query) {
  // There is no duplicate check; SetSQLConnection attaches only when the connection actually
  // changes.
  m_queries.push_back(query);
}

void TSQLConnection::DetachQuery(TSQLQuery* query) {
  std::erase(m_queries, query);
}

void TSQLConnection::RaiseError(const QSqlError& sqlError) {
  RaiseError(EDatabaseError::FromSqlError(sqlError));
}

void TSQLConnection::RaiseError(const EDatabaseError& error) {
  // Disconnect closes every attached query and fires AfterDisconnect before the error propagates.
  if (error.IsConnectionLost() && m_connected)
    Disconnect();
  throw error;
}

void TSQLConnection::Abort() {
  const std::lock_guard lock(m_handleMutex);
  // The lock keeps Disconnect from closing the handle during the call; while disconnected there is
  // nothing to cut.
  if (m_handle)
    mariadb_cancel(m_handle);
}

void TSQLConnection::CancelStatement(const TStringList& params, unsigned long sessionId) {
  // 0 is the id of a connection that is not open, so there is nothing to kill.
  if (sessionId == 0)
    return;
  // A fresh session is needed because the target session is blocked on its own statement; killer
  // disconnects and is removed when it leaves scope.
  TSQLConnection killer;
  killer.SetParams(params);
  killer.Open();
  try {
    killer.ExecuteDirect(QStringLiteral("KILL QUERY %1").arg(sessionId));
  } catch (const EDatabaseError& error) {
    // 1094: the session ended meanwhile, so nothing runs any more.
    if (error.ErrorCode() != 1094)
      throw;
  }
}

} // namespace vantor
