#pragma once

// The host's chain on the sandbox, as the demo builds it: query -> provider -> client
// dataset -> data source (the grid and navigator attach to the source).

#include "sandbox_server.h"

#include "dataaccess/client_dataset.h"
#include "dataaccess/data_source.h"
#include "dataaccess/dataset_provider.h"
#include "dataaccess/sql_query.h"

namespace vantor {

class ClientChainTest : public SandboxTest {
protected:
  void SetUp() override {
    SandboxTest::SetUp();
    Query.SetSQLConnection(&Connection);
    Provider.SetDataSet(&Query);
    Clients.SetProvider(&Provider);
    Source.SetDataSet(&Clients);
  }

  void OpenSql(const QString& sql) {
    Query.SetSQL(sql);
    Clients.Open();
  }

  TSQLQuery Query;
  TDataSetProvider Provider;
  TClientDataSet Clients;
  TDataSource Source;
};

} // namespace vantor
