/*
 * Drives a TStatementRunner and turns its pages into the in-memory store. The first page after
 * Execute waits in m_pendingFields and m_pendingValues until Open calls DoOpen, which loads it;
 * later pages are appended. Requests are sized so that at most one row beyond RowLimit is read;
 * that row sets Capped and closes the result. m_discarding drops the page that arrives after a
 * close.
 */
#include "dataaccess/result_dataset.h"

#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"
#include "dataaccess/statement_runner.h"

#include <utility>

namespace vantor {

TResultDataSet::TResultDataSet(QObject* parent)
    : QObject(parent), m_runner(new TStatementRunner(this)) {
  connect(m_runner, &TStatementRunner::PageArrived, this,
          [this](const TFields& fields, const std::vector<QVariant>& values, bool atEnd) {
            PageArrived(fields, values, atEnd);
          });
  connect(m_runner, &TStatementRunner::Failed, this,
          [this](const QString& message, int code, bool connectionLost, bool cancelled) {
            m_discarding = false;
            emit Failed(message, code, connectionLost, cancelled);
          });
}

TResultDataSet::~TResultDataSet() {
  // The runner goes first (it is a child): its thread must not deliver into a half-destroyed
  // dataset.
  delete m_runner;
}

void TResultDataSet::Execute(const TStringList& params, const QString& sql) {
  if (m_runner->Busy())
    throw EDatabaseError(VnText(sFetchWhileBusy));
  Close();
  m_capped = false;
  m_opening = true;
  m_elapsed.start();
  m_runner->Execute(params, sql, NextRequest());
}

void TResultDataSet::Stop() {
  m_runner->Cancel();
}

void TResultDataSet::Discard() {
  Close();
  m_discarding = m_runner->Busy();
}

bool TResultDataSet::Running() const {
  return m_runner->Busy();
}

unsigned long TResultDataSet::SessionId() const {
  return m_runner->SessionId();
}

int TResultDataSet::NextRequest() const {
  const int have = m_opening ? 0 : RecordCount();
  // With a page size of 1000, a limit of 100000 and 99500 rows held, this asks for min(1000, 500 +
  // 1) = 501 rows. The floor of 1 keeps the request positive once the limit is passed.
  return std::max(std::min(m_pageSize, m_rowLimit + 1 - have), 1);
}

bool TResultDataSet::CanFetchMore() const {
  return Active() && !m_runner->Busy() && m_runner->HasMore();
}

void TResultDataSet::FetchMore() {
  if (CanFetchMore())
    m_runner->FetchMore(NextRequest());
}

void TResultDataSet::PageArrived(const TFields& fields, std::vector<QVariant> values, bool atEnd) {
  if (std::exchange(m_discarding, false)) {
    m_opening = false;
    if (!atEnd)
      m_runner->CloseResult();
    return;
  }
  const int fieldCount = fields.Count();
  const int have = m_opening ? 0 : RecordCount();
  // The number of values still allowed before the limit is reached. A page larger than this is
  // cut, and the result is marked capped.
  const size_t room = static_cast<size_t>(m_rowLimit - have) * fieldCount;
  bool more = !atEnd;
  if (fieldCount > 0 && values.size() > room) {
    values.resize(room);
    m_capped = true;
    more = false;
  }
  if (m_capped)
    m_runner->CloseResult();
  if (m_opening) {
    m_opening = false;
    m_pendingFields = fields;
    m_pendingValues = std::move(values);
    // Open runs DoOpen, which moves the pending page into the store, so Opened is emitted only
    // once the dataset is active.
    Open();
    emit Opened();
  } else {
    AppendRecords(std::move(values));
    emit PageLoaded();
  }
  // At the limit exactly, one more row tells whether any were left out.
  if (more && RecordCount() == m_rowLimit)
    m_runner->FetchMore(1);
}

void TResultDataSet::DoOpen() {
  LoadRecords(std::move(m_pendingFields), std::move(m_pendingValues));
  m_pendingFields = {};
  m_pendingValues = {};
}

void TResultDataSet::DoClose() {
  // A page already under way when the dataset closes will still arrive, and it has to be thrown
  // away rather than loaded into the cleared store.
  m_discarding = m_runner->Busy();
  if (m_runner->HasMore())
    m_runner->CloseResult();
  LoadRecords({}, {});
}

} // namespace vantor
