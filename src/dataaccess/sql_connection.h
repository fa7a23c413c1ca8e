#pragma once

#include "dataaccess/name_value_list.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class QSqlError;
struct st_mysql;

namespace vantor {

class TSQLConnection;
class TSQLQuery;
class EDatabaseError;

using TConnectionEvent = std::function<void(TSQLConnection& Sender)>;

// A session with a MySQL or MariaDB server, configured by its Params:
//
//   HostName        host name or address; empty or "localhost" means the local socket
//   Database        the default database
//   User_Name       account name
//   Password        account password
//   Port            TCP port (empty: the client library's default, 3306)
//   UnixSocket      socket file for "localhost" (empty: the client library's default, which
//                   the MYSQL_UNIX_PORT environment variable overrides)
//   ConnectTimeout  seconds to wait for the connection and the server's greeting (default 5)
//   ReadTimeout     seconds to wait for an answer to a statement (default 60)
//   WriteTimeout    seconds to wait when sending a statement (default 60)
//
// Other names (BlobSize, LocaleCode, ...) are kept but have no effect. Every failure raises
// EDatabaseError with the server's own text and code. When a statement finds the server gone,
// the connection closes itself (raising AfterDisconnect); setting Connected again reconnects.
//
// Each object owns a Qt SQL connection of a unique name, removed with the object.
class TSQLConnection {
public:
  TSQLConnection();
  TSQLConnection(const TSQLConnection&) = delete;
  TSQLConnection& operator=(const TSQLConnection&) = delete;
  ~TSQLConnection();

  TStringList& Params() { return m_params; }
  const TStringList& Params() const { return m_params; }
  void SetParams(const TStringList& params) { m_params = params; }
  QString DriverName() const { return QStringLiteral("MYSQL"); }
  const QString& ConnectionName() const { return m_connectionName; }

  bool Connected() const { return m_connected; }
  // True connects with the current Params, False disconnects; each change raises its event.
  void SetConnected(bool connected);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  const TConnectionEvent& AfterConnect() const { return m_afterConnect; }
  void SetAfterConnect(TConnectionEvent handler) { m_afterConnect = std::move(handler); }
  const TConnectionEvent& AfterDisconnect() const { return m_afterDisconnect; }
  void SetAfterDisconnect(TConnectionEvent handler) { m_afterDisconnect = std::move(handler); }

  // Replaces `list` with the base tables and views of the current database, sorted. With
  // systemTables, the tables of the server's own schemas (information_schema, mysql,
  // performance_schema, sys) follow, qualified by their schema: "mysql.user".
  void GetTableNames(QStringList& list, bool systemTables = false);

  // Runs a statement that returns no rows; returns the number of rows it affected.
  int ExecuteDirect(const QString& sql);

  // The server's id of the session (CONNECTION_ID()); 0 while disconnected. Readable from any
  // thread.
  unsigned long SessionId() const { return m_sessionId.load(); }
  // Stops the statement that session `sessionId` runs, from a session of its own opened with
  // `params` (KILL QUERY): the statement ends with error 1317 and its session stays usable.
  // Meant for another thread than the one waiting for the statement; raises EDatabaseError when
  // the second session cannot connect or the kill is refused.
  static void CancelStatement(const TStringList& params, unsigned long sessionId);
  // Makes the read the session waits in, and every later one, fail at once (the client library
  // shuts the socket down), for a statement whose server cannot be reached to stop it: the
  // statement then ends as a lost connection. Safe from any thread.
  void Abort();

private:
  friend class TSQLQuery;
  void Connect();
  void Disconnect();
  QSqlDatabase Database() const { return m_database; }
  // The client library's session, for reading a result row by row; nullptr while disconnected.
  st_mysql* Handle() const { return m_handle; }
  void AttachQuery(TSQLQuery* query);
  void DetachQuery(TSQLQuery* query);
  // Raises the error; a lost session closes the connection first.
  [[noreturn]] void RaiseError(const QSqlError& error);
  [[noreturn]] void RaiseError(const EDatabaseError& error);
  QString ConnectOptions() const;

  QString m_connectionName;
  QSqlDatabase m_database;
  TStringList m_params;
  bool m_connected = false;
  st_mysql* m_handle = nullptr; // owned by m_database's driver
  std::mutex m_handleMutex;     // Abort, from another thread, never meets a closing handle
  std::atomic<unsigned long> m_sessionId{0};
  TConnectionEvent m_afterConnect;
  TConnectionEvent m_afterDisconnect;
  std::vector<TSQLQuery*> m_queries; // not owned; closed when the connection closes
};

} // namespace vantor
