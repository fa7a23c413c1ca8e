#pragma once

// What the diagram needs from the control that owns it: the look it paints with, and the
// host application's say on adding and removing tables and links. The designer control is
// the one host; the diagram never sees more of it than this.

#include "gui/vn_types.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class QMimeData;
class QObject;

namespace vantor {

class TVnLink;
class TVnListItem;
class TVnPalette;
class TVnStyle;
class TVnTable;

class TVnDiagramHost {
public:
  virtual TVnPalette* Palette() const = 0;
  virtual TVnStyle* Style() const = 0;
  virtual TVnOptions Options() const = 0;

  // The host application's veto on a table or link about to be added or removed; true lets
  // it happen.
  virtual bool AcceptTableChange(TVnTable* table, TVnAction action) = 0;
  virtual bool AcceptLinkChange(TVnLink* link, TVnAction action) = 0;
  // A stored procedure's parameter was chosen for input.
  virtual void EnterProcParameter(TVnTable* table, TVnListItem* item) = 0;
  // A raw name from the server or the user (a column, a typed alias) in the model's name form:
  // the diagram names tables and fields only so, so that "a.b" cannot pass for two names.
  virtual QString NameForm(const QString& raw) const = 0;
  // The alias the n-th further window of tableName gets: film1 for sakila.film.
  virtual QString NumberedAlias(const QString& tableName, int n) const = 0;
  // Whether an alias can stand in the SQL as typed: with identifier quoting off only a plain
  // name can (letters, digits and underscores, no leading digit, no keyword).
  virtual bool AliasWritable(const QString& alias) const = 0;
  // The comparisons a join condition may use besides the link operators, and whether the
  // dialect has full outer joins.
  virtual QStringList JoinOperators() const = 0;
  virtual bool SupportsFullOuterJoin() const = 0;
  // A drag that did not start on the diagram, and the end of a field drag that left it; pos
  // is in the diagram's client coordinates (the host maps it into its own).
  virtual void DragOver(QObject* source, const QMimeData* data, QPoint pos, bool& accept) = 0;
  virtual void DragDrop(QObject* source, const QMimeData* data, QPoint pos) = 0;
  virtual void EndDrag(QObject* target, QPoint pos) = 0;

protected:
  ~TVnDiagramHost() = default;
};

} // namespace vantor
