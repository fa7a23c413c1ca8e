#pragma once

#include "criterion.h"
#include "model_root.h"
#include "operators.h"
#include "order_group_lists.h"
#include "pointer_map.h"
#include "scanner.h"
#include "script_format.h"
#include "table_def.h"
#include "word_list.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// The clause the parser is in.
enum TVnParseState : std::uint8_t {
  psStart = 0, // SELECT expected
  psError = 1, // ends the parse with an error
  psDone = 2,  // ends the parse
  psAfterSelect = 3,
  psSelectList = 4,
  psInto = 5,
  psAfterFrom = 6,
  psFromList = 7,
  psWhere = 8,
  psGroupBy = 9,
  psHaving = 10,
  psOrderBy = 11,
  psTail = 12, // after the last clause
};

// A set of token kinds, one bit per kind.
using TVnTokenKinds = std::uint32_t;
constexpr TVnTokenKinds KindsOf(std::initializer_list<TVnTokenKind> kinds) {
  TVnTokenKinds set = 0;
  for (TVnTokenKind kind : kinds)
    set |= TVnTokenKinds{1} << kind;
  return set;
}
constexpr bool HasKind(TVnTokenKinds set, TVnTokenKind kind) {
  return (set >> kind) & 1u;
}

// The root of the query model: it owns the scanner, the FROM tables with their select items
// and joins, the WHERE/HAVING trees, the GROUP BY and ORDER BY lists, the aggregate and
// operator lists and the letter-case settings. It renders the model as SELECT text and reads
// SELECT text back into it.
//
//   auto root = NewParser<TVnSelectParser>();
//   TVnTableDef* t = root->TableDefs().Add();
//   t->SetName("orders");
//   t->Fields().Add()->SetName("id");
//   root->GetScript();  // "SELECT \r\n  orders.id\r\nFROM\r\n  orders\r\n"
//
// Roots are made with NewParser<T>(), which runs the virtual Create() once the object is
// complete, so that a dialect's scanner and lists are the ones created.
class TVnSelectParser : public TVnModelRoot {
public:
  class ConstructKey {
    ConstructKey() = default;
    template <class TParser> friend std::unique_ptr<TParser> NewParser();
  };

  explicit TVnSelectParser(ConstructKey) {}
  virtual ~TVnSelectParser() = default;
  TVnSelectParser(const TVnSelectParser&) = delete;
  TVnSelectParser& operator=(const TVnSelectParser&) = delete;

  virtual void Create();
  // Empties the model (not Distinct) and the scanner's text.
  virtual void Clear();

  bool Valid() const { return m_valid; }

  virtual bool Distinct() const { return m_distinct; }
  virtual void SetDistinct(bool value) { m_distinct = value; }

  void SetScriptFormat(const TVnScriptFormat& format);

  // The whole statement, or '' when the model has neither select items nor tables.
  virtual std::string GetScript();

  // Reads text into the model: an empty text (or one of only blanks, or ";") clears it.
  // Errors go to OnParserError when it is assigned and are raised as EVnParserError
  // otherwise; Valid tells whether the text was read. An unterminated string is always
  // raised.
  void SetSQL(std::string text);
  // Rebuilds the model from the scanner's text.
  virtual void Parse();
  virtual void DoError(const std::string& token, int lineNo, int linePos);
  virtual bool IsJoinWord(std::string_view s) const;

  // Renames the table qualifier oldName to newName everywhere the model names it: the table's
  // alias (and the joins to it, and its select items, which take their qualifier from it),
  // qualified names in expressions and call arguments, WHERE and HAVING conditions, GROUP BY
  // and ORDER BY entries. Whole names only, never inside string literals: with t renamed to
  // u, t.a and `t`.b become u.a and `u`.b, while 't.a' and tt.a stay.
  void RenameQualifier(const std::string& oldName, const std::string& newName);
  // The clauses that still name qualifier ("select list", "FROM", "WHERE", "GROUP BY",
  // "HAVING", "ORDER BY"): what closing the table it names would leave dangling.
  std::vector<std::string> QualifierUses(const std::string& qualifier);
  // text with the qualifier oldName renamed, as RenameQualifier does it.
  std::string RenameQualifierInText(std::string_view text, const std::string& oldName,
                                    const std::string& newName) const;
  bool IsWordAfterTable(std::string_view s) const;
  bool FullJoinFollows();

  TVnParserErrorEvent OnParserError;

protected:
  // Clause handlers, driven by Parse through the parse state.
  virtual void ParseSelect();
  virtual void ParseDistinct();
  virtual void ParseInto();
  virtual void ParseSelectItem();
  virtual void ParseSelectList();
  virtual void ParseFromStart();
  virtual void ParseTableRef();
  virtual void ParseJoin();
  virtual void ParseFromList();
  virtual void ParseWhere();
  virtual void ParseGroupBy();
  virtual void ParseHaving();
  virtual void ParseOrderBy();
  virtual void ParseTail();
  // Reads a WHERE or HAVING condition list; false (with the error state) when it cannot.
  virtual bool ParseCriteria(TVnCriterions& list);
  // Reads one expression into item. table receives the table a qualifier names (or the
  // table made for "*"); stopKinds end the expression unless the token is one of stopWords
  // (comma text); operand is set for condition operands.
  virtual void ParseExpression(TVnFunctionDef& item, TVnTableDef*& table, TVnTokenKinds stopKinds,
                               std::string_view stopWords, bool operand);

  // The current token, its kind as the parser sees it, and its value: quoted text comes back
  // decoded (doubled quotes undoubled, and the dialect's escapes applied), and a text in the
  // string quote reads as a string even where that quote also quotes names.
  const std::string& Token() const { return m_scanner->Token(); }
  // Asked for every token several times: inline, the rare case out of line.
  TVnTokenKind TokenKind() const {
    const TVnTokenKind kind = m_scanner->Kind();
    return kind == tkQuotedName ? QuotedNameKind() : kind;
  }
  TVnTokenKind QuotedNameKind() const;
  std::string TokenValue() const;
  // The value of a name token, kept in its quotes where rendering would misread it plain.
  std::string NameValue() const;
  bool TokenIs(std::string_view word) const;
  bool TokenIsQuoted() const {
    const TVnTokenKind kind = m_scanner->Kind();
    return m_scanner->InString() &&
           (kind == tkString || kind == tkIdentifier || kind == tkQuotedName);
  }
  void Next() { m_scanner->NextToken(); }
  // Undoes the escapes of a quoted text whose quote is quote.
  virtual std::string DecodeQuoted(std::string_view text, char quote) const;
  // Whether LIMIT and the like may follow WHERE or HAVING conditions directly.
  virtual bool AcceptsTailAfterConditions() const;
  void AfterConditions(bool afterWhere);

  bool TokenIsTableName() const;
  bool IndexHintFollows() const;
  void OpenFromBracket();
  void CloseFromBracket();
  // The brackets open in the FROM clause, each with whether a comma stood inside it.
  std::vector<bool> m_fromBrackets;
  bool ReadIndexHints(std::string& hints);
  bool TokenStartsSelectList() const;
  void SelectListEnd();
  bool AtSelectItemEnd() const;
  bool TokenStartsSetOperation() const;
  bool ReadJoinOperand(std::string& qualifier, std::string& field);
  void ParseUsing(TVnTableDef& left, TVnTableDef& right, TVnJoinKind kind);
  void ParseOnLinks(TVnTableDef& left, TVnTableDef& right, TVnJoinKind kind);
  std::string m_operandToken; // the last join operand's first token
  int m_operandEnd = 0;       // the position after it
  int m_entryStart = 0;       // the index of the first table of the FROM entry being read
  bool m_crossEntry = false;  // that entry began with a cross join
  bool ReadDottedName(std::string& name);
  // Of the last dotted name read: its parts, and its text with each part quoted.
  int m_dottedParts = 0;
  std::string m_dottedQuoted;
  bool ReadListEntry(std::string& entry, bool& expression);
  bool NameEntryFollows() const;
  bool AtEntryEnd() const;
  bool AtEntryStart() const;
  bool AtEntryFinished() const;
  // Expressions, below ParseExpression.
  struct ExpressionContext;
  bool ReadExpression(TVnFunctionDef& item, ExpressionContext& context, std::string& text,
                      bool topLevel);
  bool ReadTerm(TVnFunctionDef& item, ExpressionContext& context, std::string& text, bool topLevel);
  bool ReadCall(TVnFunctionDef& item, ExpressionContext& context, const std::string& name,
                bool known, bool topLevel, std::string& text);
  bool AtExpressionEnd(const ExpressionContext& context) const;
  // A field as expression text: `q`.`f`, or `f` without a qualifier.
  std::string FieldText(const std::string& qualifier, const std::string& name) const;
  void DeferFieldText(ExpressionContext& context, std::string qualifier, std::string name) const;
  // TRUE, CURRENT_USER and the like: values that are neither names nor calls.
  bool IsValueWord(std::string_view word) const;
  // Whether the current word ends a select item rather than naming it (FROM, WHERE ...).
  bool EndsSelectItem() const;
  // Whether the current word ends the select list (FROM, WHERE ... and INTO, UNION).
  bool EndsSelectList() const;
  // Whether a call of name may take words of its own syntax as arguments (CAST(a AS DATE)).
  bool HasKeywordArguments(std::string_view name) const;
  // Whether name is a function that exists only with OVER (RANK, ROW_NUMBER).
  bool IsWindowOnlyFunction(std::string_view name) const;
  // Fields read in the arguments of the select item being read, with the qualifier each was
  // written with ('' for none); not owned.
  TVnPointerMap<TVnFunctionDef, std::string> m_argumentQualifiers;
  void ForgetQualifiers(const TVnFunctionDef& item);
  void KeepArgumentQualifiers(TVnFunctionDef& item, const TVnTableDef& table);
  // Ends the parse with an error that names a construct the model cannot hold.
  void Unsupported(const char* construct);
  bool SelectFollows() const;
  std::string m_unsupported;
  // Text the model holds as expression text (fkExpression items, conditions without an
  // operator of the list, expression entries), read with the dialect's expression grammar.
  struct ReadMark {
    int start;
    TVnParseState state;
    int nesting;
    int tables;
  };
  ReadMark MarkHere() const;
  // Back to a mark, to read the text from there again another way.
  void RewindTo(const ReadMark& mark);
  // Whether the error met may go away when the text is read as expression text.
  bool CanReadAsText() const;
  int TokenStart() const;
  int TokenEnd() const;
  bool TokenIsWord() const;
  bool QuoteFollows() const;
  // Whether blanks or a comment stand between the token before, which ends in last, and the
  // current one. The scanner counts no blanks before a quoted token, so for one the text
  // before its quote tells.
  bool SeparatedFrom(char last) const;
  bool SeparatedFromDot() const { return SeparatedFrom('.'); }
  // The quote that opens the current quoted token ('\0' for an unquoted one).
  char OpeningQuote() const;
  char CharAfterToken(bool blanks) const;
  bool IsReservedWord(std::string_view word) const;
  void AppendToken(std::string& out, bool name);
  bool WrittenAsItReads() const;
  bool AppendBracketed(std::string& out);
  bool AppendNameOrCall(std::string& out);
  bool AppendOperand(std::string& out, int& units);
  bool ReadExpressionText(std::string& out, bool conditions);
  bool AppendExpression(std::string& out, bool conditions);
  bool AppendList(std::string& out);
  bool AppendArguments(std::string& out);
  bool ReadArguments(std::string& out);
  bool IsPlainWord(std::string_view word) const;
  bool AtConditionEnd() const;
  int ReadConditionText();
  bool ReadSelectItemText(TVnFieldDef& item);
  bool ReadAlias(TVnFieldDef& field);
  bool ReadDirection();
  bool ReadEntryText(const ReadMark& mark, std::string& entry);
  int m_textEnd = 0;       // the position after the last token written to expression text
  int m_textCallDepth = 0; // calls around the expression text being read
  // Condition lists and conditions, below ParseCriteria.
  //
  // A condition tree as written, before it becomes criteria: conditions joined by AND and OR
  // with NOT in front, SQL's precedence (NOT over AND over OR), and the brackets as written.
  // The nodes of the list being read lie in one array and name each other by position
  // (kNoNode for none, or for a part that could not be read): a WHERE of 100,000 conditions
  // would otherwise allocate and free a node and a list of parts for each of them,
  // scattered over a heap of tens of megabytes.
  static constexpr int kNoNode = -1;
  struct ConditionNode {
    enum Kind { Condition, All, Any, Not } kind = Condition;
    int brackets = 0;        // the brackets written around it
    int firstPart = kNoNode; // its parts, linked through next
    int lastPart = kNoNode;
    int next = kNoNode;                      // the next part of the node this one is a part of
    std::unique_ptr<TVnCriterion> condition; // until placed in its list
  };
  std::vector<ConditionNode> m_conditionNodes;
  bool ParseConditionList(TVnCriterions& list);
  int NewConditionNode(int kind);
  ConditionNode& Node(int node);
  void AddPart(int node, int part);
  int ParseOrConditions();
  int ParseAndConditions();
  int ParseNotCondition();
  int JoinConditions(int kind, bool (TVnSelectParser::*atJoiner)() const,
                     int (TVnSelectParser::*part)());
  bool AtAnd() const;
  bool AtOr() const;
  void PlaceConditions(int node, TVnCriterions& list);
  void PlaceSequence(int node, TVnCriterions& list, bool negated);
  void PlaceCondition(int node, TVnCriterions& list);
  bool ParseCondition(TVnCriterion& criterion);
  bool ParseOperatorWords(const TVnOperator*& op);
  // Whether the current token is a word of a condition (an operator word, AND, OR, NOT) that
  // ends an operand.
  bool TokenIsConditionWord() const;

  TVnParseState m_state = psStart;
  bool m_aliasGiven = false; // the select item being read named its output
  // The select item being read, until it moves into its table: one list for all items, so
  // that a statement of many items does not build a list for each.
  TVnFieldDefs m_itemBeingRead{nullptr};
  // The table FROM named that took over the unqualified select items; not owned.
  TVnTableDef* m_claimedTable = nullptr;
  void PlaceUnqualifiedItems();
  // An error at a token read earlier than the current one: FailAt moves the scanner back
  // to just after it, and the parse reports it instead of the current token.
  void FailAt(const std::string& token, int after);
  std::optional<std::string> m_errorToken;
  std::string m_lastTableName;
  int m_tablesInFrom = 0; // the first tables of the list are those FROM named, in order
  // The words that end a condition operand, for dialects whose keyword list lacks them: AND,
  // OR, NOT and the words of the operators, with the operator captions they were made of.
  struct ConditionWords {
    std::vector<std::string> captions;
    TVnWordList words;
    bool MadeOf(const TVnOperators& operators) const;
  };
  static std::shared_ptr<const ConditionWords> BuildConditionWords(const TVnOperators& operators);
  std::shared_ptr<const ConditionWords> m_conditionWords;
  void UpdateConditionWords();
  std::string m_lastAlias;
  // Nesting of brackets and condition groups in the text being read; deeper text is an
  // error rather than a model too deep to render.
  int m_nesting = 0;
  static constexpr int kMaxNesting = 200;

protected:
  virtual std::unique_ptr<TVnSQLScanner> CreateScanner() const;
  virtual std::unique_ptr<TVnTableDefs> CreateTableDefs() const;
  virtual std::unique_ptr<TVnWhereItems> CreateWhereItems() const;
  virtual std::unique_ptr<TVnHavingItems> CreateHavingItems() const;
  virtual std::string GetAggregates() const;
  virtual void LoadAggregates();
  virtual void LoadOperators();

  // WHERE, GROUP BY, HAVING and ORDER BY, in this order (HAVING needs the derived GROUP BY).
  std::string ClausesScript();

  bool m_valid = true;

private:
  // Gives back the room the lists grew into while the parser filled them.
  void CompactModel();
  bool m_distinct = false;
};

template <class TParser> std::unique_ptr<TParser> NewParser() {
  auto root = std::make_unique<TParser>(TVnSelectParser::ConstructKey());
  root->Create();
  return root;
}

} // namespace vantor
