// Reading expressions the model holds as text: whatever the item, condition and list readers
// cannot hold as fields, literals, calls and conditions is read with MySQL's own expression
// grammar and kept as its text, written back as it was apart from letter case and quoting.

#include "select_parser.h"

#include "text_utils.h"

#include <cctype>

namespace vantor {

namespace {

// Symbols that join two operands. "<=" ">" written together is "<=>", ":" "=" is ":=".
bool IsOperatorSymbol(std::string_view s) {
  static const TVnWordList symbols =
      TVnWordList::FromCommaText("+,-,*,/,%,&,|,^,<<,>>,=,<>,!=,<,>,<=,>=,||,&&,:,->,->>");
  return symbols.Contains(s);
}

// Words that join two operands (NOT only in front of one of the next four).
bool IsOperatorWord(std::string_view s) {
  static const TVnWordList words =
      TVnWordList::FromCommaText("AND,OR,XOR,DIV,MOD,LIKE,REGEXP,RLIKE,ESCAPE,BETWEEN,SOUNDS");
  return words.Contains(s);
}

bool IsOperatorChar(char c) {
  return c == '%' || c == '&' || c == '|' || c == '^' || c == '~';
}

} // namespace

int TVnSelectParser::TokenStart() const {
  return m_scanner->Pos() - static_cast<int>(Token().size()) - (TokenIsQuoted() ? 1 : 0);
}

int TVnSelectParser::TokenEnd() const {
  return m_scanner->Pos() + (TokenIsQuoted() ? 1 : 0);
}

void TVnSelectParser::RewindTo(const ReadMark& mark) {
  m_scanner->SetPosition(mark.start);
  Next();
  m_state = mark.state;
  m_nesting = mark.nesting;
  m_unsupported.clear();
  // Tables a qualifier made while the text was read the other way name nothing.
  while (TableDefs().Count() > mark.tables)
    TableDefs().Delete(TableDefs().Count() - 1);
}

TVnSelectParser::ReadMark TVnSelectParser::MarkHere() const {
  return ReadMark{TokenStart(), m_state, m_nesting, TableDefs().Count()};
}

bool TVnSelectParser::CanReadAsText() const {
  return m_state == psError && m_unsupported.empty();
}

// Whether a quoted text written back between its quotes as it stands reads back the same:
// not when it ends in a quote or an escaping backslash, which the scanner let the last
// character of the statement close.
bool TVnSelectParser::WrittenAsItReads() const {
  const std::string& text = Token();
  if (!text.empty() && text.back() == m_scanner->QuoteChar())
    return false;
  std::size_t backslashes = 0;
  while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\')
    ++backslashes;
  return backslashes % 2 == 0;
}

// The current token as the text writes it: values and quoted names in the dialect's quotes,
// words in their letter case, anything else as it stands. A blank separates it from the text
// before exactly where the statement had blanks (or a comment) there.
void TVnSelectParser::AppendToken(std::string& out, bool name) {
  std::string piece;
  const TVnTokenKind kind = TokenKind();
  if (kind == tkString && TokenIsQuoted() && WrittenAsItReads())
    // As written, escapes and quote included: '\\%' and '\%' are one value, but not one
    // pattern to a reader.
    piece = m_scanner->QuoteChar() + Token() + m_scanner->QuoteChar();
  else if (kind == tkString)
    piece = m_scanner->QuoteString(TokenValue());
  else if (TokenIsQuoted() ||
           (name && Token().front() != '@' && kind != tkOther && kind != tkInteger)) {
    const std::string value = NameValue();
    // An empty quoted name (``) stays two quotes: dropped, it would join its neighbours.
    piece = value.empty() ? m_scanner->QuoteRawName(value) : m_scanner->QuoteName(value);
  } else if (kind == tkKeyword)
    piece = FormatKeyword(Token());
  else if (kind == tkFunction && CharAfterToken(true) == '(')
    piece = FormatFunction(Token());
  else
    piece = Token();
  // Two quoted pieces written together would read as one, the quote between them doubled
  // ('a''b', `n``x`): where their quotes now match they are kept apart.
  const bool quotesWouldMerge =
      !out.empty() && !piece.empty() && out.back() == piece.front() &&
      (piece.front() == '\'' || piece.front() == '"' || piece.front() == '`');
  // Nor may two pieces written together start a comment: - -# x and / * read as operators.
  const bool commentWouldStart =
      !out.empty() && !piece.empty() &&
      ((out.back() == '-' && piece.front() == '-') || (out.back() == '/' && piece.front() == '*'));
  if (!out.empty() && (TokenStart() > m_textEnd || quotesWouldMerge || commentWouldStart))
    out += ' ';
  out += piece;
  m_textEnd = TokenEnd();
  Next();
}

bool TVnSelectParser::TokenIsWord() const {
  const TVnTokenKind kind = TokenKind();
  return !Token().empty() &&
         (TokenIsQuoted() || kind == tkIdentifier || kind == tkKeyword || kind == tkFunction ||
          kind == tkOther) &&
         kind != tkString;
}

// The first character after the current token and the blanks after it ('\0' at the end): what
// the next token starts with, told apart from a quoted text that holds it.
char TVnSelectParser::CharAfterToken(bool blanks) const {
  const std::string& text = m_scanner->Text();
  auto at = static_cast<std::size_t>(TokenEnd() - 1);
  while (blanks && at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  return at < text.size() ? text[at] : '\0';
}

bool TVnSelectParser::SeparatedFrom(char last) const {
  if (!TokenIsQuoted())
    return m_scanner->BlankCount() != 0;
  const int before = TokenStart() - 2; // the character before the opening quote
  const std::string& text = m_scanner->Text();
  return before < 0 || static_cast<std::size_t>(before) >= text.size() || text[before] != last;
}

char TVnSelectParser::OpeningQuote() const {
  const int at = TokenStart() - 1;
  const std::string& text = m_scanner->Text();
  return TokenIsQuoted() && at >= 0 && static_cast<std::size_t>(at) < text.size() ? text[at] : '\0';
}

bool TVnSelectParser::QuoteFollows() const {
  const char c = CharAfterToken(true);
  return c == '\'' || c == '"';
}

// MariaDB's reserved words that can stand in no operand place by themselves.
bool TVnSelectParser::IsReservedWord(std::string_view word) const {
  static const TVnWordList words = TVnWordList::FromCommaText(
      "ACCESSIBLE,ADD,ALL,ALTER,ANALYZE,AND,AS,ASC,ASENSITIVE,BEFORE,BETWEEN,BIGINT,BLOB,BOTH,"
      "BY,CALL,CASCADE,CASE,CHANGE,CHAR,CHARACTER,CHECK,COLLATE,COLUMN,CONDITION,CONSTRAINT,"
      "CONTINUE,CONVERT,CREATE,CROSS,CURSOR,DATABASE,DATABASES,DAY_HOUR,DAY_MICROSECOND,"
      "DAY_MINUTE,DAY_SECOND,DEC,DECIMAL,DECLARE,DEFAULT,DELAYED,DELETE,DESC,DESCRIBE,"
      "DETERMINISTIC,DISTINCT,DISTINCTROW,DIV,DOUBLE,DROP,DUAL,EACH,ELSE,ELSEIF,ENCLOSED,"
      "ESCAPED,EXCEPT,EXISTS,EXIT,EXPLAIN,FETCH,FLOAT,FLOAT4,FLOAT8,FOR,FORCE,FOREIGN,FROM,"
      "FULLTEXT,GRANT,GROUP,HAVING,HIGH_PRIORITY,HOUR_MICROSECOND,HOUR_MINUTE,HOUR_SECOND,IF,"
      "IGNORE,IN,INDEX,INFILE,INNER,INOUT,INSENSITIVE,INSERT,INT,INT1,INT2,INT3,INT4,INT8,"
      "INTEGER,INTERSECT,INTERVAL,INTO,IS,ITERATE,JOIN,KEY,KEYS,KILL,LEADING,LEAVE,LEFT,LIKE,"
      "LIMIT,LINEAR,LINES,LOAD,LOCK,LONG,LONGBLOB,LONGTEXT,LOOP,LOW_PRIORITY,MATCH,MAXVALUE,"
      "MEDIUMBLOB,MEDIUMINT,MEDIUMTEXT,MIDDLEINT,MINUTE_MICROSECOND,MINUTE_SECOND,MOD,"
      "MODIFIES,NATURAL,NOT,NO_WRITE_TO_BINLOG,NUMERIC,ON,OPTIMIZE,OPTION,OPTIONALLY,OR,"
      "ORDER,OUT,OUTER,OUTFILE,OVER,PRECISION,PRIMARY,PROCEDURE,PURGE,RANGE,READ,READS,"
      "PARTITION,READ_WRITE,REAL,RECURSIVE,REFERENCES,REGEXP,RELEASE,RENAME,REPEAT,REPLACE,"
      "REQUIRE,"
      "RESTRICT,RETURN,RETURNING,REVOKE,RIGHT,RLIKE,ROWS,SCHEMA,SCHEMAS,SECOND_MICROSECOND,"
      "SELECT,SENSITIVE,SEPARATOR,SET,SHOW,SIGNAL,SMALLINT,SPATIAL,SPECIFIC,SQL,SQLEXCEPTION,"
      "SQLSTATE,SQLWARNING,SQL_BIG_RESULT,SQL_CALC_FOUND_ROWS,SQL_SMALL_RESULT,SSL,STARTING,"
      "STRAIGHT_JOIN,TABLE,TERMINATED,THEN,TINYBLOB,TINYINT,TINYTEXT,TO,TRAILING,TRIGGER,"
      "UNDO,UNION,UNIQUE,UNLOCK,UNSIGNED,UPDATE,USAGE,USE,USING,UTC_DATE,UTC_TIME,"
      "UTC_TIMESTAMP,VALUES,VARBINARY,VARCHAR,VARCHARACTER,VARYING,WHEN,WHERE,WHILE,WINDOW,"
      "WITH,WRITE,XOR,YEAR_MONTH,ZEROFILL");
  return words.Contains(word);
}

// From "(" (or "{") to its closing bracket, as written; brackets inside are balanced.
bool TVnSelectParser::AppendBracketed(std::string& out) {
  const std::string open = Token();
  const std::string close = open == "{" ? "}" : ")";
  int depth = 0;
  bool afterDot = false;
  while (true) {
    if (TokenKind() == tkEnd) {
      m_state = psError;
      return false;
    }
    const bool quoted = TokenIsQuoted();
    if (!quoted && (Token() == "(" || Token() == "{")) {
      if (++m_nesting > kMaxNesting) {
        m_state = psError;
        return false;
      }
      ++depth;
    } else if (!quoted && (Token() == ")" || Token() == "}")) {
      --m_nesting;
      if (--depth == 0) {
        AppendToken(out, false);
        return true;
      }
    } else if (!quoted && (TokenIs("SELECT") || TokenIs("WITH") || TokenIs("EXISTS"))) {
      Unsupported("Subqueries are");
      return false;
    } else if (!quoted && TokenIs("CASE")) {
      Unsupported("CASE expressions are");
      return false;
    } else if (!quoted && TokenIs("OVER") && out.back() == ')') {
      Unsupported("Window functions are");
      return false;
    }
    // A word next to a dot is a name part; any other word stands as written (DAY, utf8).
    const bool word = TokenIsWord() && TokenKind() != tkString;
    const bool name = word && (afterDot || CharAfterToken(false) == '.');
    afterDot = !quoted && Token() == ".";
    AppendToken(out, name);
  }
}

// "(" expression ["," expression]... ")": a bracketed expression, a row or an IN list.
bool TVnSelectParser::AppendList(std::string& out) {
  if (++m_nesting > kMaxNesting) {
    m_state = psError;
    return false;
  }
  AppendToken(out, false);
  while (true) {
    if (!AppendExpression(out, false))
      return false;
    if (Token() != "," || TokenIsQuoted())
      break;
    AppendToken(out, false);
  }
  if (Token() != ")" || TokenIsQuoted()) {
    m_state = psError;
    return false;
  }
  AppendToken(out, false);
  --m_nesting;
  return true;
}

// The arguments of a call: expressions, read as such; arguments in a call's own syntax
// (CAST(a AS DATE), GROUP_CONCAT(a ORDER BY b SEPARATOR ',')) are taken as written, and an
// error in them is reported where reading them as expressions met it.
bool TVnSelectParser::AppendArguments(std::string& out) {
  const ReadMark mark = MarkHere();
  const std::size_t length = out.size();
  const int textEnd = m_textEnd;
  ++m_textCallDepth;
  const bool read = ReadArguments(out);
  --m_textCallDepth;
  if (read)
    return true;
  if (!CanReadAsText())
    return false;
  const std::string token = Token();
  const int after = m_scanner->Pos();
  RewindTo(mark);
  out.resize(length);
  m_textEnd = textEnd;
  if (AppendBracketed(out))
    return true;
  if (CanReadAsText())
    FailAt(token, after);
  return false;
}

bool TVnSelectParser::ReadArguments(std::string& out) {
  if (++m_nesting > kMaxNesting) {
    m_state = psError;
    return false;
  }
  AppendToken(out, false);
  if (TokenIs("DISTINCT") || TokenIs("ALL"))
    AppendToken(out, false);
  if (Token() == "*" && !TokenIsQuoted())
    AppendToken(out, false);
  else if (Token() != ")" || TokenIsQuoted())
    while (true) {
      if (!AppendExpression(out, false))
        return false;
      if (Token() != "," || TokenIsQuoted())
        break;
      AppendToken(out, false);
    }
  if (Token() != ")" || TokenIsQuoted()) {
    m_state = psError;
    return false;
  }
  AppendToken(out, false);
  --m_nesting;
  return true;
}

// Whether a word the scanner could not classify may stand in an expression as written: a
// variable (@a), a name with letters beyond ASCII or with a leading digit or "_". Control
// characters, bytes that are no UTF-8 and quote characters make no word.
bool TVnSelectParser::IsPlainWord(std::string_view word) const {
  if (word == "?")
    return true; // a parameter
  // @a, @@a: a variable's name follows its marks.
  std::size_t marks = 0;
  while (marks < word.size() && marks < 2 && word[marks] == '@')
    ++marks;
  if (marks > 0 && marks < word.size()) {
    const auto first = static_cast<unsigned char>(word[marks]);
    if (!std::isalnum(first) && first != '_' && first != '$' && first < 0x80)
      return false;
  }
  if (word.find('?') != std::string_view::npos)
    return false;
  std::size_t i = 0;
  while (i < word.size()) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7f || c == '`' || c == '"' || c == '\'')
      return false;
    int follow = 0;
    if (c >= 0xf0 && c <= 0xf4)
      follow = 3;
    else if (c >= 0xe0)
      follow = c <= 0xef ? 2 : -1;
    else if (c >= 0xc2)
      follow = 1;
    else if (c >= 0x80)
      follow = -1;
    if (follow < 0 || i + static_cast<std::size_t>(follow) >= word.size())
      return false;
    for (int k = 1; k <= follow; ++k)
      if ((static_cast<unsigned char>(word[i + static_cast<std::size_t>(k)]) & 0xc0) != 0x80)
        return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return !word.empty();
}

// [qualifier "."]* name, with "(" arguments ")" a call.
bool TVnSelectParser::AppendNameOrCall(std::string& out) {
  const bool variable = !TokenIsQuoted() && Token().front() == '@';
  while (true) {
    const bool call = CharAfterToken(true) == '(';
    if (call) {
      const bool quoted = TokenIsQuoted();
      // SELECT(a) is no call: in brackets it would read back as a subquery.
      if (!quoted && TokenIs("SELECT")) {
        m_state = psError;
        return false;
      }
      const bool windowOnly = IsWindowOnlyFunction(Token());
      if (quoted || out.empty() || out.back() != '.')
        AppendToken(out, quoted);
      else
        AppendToken(out, true);
      if (!AppendArguments(out))
        return false;
      if (TokenIs("OVER")) {
        Unsupported("Window functions are");
        return false;
      }
      if (windowOnly)
        m_state = psError; // RANK() without OVER is no call
      return !windowOnly;
    }
    const bool dotted = CharAfterToken(false) == '.';
    const bool alone = !TokenIsQuoted() && !dotted && (out.empty() || out.back() != '.');
    if (alone && IsReservedWord(Token())) {
      m_state = psError;
      return false;
    }
    // @`name`, @'name': a variable whose name is quoted.
    if (variable && Token().back() == '@' && !dotted) {
      AppendToken(out, false);
      if (!TokenIsQuoted() || TokenStart() != m_textEnd)
        return true;
      AppendToken(out, false);
      return true;
    }
    // Inside a call a word alone may be a word of the call's syntax (MONTH, MICROSECOND): it
    // stays as written rather than quoted as a name.
    const bool keywordAlone = alone && (TokenKind() == tkKeyword || m_textCallDepth > 0);
    AppendToken(out, !variable && !keywordAlone);
    if (!(Token() == "." && !TokenIsQuoted() && TokenStart() == m_textEnd))
      return true;
    AppendToken(out, false);
    // t. a is no name; t.* is a select item of its own, never part of an expression.
    if (!TokenIsWord() || TokenStart() != m_textEnd) {
      m_state = psError;
      return false;
    }
  }
}

// One operand, with the prefix operators in front of it.
bool TVnSelectParser::AppendOperand(std::string& out, int& units) {
  while (true) {
    if (TokenKind() == tkEnd) {
      m_state = psError;
      return false;
    }
    const bool quoted = TokenIsQuoted();
    const std::string& token = Token();
    if (!quoted && (token == "-" || token == "+" || token == "~" || token == "!" ||
                    TokenIs("NOT") || TokenIs("BINARY"))) {
      AppendToken(out, false);
      continue;
    }
    if (!quoted && TokenIs("INTERVAL") && CharAfterToken(true) != '(') {
      ++units;
      AppendToken(out, false);
      continue;
    }
    break;
  }
  const bool quoted = TokenIsQuoted();
  const TVnTokenKind kind = TokenKind();
  if (!quoted && TokenIs("CASE")) {
    Unsupported("CASE expressions are");
    return false;
  }
  if (!quoted && (TokenIs("EXISTS") || ((TokenIs("ANY") || TokenIs("SOME") || TokenIs("ALL")) &&
                                        CharAfterToken(true) == '('))) {
    Unsupported("Subqueries are");
    return false;
  }
  // MATCH a, b AGAINST (...): the columns may stand without brackets.
  if (!quoted && TokenIs("MATCH") && CharAfterToken(true) != '(') {
    AppendToken(out, false);
    while (true) {
      if (!TokenIsWord() || !AppendNameOrCall(out))
        return false;
      if (Token() != "," || TokenIsQuoted())
        break;
      AppendToken(out, false);
    }
    if (!TokenIs("AGAINST")) {
      m_state = psError;
      return false;
    }
    return true;
  }
  if (!quoted && (Token() == "(" || Token() == "{")) {
    if (Token() == "(" && SelectFollows()) {
      Unsupported("Subqueries are");
      return false;
    }
    return Token() == "(" ? AppendList(out) : AppendBracketed(out);
  }
  if (kind == tkString) {
    // Strings side by side are one: 'a' 'b' is 'ab'.
    do
      AppendToken(out, false);
    while (TokenKind() == tkString);
    return true;
  }
  if (kind == tkInteger || kind == tkFloat) {
    AppendToken(out, false);
    return true;
  }
  if (!TokenIsWord() || (TokenKind() == tkOther && !quoted && !IsPlainWord(Token()))) {
    m_state = psError;
    return false;
  }
  // A literal with its type or character set in front: DATE '2001-01-01', _utf8'x', N'x',
  // _latin1 0x41.
  // N'x' only with the quote right after the N: n 'x' is the column n named x.
  const bool national = !quoted && TokenIs("N") && CharAfterToken(false) == '\'';
  const bool introducer = !quoted && Token().front() == '_';
  const bool typed = !quoted && (TokenIs("DATE") || TokenIs("TIME") || TokenIs("TIMESTAMP"));
  if (national || ((introducer || typed) && QuoteFollows())) {
    AppendToken(out, false);
    while (TokenKind() == tkString)
      AppendToken(out, false);
    return true;
  }
  if (introducer && Token().front() == '_' &&
      std::isdigit(static_cast<unsigned char>(CharAfterToken(true))) != 0) {
    AppendToken(out, false);
    if (TokenKind() != tkInteger && TokenKind() != tkFloat) {
      m_state = psError;
      return false;
    }
    AppendToken(out, false);
    return true;
  }
  if (!quoted && (TokenIs("NULL") || IsValueWord(Token())) && CharAfterToken(true) != '(') {
    AppendToken(out, false);
    return true;
  }
  return AppendNameOrCall(out);
}

// One expression. With conditions set it is one condition of a WHERE or HAVING list: AND,
// OR and XOR outside brackets end it (the list joins them), except the AND of BETWEEN.
bool TVnSelectParser::ReadExpressionText(std::string& out, bool conditions) {
  m_textEnd = TokenStart();
  return AppendExpression(out, conditions);
}

bool TVnSelectParser::AppendExpression(std::string& out, bool conditions) {
  int units = 0;    // INTERVALs waiting for their unit
  int betweens = 0; // BETWEENs waiting for their AND
  bool needOperand = true;
  while (true) {
    if (needOperand && !AppendOperand(out, units))
      return false;
    needOperand = true;
    // What may follow an operand: a unit, IS [NOT] value, COLLATE name, AGAINST (...).
    while (true) {
      const bool quoted = TokenIsQuoted();
      if (units > 0 && TokenIsWord() && !quoted && !IsOperatorWord(Token())) {
        --units;
        AppendToken(out, false);
      } else if (!quoted && TokenIs("IS")) {
        AppendToken(out, false);
        if (TokenIs("NOT"))
          AppendToken(out, false);
        if (!(TokenIs("NULL") || TokenIs("TRUE") || TokenIs("FALSE") || TokenIs("UNKNOWN"))) {
          m_state = psError;
          return false;
        }
        AppendToken(out, false);
      } else if (!quoted && TokenIs("COLLATE")) {
        AppendToken(out, false);
        if ((!TokenIsWord() && TokenKind() != tkString) ||
            (!TokenIsQuoted() && IsReservedWord(Token()))) {
          m_state = psError;
          return false;
        }
        AppendToken(out, false);
      } else if (!quoted && TokenIs("AGAINST") && CharAfterToken(true) == '(') {
        AppendToken(out, false);
        if (!AppendBracketed(out))
          return false;
      } else if (!quoted && TokenKind() == tkOther && IsOperatorChar(Token().front()) &&
                 !IsOperatorChar(Token().back()) && !IsOperatorSymbol(Token()) &&
                 IsPlainWord(Token())) {
        // a &b: the operator and the operand after it in one word.
        AppendToken(out, false);
      } else {
        break;
      }
    }
    if (TokenIsQuoted())
      return true;
    // The operator to the next operand.
    if (TokenIs("NOT")) {
      const std::string next = m_scanner->Peek();
      if (!(SameText(next, "LIKE") || SameText(next, "IN") || SameText(next, "BETWEEN") ||
            SameText(next, "REGEXP") || SameText(next, "RLIKE")))
        return true;
      AppendToken(out, false);
    }
    if (TokenIs("IN")) {
      AppendToken(out, false);
      if (Token() != "(" || TokenIsQuoted()) {
        m_state = psError;
        return false;
      }
      if (SelectFollows()) {
        Unsupported("Subqueries are");
        return false;
      }
      if (!AppendList(out))
        return false;
      needOperand = false; // the list stands where an operand stands
      continue;
    }
    const bool conjunction =
        TokenIs("AND") || TokenIs("OR") || TokenIs("XOR") || Token() == "&&" || Token() == "||";
    const bool betweenAnd = betweens > 0 && (TokenIs("AND") || Token() == "&&");
    if (conjunction && conditions && !betweenAnd)
      return true;
    if (betweenAnd)
      --betweens;
    const TVnTokenKind kind = TokenKind();
    const bool symbol =
        (kind == tkCompare || kind == tkOperator || kind == tkOther || kind == tkDelimiter) &&
        IsOperatorSymbol(Token());
    if (!symbol && !(kind != tkString && IsOperatorWord(Token())))
      return true;
    if (TokenIs("BETWEEN"))
      ++betweens;
    const bool sounds = TokenIs("SOUNDS");
    AppendToken(out, false);
    if (sounds) {
      if (!TokenIs("LIKE")) {
        m_state = psError;
        return false;
      }
      AppendToken(out, false);
    }
    // "<=" ">" and ":" "=" written together are one operator.
    while (!TokenIsQuoted() && (Token() == ">" || Token() == "=" || Token() == ">>") &&
           TokenStart() == m_textEnd)
      AppendToken(out, false);
    if (!TokenIsQuoted() && (TokenIs("ANY") || TokenIs("SOME") || TokenIs("ALL")) &&
        CharAfterToken(true) == '(') {
      Unsupported("Subqueries are");
      return false;
    }
  }
}

} // namespace vantor
