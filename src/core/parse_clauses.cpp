// The statement parser: the clause state machine and the handlers of the clauses.

#include "select_parser.h"

#include "errors.h"
#include "name_counter.h"
#include "text_utils.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace vantor {

namespace {

bool IsOperandKind(TVnTokenKind kind) {
  return kind == tkFunction || kind == tkInteger || kind == tkFloat || kind == tkString ||
         kind == tkIdentifier || kind == tkQuotedName;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tokens as the parser sees them

TVnTokenKind TVnSelectParser::QuotedNameKind() const {
  // Where one quote opens both names and strings, the string quote makes a string.
  if (m_scanner->InString() && m_scanner->QuoteChar() == m_scanner->StringQuoteChar())
    return tkString;
  return tkQuotedName;
}

std::string TVnSelectParser::TokenValue() const {
  if (TokenIsQuoted())
    return DecodeQuoted(m_scanner->Token(), m_scanner->QuoteChar());
  return m_scanner->Token();
}

std::string TVnSelectParser::NameValue() const {
  // A name that holds a dot or a quote would be taken apart or taken as quoted already when
  // rendered: it is kept in its quotes (the model's name form).
  std::string value = TokenValue();
  // Most names are bare: they are their own name form, without a copy.
  if (m_scanner->IsBareName(value))
    return value;
  return m_scanner->NameForm(value);
}

std::string TVnSelectParser::DecodeQuoted(std::string_view text, char quote) const {
  if (text.find(quote) == std::string_view::npos)
    return std::string(text);
  std::string value;
  value.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    value += text[i];
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote)
      ++i;
  }
  return value;
}

bool TVnSelectParser::TokenIs(std::string_view word) const {
  return !TokenIsQuoted() && SameText(m_scanner->Token(), word);
}

// Words that follow a table reference without being its alias, for dialects that do not
// list them as keywords.
bool TVnSelectParser::IsWordAfterTable(std::string_view s) const {
  return SameText(s, "UNION") || SameText(s, "EXCEPT") || SameText(s, "INTERSECT") ||
         SameText(s, "WINDOW") || SameText(s, "STRAIGHT_JOIN") || SameText(s, "USING") ||
         SameText(s, "ON");
}

// FULL OUTER JOIN, which a dialect without FULL joins still reads back as written (its server
// refuses it) rather than as an alias followed by an error.
bool TVnSelectParser::FullJoinFollows() {
  return TokenIs("FULL") && (IsJoinWord("FULL") || SameText(m_scanner->Peek(), "OUTER"));
}

bool TVnSelectParser::IsJoinWord(std::string_view s) const {
  return SameText(s, "INNER") || SameText(s, "LEFT") || SameText(s, "RIGHT") ||
         SameText(s, "FULL") || SameText(s, "CROSS") || SameText(s, "JOIN") ||
         SameText(s, "NATURAL");
}

// ---------------------------------------------------------------------------------------------
// The state machine

void TVnSelectParser::SetSQL(std::string text) {
  // Taken by value: a caller that gives its text up spares a statement-sized copy.
  m_scanner->SetText(std::move(text));
  if (m_scanner->Kind() == tkEnd)
    Clear();
  else
    Parse();
  // Once read, the model holds what the text says and nobody asks the scanner for more: a
  // statement of many megabytes need not be kept twice. After an error the text stays, for
  // the handler that shows where the error is.
  if (m_state != psError)
    m_scanner->SetText(std::string());
}

bool TVnSelectParser::ConditionWords::MadeOf(const TVnOperators& operators) const {
  if (captions.size() != static_cast<std::size_t>(operators.Count()))
    return false;
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (operators.Items(static_cast<int>(i))->Caption() != captions[i])
      return false;
  return true;
}

std::shared_ptr<const TVnSelectParser::ConditionWords>
TVnSelectParser::BuildConditionWords(const TVnOperators& operators) {
  auto built = std::make_shared<ConditionWords>();
  std::vector<std::string> words = {"AND", "OR", "NOT"};
  for (int i = 0; i < operators.Count(); ++i) {
    built->captions.push_back(operators.Items(i)->Caption());
    for (std::string& word : SplitWords(built->captions.back()))
      words.push_back(std::move(word));
  }
  built->words.SetWords(std::move(words));
  return built;
}

// Kept while the operator list stays the same. Every parse asks, and the answer is nearly
// always yes: it costs no allocation. A new root takes the words the last root built when
// its operators are the same, as they are unless the host changed them.
void TVnSelectParser::UpdateConditionWords() {
  if (m_conditionWords && m_conditionWords->MadeOf(Operators()))
    return;
  static std::mutex mutex;
  static std::shared_ptr<const ConditionWords> last;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (last && last->MadeOf(Operators())) {
      m_conditionWords = last;
      return;
    }
  }
  m_conditionWords = BuildConditionWords(Operators());
  const std::lock_guard<std::mutex> lock(mutex);
  last = m_conditionWords;
}

void TVnSelectParser::Parse() {
  m_valid = true;
  UpdateConditionWords();
  std::string text = m_scanner->TakeText();
  // Only a long statement's lists can grow room worth giving back.
  constexpr std::size_t kLongStatement = std::size_t{16} << 10;
  const bool compact = text.size() >= kLongStatement;
  Clear();
  // What the text says about grouping is kept as it says it, none included.
  GroupByItems().SetAutomatic(false);
  m_state = psStart;
  m_nesting = 0;
  m_textCallDepth = 0;
  m_tablesInFrom = 0;
  m_claimedTable = nullptr;
  m_entryStart = 0;
  m_crossEntry = false;
  m_fromBrackets.clear();
  m_unsupported.clear();
  m_errorToken.reset();
  m_lastTableName.clear();
  m_lastAlias.clear();
  m_scanner->SetText(std::move(text));
  while (m_state != psError && m_state != psDone) {
    const int before = m_scanner->Pos();
    const TVnParseState stateBefore = m_state;
    switch (m_state) {
    case psStart:
      ParseSelect();
      break;
    case psAfterSelect:
      ParseDistinct();
      break;
    case psSelectList:
      ParseSelectList();
      break;
    case psInto:
      ParseInto();
      break;
    case psAfterFrom:
      ParseFromStart();
      break;
    case psFromList:
      ParseFromList();
      break;
    case psWhere:
      ParseWhere();
      break;
    case psGroupBy:
      ParseGroupBy();
      break;
    case psHaving:
      ParseHaving();
      break;
    case psOrderBy:
      ParseOrderBy();
      break;
    case psTail:
      ParseTail();
      break;
    default:
      m_state = psError;
      break;
    }
    if (m_state == psError)
      break;
    if (m_scanner->Kind() == tkEnd) {
      m_state = psDone;
    } else if (m_state != psSelectList && m_state != psFromList && m_state != psTail) {
      Next();
    } else if (m_state == stateBefore && m_scanner->Pos() == before) {
      // A handler that neither moved on nor changed the clause would loop for ever.
      m_state = psError;
    }
  }
  // A second statement after ";" is none of this one's.
  if (m_state != psError && Token() == ";" && !TokenIsQuoted()) {
    Next();
    if (TokenKind() != tkEnd || !Token().empty())
      m_state = psError;
  }
  if (m_state != psError) {
    PlaceUnqualifiedItems();
    if (compact)
      CompactModel();
  }
  if (m_state == psError)
    DoError(m_errorToken.value_or(m_scanner->Token()), m_scanner->LineNo(), m_scanner->LinePos());
}

// The lists of a model grow as the parser fills them, to up to twice their items; a
// statement of a million items would keep that room for as long as its model lives. The
// parser gives back a call's and an IN list's room as it closes them, while they are at
// hand; here go the lists that fill across the whole statement.
void TVnSelectParser::CompactModel() {
  TVnTableDefs& tables = TableDefs();
  tables.Compact();
  for (int t = 0; t < tables.Count(); ++t)
    if (const TVnTableDef& table = *tables.Items(t); table.HasFields())
      table.Fields().Compact();
  tables.CompactSelectOrder();
  WhereItems().Compact();
  HavingItems().Compact();
}

namespace {

// Moves every field of from into to, keeping each one's place in the select list.
void MoveFields(TVnTableDefs& tables, TVnTableDef& from, TVnTableDef& to) {
  std::vector<TVnFieldDef*> order;
  order.reserve(static_cast<std::size_t>(tables.FieldCount()));
  for (int i = 0; i < tables.FieldCount(); ++i)
    order.push_back(tables.FieldBySelectIndex(i));
  while (from.Fields().Count() > 0)
    from.Fields().MoveItemTo(0, to.Fields());
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i])
      order[i]->SetSelectIndex(static_cast<int>(i));
}

} // namespace

// An unqualified select item belongs to the one table of the statement; among several it
// cannot be told which without the schema, so it stays unqualified (in a table without a
// name, which renders no qualifier) rather than being given to the first table.
void TVnSelectParser::PlaceUnqualifiedItems() {
  TVnTableDefs& tables = TableDefs();
  TVnTableDef* single = nullptr;
  int named = 0;
  for (int i = 0; i < tables.Count(); ++i)
    if (!tables.Items(i)->Name().empty()) {
      single = tables.Items(i);
      ++named;
    }
  if (named > 1 && m_claimedTable && m_claimedTable->Fields().Count() > 0) {
    TVnTableDef* holder = tables.Add();
    MoveFields(tables, *m_claimedTable, *holder);
  } else if (named == 1) {
    TVnTableDef* holder = tables.FindByAlias(std::string());
    if (holder && holder != single && holder->Name().empty() && holder->Joins().Count() == 0 &&
        holder->Fields().Count() > 0) {
      MoveFields(tables, *holder, *single);
      tables.Delete(holder->Index());
    }
  }
  m_claimedTable = nullptr;
}

void TVnSelectParser::FailAt(const std::string& token, int after) {
  m_scanner->SetPosition(after);
  m_errorToken = token;
  m_state = psError;
}

void TVnSelectParser::DoError(const std::string& token, int lineNo, int linePos) {
  m_valid = false;
  // An empty token is the end of the text, unless it is an empty quoted text ('').
  int code = token.empty() && m_scanner->Kind() == tkEnd ? 2 : 1;
  if (!m_unsupported.empty())
    code = 5;
  const int column = linePos - static_cast<int>(token.size());
  if (OnParserError) {
    OnParserError(this, EVnParserError::MessageFor(code, token, lineNo, column, m_unsupported),
                  token, lineNo, column);
    return;
  }
  throw EVnParserError(code, token, lineNo, column, m_unsupported);
}

// ---------------------------------------------------------------------------------------------
// SELECT and the select list

void TVnSelectParser::ParseSelect() {
  m_state = TokenIs("SELECT") ? psAfterSelect : psError;
}

// "*", an operand, or a bracket or minus sign, which rendering writes for bracketed and
// negative items.
bool TVnSelectParser::TokenStartsSelectList() const {
  if (!TokenIsQuoted() && (Token() == "*" || Token() == "(" || Token() == "-" || TokenIs("CASE")))
    return true;
  // Any word that begins an expression: NOT, NULL, DATE '...', INTERVAL, @a, {fn ...}.
  if (!TokenIsQuoted() &&
      (Token() == "+" || Token() == "!" || Token() == "{" ||
       ((TokenKind() == tkKeyword || TokenKind() == tkOther) && !EndsSelectList() &&
        !TokenIs("DISTINCT") && !TokenIs("DISTINCTROW") && !TokenIs("ALL"))))
    return true;
  // A keyword as a qualifier: FULL.title.
  const auto after = static_cast<std::size_t>(m_scanner->Pos() - 1);
  if (TokenKind() == tkKeyword && after < m_scanner->Text().size() &&
      m_scanner->Text()[after] == '.')
    return true;
  return IsOperandKind(TokenKind());
}

void TVnSelectParser::ParseDistinct() {
  SetDistinct(TokenIs("DISTINCT"));
  if (Distinct())
    Next();
  m_state = TokenStartsSelectList() ? psSelectList : psError;
}

void TVnSelectParser::ParseInto() {
  m_state = psError;
}

void TVnSelectParser::ParseSelectList() {
  bool itemExpected = true;
  while (m_state == psSelectList) {
    const TVnTokenKind kind = TokenKind();
    if (kind == tkEnd) {
      m_state = psDone;
    } else if (kind == tkKeyword && m_scanner->Peek() != "." &&
               (!itemExpected || EndsSelectList())) {
      if (TokenIs("CASE"))
        Unsupported("CASE expressions are");
      else if (!itemExpected)
        SelectListEnd();
      else
        m_state = psError;
    } else {
      itemExpected = false;
      const int before = m_scanner->Pos();
      ParseSelectItem();
      if (m_state == psError)
        break;
      if (m_state == psAfterFrom) // "*" read FROM already
        break;
      if (Token() == "," && !TokenIsQuoted()) {
        Next();
        itemExpected = true;
        if (TokenKind() == tkEnd || (TokenKind() == tkKeyword && EndsSelectList()))
          m_state = psError; // a comma with no item after it
      } else if (TokenStartsSetOperation()) {
        Unsupported("UNION is");
      } else if (m_scanner->Pos() == before || TokenKind() != tkKeyword) {
        if (TokenKind() != tkEnd)
          m_state = psError;
      }
    }
  }
  if (m_state == psError)
    TableDefs().Clear();
}

bool TVnSelectParser::AtSelectItemEnd() const {
  const TVnTokenKind kind = TokenKind();
  return kind == tkEnd || (Token() == "," && !TokenIsQuoted()) ||
         (kind == tkKeyword && EndsSelectList()) ||
         (kind == tkIdentifier && TokenStartsSetOperation());
}

bool TVnSelectParser::TokenStartsSetOperation() const {
  return TokenIs("UNION") || TokenIs("EXCEPT") || TokenIs("INTERSECT");
}

// The clause after the select list: FROM, or one of those a statement without FROM may have.
void TVnSelectParser::SelectListEnd() {
  if (TokenIs("FROM")) {
    m_state = psAfterFrom;
  } else if (TokenIs("WHERE")) {
    m_state = psWhere;
  } else if (TokenIs("HAVING")) {
    m_state = psHaving;
  } else if ((TokenIs("GROUP") || TokenIs("ORDER")) && SameText(m_scanner->Peek(), "BY")) {
    m_state = TokenIs("GROUP") ? psGroupBy : psOrderBy;
    Next();
  } else if (TokenIs("INTO")) {
    Unsupported("INTO is");
  } else if (TokenIs("FOR") || TokenIs("LOCK")) {
    Unsupported("Locking clauses are");
  } else if (TokenStartsSetOperation()) {
    Unsupported("UNION is");
  } else {
    m_state = psTail;
  }
}

void TVnSelectParser::ParseSelectItem() {
  // The item is read in a list of its own, then moved (not copied) into its table, which is
  // known only once the item is read.
  TVnFieldDefs& reading = m_itemBeingRead;
  reading.Clear(); // what an error left behind
  reading.SetParser(this);
  TVnFieldDef& item = *reading.Add();
  TVnTableDef* table = nullptr;
  m_aliasGiven = false;
  m_argumentQualifiers.Clear();
  const ReadMark mark = MarkHere();
  ParseExpression(item, table, KindsOf({tkKeyword}), "AS", false);
  // NULL AND 1: an item that goes on past what the fields and calls hold.
  if (m_state == psSelectList && !AtSelectItemEnd())
    m_state = psError;
  if (CanReadAsText()) {
    // Beyond what fields, literals and calls hold: the item is its expression text.
    RewindTo(mark);
    table = nullptr;
    m_argumentQualifiers.Clear();
    item.Clear();
    m_aliasGiven = false;
    ReadSelectItemText(item);
  }
  if (m_state == psError)
    return;
  // An unqualified item goes to the table that holds such items until FROM tells whether
  // there is one table it can belong to (PlaceUnqualifiedItems).
  if (!table)
    table = TableDefs().FindByAlias(std::string());
  if (!table)
    table = TableDefs().Add();
  if (!m_argumentQualifiers.Empty()) {
    KeepArgumentQualifiers(item, *table);
    m_argumentQualifiers.Clear();
  }
  const bool automaticAlias = !m_aliasGiven && item.Alias() != item.Name();
  reading.MoveItemTo(0, table->Fields());
  TVnFieldDef* placed = table->Fields().Items(table->Fields().Count() - 1);
  // The arguments are packed only now: KeepArgumentQualifiers above found them by their
  // addresses.
  placed->PackArgs();
  // An automatic output name is made unique among the items already read.
  if (automaticAlias) {
    placed->SetAlias(placed->Name());
    placed->SetAlias(placed->MakeUniqueAlias("FIELD_", true));
  }
}

// ---------------------------------------------------------------------------------------------
// FROM

void TVnSelectParser::ParseFromStart() {
  if (Token() == "(" && !TokenIsQuoted() && SelectFollows()) {
    Unsupported("Subqueries are");
    return;
  }
  m_state = TokenIsTableName() || (Token() == "(" && !TokenIsQuoted()) ? psFromList : psError;
}

// "(" at the start of a FROM entry: what the brackets hold is read as if they were not there,
// which keeps the meaning as long as they are the left side of what follows them (joins group
// to the left) or hold one table.
void TVnSelectParser::OpenFromBracket() {
  if (SelectFollows() || SameText(m_scanner->Peek(), "VALUES")) {
    Unsupported("Derived tables are");
    return;
  }
  m_fromBrackets.push_back(false);
  Next();
}

void TVnSelectParser::CloseFromBracket() {
  const bool comma = m_fromBrackets.back();
  m_fromBrackets.pop_back();
  Next();
  // (t1, t2) JOIN t3: the join would take t2 alone once the brackets are gone.
  if (comma && !TokenIsQuoted() && (IsJoinWord(Token()) || TokenIs("STRAIGHT_JOIN")))
    Unsupported("A bracketed table list joined to a table is");
}

bool TVnSelectParser::TokenIsTableName() const {
  const TVnTokenKind kind = TokenKind();
  // A word of the keyword or function lists that the server does not reserve names a table:
  // user, tables, columns.
  const bool word = (kind == tkKeyword || kind == tkFunction) && !TokenIsQuoted() &&
                    !IsReservedWord(Token()) && !IsJoinWord(Token());
  return (kind == tkIdentifier || kind == tkQuotedName || kind == tkString || kind == tkOther ||
          word) &&
         !Token().empty();
}

void TVnSelectParser::ParseFromList() {
  bool tableExpected = true;
  while (m_state == psFromList) {
    const TVnTokenKind kind = TokenKind();
    const bool table = tableExpected && TokenIsTableName();
    const bool open = tableExpected && Token() == "(" && !TokenIsQuoted();
    tableExpected = false;
    if (kind == tkEnd) {
      m_state = m_fromBrackets.empty() ? psDone : psError;
    } else if (open) {
      OpenFromBracket();
      tableExpected = true;
    } else if (Token() == ")" && !TokenIsQuoted() && !m_fromBrackets.empty()) {
      CloseFromBracket();
    } else if (Token() == "," && !TokenIsQuoted()) {
      std::fill(m_fromBrackets.begin(), m_fromBrackets.end(), true);
      Next();
      tableExpected = true;
      if (!TokenIsTableName() && !(Token() == "(" && !TokenIsQuoted()))
        m_state = psError;
    } else if (!m_fromBrackets.empty() && kind == tkKeyword && !IsJoinWord(Token()) &&
               !FullJoinFollows()) {
      m_state = psError; // WHERE inside the brackets of FROM
    } else if (!TokenIsQuoted() && (IsJoinWord(Token()) || FullJoinFollows())) {
      ParseJoin();
    } else if (kind != tkKeyword || table) {
      ParseTableRef();
      // A table after FROM or a comma starts an entry: joins link the tables of their entry.
      if (const TVnTableDef* table = TableDefs().FindByAlias(m_lastAlias))
        m_entryStart = table->Index();
      m_crossEntry = false;
    } else if (TokenIs("WHERE")) {
      m_state = psWhere;
    } else if (TokenIs("GROUP") && SameText(m_scanner->Peek(), "BY")) {
      m_state = psGroupBy;
      Next();
    } else if (TokenIs("HAVING")) {
      m_state = psHaving;
    } else if (TokenIs("ORDER") && SameText(m_scanner->Peek(), "BY")) {
      m_state = psOrderBy;
      Next();
    } else {
      m_state = psTail;
    }
  }
  if (m_state == psError)
    TableDefs().Clear();
}

void TVnSelectParser::ParseTableRef() {
  if (!TokenIsTableName()) {
    m_state = psError;
    return;
  }
  std::string name = NameValue();
  TVnTableDefs& tables = TableDefs();
  std::string nameToken = Token();
  int afterName = m_scanner->Pos();
  // db.table: the database is part of the name, written back with it. Both parts are names
  // without dots or quotes in them, so that the two read back as two.
  const auto plainName = [this](const std::string& part) {
    return TokenKind() != tkString && !part.empty() && part.find('.') == std::string::npos &&
           part.find(m_scanner->IdentQuoteChar()) == std::string::npos;
  };
  const bool plainDatabase = plainName(name);
  Next();
  if (Token() == "." && !TokenIsQuoted() && m_scanner->BlankCount() == 0) {
    Next();
    if (!plainDatabase || !TokenIsTableName() || !plainName(NameValue()) || SeparatedFromDot()) {
      m_state = psError;
      return;
    }
    name += "." + NameValue();
    nameToken = Token();
    afterName = m_scanner->Pos();
    Next();
  }
  const bool asGiven = TokenIs("AS");
  if (asGiven)
    Next();
  const TVnTokenKind aliasKind = TokenKind();
  // MySQL has no FULL join: a FULL after a table is its alias.
  const bool fullAlias = TokenIs("FULL") && !FullJoinFollows();
  const bool aliasFollows =
      aliasKind == tkIdentifier || aliasKind == tkQuotedName || aliasKind == tkOther || fullAlias;
  TVnTableDef* table = nullptr;
  // "t t" reads as "t": rendering writes no alias that equals the name.
  const bool aliased = aliasFollows && !IndexHintFollows() &&
                       !(!TokenIsQuoted() && IsReservedWord(Token())) &&
                       !(!TokenIsQuoted() && (IsJoinWord(Token()) || IsWordAfterTable(Token())));
  const std::string alias = aliased ? NameValue() : name;
  if (alias.empty() || (asGiven && !aliased)) {
    m_state = psError; // `` names nothing
    return;
  }
  // Two references under one name: joins name their tables by alias, so they could not be
  // told apart (and the server refuses the statement). The error shows the second name.
  TVnTableDef* const sameAlias = tables.FindByAlias(alias);
  if (sameAlias && sameAlias->Index() < m_tablesInFrom) {
    if (!aliased)
      FailAt(nameToken, afterName);
    m_state = psError;
    return;
  }
  if (aliased)
    Next();
  std::string hints;
  if (IndexHintFollows() && !ReadIndexHints(hints))
    return;
  // The table the select list qualified by this alias, as long as no FROM reference of
  // another table claimed it; without an alias of its own, the table that holds the items
  // read before any table; else a table of its own.
  table = sameAlias;
  if (table && !table->Name().empty() && table->Name() != name)
    table = nullptr;
  if (!table && alias == name) {
    table = tables.FindByAlias(std::string());
    if (table && !table->Name().empty())
      table = nullptr;
    if (table)
      m_claimedTable = table;
  }
  if (!table)
    table = tables.AddNamed(name, alias);
  if (table->Name().empty())
    table->SetName(name);
  if (table->Alias() != alias)
    table->SetAlias(alias);
  table->SetIndexHints(hints);
  // The list follows the FROM clause, so the text renders back in the order it was written,
  // whatever order the select list named the tables in.
  if (table->Index() > m_tablesInFrom)
    tables.Move(table->Index(), m_tablesInFrom);
  if (table->Index() == m_tablesInFrom)
    ++m_tablesInFrom;
  m_lastTableName = name;
  m_lastAlias = table->Alias();
  // Anything but a separator, a clause word or a join after the reference is an error.
  const TVnTokenKind kind = TokenKind();
  if (kind == tkEnd || kind == tkKeyword || (Token() == "," && !TokenIsQuoted()) ||
      (!TokenIsQuoted() && IsJoinWord(Token())))
    return;
  if (Token() == ")" && !TokenIsQuoted() && !m_fromBrackets.empty())
    return;
  if (TokenIs("UNION"))
    Unsupported("UNION is");
  m_state = psError;
}

bool TVnSelectParser::IndexHintFollows() const {
  // Told by length and first letter first: this runs after every table.
  const std::string& token = Token();
  if (token.size() < 3 || token.size() > 6 ||
      std::string_view("UuIiFf").find(token.front()) == std::string_view::npos)
    return false;
  if (TokenIsQuoted() || !(TokenIs("USE") || TokenIs("IGNORE") || TokenIs("FORCE")))
    return false;
  const std::string next = m_scanner->Peek();
  return SameText(next, "INDEX") || SameText(next, "KEY");
}

// {USE | IGNORE | FORCE} {INDEX | KEY} [FOR {JOIN | ORDER BY | GROUP BY}] ([names]), any
// number of them, as their text.
bool TVnSelectParser::ReadIndexHints(std::string& hints) {
  m_textEnd = TokenStart();
  while (IndexHintFollows()) {
    AppendToken(hints, false);
    AppendToken(hints, false);
    if (TokenIs("FOR")) {
      AppendToken(hints, false);
      if (TokenIs("ORDER") || TokenIs("GROUP")) {
        AppendToken(hints, false);
        if (!TokenIs("BY")) {
          m_state = psError;
          return false;
        }
        AppendToken(hints, false);
      } else if (TokenIs("JOIN")) {
        AppendToken(hints, false);
      } else {
        m_state = psError;
        return false;
      }
    }
    if (Token() != "(" || TokenIsQuoted() || !AppendBracketed(hints)) {
      m_state = psError;
      return false;
    }
  }
  return true;
}

// One side of a join condition: [qualifier "."] field. The qualifier's token and the
// position after it are kept for an error about the table it names.
bool TVnSelectParser::ReadJoinOperand(std::string& qualifier, std::string& field) {
  qualifier.clear();
  field.clear();
  const auto isName = [this] {
    const TVnTokenKind kind = TokenKind();
    return kind == tkIdentifier || kind == tkQuotedName || kind == tkOther || kind == tkFunction ||
           kind == tkString || (kind == tkKeyword && !TokenIsQuoted() && m_scanner->Peek() == ".");
  };
  if (!isName())
    return false;
  field = NameValue();
  if (field.empty())
    return false;
  m_operandToken = Token();
  m_operandEnd = m_scanner->Pos();
  // A qualifier must name a table of the FROM clause; the error shows it. It may hold the
  // database of a table named with it and no alias: db.table.field.
  const auto namesDatabase = [this](const std::string& part) {
    for (int i = 0; i < TableDefs().Count(); ++i) {
      const std::string& alias = TableDefs().Items(i)->Alias();
      if (alias.size() > part.size() && alias.compare(0, part.size(), part) == 0 &&
          alias[part.size()] == '.')
        return true;
    }
    return false;
  };
  if (m_scanner->Peek() == "." && !TableDefs().FindByAlias(field) && !namesDatabase(field))
    return false;
  Next();
  // After a dot any word is a name: t.date.
  const auto isPart = [this, &isName] {
    return isName() || (TokenKind() == tkKeyword && !TokenIsQuoted());
  };
  if (Token() == "." && !TokenIsQuoted()) {
    Next();
    if (!isPart() || SeparatedFromDot())
      return false;
    qualifier = field;
    field = NameValue();
    if (field.empty())
      return false;
    Next();
    if (Token() == "." && !TokenIsQuoted() && !TableDefs().FindByAlias(qualifier)) {
      Next();
      if (!isPart() || NameValue().empty())
        return false;
      qualifier += "." + field;
      field = NameValue();
      Next();
    }
    if (!TableDefs().FindByAlias(qualifier))
      return false;
  }
  return true;
}

// [INNER | CROSS | LEFT [OUTER] | RIGHT [OUTER]] JOIN table, then ON links, USING (fields), or
// nothing for a cross join. The model holds a join condition as links between two fields,
// each of the table brought in and one already in the entry, joined by AND; a condition it
// cannot hold that way is an error at its token rather than another statement.
void TVnSelectParser::ParseJoin() {
  if (TokenIs("NATURAL")) {
    Unsupported("NATURAL joins are");
    return;
  }
  TVnJoinKind kind = jkInner;
  if (TokenIs("LEFT"))
    kind = jkLeftOuter;
  else if (TokenIs("RIGHT"))
    kind = jkRightOuter;
  else if (TokenIs("FULL"))
    kind = jkFullOuter;
  // A cross join is written as a comma, which binds less than a join: the same statement
  // for every join but one that keeps the rows of its right side.
  if (m_crossEntry && (kind == jkRightOuter || kind == jkFullOuter)) {
    Unsupported("An outer join to the right of a cross join is");
    return;
  }
  if (!TokenIs("JOIN")) {
    Next();
    if (kind != jkInner && TokenIs("OUTER"))
      Next();
  }
  TVnTableDef* left = TableDefs().FindByAlias(m_lastAlias);
  if (!TokenIs("JOIN") || m_lastAlias.empty() || !left) {
    m_state = psError;
    return;
  }
  Next();
  // JOIN (t2) ON ...: brackets around the one table brought in change nothing.
  int open = 0;
  for (; Token() == "(" && !TokenIsQuoted(); ++open) {
    if (SelectFollows() || SameText(m_scanner->Peek(), "VALUES")) {
      Unsupported("Derived tables are");
      return;
    }
    m_fromBrackets.push_back(false);
    Next();
  }
  ParseTableRef();
  if (m_state == psError)
    return;
  for (; open > 0; --open) {
    if (Token() != ")" || TokenIsQuoted()) {
      m_state = psError;
      return;
    }
    m_fromBrackets.pop_back();
    Next();
  }
  TVnTableDef* right = TableDefs().FindByAlias(m_lastAlias);
  if (!right) {
    m_state = psError;
    return;
  }
  if (TokenIs("USING")) {
    ParseUsing(*left, *right, kind);
  } else if (TokenIs("ON")) {
    Next();
    ParseOnLinks(*left, *right, kind);
  } else if (kind == jkInner) {
    // A cross join: the table is an entry of its own, as after a comma.
    m_entryStart = right->Index();
    m_crossEntry = true;
  } else {
    m_state = psError;
  }
  m_lastAlias = right->Alias();
}

void TVnSelectParser::ParseUsing(TVnTableDef& left, TVnTableDef& right, TVnJoinKind kind) {
  Next();
  if (Token() != "(" || TokenIsQuoted()) {
    m_state = psError;
    return;
  }
  do {
    Next();
    const TVnTokenKind tokenKind = TokenKind();
    if ((tokenKind != tkIdentifier && tokenKind != tkQuotedName && tokenKind != tkFunction &&
         tokenKind != tkOther) ||
        NameValue().empty()) {
      m_state = psError;
      return;
    }
    TVnJoinDef* join = left.Joins().Add();
    join->SetLeftField(NameValue());
    join->SetRightTable(right.Alias());
    join->SetRightField(NameValue());
    join->SetJoinKind(kind);
    join->SetUsing(true);
    Next();
  } while (Token() == "," && !TokenIsQuoted());
  if (Token() != ")" || TokenIsQuoted()) {
    m_state = psError;
    return;
  }
  Next();
}

void TVnSelectParser::ParseOnLinks(TVnTableDef& left, TVnTableDef& right, TVnJoinKind kind) {
  int open = 0;
  for (bool first = true;; first = false) {
    while (Token() == "(" && !TokenIsQuoted()) {
      ++open;
      Next();
    }
    std::string leftQualifier, leftField, rightQualifier, rightField;
    if (!ReadJoinOperand(leftQualifier, leftField)) {
      m_state = psError;
      return;
    }
    const std::string leftToken = m_operandToken;
    const int leftEnd = m_operandEnd;
    // A comparison, or an operator word of one operand such as LIKE.
    std::string op;
    if (TokenKind() == tkCompare && !TokenIsQuoted()) {
      op = Token() == "!=" ? std::string("<>") : Token();
      Next();
    } else {
      const TVnOperator* word = nullptr;
      if (!ParseOperatorWords(word) || word->Count() != 1 || !word->Prefix().empty()) {
        m_state = psError;
        return;
      }
      op = word->Caption();
    }
    // A field that is only blanks names nothing a link could be written with.
    if (!ReadJoinOperand(rightQualifier, rightField) || Trim(leftField).empty() ||
        Trim(rightField).empty()) {
      m_state = psError;
      return;
    }
    while (open > 0 && Token() == ")" && !TokenIsQuoted()) {
      --open;
      Next();
    }
    TVnTableDef* owner =
        leftQualifier.empty() ? (first ? &left : nullptr) : TableDefs().FindByAlias(leftQualifier);
    TVnTableDef* target = rightQualifier.empty() ? (first ? &right : nullptr)
                                                 : TableDefs().FindByAlias(rightQualifier);
    // Each link joins the table brought in with one already in this entry.
    const auto present = [this, &right](const TVnTableDef* table) {
      return table && table != &right && table->Index() >= m_entryStart &&
             table->Index() < right.Index();
    };
    const bool ownerBrought = owner == &right && present(target);
    if (!ownerBrought && !(target == &right && present(owner))) {
      const bool leftWrong = !(owner == &right || present(owner));
      FailAt(leftWrong ? leftToken : m_operandToken, leftWrong ? leftEnd : m_operandEnd);
      return;
    }
    // Seen from the table brought in, a LEFT join is a RIGHT one.
    TVnJoinKind ownKind = kind;
    if (ownerBrought && kind == jkLeftOuter)
      ownKind = jkRightOuter;
    else if (ownerBrought && kind == jkRightOuter)
      ownKind = jkLeftOuter;
    TVnJoinDef* join = owner->Joins().Add();
    join->SetLeftField(leftField);
    join->SetOperator(op);
    join->SetRightTable(target->Alias());
    join->SetRightField(rightField);
    join->SetJoinKind(ownKind);
    if (!TokenIs("AND"))
      break;
    Next();
  }
  if (open != 0)
    m_state = psError;
}

// ---------------------------------------------------------------------------------------------
// WHERE, GROUP BY, HAVING, ORDER BY

void TVnSelectParser::ParseWhere() {
  if (ParseCriteria(WhereItems()))
    AfterConditions(true);
}

void TVnSelectParser::ParseHaving() {
  if (ParseCriteria(HavingItems()))
    AfterConditions(false);
}

// The clause after WHERE or HAVING conditions: GROUP BY and HAVING follow WHERE only.
void TVnSelectParser::AfterConditions(bool afterWhere) {
  m_state = psError;
  if (TokenKind() == tkEnd) {
    m_state = psDone;
  } else if (afterWhere && TokenIs("GROUP")) {
    Next();
    if (TokenIs("BY"))
      m_state = psGroupBy;
  } else if (afterWhere && TokenIs("HAVING")) {
    m_state = psHaving;
  } else if (TokenIs("ORDER")) {
    Next();
    if (TokenIs("BY"))
      m_state = psOrderBy;
  } else if (AcceptsTailAfterConditions()) {
    m_state = psTail;
  }
}

bool TVnSelectParser::AcceptsTailAfterConditions() const {
  return false;
}

// A dotted name of a GROUP BY or ORDER BY entry, written without blanks (t.a); quoted parts
// lose their quotes. Empty when the entry is not such a name.
bool TVnSelectParser::ReadDottedName(std::string& name) {
  name.clear();
  m_dottedParts = 0;
  m_dottedQuoted.clear();
  while (true) {
    const TVnTokenKind kind = TokenKind();
    // After a dot any word is a name: t.dec, t.date.
    const bool part = kind == tkIdentifier || kind == tkQuotedName || kind == tkOther ||
                      kind == tkFunction || kind == tkInteger || kind == tkString ||
                      (kind == tkKeyword && m_dottedParts > 0);
    if (!part)
      return false;
    const std::string value = NameValue();
    if (value.empty())
      return false; // '' names nothing
    name += value;
    ++m_dottedParts;
    m_dottedQuoted += m_scanner->QuoteName(value);
    Next();
    if (Token() != "." || TokenIsQuoted() || m_scanner->BlankCount() > 0)
      return true;
    name += ".";
    m_dottedQuoted += ".";
    Next();
  }
}

// After GROUP BY or ORDER BY entries: the end, a comma or the next clause.
bool TVnSelectParser::AtEntryEnd() const {
  return TokenKind() == tkEnd || TokenKind() == tkKeyword || (Token() == "," && !TokenIsQuoted());
}

// ASC or DESC after an ORDER BY entry: whether it is DESC.
bool TVnSelectParser::ReadDirection() {
  if (TokenIs("DESC")) {
    Next();
    return true;
  }
  if (TokenIs("ASC"))
    Next();
  return false;
}

// A GROUP BY or ORDER BY entry that is no name, read again from mark as expression text.
bool TVnSelectParser::ReadEntryText(const ReadMark& mark, std::string& entry) {
  if (!CanReadAsText())
    return false;
  RewindTo(mark);
  entry.clear();
  if (!ReadExpressionText(entry, false))
    return false;
  if (!AtEntryEnd() && !TokenIs("ASC") && !TokenIs("DESC")) {
    m_state = psError;
    return false;
  }
  return true;
}

// Whether a name read as an entry ends there: a word that goes on with it (a IN (1, 2),
// a LIKE 'x') makes the entry an expression.
bool TVnSelectParser::AtEntryFinished() const {
  return AtEntryEnd() && !(TokenKind() == tkKeyword && AtEntryStart());
}

// Whether the current token starts a GROUP BY or ORDER BY entry: anything but the end and the
// words of the clauses after it (BINARY a, DATE(d) and NULL start entries).
bool TVnSelectParser::AtEntryStart() const {
  return TokenKind() != tkEnd &&
         (TokenKind() != tkKeyword || TokenIsQuoted() ||
          (!EndsSelectList() && !TokenIs("WITH") && !TokenIs("ASC") && !TokenIs("DESC")));
}

void TVnSelectParser::ParseGroupBy() {
  // An entry written twice is kept once; a set, so that long lists are not searched through
  // for each entry, and a flat one, so that a long list does not miss the cache on each.
  TVnNameCounter entries;
  for (const std::string& existing : GroupByItems().Strings())
    entries.Add(existing);
  while (AtEntryStart()) {
    std::string entry;
    bool expression = false;
    const ReadMark mark = MarkHere();
    if (!ReadListEntry(entry, expression) || !AtEntryFinished()) {
      m_state = psError;
      if (!ReadEntryText(mark, entry))
        return;
      expression = true;
    }
    if (entries.Add(entry))
      expression ? GroupByItems().AddExpression(entry) : GroupByItems().Add(entry);
    if (Token() == "," && !TokenIsQuoted()) {
      Next();
      if (!AtEntryStart()) {
        m_state = psError;
        return;
      }
    } else {
      break; // a word after an entry without a comma ends the list (IN of a IN (1, 2) too)
    }
  }
  if (TokenIs("WITH") && SameText(m_scanner->Peek(), "ROLLUP")) {
    GroupByItems().SetWithRollup(true);
    Next();
    Next();
  }
  if (TokenKind() == tkEnd) {
    m_state = psDone;
  } else if (TokenIs("HAVING")) {
    m_state = psHaving;
  } else if (TokenIs("ORDER") && SameText(m_scanner->Peek(), "BY")) {
    m_state = psOrderBy;
    Next();
  } else {
    m_state = psTail;
  }
}

void TVnSelectParser::ParseOrderBy() {
  // An entry repeated in the text appears once. Repeated means written the same: a.b.c and
  // "a.b".c are both written "a.b"."c", and the second would be dropped only when the
  // rendered text is read back.
  TVnNameCounter written;
  while (AtEntryStart()) {
    std::string entry;
    bool expression = false;
    const ReadMark mark = MarkHere();
    bool read = ReadListEntry(entry, expression);
    bool descending = read && ReadDirection();
    if (!read || !AtEntryFinished()) {
      m_state = psError;
      if (!ReadEntryText(mark, entry))
        return;
      expression = true;
      descending = ReadDirection();
      if (!AtEntryEnd()) {
        m_state = psError;
        return;
      }
    }
    if (written.Add(expression ? entry : OrderByItems().QuoteItem(entry)))
      OrderByItems().AddItem(entry, descending, expression);
    if (Token() == "," && !TokenIsQuoted()) {
      Next();
      if (!AtEntryStart()) {
        m_state = psError;
        return;
      }
    } else {
      break; // a word after an entry without a comma ends the list (IN of a IN (1, 2) too)
    }
  }
  m_state = TokenKind() == tkEnd ? psDone : psTail;
}

void TVnSelectParser::ParseTail() {
  if (TokenIs("UNION"))
    Unsupported("UNION is");
  m_state = psError;
}

} // namespace vantor
