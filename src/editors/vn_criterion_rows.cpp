/*
 * Builds and lays out the rows of a criteria editor as a tree: each TVnCriterionRows collection
 * owns its rows, and each row holds an aggregate, field, operator, value-aggregate and value
 * texts, or a group caption and child rows. Every part has a TVnControl whose caption, left and
 * width Layout computes from left to right, with each child indented by the host's indent past its
 * parent. ReadWhereCriteria and ReadHavingCriteria walk a TVnCriterions list, add one row per
 * criterion, recurse into groups and fill the texts before LinkCriterion ties the row to its
 * criterion. Once Linked() holds, each setter hands the change to the host's writer first, and a
 * refused field or value keeps its old text. UnbindOperators and RebindOperators keep each row's
 * operator by name across a change of the parser's operator list.
 */
#include "editors/vn_criterion_rows.h"

#include "core/select_parser.h"
#include "resources/vn_strings.h"

#include <QRegularExpression>

#include <algorithm>

namespace vantor {
namespace {

// Pixels between parts, and characters a caption keeps before it is cut.
constexpr int kPartGap = 5;
constexpr int kCaptionLength = 30;

QString Qs(std::string_view s) {
  return QString::fromUtf8(s);
}

// What a blank slot stands for in the model: nothing.
QString ModelText(const QString& text) {
  // BlankText's nine spaces trim to an empty string here.
  return text.trimmed();
}

// False with no parser or an empty name; otherwise a lookup in the parser's aggregate list.
bool IsAggregateName(const TVnSelectParser* parser, std::string_view name) {
  return parser && !name.empty() && parser->Aggregates().Contains(name);
}

// The operand texts of c as its row shows them: a list operator's values as one operand.
QStringList OperandTexts(const TVnCriterion& c, const TVnOperator* op,
                         const TVnSelectParser* havingParser) {
  // In HAVING mode an aggregate argument gives its own arguments (SUM(x) gives x), and
  // ReadCriteria reads the aggregate name separately. A list operator's several values are joined:
  // 1, 2 and 3 give the one operand "1, 2, 3".
  QStringList texts;
  for (int i = 0; i < c.ArgCount(); ++i) {
    const TVnFunctionDef& arg = *c.Args().Items(i);
    if (havingParser && IsAggregateName(havingParser, arg.Name())) {
      for (int k = 0; k < arg.ArgCount(); ++k)
        texts << Qs(arg.Args().Items(k)->GetScript());
    } else {
      texts << Qs(arg.GetScript());
    }
  }
  if (IsListOperator(op) && texts.size() > 1)
    return {texts.join(QStringLiteral(", "))};
  return texts;
}

// Null when there is no parser or it has no operators; rows then keep no operator.
TVnOperator* FirstOperator(const TVnRowsHost& host) {
  if (!host.parser || host.parser->Operators().Count() == 0)
    return nullptr;
  return host.parser->Operators().Items(0);
}

} // namespace

// Only a HAVING host with a parser that knows at least one aggregate shows the aggregate parts;
// otherwise Layout gives them zero width.
bool TVnRowsHost::AggregatesShown() const {
  return isHaving && parser && parser->Aggregates().Count() > 0;
}

// The caption of an empty part, nine spaces wide; ModelText turns it back into nothing.
QString BlankText() {
  return QString(9, QLatin1Char(' '));
}

// A 40-character text shows as its first 30 plus "...", 33 in all; line breaks become spaces so
// the caption stays on one line.
QString NormalizedCaption(const QString& text) {
  if (text.isEmpty())
    return BlankText();
  QString caption =
      text.length() > kCaptionLength ? text.left(kCaptionLength) + QStringLiteral("...") : text;
  caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
  caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return caption;
}

QString ReadableCaption(const QString& text) {
  // The parts show the model's SQL, where every name is quoted; a name that reads the same
  // bare (`f`.`rating`) is shown bare (f.rating). String literals are left as they are.
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    // A string literal is copied through its closing quote, and a backslash skips the character
    // after it; an unclosed one runs to the end.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype end = i + 1;
      while (end < text.size() && text[end] != c)
        end += text[end] == QLatin1Char('\\') ? 2 : 1;
      end = std::min(end + 1, text.size());
      shown += text.mid(i, end - i);
      i = end;
      continue;
    }
    if (c == QLatin1Char('`')) {
      // To the closing quote, past doubled ones (`a``b` is one name).
      qsizetype close = i + 1;
      while (close < text.size() &&
             (text[close] != c || (close + 1 < text.size() && text[close + 1] == c)))
        close += text[close] == c ? 2 : 1;
      const QString name = text.mid(i + 1, close - i - 1);
      static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
      // A name is shown bare only if its closing quote was found and it is a plain identifier; `a
      // b` and `a``b` stay quoted.
      shown +=
          close < text.size() && plain.match(name).hasMatch() ? name : text.mid(i, close - i + 1);
      i = close + 1;
      continue;
    }
    shown += c;
    ++i;
  }
  return shown;
}

// An unknown kind gives an empty caption.
QString GroupKindText(int kind) {
  switch (kind) {
  case gkAll:
    return VnText(sGroupAll);
  case gkAny:
    return VnText(sGroupAny);
  case gkNone:
    return VnText(sGroupNone);
  case gkNotAll:
    return VnText(sGroupNotAll);
  default:
    return QString();
  }
}

// An operator with one operand slot and a prefix takes its values as a single list.
bool IsListOperator(const TVnOperator* op) {
  return op && op->Count() == 1 && !op->Prefix().empty();
}

// ---------------------------------------------------------------------------------------------
// TVnCriterionRows

int TVnCriterionRows::IndexOf(const TVnCriterionRow* row) const {
  const auto it =
      std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.get() == row; });
  return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

TVnCriterionRow& TVnCriterionRows::Add() {
  // The row lays itself out from its parent's left, which needs it placed first.
  m_rows.push_back(nullptr);
  m_rows.back() = std::make_unique<TVnCriterionRow>(*this);
  return *m_rows.back();
}

// index must name an existing row; the erased row and its children are destroyed.
void TVnCriterionRows::Delete(int index) {
  m_rows.erase(m_rows.begin() + index);
}

void TVnCriterionRows::Assign(const TVnCriterionRows& source) {
  // Without this guard Clear would empty the source before it is copied.
  if (&source == this)
    return;
  Clear();
  for (const auto& row : source.m_rows)
    Add().Assign(*row);
}

// ---------------------------------------------------------------------------------------------
// TVnCriterionRow

TVnCriterionRow::TVnCriterionRow(TVnCriterionRows& collection)
    : m_collection(collection), m_rows(collection.Host(), this) {
  // One control for each fixed part below ciFirstValue; Reset and AdjustOperands then add the
  // value controls the first operator needs, and Layout starts one indent past the parent's left.
  for (int i = 0; i < ciFirstValue; ++i)
    m_controls.push_back(std::make_unique<TVnControl>(TVnControl{this, QString(), 0, i, 0}));
  Reset();
  AdjustOperands();
  const TVnCriterionRow* parent = ParentRow();
  Layout(parent ? parent->CurrentLeft() + Host().indent : Host().indent);
}

// 0 when the host has no measure, so every part then gets zero width from its text.
int TVnCriterionRow::TextWidth(const QString& text, bool bold) const {
  const TVnTextMeasure* measure = Host().measure;
  return measure ? measure->TextWidth(text, bold) : 0;
}

void TVnCriterionRow::Reset() {
  m_groupCaption.clear();
  m_aggregate = BlankText();
  SetField(BlankText());
  m_valueAggregate = BlankText();
  SetOperator(FirstOperator(Host()));
}

// An unchanged text succeeds without a writer call. The writer gets the trimmed new field and the
// current aggregate; when it refuses, its message goes to error if one is given, and the old field
// stays.
bool TVnCriterionRow::SetField(const QString& text, QString* error) {
  if (text == m_field)
    return true;
  if (Linked()) {
    QString message;
    if (!Host().writer->SetConditionLeft(*m_criterion, ModelText(text), ModelText(m_aggregate),
                                         message)) {
      if (error)
        *error = message;
      return false;
    }
  }
  m_field = text;
  return true;
}

// The writer gets both the old and the new aggregate, trimmed, and cannot refuse.
void TVnCriterionRow::SetAggregate(const QString& text) {
  if (text == m_aggregate)
    return;
  if (Linked())
    Host().writer->SetConditionAggregate(*m_criterion, ModelText(m_aggregate), ModelText(text));
  m_aggregate = text;
}

void TVnCriterionRow::SetValueAggregate(const QString& text) {
  if (text == m_valueAggregate)
    return;
  if (Linked())
    Host().writer->SetConditionValueAggregate(*m_criterion, ModelText(m_valueAggregate),
                                              ModelText(text));
  m_valueAggregate = text;
}

// Out of range fails with error untouched; only the first value carries the value aggregate to the
// writer.
bool TVnCriterionRow::SetValue(int index, const QString& text, QString* error) {
  if (index < 0 || index >= m_values.size())
    return false;
  if (m_values[index] == text)
    return true;
  if (Linked()) {
    QString message;
    const QString aggregate = index == 0 ? ModelText(m_valueAggregate) : QString();
    if (!Host().writer->SetConditionValue(*m_criterion, index, ModelText(text), aggregate,
                                          message)) {
      if (error)
        *error = message;
      return false;
    }
  }
  m_values[index] = text;
  return true;
}

// While the row is not linked the operator is only stored: operands and layout are not adjusted,
// which the constructor and ReadCriteria do afterwards.
void TVnCriterionRow::SetOperator(TVnOperator* op) {
  if (op == m_operator)
    return;
  m_operator = op;
  if (op && Linked()) {
    Host().writer->SetConditionOperator(*m_criterion, Qs(op->Caption()));
    AdjustOperands();
    Layout(CurrentLeft());
  }
}

// The new criterion gets the row's current operator caption; null unlinks.
void TVnCriterionRow::LinkCriterion(TVnCriterion* criterion) {
  m_criterion = criterion;
  if (criterion && m_operator && Host().writer)
    Host().writer->SetConditionOperator(*criterion, Qs(m_operator->Caption()));
}

void TVnCriterionRow::SetGroupCaption(const QString& caption) {
  m_groupCaption = caption;
  m_expanded = true;
  Layout(CurrentLeft());
}

void TVnCriterionRow::SetExpanded(bool expanded) {
  m_expanded = expanded;
  AdjustOperands();
  Layout(CurrentLeft());
}

// Value texts and value controls are cut or padded to the operator's operand count: a two-operand
// operator leaves two values and ciFirstValue + 2 controls. New values are blank; with no operator
// nothing changes.
void TVnCriterionRow::AdjustOperands() {
  if (!m_operator)
    return;
  const int n = m_operator->Count();
  while (m_values.size() > n)
    m_values.removeAt(n);
  while (m_values.size() < n)
    m_values << BlankText();
  while (ControlCount() > n + ciFirstValue)
    m_controls.pop_back();
  while (ControlCount() < n + ciFirstValue)
    m_controls.push_back(
        std::make_unique<TVnControl>(TVnControl{this, QString(), 0, ControlCount(), 0}));
}

// Example: x 20, rowHeight 16, number 10 pixels wide: the bubble is 26 wide and the next part
// starts at 51. A group shows only its caption and stacks every other part at x with zero width; a
// hidden aggregate part keeps x. Values are spaced by the operator's relate text, such as the word
// between two values.
void TVnCriterionRow::Layout(int x) {
  const TVnRowsHost& host = Host();
  const auto place = [&](TVnControl& c, const QString& text, bool takesRoom) {
    c.Caption = NormalizedCaption(text);
    c.Left = x;
    c.Width = takesRoom ? TextWidth(c.Caption, true) : 0;
    if (takesRoom)
      x += c.Width + kPartGap;
  };
  TVnControl& bubble = Control(ciBubble);
  bubble.Caption = NumberText();
  bubble.Left = x;
  bubble.Width = host.rowHeight + TextWidth(bubble.Caption, true);
  x += bubble.Width + kPartGap;
  if (IsGroup()) {
    TVnControl& kind = Control(ciAggregate);
    const QString text = m_expanded ? m_groupCaption : QStringLiteral(" ");
    kind.Caption = NormalizedCaption(text);
    kind.Left = x;
    // Measured as it is, before it is shortened: the caption is drawn whole.
    kind.Width = TextWidth(text, true);
    for (int i = ciField; i < ControlCount(); ++i) {
      Control(i).Left = x;
      Control(i).Width = 0;
    }
    return;
  }
  const bool aggregates = host.AggregatesShown();
  place(Control(ciAggregate), m_aggregate, aggregates);
  place(Control(ciField), ReadableCaption(m_field), true);
  place(Control(ciOperator), m_operator ? Qs(m_operator->Caption()) : QStringLiteral(" "), true);
  place(Control(ciValueAggregate), m_valueAggregate, aggregates);
  const QString relate = m_operator ? Qs(m_operator->Relate()) : QStringLiteral(" ");
  const int gap = TextWidth(relate, false) + kPartGap;
  for (int i = 0; i < m_values.size() && ciFirstValue + i < ControlCount(); ++i) {
    TVnControl& c = Control(ciFirstValue + i);
    c.Caption = NormalizedCaption(ReadableCaption(m_values[i]));
    c.Left = x;
    c.Width = TextWidth(c.Caption, true);
    x += c.Width + gap;
  }
}

// Top-level rows show a blank. Each level with a parent prepends its 1-based index: the first
// child of the second child of a top row reads "2.1.".
QString TVnCriterionRow::NumberText() const {
  if (!ParentRow())
    return QStringLiteral(" ");
  QString text;
  for (const TVnCriterionRow* row = this; row->ParentRow(); row = row->ParentRow())
    text.prepend(QString::number(row->Index() + 1) + QLatin1Char('.'));
  return text;
}

// Copies texts and the operator pointer directly, with no writer call.
void TVnCriterionRow::Assign(const TVnCriterionRow& source) {
  m_groupCaption = source.m_groupCaption;
  m_aggregate = source.m_aggregate;
  m_field = source.m_field;
  m_valueAggregate = source.m_valueAggregate;
  m_operator = source.m_operator;
  m_values = source.m_values;
  m_expanded = source.m_expanded;
  AdjustOperands();
  Layout(source.CurrentLeft() + Host().indent);
}

// The previous sibling's last visible descendant, or the parent for a first child.
TVnCriterionRow* TVnCriterionRow::PriorRow() const {
  const int index = Index();
  if (index <= 0)
    return ParentRow();
  TVnCriterionRow* row = &m_collection[index - 1];
  while (row->Expanded() && !row->Rows().Empty())
    row = &row->Rows().Last();
  return row;
}

// The next row in display order: the first child of an expanded row, else the next sibling of the
// row or of its nearest ancestor that has one. The climb stops at a row with no parent.
TVnCriterionRow* TVnCriterionRow::NextRow() const {
  if (m_expanded && !m_rows.Empty())
    return &m_rows[0];
  for (const TVnCriterionRow* row = this; row->ParentRow(); row = row->ParentRow()) {
    const int next = row->Index() + 1;
    if (next < row->Collection().Count())
      return &row->Collection()[next];
  }
  return nullptr;
}

// True for the row itself and for any row below it.
bool TVnCriterionRow::Contains(const TVnCriterionRow* row) const {
  for (; row; row = row->ParentRow())
    if (row == this)
      return true;
  return false;
}

// Keeps the operator's name so RebindOperators can find it in a new list; groups hold none.
void TVnCriterionRow::UnbindOperators() {
  if (!IsGroup() && m_operator) {
    m_unboundOperator = Qs(m_operator->Name());
    m_operator = nullptr;
  }
  for (int i = 0; i < m_rows.Count(); ++i)
    m_rows[i].UnbindOperators();
}

void TVnCriterionRow::RebindOperators() {
  if (!IsGroup()) {
    // The operator of the same name first: binding the first operator before it would cut
    // a BETWEEN row's operands to one on the way.
    TVnOperator* op = nullptr;
    if (Host().parser && !m_unboundOperator.isEmpty())
      op = Host().parser->Operators().FindByName(m_unboundOperator.toStdString());
    // Falls back to the first operator when the name is gone.
    SetOperator(op ? op : FirstOperator(Host()));
    m_unboundOperator.clear();
    Layout(CurrentLeft());
  }
  for (int i = 0; i < m_rows.Count(); ++i)
    m_rows[i].RebindOperators();
}

// ---------------------------------------------------------------------------------------------
// Reading the model.

namespace {

// A group gets its kind caption and its children by recursion. In HAVING mode an aggregate on the
// left splits into the aggregate and its first argument. An unknown operator name leaves none.
// Texts are filled before LinkCriterion, and SetExpanded then sizes the operands and lays out the
// row.
void ReadCriteria(TVnCriterionRows& rows, const TVnCriterions& conditions, bool having) {
  TVnSelectParser* parser = rows.Host()->parser;
  for (int i = 0; i < conditions.Count(); ++i) {
    TVnCriterion& c = *conditions.Items(i);
    TVnCriterionRow& row = rows.Add();
    if (c.IsGroup()) {
      row.SetGroupCaption(GroupKindText(c.SubItems().GroupKind()));
      ReadCriteria(row.Rows(), c.SubItems(), having);
    } else {
      const TVnFunctionDef& left = c.Left();
      if (having && IsAggregateName(parser, left.Name())) {
        row.SetAggregate(Qs(left.Name()));
        if (left.ArgCount() > 0)
          row.SetField(Qs(left.Args().Items(0)->GetScript()));
      } else {
        row.SetField(Qs(left.GetScript()));
      }
      TVnOperator* op = parser ? parser->Operators().FindByName(c.Operator()) : nullptr;
      row.SetOperator(op);
      if (having && c.ArgCount() > 0 && IsAggregateName(parser, c.Args().Items(0)->Name()))
        row.SetValueAggregate(Qs(c.Args().Items(0)->Name()));
      row.SetValues(OperandTexts(c, op, having ? parser : nullptr));
    }
    row.LinkCriterion(&c);
    row.SetExpanded(true);
  }
}

} // namespace

void ReadWhereCriteria(TVnCriterionRows& rows, const TVnCriterions& conditions) {
  ReadCriteria(rows, conditions, false);
}

void ReadHavingCriteria(TVnCriterionRows& rows, const TVnCriterions& conditions) {
  ReadCriteria(rows, conditions, true);
}

} // namespace vantor
