#pragma once

#include "dataaccess/dataset.h"
#include "dataaccess/name_value_list.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace vantor {

class TSQLConnection;
class TStatementWorker;

// Runs one statement at a time on a thread and a connection of its own, and hands its rows
// back page by page, as signals on the thread that owns the runner (the GUI thread): a long
// statement never blocks that thread and can be stopped on the server meanwhile. Rows are
// streamed (TSQLQuery::Streaming), so only the pages asked for ever take memory.
//
//   runner.Execute(params, "SELECT * FROM film", 1000);  // PageArrived or Failed follows
//   runner.FetchMore(1000);                              // after a page with atEnd false
//
// Qt SQL ties a connection to the thread that made it: the runner's connection is made,
// used and dropped on its thread only. Parameters equal to those of the last statement reuse
// the open session.
class TStatementRunner : public QObject {
  Q_OBJECT

public:
  explicit TStatementRunner(QObject* parent = nullptr);
  // Stops a running statement, cuts the session off and waits for the thread.
  ~TStatementRunner() override;

  // Closes the previous result, then runs sql and reads its first `rows` rows. Raises
  // EDatabaseError while the runner is busy.
  void Execute(const TStringList& params, const QString& sql, int rows);
  // Reads the next `rows` rows of the open result. Raises EDatabaseError while busy.
  void FetchMore(int rows);
  // Drops the open result; rows left unread are stopped on the server.
  void CloseResult();
  // Stops the running statement from a second session (KILL QUERY); Failed then follows
  // with cancelled set, unless the statement finished first. When the server cannot be
  // reached for that, the runner's session is cut off instead (TSQLConnection::Abort) and
  // Failed reports the connection lost.
  void Cancel();

  // A statement or a page is under way.
  bool Busy() const { return m_busy; }
  // The open result has rows left to read.
  bool HasMore() const { return m_hasMore; }
  // The server's id of the runner's session; 0 before its first statement.
  unsigned long SessionId() const { return m_sessionId; }

signals:
  // Fields of the result, then the page's values, fields.Count() per record; atEnd when the
  // result has no rows left (it is closed then).
  void PageArrived(const vantor::TFields& fields, const std::vector<QVariant>& values, bool atEnd);
  // message carries the server's text and code; connectionLost when the session is gone;
  // cancelled when Cancel stopped the statement.
  void Failed(const QString& message, int code, bool connectionLost, bool cancelled);

private:
  friend class TStatementWorker;
  void Post(std::function<void(TStatementWorker&)> job);
  void Delivered(const TFields& fields, const std::vector<QVariant>& values, bool atEnd);
  void Refused(const QString& message, int code, bool connectionLost);

  QThread* m_thread = nullptr;
  TStatementWorker* m_worker = nullptr; // lives on m_thread
  TStringList m_params;                 // of the last Execute, for the second session
  bool m_busy = false;
  bool m_hasMore = false;
  std::atomic<bool> m_cancelRequested{false};
  std::atomic<unsigned long> m_sessionId{0}; // of the runner's session, 0 before it connects
  std::mutex m_connectionMutex;
  TSQLConnection* m_connection = nullptr; // the worker's, for Abort; guarded by the mutex
};

} // namespace vantor
