#pragma once

// Every change the designer's views make to the query model goes through this one class:
// the diagram's checks, tables, aliases and links, and the clause editors' rows. The views
// report what the user did in their own terms (reference names, field names, both in the
// model's name form: see core/model_root.h); the writer
// finds the model entries and changes them. It needs no window, so each write can be tested
// on a bare model root.
//
//   TVnModelWriter writer(*root);
//   writer.AddTable("film", "f");
//   writer.SetFieldChecked("f", "title", true);   // SELECT f.title FROM film f

#include "core/join_def.h"
#include "editors/vn_criterion_rows.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantor {

class TVnSelectParser;
class TVnFieldDef;
class TVnTableDef;

// A join entry of the model as a link names it: the FROM entry it hangs on (found by
// reference name, else by table name), its field, and the other table's reference name and
// field.
struct TVnJoinEntry {
  QString ownerRef;
  QString ownerName;
  QString leftField;
  QString rightTable;
  QString rightField;
};

class TVnModelWriter final : public TVnCriteriaWriter {
public:
  // newRoot makes a root of the model's dialect, for reading typed expressions apart.
  TVnModelWriter(TVnSelectParser& root, std::function<std::unique_ptr<TVnSelectParser>()> newRoot)
      : m_root(root), m_newRoot(std::move(newRoot)) {}

  // The table and field parts of a grid source "RefName.Field" (the field empty without a dot).
  static QString SourceTable(const QString& source);
  static QString SourceField(const QString& source);

  // The whole statement.
  void Clear();
  // Reads text into the model (errors as the root reports them).
  void LoadSQL(const QString& text);
  void SetDistinct(bool value);

  // FROM tables.
  void AddTable(const QString& name, const QString& refName);
  void RemoveTable(const QString& refName);
  // A table's reference name changed from oldRefName (equal to name when it had no alias);
  // every clause that names it follows.
  void RenameTable(const QString& name, const QString& oldRefName, const QString& newRefName);
  void MakeAliasesUnique();
  // The unqualified select items that name field: they go to the table refName, in their
  // places in the select list. What the text left unqualified among several tables is then
  // known to be that table's, once the diagram knows which table has the field.
  void QualifyField(const QString& field, const QString& refName);

  // Select items of the diagram's check boxes.
  void SetFieldChecked(const QString& refName, const QString& field, bool checked);

  // Join entries of links.
  bool HasJoin(const TVnJoinEntry& entry) const;
  void AddJoin(const TVnJoinEntry& entry);
  void RemoveJoin(const TVnJoinEntry& entry);
  void SetJoinKind(const TVnJoinEntry& entry, TVnJoinKind kind);
  void SetJoinOperator(const TVnJoinEntry& entry, const QString& op);

  // Rows of the output-fields grid; source is "RefName.Field", tableName the table's name.
  // Returns the output name the model settled on (names stay unique).
  QString SelectRowChanged(const QString& source, const QString& tableName,
                           const QString& aggregate, const QString& outputName);
  // Renames the output oldName; returns the name the model settled on.
  QString RenameOutput(const QString& oldName, const QString& newName);
  // The position in the select list of the item named outputName, or -1.
  int SelectPosition(const QString& outputName) const;
  // Removes the select item named outputName, wherever it is.
  void RemoveOutput(const QString& outputName);
  // A select item of typed text, read as one expression (with the aggregate around it when
  // one is given); it replaces the item named oldOutputName. False, with the parser's message
  // in error and the model unchanged, when the text is no expression.
  bool SetExpressionItem(const QString& oldOutputName, const QString& text,
                         const QString& aggregate, QString& outputName, QString& error);
  // Moves the select item at position from to position to.
  void MoveSelectItem(int from, int to);

  // ORDER BY, as a whole: each entry with its direction (true: descending).
  void SetOrderBy(const std::vector<std::pair<QString, bool>>& entries);

  // WHERE and HAVING conditions, as the criteria editors' rows change them.
  bool SetConditionLeft(TVnCriterion& c, const QString& text, const QString& aggregate,
                        QString& error) override;
  bool SetConditionValue(TVnCriterion& c, int index, const QString& text,
                         const QString& valueAggregate, QString& error) override;
  void SetConditionAggregate(TVnCriterion& c, const QString& oldAggregate,
                             const QString& newAggregate) override;
  void SetConditionValueAggregate(TVnCriterion& c, const QString& oldAggregate,
                                  const QString& newAggregate) override;
  void SetConditionOperator(TVnCriterion& c, const QString& caption) override;
  TVnCriterion& AddCondition(TVnCriterions& list) override;
  TVnCriterion& ComposeCondition(TVnCriterion& c) override;
  void DeleteCondition(TVnCriterion& c) override;
  void SetGroupKind(TVnCriterions& list, TVnGroupKind kind) override;

private:
  // Before the designer edits the select list: a statement read from text without GROUP BY
  // and without aggregates had no grouping of its own to keep, so the design now decides it.
  void LetTheDesignGroup();
  TVnTableDef* FromEntry(const QString& refName, const QString& name) const;
  TVnFieldDef* FindOutput(const QString& outputName) const;
  // Reads text as the operands of the condition "x <caption> text" in a root of its own
  // (the left side: "text IS NULL"); nullptr, with the reason in error, when it is not
  // exactly that. The condition lives until the next call.
  const TVnCriterion* ParseCondition(const QString& text, const QString& caption, bool left,
                                     QString& error);

  TVnSelectParser& m_root;
  std::function<std::unique_ptr<TVnSelectParser>()> m_newRoot;
  // Where typed operands are read; made once, as a root is costly to make.
  std::unique_ptr<TVnSelectParser> m_operandRoot;
};

} // namespace vantor
