#pragma once

// Table fields for designer tests, from memory instead of a server.

#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"

#include <QString>

#include <initializer_list>
#include <map>
#include <memory>

namespace vantor {

// An in-memory field supplier: table name -> field list.
class FieldSupplier {
public:
  void Add(const QString& table, TFields fields) {
    m_sets[table] = std::make_unique<TMemoryDataSet>(std::move(fields));
  }
  void Attach(TCustomVantor& d) {
    d.OnGetTableFields = [this](const QString& name, TDataSet*& ds, TParams*&) {
      auto it = m_sets.find(name);
      ds = it == m_sets.end() ? nullptr : it->second.get();
    };
  }
  TDataSet* Get(const QString& t) { return m_sets.at(t).get(); }

private:
  std::map<QString, std::unique_ptr<TMemoryDataSet>> m_sets;
};

// A MySQL designer of size, shown on the screen, taking its fields from supplier.
inline std::unique_ptr<TMySQLVantor> ShownDesigner(FieldSupplier& supplier, QSize size) {
  auto designer = std::make_unique<TMySQLVantor>();
  designer->resize(size);
  designer->show();
  supplier.Attach(*designer);
  return designer;
}

inline TFields Fields(std::initializer_list<const char*> names, TFieldType type = ftInteger) {
  TFields f;
  for (const char* n : names)
    f.Add(TField(QString::fromLatin1(n), type));
  return f;
}

} // namespace vantor
