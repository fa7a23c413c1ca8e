/*
 * Runs a streaming TSQLQuery on a dedicated thread and reports back through queued calls. The
 * runner, on its owner's thread, posts jobs to the worker and sets m_busy. The worker runs each
 * job, then queues Delivered or Refused on the runner's thread, which clear m_busy and emit
 * PageArrived or Failed. The threads share only the session id, the cancel flag and the
 * mutex-guarded connection pointer, which Cancel and the destructor use to kill the statement or
 * cut the session. Post allows one job at a time; CloseResult and the shutdown are queued without
 * that check.
 */
#include "dataaccess/statement_runner.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"

#include <QPointer>
#include <QThread>

namespace vantor {

namespace {

// The server's answer to a statement stopped by KILL QUERY.
constexpr int kQueryInterrupted = 1317;

} // namespace

// The runner's side on its thread: every member is touched there only.
class TStatementWorker : public QObject {
public:
  explicit TStatementWorker(TStatementRunner* runner) : m_runner(runner) {}

  void Execute(const TStringList& params, const QString& sql, int rows) {
    Guard([&] {
      m_query.Close();
      // A new connection is made only when the parameters differ; otherwise the open session is
      // reused.
      if (!m_connection || m_connection->Params() != params) {
        m_query.SetSQLConnection(nullptr);
        // The connection is unpublished before the assignment below destroys it, so Abort on the
        // runner's thread never reaches a destroyed object.
        Publish(nullptr);
        m_connection = std::make_unique<TSQLConnection>();
        m_connection->SetParams(params);
        Publish(m_connection.get());
      }
      // This does nothing when already connected, and reconnects after a lost session.
      m_connection->Open();
      // The session id is published before the statement is sent, so a Cancel during the statement
      // knows which session to kill.
      m_runner->m_sessionId = m_connection->SessionId();
      m_query.SetSQLConnection(m_connection.get());
      m_query.SetStreaming(true);
      m_query.SetSQL(sql);
      // A Cancel that came before the statement reached the server finds nothing to kill.
      if (m_runner->m_cancelRequested)
        throw EDatabaseError(VnText(sStatementStopped), kQueryInterrupted);
      m_query.Open();
      ReadPage(rows);
    });
  }

  void FetchMore(int rows) {
    Guard([&] { ReadPage(rows); });
  }

  void CloseResult() {
    Guard([&] { m_query.Close(); });
  }

  // Before the thread ends: the connection belongs to it.
  void Shutdown() {
    m_query.SetSQLConnection(nullptr);
    Publish(nullptr);
    m_connection.reset();
  }

private:
  void Publish(TSQLConnection* connection) {
    const std::lock_guard lock(m_runner->m_connectionMutex);
    m_runner->m_connection = connection;
  }

  void ReadPage(int rows) {
    // Reached by FetchMore after the result has closed: at the end of its rows, after CloseResult,
    // or after an error.
    if (!m_query.Active())
      throw EDatabaseError(VnText(sDataSetClosed));
    const int fieldCount = m_query.Fields().Count();
    std::vector<QVariant> values;
    // Negative rows reserve nothing. For example, 1000 rows of 5 fields reserve 5000 values.
    values.reserve(static_cast<size_t>(std::max(rows, 0)) * fieldCount);
    for (int row = 0; row < rows && !m_query.Eof(); ++row) {
      for (int i = 0; i < fieldCount; ++i)
        values.push_back(m_query.FieldValue(i));
      m_query.Next();
    }
    // Next reads one row ahead, so atEnd is true as soon as the last row has been consumed. A
    // 1000-row result read in pages of 1000 ends in one page.
    const bool atEnd = m_query.Eof();
    TFields fields = m_query.Fields();
    if (atEnd)
      m_query.Close();
    // The call runs later on the runner's thread; the QPointer check skips it if the runner is
    // gone by then.
    QPointer<TStatementRunner> runner = m_runner;
    QMetaObject::invokeMethod(
        m_runner,
        [runner, fields = std::move(fields), values = std::move(values), atEnd] {
          if (runner)
            runner->Delivered(fields, values, atEnd);
        },
        Qt::QueuedConnection);
  }

  template <class TJob> void Guard(TJob&& job) {
    try {
      job();
    } catch (const EDatabaseError& error) {
      // The result is closed so a failed job never leaves a half-read result holding the session.
      m_query.Close();
      Report(error.Message(), error.ErrorCode(), error.IsConnectionLost());
    } catch (const std::exception& error) {
      m_query.Close();
      Report(QString::fromUtf8(error.what()), 0, false);
    }
  }

  void Report(const QString& message, int code, bool connectionLost) {
    QPointer<TStatementRunner> runner = m_runner;
    QMetaObject::invokeMethod(
        m_runner,
        [runner, message, code, connectionLost] {
          if (runner)
            runner->Refused(message, code, connectionLost);
        },
        Qt::QueuedConnection);
  }

  TStatementRunner* m_runner; // not owned; read only for its atomics off its thread
  std::unique_ptr<TSQLConnection> m_connection;
  TSQLQuery m_query;
};

TStatementRunner::TStatementRunner(QObject* parent)
    : QObject(parent), m_thread(new QThread), m_worker(new TStatementWorker(this)) {
  m_thread->setObjectName(QStringLiteral("vantor-statement"));
  m_worker->moveToThread(m_thread);
  m_thread->start();
}

TStatementRunner::~TStatementRunner() {
  // The running statement is stopped on the server before anything else happens.
  if (m_busy)
    Cancel();
  {
    // The session goes anyway: cut off, nothing on it (a result's remaining rows, a server
    // that stopped answering) can hold the thread up.
    const std::lock_guard lock(m_connectionMutex);
    if (m_connection)
      m_connection->Abort();
  }
  TStatementWorker* worker = m_worker;
  // Shutdown is queued behind any running job, so the connection is destroyed on the thread that
  // made it.
  QMetaObject::invokeMethod(
      m_worker,
      [worker] {
        worker->Shutdown();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  m_thread->wait();
  // The worker is deleted only after its thread has finished.
  delete m_worker;
  delete m_thread;
}

void TStatementRunner::Post(std::function<void(TStatementWorker&)> job) {
  if (m_busy)
    throw EDatabaseError(VnText(sFetchWhileBusy));
  // Cleared again only by Delivered or Refused.
  m_busy = true;
  TStatementWorker* worker = m_worker;
  QMetaObject::invokeMethod(
      m_worker, [worker, job = std::move(job)] { job(*worker); }, Qt::QueuedConnection);
}

void TStatementRunner::Execute(const TStringList& params, const QString& sql, int rows) {
  Post([params, sql, rows](TStatementWorker& worker) { worker.Execute(params, sql, rows); });
  // Post throws while busy, so a refused Execute leaves these fields unchanged.
  m_params = params;
  m_hasMore = false;
  m_cancelRequested = false;
}

void TStatementRunner::FetchMore(int rows) {
  Post([rows](TStatementWorker& worker) { worker.FetchMore(rows); });
}

void TStatementRunner::CloseResult() {
  // This does not set m_busy, so a following Execute is not refused because of it.
  m_hasMore = false;
  TStatementWorker* worker = m_worker;
  // Queued behind a running job, it frees the result as soon as the thread is free.
  QMetaObject::invokeMethod(
      m_worker, [worker] { worker->CloseResult(); }, Qt::QueuedConnection);
}

void TStatementRunner::Cancel() {
  if (!m_busy)
    return;
  m_cancelRequested = true;
  try {
    // If the second session cannot connect or the kill is refused, cutting the runner's own
    // session is the fallback.
    TSQLConnection::CancelStatement(m_params, m_sessionId);
  } catch (const EDatabaseError&) {
    const std::lock_guard lock(m_connectionMutex);
    if (m_connection)
      m_connection->Abort();
  }
}

void TStatementRunner::Delivered(const TFields& fields, const std::vector<QVariant>& values,
                                 bool atEnd) {
  m_busy = false;
  m_hasMore = !atEnd;
  m_cancelRequested = false;
  emit PageArrived(fields, values, atEnd);
}

void TStatementRunner::Refused(const QString& message, int code, bool connectionLost) {
  // A failure counts as cancelled only when a cancel was requested and the code is 1317. A
  // statement that failed on its own with another code, even after Cancel, reports cancelled
  // false.
  const bool cancelled = m_cancelRequested && code == kQueryInterrupted;
  m_busy = false;
  m_hasMore = false;
  m_cancelRequested = false;
  emit Failed(message, code, connectionLost, cancelled);
}

} // namespace vantor
