/*
 * Runs the client dataset over the sandbox database through the chain set up in client_chain.h. It
 * compares what the dataset holds with answers the server gives to separate queries: every row and
 * some summed or counted values, the field names and types of a joined, grouped result, and what a
 * failed open or an open without a provider leaves behind.
 */
#include "client_chain.h"

#include "dataaccess/client_dataset.h"
#include "dataaccess/data_source.h"
#include "dataaccess/database_error.h"
#include "dataaccess/dataset_model.h"
#include "dataaccess/dataset_provider.h"
#include "dataaccess/sql_query.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

class ClientDataSetTest : public ClientChainTest {
protected:
  // Reads the value on a separate query over the same connection, bypassing the provider and
  // client dataset under test, and returns the first column of the first row as a string.
  QString ServerValue(const QString& sql) {
    TSQLQuery query;
    query.SetSQLConnection(&Connection);
    query.SetSQL(sql);
    query.Open();
    return query.FieldValue(0).toString();
  }
};

TEST_F(ClientDataSetTest, HoldsEveryRowOfTheResult) {
  OpenSql("SELECT rental_id, rental_date, return_date, customer_id FROM rental ORDER BY rental_id");
  ASSERT_EQ(Clients.RecordCount(), ServerValue("SELECT COUNT(*) FROM rental").toInt());
  EXPECT_FALSE(Query.Active()) << "the provider leaves its query closed";

  qlonglong idSum = 0;
  int nullReturns = 0;
  for (Clients.First(); !Clients.Eof(); Clients.Next()) {
    idSum += Clients.FieldValue(0).toLongLong();
    nullReturns += Clients.FieldValue("return_date").isNull() ? 1 : 0;
  }
  EXPECT_EQ(idSum, ServerValue("SELECT SUM(rental_id) FROM rental").toLongLong());
  EXPECT_EQ(nullReturns,
            ServerValue("SELECT COUNT(*) FROM rental WHERE return_date IS NULL").toInt());
  // RecordValue(1, 1) is checked against the first rental by rental_id and its rental_date column,
  // so here records count from 1 and columns from 0.
  EXPECT_EQ(Clients.RecordValue(1, 1).toDateTime().toString("yyyy-MM-dd hh:mm:ss"),
            ServerValue("SELECT DATE_FORMAT(rental_date, '%Y-%m-%d %H:%i:%s') FROM rental "
                        "ORDER BY rental_id LIMIT 1"));
}

TEST_F(ClientDataSetTest, FieldsDescribeTheResultColumns) {
  OpenSql("SELECT a.actor_id, a.first_name AS given, COUNT(*) AS films FROM actor a "
          "JOIN film_actor fa ON fa.actor_id = a.actor_id GROUP BY a.actor_id LIMIT 3");
  ASSERT_EQ(Clients.Fields().Count(), 3);
  EXPECT_EQ(Clients.Fields()[1].FieldName(), "given");
  // The key column is typed ftAutoInc and the COUNT(*) column ftLargeint, while the alias given
  // becomes the field name.
  EXPECT_EQ(Clients.Fields()[0].DataType(), ftAutoInc);
  EXPECT_EQ(Clients.Fields()[2].DataType(), ftLargeint);
  EXPECT_EQ(Clients.RecordCount(), 3);
}

// A server error comes out of Open as EDatabaseError and leaves the dataset inactive with no rows;
// a client dataset with no provider also raises instead of opening empty.
TEST_F(ClientDataSetTest, AFailedOpenLeavesItClosed) {
  Query.SetSQL("SELECT no_such_column FROM actor");
  EXPECT_THROW(Clients.Open(), EDatabaseError);
  EXPECT_FALSE(Clients.Active());
  EXPECT_EQ(Clients.RecordCount(), 0);
  TClientDataSet orphan;
  EXPECT_THROW(orphan.Open(), EDatabaseError);
}

} // namespace
