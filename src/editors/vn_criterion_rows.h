#pragma once

// The condition rows of the WHERE and HAVING editors: one row per condition of the model,
// nested like the conditions, each with its clickable parts (TVnControl) laid out in a line.
// The rows need no window: what they measure comes from a TVnTextMeasure, and what they
// change in the model goes out through a TVnCriteriaWriter, so both can be replaced in tests.
//
//   TVnRowsHost host{parser, &writer, &measure, /*isHaving=*/false};
//   TVnCriterionRows rows(&host);
//   TVnCriterionRow& root = rows.Add();
//   root.SetGroupCaption("All");
//   ReadWhereCriteria(root.Rows(), parser->WhereItems());

#include "core/criterion.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vantor {

class TVnCriterionRow;
class TVnCriterionRows;
class TVnOperator;
class TVnSelectParser;

// Text widths in the editor's font: bold and underlined for the parts, normal for the
// operator's relating word and the group's trailing words.
class TVnTextMeasure {
public:
  virtual int TextWidth(const QString& text, bool bold) const = 0;

protected:
  ~TVnTextMeasure() = default;
};

// Every change the rows make to the model's conditions. The designer implements it with its
// model writer, the one place where views write the model.
class TVnCriteriaWriter {
public:
  // The left operand of c (inside its aggregate when aggregate is not blank), read from text
  // as an expression; false, with the parser's message in error and c unchanged, when the
  // text is no single expression. An empty text empties the operand.
  virtual bool SetConditionLeft(TVnCriterion& c, const QString& text, const QString& aggregate,
                                QString& error) = 0;
  // Operand index of c, the same way; for a list operator (IN) the text is the whole list,
  // one argument per value.
  virtual bool SetConditionValue(TVnCriterion& c, int index, const QString& text,
                                 const QString& valueAggregate, QString& error) = 0;
  // Wraps the left operand (or the first operand) in an aggregate, changes it or unwraps it.
  virtual void SetConditionAggregate(TVnCriterion& c, const QString& oldAggregate,
                                     const QString& newAggregate) = 0;
  virtual void SetConditionValueAggregate(TVnCriterion& c, const QString& oldAggregate,
                                          const QString& newAggregate) = 0;
  // The operator caption; operands beyond the operator's count are dropped.
  virtual void SetConditionOperator(TVnCriterion& c, const QString& caption) = 0;
  // A new, empty condition at the end of list.
  virtual TVnCriterion& AddCondition(TVnCriterions& list) = 0;
  // Turns c into a group whose only sub-condition is what c was.
  virtual TVnCriterion& ComposeCondition(TVnCriterion& c) = 0;
  // Removes c with its sub-conditions from the list that holds it.
  virtual void DeleteCondition(TVnCriterion& c) = 0;
  virtual void SetGroupKind(TVnCriterions& list, TVnGroupKind kind) = 0;

protected:
  ~TVnCriteriaWriter() = default;
};

// What every row of one editor shares: the model, the writer, the measure and the geometry.
struct TVnRowsHost {
  TVnSelectParser* parser = nullptr;
  TVnCriteriaWriter* writer = nullptr;
  const TVnTextMeasure* measure = nullptr;
  bool isHaving = false;
  int rowHeight = 20;
  int indent = 15;

  // Whether aggregate parts take room: only in HAVING, and only with aggregates to offer.
  bool AggregatesShown() const;
};

// The nine blanks an empty slot shows, so that it still has a width to click.
QString BlankText();
// A text as a part shows it: blank when empty, line breaks as blanks, cut after 30
// characters with "...".
QString NormalizedCaption(const QString& text);
// SQL as a part shows it: names that read the same bare lose their quotes.
QString ReadableCaption(const QString& text);
// The caption of a group kind: "All", "Any", "None", "Not all"; empty for other codes.
QString GroupKindText(int kind);
// Whether op takes its one operand as a list of values, IN (1, 2, 3).
bool IsListOperator(const TVnOperator* op);

// One clickable part of a row. Width 0: neither drawn nor hit.
struct TVnControl {
  TVnCriterionRow* Row = nullptr;
  QString Caption;
  int Left = 0;
  int Index = 0;
  int Width = 0;

  int Right() const { return Left + Width; }
};

// Part indexes of a row.
enum TVnControlIndex : int {
  ciBubble = 0,
  ciAggregate = 1, // the group kind in a group row
  ciField = 2,
  ciOperator = 3,
  ciValueAggregate = 4,
  ciFirstValue = 5,
};

class TVnCriterionRows {
public:
  TVnCriterionRows(TVnRowsHost* host, TVnCriterionRow* parentRow)
      : m_host(host), m_parentRow(parentRow) {}

  TVnRowsHost* Host() const { return m_host; }
  TVnCriterionRow* ParentRow() const { return m_parentRow; }
  int Count() const { return static_cast<int>(m_rows.size()); }
  bool Empty() const { return m_rows.empty(); }
  TVnCriterionRow& operator[](int i) const { return *m_rows[static_cast<std::size_t>(i)]; }
  TVnCriterionRow& Last() const { return *m_rows.back(); }
  int IndexOf(const TVnCriterionRow* row) const;

  TVnCriterionRow& Add();
  void Delete(int index);
  void Clear() { m_rows.clear(); }
  // Empties this collection and appends a copy of each row of source.
  void Assign(const TVnCriterionRows& source);

private:
  TVnRowsHost* m_host;
  TVnCriterionRow* m_parentRow;
  std::vector<std::unique_ptr<TVnCriterionRow>> m_rows;
};

class TVnCriterionRow {
public:
  explicit TVnCriterionRow(TVnCriterionRows& collection);
  TVnCriterionRow(const TVnCriterionRow&) = delete;
  TVnCriterionRow& operator=(const TVnCriterionRow&) = delete;

  TVnCriterionRows& Collection() const { return m_collection; }
  TVnCriterionRows& Rows() { return m_rows; }
  const TVnCriterionRows& Rows() const { return m_rows; }
  TVnCriterionRow* ParentRow() const { return m_collection.ParentRow(); }
  TVnRowsHost& Host() const { return *m_collection.Host(); }
  int Index() const { return m_collection.IndexOf(this); }

  const QString& Field() const { return m_field; }
  const QString& Aggregate() const { return m_aggregate; }
  const QString& ValueAggregate() const { return m_valueAggregate; }
  TVnOperator* Operator() const { return m_operator; }
  const QStringList& Values() const { return m_values; }
  bool Expanded() const { return m_expanded; }
  const QString& GroupCaption() const { return m_groupCaption; }
  bool IsGroup() const { return !m_groupCaption.isEmpty(); }
  TVnCriterion* Criterion() const { return m_criterion; }
  int ControlCount() const { return static_cast<int>(m_controls.size()); }
  TVnControl& Control(int i) const { return *m_controls[static_cast<std::size_t>(i)]; }
  TVnControl& LastControl() const { return *m_controls.back(); }
  // The x of the bubble: where the row is laid out from.
  int CurrentLeft() const { return m_controls.front()->Left; }

  // The write-through setters: each changes the linked condition too. Those that read text
  // return false, with the reason in error and nothing changed, when the model refuses it.
  bool SetField(const QString& text, QString* error = nullptr);
  void SetAggregate(const QString& text);
  void SetValueAggregate(const QString& text);
  bool SetValue(int index, const QString& text, QString* error = nullptr);
  void SetOperator(TVnOperator* op);
  void LinkCriterion(TVnCriterion* criterion);
  // Only what the row shows; the model already holds it (the rows are read from it).
  void SetValues(const QStringList& values) { m_values = values; }

  void SetGroupCaption(const QString& caption);
  void SetExpanded(bool expanded);
  void AdjustOperands();
  void Layout(int x);
  QString NumberText() const;
  void Reset();
  // Copies the shown state of source, not its sub-rows nor its link.
  void Assign(const TVnCriterionRow& source);

  TVnCriterionRow* PriorRow() const;
  TVnCriterionRow* NextRow() const;
  // Whether row is this row or lies below it.
  bool Contains(const TVnCriterionRow* row) const;

  // Operator re-binding around a replacement of the model's operators: the first drops the
  // operator, keeping its name; the second binds the operator of that name again.
  void UnbindOperators();
  void RebindOperators();

private:
  bool Linked() const { return m_criterion && Host().writer; }
  int TextWidth(const QString& text, bool bold) const;

  TVnCriterionRows& m_collection;
  TVnCriterionRows m_rows;
  QString m_field;
  QString m_aggregate;
  QString m_valueAggregate;
  TVnOperator* m_operator = nullptr;
  QString m_unboundOperator;
  QStringList m_values;
  bool m_expanded = false;
  std::vector<std::unique_ptr<TVnControl>> m_controls;
  QString m_groupCaption;
  TVnCriterion* m_criterion = nullptr;
};

// Appends one row per condition of conditions to rows, with their sub-rows.
void ReadWhereCriteria(TVnCriterionRows& rows, const TVnCriterions& conditions);
// The same for HAVING: an aggregate around an operand shows as the aggregate part.
void ReadHavingCriteria(TVnCriterionRows& rows, const TVnCriterions& conditions);

} // namespace vantor
