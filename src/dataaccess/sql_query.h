#pragma once

#include "dataaccess/dataset.h"
#include "dataaccess/value_decoding.h"

#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

// The client library's result handle.
struct st_mysql_res;

namespace vantor {

class TSQLConnection;

// A statement run on a TSQLConnection. Opening it runs SQL and exposes the result's fields
// and rows; the rows can be read once, forward (copy them into a TClientDataSet to browse).
// Opening connects the connection when it is not connected yet.
//
//   query.SetSQL("SELECT * FROM film WHERE 0 = 1");
//   query.Open();  // Fields() now describes film's columns
class TSQLQuery : public TDataSet {
public:
  TSQLQuery() = default;
  ~TSQLQuery() override;

  TSQLConnection* SQLConnection() const { return m_connection; }
  // Not owned. Closes the query.
  void SetSQLConnection(TSQLConnection* connection);
  const QString& SQL() const { return m_sql; }
  // Closes the query.
  void SetSQL(const QString& sql);

  // Runs SQL as a statement that returns no rows; returns the number of rows it affected.
  int ExecSQL();

  // A streaming query reads its rows from the server one by one as Next asks for them (the
  // client library's mysql_use_result) instead of holding the whole result in client memory,
  // so memory stays bounded by one row whatever the size of the result. RecordCount then
  // counts the rows read so far, Next raises when the server fails mid-result, and the
  // connection serves no other statement until the last row was read or the query closed;
  // closing before the last row stops the statement on the server. Closes the query.
  bool Streaming() const { return m_streaming; }
  void SetStreaming(bool streaming);

  bool IsUnidirectional() const override { return true; }
  int RecordCount() const override;
  int RecNo() const override;
  // Only allowed while on the first record.
  void First() override;
  void Next() override;
  QVariant FieldValue(int index) const override;
  using TDataSet::FieldValue;

protected:
  void DoOpen() override;
  void DoClose() override;

private:
  friend class TSQLConnection;
  void ConnectionDestroyed();
  TSQLConnection& CheckConnection();
  void FetchRow();
  void OpenStreamed(TSQLConnection& connection);
  void ReadFields(st_mysql_res* result);
  void CloseStreamed();

  TSQLConnection* m_connection = nullptr; // not owned
  QString m_sql;
  std::unique_ptr<QSqlQuery> m_query;
  bool m_streaming = false;
  bool m_streamedToEnd = false;
  st_mysql_res* m_result = nullptr; // owned by m_query, or by us when streaming
  char** m_row = nullptr;           // the current row inside m_result
  unsigned long* m_lengths = nullptr;
  int m_recNo = 0;
  std::vector<TValueKind> m_valueKinds;
};

} // namespace vantor
