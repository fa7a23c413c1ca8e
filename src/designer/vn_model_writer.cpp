#include "designer/vn_model_writer.h"

#include "core/select_parser.h"

namespace vantor {
namespace {

std::string Std(const QString& s) {
  return s.toStdString();
}

// The table part of a grid source "RefName.Field".
QString SourceTable(const QString& source) {
  const qsizetype dot = source.indexOf(QLatin1Char('.'));
  return dot < 0 ? source : source.left(dot);
}

QString SourceField(const QString& source) {
  const qsizetype dot = source.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : source.mid(dot + 1);
}

// field must not refer into item: the item's name changes first.
void MakeAggregateOf(TVnFieldDef& item, const std::string& aggregate, const std::string& field) {
  item.Args().Clear();
  item.SetName(aggregate);
  item.SetKind(fkFunction);
  TVnFunctionDef* arg = item.Args().Add();
  arg->SetName(field);
  arg->SetKind(fkField);
}

} // namespace

void TVnModelWriter::Clear() {
  m_root.Clear();
}

void TVnModelWriter::LoadSQL(const QString& text) {
  m_root.SetSQL(Std(text));
}

void TVnModelWriter::SetDistinct(bool value) {
  m_root.SetDistinct(value);
}

TVnTableDef* TVnModelWriter::FromEntry(const QString& refName, const QString& name) const {
  TVnTableDefs& defs = m_root.TableDefs();
  if (TVnTableDef* d = defs.FindByAlias(Std(refName)))
    return d;
  return name.isEmpty() ? nullptr : defs.FindByName(Std(name));
}

// ---------------------------------------------------------------------------------------
// FROM tables.

void TVnModelWriter::AddTable(const QString& name, const QString& refName) {
  TVnTableDefs& defs = m_root.TableDefs();
  const std::string ref = Std(refName);
  TVnTableDef* d = defs.FindByAlias(ref);
  if (!d)
    d = defs.FindByName(ref);
  if (!d) {
    d = defs.Add();
    d->SetName(Std(name));
    d->SetAlias(ref);
  }
  d->SetName(Std(name));
}

void TVnModelWriter::RemoveTable(const QString& refName) {
  TVnTableDefs& defs = m_root.TableDefs();
  if (TVnTableDef* d = defs.FindByAlias(Std(refName)))
    defs.Delete(d->Index());
}

void TVnModelWriter::RenameTable(const QString& name, const QString& oldRefName,
                                 const QString& newRefName) {
  TVnTableDefs& defs = m_root.TableDefs();
  TVnTableDef* d =
      oldRefName != name ? defs.FindByAlias(Std(oldRefName)) : defs.FindByName(Std(name));
  if (d)
    d->SetAlias(Std(newRefName));
}

void TVnModelWriter::MakeAliasesUnique() {
  m_root.TableDefs().MakeAliasesUnique();
}

// ---------------------------------------------------------------------------------------
// Select items of check boxes.

void TVnModelWriter::SetFieldChecked(const QString& refName, const QString& field, bool checked) {
  TVnTableDef* d = m_root.TableDefs().FindByAlias(Std(refName));
  if (!d)
    return;
  const std::string name = Std(field);
  TVnFieldDef* f = d->Fields().FindByName(name);
  if (checked && !f) {
    TVnFieldDef* item = d->Fields().Add();
    item->SetName(name);
    item->SetKind(fkField);
  } else if (!checked && f) {
    d->Fields().Delete(f->Index());
  }
}

void TVnModelWriter::DropFields(int tableIndex,
                                const std::function<bool(const QString& field)>& keep) {
  TVnFieldDefs& fields = m_root.TableDefs().Items(tableIndex)->Fields();
  for (int j = 0; j < fields.Count();) {
    TVnFieldDef* f = fields.Items(j);
    if (f->Kind() == fkField && !f->Name().empty() && !keep(QString::fromStdString(f->Name()))) {
      fields.Delete(j);
      continue;
    }
    ++j;
  }
}

// ---------------------------------------------------------------------------------------
// Join entries.

bool TVnModelWriter::HasJoin(const TVnJoinEntry& e) const {
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  return owner &&
         owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)) != nullptr;
}

void TVnModelWriter::AddJoin(const TVnJoinEntry& e) {
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  if (!owner || owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
    return;
  TVnJoinDef* j = owner->Joins().Add();
  j->SetLeftField(Std(e.leftField));
  j->SetRightTable(Std(e.rightTable));
  j->SetRightField(Std(e.rightField));
}

void TVnModelWriter::RemoveJoin(const TVnJoinEntry& e) {
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  if (!owner)
    return;
  if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
    owner->Joins().Delete(j->Index());
}

void TVnModelWriter::SetJoinKind(const TVnJoinEntry& e, TVnJoinKind kind) {
  if (TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName))
    if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
      j->SetJoinKind(kind);
}

void TVnModelWriter::SetJoinOperator(const TVnJoinEntry& e, const QString& op) {
  if (TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName))
    if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
      j->SetOperator(Std(op));
}

// ---------------------------------------------------------------------------------------
// Rows of the output-fields grid.

void TVnModelWriter::SelectRowChanged(const QString& source, const QString& tableName,
                                      const QString& aggregate, const QString& outputName) {
  TVnTableDefs& defs = m_root.TableDefs();
  const QString table = SourceTable(source);
  TVnTableDef* d = defs.FindByAlias(Std(table));
  if (!d) {
    d = defs.Add();
    d->SetAlias(Std(table));
    d->SetName(Std(tableName));
  }
  TVnFieldDef* f = d->Fields().FindByAlias(Std(outputName));
  if (!f)
    f = d->Fields().Add();
  f->SetAlias(Std(outputName));
  if (aggregate.isEmpty()) {
    f->Args().Clear();
    f->SetName(Std(SourceField(source)));
    f->SetKind(fkField);
  } else {
    MakeAggregateOf(*f, Std(aggregate), Std(SourceField(source)));
  }
}

void TVnModelWriter::SelectRowChanging(const QString& source, const QString& aggregate,
                                       const QString& outputName) {
  TVnTableDef* d = m_root.TableDefs().FindByAlias(Std(SourceTable(source)));
  TVnFieldDef* f = d ? d->Fields().FindByAlias(Std(outputName)) : nullptr;
  if (!f)
    return;
  if (f->Kind() == fkFunction && QString::fromStdString(f->Name()) != aggregate)
    f->SetName(Std(aggregate));
  else if (f->Kind() == fkField && !aggregate.isEmpty())
    MakeAggregateOf(*f, Std(aggregate), std::string(f->Name()));
}

void TVnModelWriter::SelectRowDeleted(const QString& source, const QString& outputName) {
  if (TVnTableDef* d = m_root.TableDefs().FindByAlias(Std(SourceTable(source))))
    if (TVnFieldDef* f = d->Fields().FindByAlias(Std(outputName)))
      d->Fields().Delete(f->Index());
}

void TVnModelWriter::RenameOutput(const QString& source, const QString& oldName,
                                  const QString& newName) {
  if (TVnTableDef* d = m_root.TableDefs().FindByAlias(Std(SourceTable(source))))
    if (TVnFieldDef* f = d->Fields().FindByAlias(Std(oldName)))
      f->SetAlias(Std(newName));
}

} // namespace vantor
