#pragma once

#include "dataaccess/memory_dataset.h"
#include "dataaccess/name_value_list.h"

#include <QElapsedTimer>
#include <QObject>

namespace vantor {

class TStatementRunner;

// The rows of a statement run in the background (TStatementRunner), for browsing: the first
// page opens the dataset, later pages are appended as a grid scrolls to the end (FetchMore),
// and no more than RowLimit rows are ever read, whatever LIMIT the statement has. Memory thus
// holds the rows fetched, never the whole result.
//
//   result.SetRowLimit(100000);
//   result.Execute(connection.Params(), "SELECT * FROM rental");  // Opened or Failed follows
class TResultDataSet : public QObject, public TMemoryDataSet {
  Q_OBJECT

public:
  explicit TResultDataSet(QObject* parent = nullptr);
  ~TResultDataSet() override;

  // Closes the dataset and runs sql on the runner's own session, opened with params. Raises
  // EDatabaseError while a statement or a page is under way.
  void Execute(const TStringList& params, const QString& sql);
  // Stops the running statement on the server.
  void Stop();
  // Closes the dataset, and drops the page under way when it comes (Close alone cannot while
  // the first page is awaited: the dataset is not open yet).
  void Discard();

  int RowLimit() const { return m_rowLimit; }
  // For the next Execute; at least 1.
  void SetRowLimit(int rowLimit) { m_rowLimit = std::max(rowLimit, 1); }
  int PageSize() const { return m_pageSize; }
  void SetPageSize(int pageSize) { m_pageSize = std::max(pageSize, 1); }

  // A statement or a page is under way.
  bool Running() const;
  // The result had more rows than RowLimit; they were left out.
  bool Capped() const { return m_capped; }
  // The server's id of the session statements run on; 0 before the first.
  unsigned long SessionId() const;
  // Since the last Execute.
  qint64 ElapsedMs() const { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }

  bool CanFetchMore() const override;
  void FetchMore() override;

signals:
  // The first page arrived and the dataset is open.
  void Opened();
  // A later page arrived, or the last row was read.
  void PageLoaded();
  // As TStatementRunner::Failed; the dataset keeps the rows it has.
  void Failed(const QString& message, int code, bool connectionLost, bool cancelled);

protected:
  void DoOpen() override;
  void DoClose() override;

private:
  void PageArrived(const TFields& fields, std::vector<QVariant> values, bool atEnd);
  // Rows to ask for next: a page, but never past one row beyond the limit, which tells
  // whether rows were left out.
  int NextRequest() const;

  TStatementRunner* m_runner;
  int m_rowLimit = 100000;
  int m_pageSize = 1000;
  bool m_capped = false;
  bool m_opening = false;    // the next page is the first of a statement
  bool m_discarding = false; // closed while a page was under way: that page is dropped
  TFields m_pendingFields;
  std::vector<QVariant> m_pendingValues;
  QElapsedTimer m_elapsed;
};

} // namespace vantor
