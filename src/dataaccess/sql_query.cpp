/*
 * Implements a forward-only dataset over a TSQLConnection that reads result rows straight from the
 * MySQL client library. In buffered mode a QSqlQuery runs the statement and its stored MYSQL_RES
 * is borrowed. In streaming mode the statement goes through mysql_real_query and mysql_use_result,
 * and the query owns the result. Both paths meet in ReadFields, which builds the field
 * descriptions and per-column value kinds and fetches the first row; Next and FieldValue then walk
 * m_row. Closing a streamed result that has not reached its end first stops the statement with a
 * KILL QUERY from a second session.
 */
#include "dataaccess/sql_query.h"
#include "resources/vn_strings.h"

#include "dataaccess/database_error.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/type_mapping.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <mysql.h>
#include <utility>

namespace vantor {

TSQLQuery::~TSQLQuery() {
  // Close runs while the connection is still attached, so a streamed result can still be stopped
  // through that connection's session.
  Close();
  if (m_connection)
    m_connection->DetachQuery(this);
}

void TSQLQuery::SetSQLConnection(TSQLConnection* connection) {
  if (connection == m_connection)
    return;
  // Closing first releases any open result through the old connection.
  Close();
  if (m_connection)
    m_connection->DetachQuery(this);
  m_connection = connection;
  if (m_connection)
    m_connection->AttachQuery(this);
}

void TSQLQuery::SetSQL(const QString& sql) {
  Close();
  m_sql = sql;
}

TSQLConnection& TSQLQuery::CheckConnection() {
  if (!m_connection)
    throw EDatabaseError(VnText(sQueryWithoutConnection));
  if (m_sql.trimmed().isEmpty())
    throw EDatabaseError(VnText(sQueryWithoutSQL));
  m_connection->Open();
  return *m_connection;
}

int TSQLQuery::ExecSQL() {
  TSQLConnection& connection = CheckConnection();
  // Any open result is dropped first, since an unfinished streamed result would keep the session
  // from running another statement.
  Close();
  QSqlQuery query(connection.Database());
  if (!query.exec(m_sql)) {
    const QSqlError error = query.lastError();
    // The QSqlQuery is released before RaiseError, which may disconnect and close the database
    // under it.
    query = QSqlQuery();
    connection.RaiseError(error);
  }
  return query.numRowsAffected();
}

void TSQLQuery::SetStreaming(bool streaming) {
  Close();
  m_streaming = streaming;
}

namespace {

EDatabaseError ClientError(MYSQL* mysql) {
  return EDatabaseError(QString::fromUtf8(mysql_error(mysql)),
                        static_cast<int>(mysql_errno(mysql)));
}

} // namespace

void TSQLQuery::DoOpen() {
  TSQLConnection& connection = CheckConnection();
  if (m_streaming) {
    OpenStreamed(connection);
    return;
  }
  auto query = std::make_unique<QSqlQuery>(connection.Database());
  // Forward-only mode keeps the driver from requiring scrollable access, which this class never
  // uses.
  query->setForwardOnly(true);
  if (!query->exec(m_sql)) {
    const QSqlError error = query->lastError();
    query.reset();
    connection.RaiseError(error);
  }
  if (!query->isSelect())
    throw EDatabaseError(VnText(sNoResultSet));

  // The driver stores the whole result client-side; we read it through the client library
  // ourselves, which gives the column flags and character sets that QSqlField leaves out and
  // spares a string conversion per value.
  const QVariant handle = query->result()->handle();
  const QByteArray handleType = handle.metaType().name();
  if (handleType != "MYSQL_RES*" && handleType != "st_mysql_res*")
    throw EDatabaseError(VnText(sUnexpectedResultHandle).arg(QString::fromLatin1(handleType)));
  // The buffered result belongs to the QSqlQuery, so m_query must live exactly as long as m_result
  // is used.
  MYSQL_RES* result = *static_cast<MYSQL_RES* const*>(handle.constData());
  if (!result)
    throw EDatabaseError(VnText(sNoResultSet));
  m_query = std::move(query);
  ReadFields(result);
}

void TSQLQuery::OpenStreamed(TSQLConnection& connection) {
  MYSQL* mysql = connection.Handle();
  // The length passed is the UTF-8 byte count, not the QString length: "é" is 1 character but 2
  // bytes.
  const QByteArray sql = m_sql.toUtf8();
  if (mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
    connection.RaiseError(ClientError(mysql));
  MYSQL_RES* result = mysql_use_result(mysql);
  if (!result) {
    // mysql_use_result returns null both for a statement that produces no rows and on error; the
    // error number tells the two apart.
    if (mysql_errno(mysql) != 0)
      connection.RaiseError(ClientError(mysql));
    throw EDatabaseError(VnText(sNoResultSet));
  }
  m_streamedToEnd = false;
  try {
    ReadFields(result);
  } catch (...) {
    // The statement ended in an error before its first row: nothing is left to stop.
    m_streamedToEnd = true;
    DoClose();
    throw;
  }
}

void TSQLQuery::ReadFields(MYSQL_RES* result) {
  TFields fields;
  const unsigned count = mysql_num_fields(result);
  m_valueKinds.clear();
  m_valueKinds.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD* field = mysql_fetch_field_direct(result, i);
    const TColumnInfo column{static_cast<int>(field->type), field->flags, field->charsetnr,
                             field->length};
    // A column's declared length can exceed INT_MAX, so it is clamped before the cast.
    const int size = static_cast<int>(std::min<std::uint64_t>(field->length, INT_MAX));
    fields.Add(TField(QString::fromUtf8(field->name, field->name_length), FieldTypeOf(column), size,
                      IS_NOT_NULL(field->flags)));
    m_valueKinds.push_back(ValueKindOf(column));
  }
  SetFields(std::move(fields));
  m_result = result;
  // Starting at 0, FetchRow raises this to 1 when the result has a first row.
  m_recNo = 0;
  FetchRow();
  // For an empty result, Bof and Eof are both true at once.
  SetBofEof(true, m_row == nullptr);
}

void TSQLQuery::DoClose() {
  // Only a streamed result is owned here; a buffered one is freed when m_query is reset below.
  if (m_streaming && m_result)
    CloseStreamed();
  m_row = nullptr;
  m_lengths = nullptr;
  m_result = nullptr;
  m_recNo = 0;
  m_query.reset();
  m_valueKinds.clear();
  SetFields({});
}

void TSQLQuery::CloseStreamed() {
  // m_result is cleared before the slow cancel, so the later reset in DoClose cannot reach a freed
  // result.
  MYSQL_RES* result = std::exchange(m_result, nullptr);
  if (!m_streamedToEnd && m_connection && m_connection->Connected()) {
    // Freeing the result reads every row left; stopped on the server, only the rows already
    // under way are left to read.
    try {
      TSQLConnection::CancelStatement(m_connection->Params(), m_connection->SessionId());
    } catch (const EDatabaseError&) {
      // Then the remaining rows are read and dropped: slower, but the session stays in step.
    }
  }
  mysql_free_result(result);
}

void TSQLQuery::FetchRow() {
  m_row = mysql_fetch_row(m_result);
  if (m_row) {
    m_lengths = mysql_fetch_lengths(m_result);
    ++m_recNo;
    return;
  }
  // In buffered mode, a null row simply means the end of the stored rows.
  if (!m_streaming)
    return;
  // A streamed result ends at its last row or at the server's error: a killed statement, a
  // lost connection.
  m_streamedToEnd = true;
  MYSQL* mysql = m_connection->Handle();
  if (mysql && mysql_errno(mysql) != 0) {
    const EDatabaseError error = ClientError(mysql);
    // Close frees the result before the error is raised. Because m_streamedToEnd is already true,
    // CloseStreamed does not try to kill the statement.
    Close();
    m_connection->RaiseError(error);
  }
}

int TSQLQuery::RecordCount() const {
  CheckActive();
  // When streaming, the row count grows as rows are read. With 10 rows, after Open and three Next
  // calls, m_recNo is 4, so RecordCount returns 4.
  return m_streaming ? m_recNo : static_cast<int>(mysql_num_rows(m_result));
}

int TSQLQuery::RecNo() const {
  // Past the last row m_row is null, so RecNo reports 0.
  return m_row ? m_recNo : 0;
}

void TSQLQuery::First() {
  CheckActive();
  // Any m_recNo above 1 means the first row was already passed, and this query cannot go back.
  if (m_recNo > 1)
    RaiseUnidirectional();
  SetBofEof(true, m_row == nullptr);
}

void TSQLQuery::Next() {
  CheckActive();
  // At Eof no further fetch is made, so repeated Next calls just stay at Eof.
  if (m_row)
    FetchRow();
  SetBofEof(false, m_row == nullptr);
  DataEvent(TDataEvent::RecordMove);
}

QVariant TSQLQuery::FieldValue(int index) const {
  CheckActive();
  if (index < 0 || index >= Fields().Count())
    throw EDatabaseError(VnText(sFieldIndexOutOfRange).arg(index));
  if (!m_row)
    throw EDatabaseError(VnText(sNoCurrentRecord));
  // A SQL NULL comes as a null m_row entry. The length array gives byte counts, so binary values
  // containing zero bytes decode whole.
  return DecodeValue(m_valueKinds[index], m_row[index], m_lengths[index]);
}

void TSQLQuery::ConnectionDestroyed() {
  // The query closes while the connection still exists, then drops its pointer without calling
  // DetachQuery.
  Close();
  m_connection = nullptr;
}

} // namespace vantor
