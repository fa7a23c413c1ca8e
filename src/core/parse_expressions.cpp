// Reading below the clause level: expressions (select items, operands, function calls) and
// WHERE/HAVING condition trees.

#include "select_parser.h"

#include "text_utils.h"

#include <cctype>
#include <utility>

namespace vantor {

namespace {

bool IsNameKind(TVnTokenKind kind) {
  return kind == tkFunction || kind == tkIdentifier || kind == tkQuotedName;
}

} // namespace

// What one expression being read knows besides its item.
struct TVnSelectParser::ExpressionContext {
  TVnTableDef*& table; // the table a qualifier names, handed back to the caller
  TVnTokenKinds stopKinds;
  std::string_view stopWords;     // comma text
  bool operand;                   // a condition operand: fields keep their quoted, qualified text
  std::string name = {};          // the last name read, dotted and unquoted (t.a)
  bool databaseQualified = false; // that name is db.table.field
  bool wantsName = false;         // name is kept only when asked for
  // The text of a select item's first term that is a field, made only when an operator makes
  // the item an expression: qualifier ('' for none) and name.
  bool textDeferred = false;
  std::string deferredQualifier = {};
  std::string deferredName = {};
};

// A GROUP BY or ORDER BY entry: a name (t.a, or a select alias), kept as a name, or any other
// expression, kept as its text.
bool TVnSelectParser::ReadListEntry(std::string& entry, bool& expression) {
  // Most entries are names: read as such without building an expression.
  if (NameEntryFollows()) {
    if (!ReadDottedName(entry))
      return false;
    // db.table.field: as a name, its first two parts would be written as one quoted name.
    expression = m_dottedParts > 2;
    if (expression)
      entry = m_dottedQuoted;
    return true;
  }
  TVnFunctionDef item;
  item.SetParser(this);
  TVnTableDef* table = nullptr;
  ExpressionContext context{table, KindsOf({tkKeyword}), "", true};
  context.wantsName = true;
  std::string text;
  if (!ReadExpression(item, context, text, false)) {
    m_state = psError;
    return false;
  }
  // ORDER BY 2 names a select position; 0x1F and x'1F' are values, kept as their text.
  const bool position = item.Kind() == fkInteger && !item.Name().empty() &&
                        item.Name().find_first_not_of("0123456789") == std::string::npos;
  expression = !(item.Kind() == fkField && item.ArgCount() == 0) && !position;
  // db.table.field is kept as its text, as on the fast path above.
  if (!expression && item.Kind() == fkField && context.databaseQualified)
    expression = true;
  entry = expression ? text : (position ? item.Name() : context.name);
  return !entry.empty();
}

bool TVnSelectParser::TokenIsConditionWord() const {
  if (TokenIsQuoted() || TokenKind() != tkIdentifier)
    return false;
  return m_conditionWords && m_conditionWords->words.Contains(Token());
}

bool TVnSelectParser::AtExpressionEnd(const ExpressionContext& context) const {
  const TVnTokenKind kind = TokenKind();
  if (kind == tkEnd)
    return true;
  if (!TokenIsQuoted()) {
    if (Token() == "," || Token() == ")")
      return true;
    if (InCommaText(context.stopWords, Token()))
      return false;
    if (context.operand && TokenIsConditionWord())
      return true;
  }
  return HasKind(context.stopKinds, kind);
}

void TVnSelectParser::ParseExpression(TVnFunctionDef& item, TVnTableDef*& table,
                                      TVnTokenKinds stopKinds, std::string_view stopWords,
                                      bool operand) {
  item.Clear();
  ExpressionContext context{table, stopKinds, stopWords, operand};
  auto* field = dynamic_cast<TVnFieldDef*>(&item);
  const bool selectItem = field && !operand;

  // A select list of "*" alone: the item stands for every column.
  if (selectItem && Token() == "*" && !TokenIsQuoted()) {
    Next();
    // SELECT *, a: the star is an item of its own, written as it stands.
    if (Token() == "," && !TokenIsQuoted()) {
      item.SetName("*");
      item.SetKind(fkNone);
      return;
    }
    if (!TokenIs("FROM")) {
      m_state = psError;
      return;
    }
    table = TableDefs().FindByAlias(std::string());
    if (!table)
      table = TableDefs().Add();
    m_state = psAfterFrom;
    return;
  }

  std::string text;
  if (!ReadExpression(item, context, text, selectItem))
    return;

  // Strings side by side are one string ('a' 'b' is 'ab'), not a string and its alias.
  // N'x' and _utf8'x' are one literal, not a column and its alias; but n 'x' and c.n'x' are
  // the column n named x, N'x' being one literal only with the quote right after the N.
  const bool unqualifiedField = item.Kind() == fkField && item.ArgCount() == 0 &&
                                !item.Name().empty() && context.deferredQualifier.empty();
  const bool introducer = unqualifiedField && TokenKind() == tkString &&
                          (item.Name().front() == '_' ||
                           (SameText(item.Name(), "N") && !SeparatedFrom(item.Name().back()) &&
                            OpeningQuote() == '\''));
  if (selectItem && (item.Kind() == fkString || introducer) && TokenKind() == tkString) {
    m_state = psError;
    return;
  }
  // t.* names no output of its own, whatever word would name it.
  const TVnTokenKind after = TokenKind();
  const bool star = selectItem && item.Kind() == fkField && item.Name().empty();
  if (star &&
      (TokenIs("AS") || after == tkIdentifier || after == tkString || after == tkQuotedName)) {
    m_state = psError;
    return;
  }
  if (selectItem && !ReadAlias(*field))
    return;
  if (star && m_aliasGiven) {
    m_state = psError; // t.*BIT_COUNT
    return;
  }
  if (!AtExpressionEnd(context) && !(selectItem && TokenStartsSetOperation()))
    m_state = psError;
}

// [AS] alias after a select item.
bool TVnSelectParser::ReadAlias(TVnFieldDef& field) {
  std::string alias;
  bool named = false;
  if (TokenIs("AS")) {
    Next();
    named = true;
  }
  const TVnTokenKind kind = TokenKind();
  const bool wordAfterAs =
      named && !TokenIsQuoted() &&
      (kind == tkFunction || kind == tkOther || (kind == tkKeyword && !EndsSelectItem()));
  // b exp, a date: a word of the lists that the server does not reserve names the output.
  const bool bareWord = !named && (kind == tkFunction || kind == tkKeyword) && !TokenIsQuoted() &&
                        !EndsSelectItem() && !IsReservedWord(Token()) &&
                        CharAfterToken(true) != '(';
  // UNION after an item starts the next statement of a union: it names nothing.
  const bool setOperation = !named && TokenStartsSetOperation();
  if ((kind == tkIdentifier || kind == tkQuotedName || kind == tkString || wordAfterAs ||
       bareWord) &&
      !setOperation) {
    alias = NameValue();
    Next();
    named = true;
  } else if (named) {
    m_state = psError; // AS without a name
    return false;
  }
  // An empty name (AS ``) names nothing: the item keeps its automatic one.
  if (named && !alias.empty()) {
    field.SetAlias(alias);
    m_aliasGiven = true;
  }
  return true;
}

// A select item read as expression text, with its alias.
bool TVnSelectParser::ReadSelectItemText(TVnFieldDef& item) {
  std::string text;
  if (!ReadExpressionText(text, false))
    return false;
  item.SetName(text);
  item.SetKind(fkExpression);
  if (!ReadAlias(item))
    return false;
  const bool end = AtSelectItemEnd();
  if (!end)
    m_state = psError;
  return end;
}

// An expression: terms joined by arithmetic operators. A single term fills item as what it
// is (a field, a literal, a function call); several make it an expression text.
bool TVnSelectParser::ReadExpression(TVnFunctionDef& item, ExpressionContext& context,
                                     std::string& text, bool topLevel) {
  if (!ReadTerm(item, context, text, topLevel))
    return false;
  bool compound = false;
  while (TokenKind() == tkOperator && !TokenIsQuoted()) {
    if (!compound && context.textDeferred) {
      text = FieldText(context.deferredQualifier, context.deferredName);
      context.textDeferred = false;
    }
    compound = true;
    text += " " + Token();
    Next();
    TVnFunctionDef next;
    next.SetParser(this);
    std::string termText;
    const bool read = ReadTerm(next, context, termText, false);
    ForgetQualifiers(next);
    if (!read)
      return false;
    text += " " + termText;
  }
  if (compound) {
    ForgetQualifiers(item);
    item.Args().Clear();
    item.SetName(text);
    item.SetKind(fkExpression);
  }
  return true;
}

bool TVnSelectParser::ReadTerm(TVnFunctionDef& item, ExpressionContext& context, std::string& text,
                               bool topLevel) {
  const TVnTokenKind kind = TokenKind();
  const bool quoted = TokenIsQuoted();

  // A negative number, or the negation of any other term.
  if (!quoted && Token() == "-") {
    Next();
    if (TokenKind() == tkInteger || TokenKind() == tkFloat) {
      text = "-" + Token();
      item.SetName(text);
      item.SetKind(TokenKind() == tkInteger ? fkInteger : fkFloat);
      Next();
      return true;
    }
    TVnFunctionDef term;
    term.SetParser(this);
    std::string termText;
    if (!ReadTerm(term, context, termText, false))
      return false;
    // "--" would start a comment.
    text = (termText.front() == '-' ? "- " : "-") + termText;
    item.Args().Clear();
    item.SetName(text);
    item.SetKind(fkExpression);
    return true;
  }

  if (!quoted && (TokenIs("CASE") || (TokenIs("EXISTS") && m_scanner->Peek() == "("))) {
    Unsupported(TokenIs("CASE") ? "CASE expressions are" : "Subqueries are");
    return false;
  }
  if (!quoted && Token() == "(" && SelectFollows()) {
    Unsupported("Subqueries are");
    return false;
  }

  // A word right before a dot is a qualifier, whatever it is elsewhere: the server reads
  // NULL.name and FULL.title as columns of the tables NULL and FULL.
  const bool qualifier = !quoted && CharAfterToken(false) == '.';

  // Words that stand for a value: TRUE, CURRENT_USER, CURRENT_DATE without brackets. They are
  // written as they stand, neither quoted nor called.
  if (!quoted && !qualifier && IsValueWord(Token()) && m_scanner->Peek() != "(") {
    item.SetName(Token());
    item.SetKind(fkNone);
    text = Token();
    Next();
    return true;
  }

  // A bracketed expression: a call of no function, whose one argument is the expression.
  if (!quoted && Token() == "(") {
    if (++m_nesting > kMaxNesting) {
      m_state = psError;
      return false;
    }
    Next();
    TVnFunctionDef* inner = item.Args().Add();
    std::string innerText;
    if (!ReadExpression(*inner, context, innerText, false))
      return false;
    if (Token() != ")" || TokenIsQuoted()) {
      m_state = psError;
      return false;
    }
    Next();
    --m_nesting;
    item.SetName(std::string());
    item.SetKind(fkNone);
    text = "(" + innerText + ")";
    return true;
  }

  // NULL as a value: x = NULL, IFNULL(a, NULL).
  if (!qualifier && TokenIs("NULL")) {
    Next();
    item.SetName("NULL");
    item.SetKind(fkNone);
    text = "NULL";
    return true;
  }

  switch (kind) {
  case tkString: {
    const std::string value = TokenValue();
    Next();
    item.SetName(value);
    item.SetKind(fkString);
    text = m_scanner->QuoteString(value);
    return true;
  }
  case tkInteger:
  case tkFloat:
    item.SetName(Token());
    item.SetKind(kind == tkInteger ? fkInteger : fkFloat);
    text = Token();
    Next();
    return true;
  default:
    break;
  }
  const bool keywordQualifier = kind == tkKeyword && qualifier;
  if (!IsNameKind(kind) && !keywordQualifier) {
    m_state = psError;
    return false;
  }

  const std::string value = NameValue();
  if (value.empty()) {
    m_state = psError; // `` names nothing
    return false;
  }
  Next();
  // A word of the function list is a call only with its brackets: length is a column.
  if (Token() == "(" && !TokenIsQuoted())
    return ReadCall(item, context, value, kind == tkFunction && !quoted, topLevel, text);

  if (Token() == "." && !TokenIsQuoted() && m_scanner->BlankCount() == 0) {
    // A qualified name: qualifier "." field, or qualifier ".*" for all the table's fields. The
    // qualifier may be dotted itself: db.table.field.
    Next();
    std::string qualifierValue = value;
    std::string name;
    bool star = false;
    if (SeparatedFromDot()) {
      m_state = psError; // t. a is no name
      return false;
    }
    while (true) {
      if (Token() == "*" && !TokenIsQuoted()) {
        star = true;
        Next();
        break;
      }
      // After a dot any word is a name: t.date, t.string.
      const bool keywordPart = TokenKind() == tkKeyword && !TokenIsQuoted();
      if (IsNameKind(TokenKind()) || keywordPart)
        name = NameValue();
      if ((!IsNameKind(TokenKind()) && !keywordPart) || name.empty()) {
        m_state = psError;
        return false;
      }
      // A part holding a dot or a quote is kept in its quotes, which a qualifier of two parts
      // could not be told apart from.
      const auto plain = [this](const std::string& part) {
        return part.find('.') == std::string::npos &&
               part.find(m_scanner->IdentQuoteChar()) == std::string::npos;
      };
      Next();
      if (Token() != "." || TokenIsQuoted() || m_scanner->BlankCount() != 0)
        break;
      // db.table.field at the most, and no blanks around the dots.
      if (qualifierValue != value || !plain(value) || !plain(name)) {
        m_state = psError;
        return false;
      }
      qualifierValue += "." + name;
      Next();
      if (SeparatedFromDot()) {
        m_state = psError;
        return false;
      }
    }
    TVnTableDef* table = TableDefs().FindByAlias(qualifierValue);
    if (!table && !context.operand) {
      table = TableDefs().Add();
      table->SetAlias(qualifierValue);
    }
    if (table && !(context.table && !topLevel && !context.operand))
      context.table = table;
    if (star) {
      if (!topLevel || context.operand) {
        m_state = psError;
        return false;
      }
      item.SetName(std::string());
      item.SetKind(fkField);
      text = m_scanner->QuoteName(qualifierValue) + ".*";
      return true;
    }
    if (context.wantsName)
      context.name = qualifierValue + "." + name;
    context.databaseQualified = qualifierValue != value;
    item.SetKind(fkField);
    if (context.operand) {
      text = FieldText(qualifierValue, name);
      item.SetName(text);
    } else {
      item.SetName(name);
      if (!topLevel)
        m_argumentQualifiers.Set(&item, qualifierValue);
    }
    // A select item that stays one field never needs its text: it is written only should an
    // operator follow.
    if (!context.operand && topLevel)
      DeferFieldText(context, std::move(qualifierValue), std::move(name));
    else if (!context.operand)
      text = FieldText(qualifierValue, name);
    return true;
  }

  if (context.wantsName)
    context.name = value;
  item.SetKind(fkField);
  if (context.operand) {
    text = m_scanner->QuoteName(value);
    item.SetName(text);
    return true;
  }
  item.SetName(value);
  if (!topLevel) {
    m_argumentQualifiers.Set(&item, std::string());
    text = m_scanner->QuoteName(value);
  } else {
    DeferFieldText(context, std::string(), value);
  }
  return true;
}

std::string TVnSelectParser::FieldText(const std::string& qualifier,
                                       const std::string& name) const {
  if (qualifier.empty())
    return m_scanner->QuoteName(name);
  return m_scanner->QuoteName(qualifier) + "." + m_scanner->QuoteName(name);
}

void TVnSelectParser::DeferFieldText(ExpressionContext& context, std::string qualifier,
                                     std::string name) const {
  context.textDeferred = true;
  context.deferredQualifier = std::move(qualifier);
  context.deferredName = std::move(name);
}

void TVnSelectParser::ForgetQualifiers(const TVnFunctionDef& item) {
  if (m_argumentQualifiers.Empty())
    return;
  m_argumentQualifiers.Erase(&item);
  for (int i = 0; i < item.ArgCount(); ++i)
    ForgetQualifiers(*item.Args().Items(i));
}

// A field in the arguments of a select item is written with the qualifier of the table the
// item lands in; one that named another table, or none where the item's table has a name, is
// kept as it was written instead.
void TVnSelectParser::KeepArgumentQualifiers(TVnFunctionDef& item, const TVnTableDef& table) {
  for (int i = 0; i < item.ArgCount(); ++i) {
    TVnFunctionDef& argument = *item.Args().Items(i);
    KeepArgumentQualifiers(argument, table);
    const std::string* qualifier = m_argumentQualifiers.Find(&argument);
    if (!qualifier || argument.Kind() != fkField || argument.ArgCount() > 0 ||
        *qualifier == table.Alias())
      continue;
    const std::string name = m_scanner->QuoteName(argument.Name());
    argument.SetName(qualifier->empty() ? name : m_scanner->QuoteName(*qualifier) + "." + name);
    argument.SetKind(fkExpression);
  }
}

// Whether the current token starts a name (t.a, `t`.`a`) that ends its entry: the text after
// it is a comma, the end, or a word (DESC, ASC or the next clause).
bool TVnSelectParser::NameEntryFollows() const {
  const TVnTokenKind kind = TokenKind();
  if (kind != tkIdentifier && kind != tkQuotedName && kind != tkFunction)
    return false;
  const std::string& text = m_scanner->Text();
  const char quote = m_scanner->IdentQuoteChar();
  // Pos is just after an unquoted token, on the closing quote of a quoted one.
  auto at = static_cast<std::size_t>(m_scanner->Pos() - 1);
  bool quoted = TokenIsQuoted();
  while (true) {
    if (quoted) {
      if (at >= text.size() || text[at] != quote)
        return false;
      ++at;
    }
    if (at >= text.size() || text[at] != '.')
      break;
    ++at; // the next part, quoted or a word
    if (at < text.size() && text[at] == quote) {
      ++at;
      while (at < text.size() &&
             (text[at] != quote || (at + 1 < text.size() && text[at + 1] == quote)))
        at += text[at] == quote ? 2 : 1;
      quoted = true;
    } else {
      const std::size_t start = at;
      while (at < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
        ++at;
      if (at == start)
        return false;
      quoted = false;
    }
  }
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  return at >= text.size() || text[at] == ',' || text[at] == ';' ||
         std::isalpha(static_cast<unsigned char>(text[at]));
}

bool TVnSelectParser::IsValueWord(std::string_view word) const {
  // Every term asks: the first letter rules out most words before the list is searched.
  if (word.size() < 4 ||
      std::string_view("TFUCLtfucl").find(word.front()) == std::string_view::npos)
    return false;
  static const TVnWordList words = TVnWordList::FromCommaText(
      "TRUE,FALSE,UNKNOWN,CURRENT_USER,CURRENT_ROLE,CURRENT_DATE,CURRENT_TIME,"
      "CURRENT_TIMESTAMP,LOCALTIME,LOCALTIMESTAMP,UTC_DATE,UTC_TIME,"
      "UTC_TIMESTAMP");
  return words.Contains(word);
}

bool TVnSelectParser::EndsSelectItem() const {
  static const TVnWordList words = TVnWordList::FromCommaText(
      "FROM,WHERE,GROUP,HAVING,ORDER,LIMIT,INTO,UNION,PROCEDURE,FOR,LOCK,WINDOW,"
      "AS,ON,USING,JOIN,AND,OR,NOT");
  return words.Contains(Token());
}

bool TVnSelectParser::HasKeywordArguments(std::string_view name) const {
  static const TVnWordList words = TVnWordList::FromCommaText(
      "CAST,CONVERT,EXTRACT,TIMESTAMPDIFF,TIMESTAMPADD,TRIM,POSITION,GET_FORMAT,"
      "WEIGHT_STRING,JSON_VALUE");
  return words.Contains(name) && !TokenIsQuoted();
}

bool TVnSelectParser::IsWindowOnlyFunction(std::string_view name) const {
  static const TVnWordList words =
      TVnWordList::FromCommaText("ROW_NUMBER,RANK,DENSE_RANK,NTILE,LEAD,LAG,FIRST_VALUE,LAST_VALUE,"
                                 "NTH_VALUE,CUME_DIST,PERCENT_RANK");
  return !TokenIsQuoted() && words.Contains(name);
}

bool TVnSelectParser::EndsSelectList() const {
  static const TVnWordList words = TVnWordList::FromCommaText(
      "FROM,WHERE,GROUP,HAVING,ORDER,LIMIT,INTO,UNION,PROCEDURE,FOR,LOCK,WINDOW");
  return !TokenIsQuoted() && words.Contains(Token());
}

// Whether the word after the current token is SELECT itself, not a name spelt so (`select`).
bool TVnSelectParser::SelectFollows() const {
  const std::string& text = m_scanner->Text();
  auto at = static_cast<std::size_t>(m_scanner->Pos() - 1);
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  if (at + 6 > text.size() || !SameText(std::string_view(text).substr(at, 6), "SELECT"))
    return false;
  const char after = at + 6 < text.size() ? text[at + 6] : ' ';
  return !std::isalnum(static_cast<unsigned char>(after)) && after != '_';
}

void TVnSelectParser::Unsupported(const char* construct) {
  m_unsupported = construct;
  m_state = psError;
}

// name "(" arguments ")": a function of the dialect, or a call the dialect does not know
// (kept as a field reference with arguments).
bool TVnSelectParser::ReadCall(TVnFunctionDef& item, ExpressionContext& context,
                               const std::string& name, bool known, bool topLevel,
                               std::string& text) {
  if (++m_nesting > kMaxNesting) {
    m_state = psError;
    return false;
  }
  // Arguments that are words of the call's own syntax (units, types, character sets) are
  // no fields: such a call is read as expression text.
  if (HasKeywordArguments(name)) {
    m_state = psError;
    return false;
  }
  Next(); // past "("
  item.SetName(known ? FormatFunction(name) : name);
  item.SetKind(known ? fkFunction : fkField);
  std::string arguments;
  if (Token() != ")" || TokenIsQuoted()) {
    while (true) {
      TVnFunctionDef* argument = item.Args().Add();
      std::string argumentText;
      if (arguments.empty() && TokenIs("DISTINCT")) {
        // COUNT(DISTINCT x): the argument is the expression with its DISTINCT.
        Next();
        if (!ReadExpression(*argument, context, argumentText, false))
          return false;
        argumentText.insert(0, "DISTINCT ");
        ForgetQualifiers(*argument);
        argument->Args().Clear();
        argument->SetName(argumentText);
        argument->SetKind(fkExpression);
      } else if (Token() == "*" && !TokenIsQuoted()) {
        // COUNT(*): the item belongs to the table that holds unqualified items. A star deeper
        // in (F(COUNT(*), t.a)) leaves that to the other arguments, as for any nested call.
        // A star is a call's only argument or none: COUNT(*, a) is no SQL.
        if (!arguments.empty()) {
          m_state = psError;
          return false;
        }
        Next();
        if (Token() == "," && !TokenIsQuoted()) {
          m_state = psError;
          return false;
        }
        argument->SetName("*");
        argumentText = "*";
        if (topLevel && !context.operand && !context.table) {
          context.table = TableDefs().FindByAlias(std::string());
          if (!context.table)
            context.table = TableDefs().Add();
        }
      } else if (!ReadExpression(*argument, context, argumentText, false)) {
        return false;
      }
      arguments += arguments.empty() ? argumentText : ", " + argumentText;
      if (Token() == "," && !TokenIsQuoted()) {
        Next();
        continue;
      }
      break;
    }
  }
  if (Token() != ")" || TokenIsQuoted()) {
    m_state = psError;
    return false;
  }
  if (item.ArgCount() > 0)
    item.Args().Compact();
  Next();
  --m_nesting;
  if (TokenIs("OVER")) {
    Unsupported("Window functions are");
    return false;
  }
  if (IsWindowOnlyFunction(name)) {
    m_state = psError; // RANK() without OVER is no call
    return false;
  }
  // A function the dialect does not list, called without arguments: still a call.
  if (!known && item.ArgCount() == 0) {
    if (m_scanner->IsPlainName(name)) {
      item.SetName(FormatFunction(name));
      item.SetKind(fkFunction);
    } else {
      item.SetName(m_scanner->QuoteName(name) + "()");
      item.SetKind(fkExpression);
      text = item.Name();
      return true;
    }
  }
  // As rendering writes the call, so that an expression holding it reads back.
  text = (item.QuotesCallName() ? item.QuoteIdent(item.Name()) : std::string(item.Name())) + "(" +
         arguments + ")";
  return true;
}

// ---------------------------------------------------------------------------------------------
// Conditions

bool TVnSelectParser::ParseCriteria(TVnCriterions& list) {
  // Nothing to read: an empty list (WHERE at the end of the text).
  if (TokenKind() == tkEnd || (TokenKind() == tkKeyword && EndsSelectList()))
    return true;
  return ParseConditionList(list);
}

int TVnSelectParser::NewConditionNode(int kind) {
  m_conditionNodes.emplace_back().kind = static_cast<ConditionNode::Kind>(kind);
  return static_cast<int>(m_conditionNodes.size()) - 1;
}

TVnSelectParser::ConditionNode& TVnSelectParser::Node(int node) {
  return m_conditionNodes[static_cast<std::size_t>(node)];
}

void TVnSelectParser::AddPart(int node, int part) {
  ConditionNode& parent = Node(node);
  if (parent.lastPart == kNoNode)
    parent.firstPart = part;
  else
    Node(parent.lastPart).next = part;
  parent.lastPart = part;
}

// Brackets decide the criteria: each bracketed part of a list is one item of it, as the
// rendering writes every item in brackets, so that rendered text reads back into its model.
bool TVnSelectParser::ParseConditionList(TVnCriterions& list) {
  m_conditionNodes.clear(); // what a list that raised an error left
  const int tree = ParseOrConditions();
  if (tree != kNoNode)
    PlaceConditions(tree, list);
  // A short list's nodes leave their room to the next list; a long one's go.
  m_conditionNodes.clear();
  GiveBackSlack(m_conditionNodes);
  return tree != kNoNode;
}

int TVnSelectParser::JoinConditions(int kind, bool (TVnSelectParser::*atJoiner)() const,
                                    int (TVnSelectParser::*part)()) {
  const int first = (this->*part)();
  if (first == kNoNode || !(this->*atJoiner)())
    return first;
  const int joined = NewConditionNode(kind);
  AddPart(joined, first);
  while ((this->*atJoiner)()) {
    Next();
    const int next = (this->*part)();
    if (next == kNoNode)
      return kNoNode;
    AddPart(joined, next);
  }
  return joined;
}

bool TVnSelectParser::AtOr() const {
  return TokenIs("OR") || TokenIs("||");
}

bool TVnSelectParser::AtAnd() const {
  return TokenIs("AND") || TokenIs("&&");
}

int TVnSelectParser::ParseOrConditions() {
  if (++m_nesting > kMaxNesting) {
    m_state = psError;
    return kNoNode;
  }
  const int node = JoinConditions(ConditionNode::Any, &TVnSelectParser::AtOr,
                                  &TVnSelectParser::ParseAndConditions);
  --m_nesting;
  return node;
}

int TVnSelectParser::ParseAndConditions() {
  return JoinConditions(ConditionNode::All, &TVnSelectParser::AtAnd,
                        &TVnSelectParser::ParseNotCondition);
}

int TVnSelectParser::ParseNotCondition() {
  if (TokenIs("NOT")) {
    if (++m_nesting > kMaxNesting) {
      m_state = psError;
      return kNoNode;
    }
    Next();
    const int negated = ParseNotCondition();
    --m_nesting;
    if (negated == kNoNode)
      return kNoNode;
    const int node = NewConditionNode(ConditionNode::Not);
    AddPart(node, negated);
    return node;
  }
  const ReadMark mark = MarkHere();
  // What a reading that fails leaves in the array goes before the text is read again.
  const std::size_t nodesAtMark = m_conditionNodes.size();
  if (Token() == "(" && !TokenIsQuoted()) {
    if (SelectFollows()) {
      Unsupported("Subqueries are");
      return kNoNode;
    }
    Next();
    const int inner = ParseOrConditions();
    if (inner != kNoNode && Token() == ")" && !TokenIsQuoted()) {
      Next();
      if (AtConditionEnd()) {
        ++Node(inner).brackets;
        return inner;
      }
    }
    // (a, b) = (1, 2), (a + 1) > 2: the brackets are part of one condition.
    m_state = psError;
    if (!CanReadAsText())
      return kNoNode;
    RewindTo(mark);
    m_conditionNodes.resize(nodesAtMark);
    return ReadConditionText();
  }
  if (TokenIs("EXISTS")) {
    Unsupported("Subqueries are");
    return kNoNode;
  }
  const int node = NewConditionNode(ConditionNode::Condition);
  // The criterion lives on the heap: reading it may add nodes and move the array.
  Node(node).condition = std::make_unique<TVnCriterion>();
  TVnCriterion& condition = *Node(node).condition;
  condition.SetParser(this);
  if (ParseCondition(condition) && AtConditionEnd()) {
    // At once, so that the next condition is read into the blocks this one gives back.
    condition.PackOperands();
    return node;
  }
  m_state = psError;
  if (!CanReadAsText())
    return kNoNode;
  RewindTo(mark);
  m_conditionNodes.resize(nodesAtMark);
  return ReadConditionText();
}

// Where one condition of a list ends: at AND, OR, a closing bracket, the next clause or the
// end of the statement.
bool TVnSelectParser::AtConditionEnd() const {
  if (TokenKind() == tkEnd)
    return true;
  if (TokenIsQuoted())
    return false;
  return Token() == ")" || AtAnd() || AtOr() || TokenIs("XOR") ||
         (TokenKind() == tkKeyword && EndsSelectList());
}

// A condition no operator of the list can hold (a REGEXP b, a IS TRUE, MATCH ... AGAINST, a
// value alone): its text, standing for itself, without an operator.
int TVnSelectParser::ReadConditionText() {
  std::string text;
  if (!ReadExpressionText(text, true))
    return kNoNode;
  if (!AtConditionEnd()) {
    m_state = psError;
    return kNoNode;
  }
  const int node = NewConditionNode(ConditionNode::Condition);
  auto condition = std::make_unique<TVnCriterion>();
  condition->SetParser(this);
  condition->Left().SetName(text);
  condition->Left().SetKind(fkExpression);
  condition->SetOperator(std::string());
  condition->PackOperands();
  Node(node).condition = std::move(condition);
  return node;
}

// Lays the tree into list: the list takes the kind of what it holds (AND, OR, NOT of either)
// and one item for each part.
void TVnSelectParser::PlaceConditions(int node, TVnCriterions& list) {
  ConditionNode& at = Node(node);
  if (at.kind != ConditionNode::Not || at.brackets > 0) {
    PlaceSequence(node, list, false);
    return;
  }
  ConditionNode& negated = Node(at.firstPart);
  if (negated.brackets > 0) {
    --negated.brackets; // NOT ( ... ): the list inside the brackets, negated
    PlaceSequence(at.firstPart, list, true);
    return;
  }
  list.SetGroupKind(gkNone);
  PlaceCondition(at.firstPart, list);
}

void TVnSelectParser::PlaceSequence(int node, TVnCriterions& list, bool negated) {
  const ConditionNode& at = Node(node);
  const bool joined =
      at.brackets == 0 && (at.kind == ConditionNode::All || at.kind == ConditionNode::Any);
  const bool any = at.kind == ConditionNode::Any;
  list.SetGroupKind(static_cast<TVnGroupKind>((any ? gkAny : gkAll) | (negated ? gkNone : 0)));
  if (!joined) {
    PlaceCondition(node, list);
    return;
  }
  for (int part = at.firstPart; part != kNoNode; part = Node(part).next)
    PlaceCondition(part, list);
}

// One item: a condition, or a group for anything else.
void TVnSelectParser::PlaceCondition(int node, TVnCriterions& list) {
  ConditionNode& at = Node(node);
  if (at.kind == ConditionNode::Condition && at.brackets <= 1) {
    list.Adopt(std::move(at.condition));
    return;
  }
  // A group: what its own brackets hold.
  if (at.brackets > 0)
    --at.brackets;
  PlaceConditions(node, list.Add()->SubItems());
}

// left operator operands: a = 1, x BETWEEN 1 AND 5, c IN ('a', 'b'), d IS NULL.
bool TVnSelectParser::ParseCondition(TVnCriterion& criterion) {
  TVnTableDef* table = nullptr;
  ParseExpression(criterion.Left(), table, KindsOf({tkKeyword, tkCompare}), "", true);
  if (m_state == psError)
    return false;
  const TVnOperator* op = nullptr;
  if (!ParseOperatorWords(op))
    return false;
  criterion.SetOperator(op->Caption());
  for (int i = 0; i < op->Count(); ++i) {
    if (!op->Prefix().empty()) {
      if (Token() != op->Prefix() || TokenIsQuoted()) {
        m_state = psError;
        return false;
      }
      Next();
    }
    if (TokenIs("SELECT")) {
      Unsupported("Subqueries are");
      return false;
    }
    // A list operator (IN) takes any number of values inside its brackets.
    const bool list = !op->Prefix().empty() && op->Count() == 1;
    do {
      if (list && criterion.ArgCount() > 0)
        Next(); // past ","
      ParseExpression(*criterion.Args().Add(), table, KindsOf({tkKeyword}), "", true);
      if (m_state == psError)
        return false;
    } while (list && Token() == "," && !TokenIsQuoted());
    if (list)
      criterion.Args().Compact();
    if (!op->Postfix().empty()) {
      if (Token() != op->Postfix() || TokenIsQuoted()) {
        m_state = psError;
        return false;
      }
      Next();
    }
    if (i < op->Count() - 1 && !op->Relate().empty()) {
      if (!TokenIs(op->Relate())) {
        m_state = psError;
        return false;
      }
      Next();
    }
  }
  return true;
}

// The operator: words read as long as they begin some caption; the caption they spell must
// be one of the list. "IS" "NOT" "NULL" gives IS NOT NULL.
bool TVnSelectParser::ParseOperatorWords(const TVnOperator*& op) {
  std::string words;
  op = nullptr;
  while (!TokenIsQuoted() && TokenKind() != tkEnd) {
    const std::string word = Token() == "!=" ? std::string("<>") : Token();
    std::string candidate = words;
    if (!candidate.empty())
      candidate += ' ';
    candidate += word;
    bool partial = false;
    if (!Operators().FindByPrefix(candidate, partial))
      break;
    words = candidate;
    Next();
  }
  for (int i = 0; i < Operators().Count() && !words.empty(); ++i)
    if (SameText(Operators().Items(i)->Caption(), words))
      op = Operators().Items(i);
  if (!op)
    m_state = psError;
  return op != nullptr;
}

} // namespace vantor
