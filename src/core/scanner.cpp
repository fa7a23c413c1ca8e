#include "scanner.h"

#include "errors.h"
#include "messages.h"
#include "text_utils.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnScanner

bool TVnScanner::IsLetter(char c) const {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

namespace {

// The delimiter characters as a table: this test runs for every character read.
struct DelimiterTable {
  bool is[256] = {};
  constexpr DelimiterTable() {
    for (char c : std::string_view(".,/\\;:(){}[]*+-<=>!\r"))
      is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr DelimiterTable kDelimiters;

} // namespace

bool TVnScanner::IsDelimiter(char c) const {
  return kDelimiters.is[static_cast<unsigned char>(c)];
}

bool TVnScanner::IsDigit(char c) const {
  return c >= '0' && c <= '9';
}

bool TVnScanner::IsQuote(char c) const {
  return c == '"' || c == '\'';
}

bool TVnScanner::IsSpace(char c) const {
  return c == ' ' || c == '\t';
}

bool TVnScanner::IsOpenBracket(char c) const {
  return c == '(';
}

bool TVnScanner::IsCloseBracket(char c) const {
  return c == ')';
}

void TVnScanner::Reset() {
  m_token.clear();
  m_pos = 1;
  m_inString = false;
  m_quoteChar = '\0';
  m_parenDepth = 0;
}

void TVnScanner::SetPosition(int n) {
  m_token.clear();
  m_inString = false;
  m_quoteChar = '\0';
  m_pos = n;
}

void TVnScanner::Create() {
  Reset();
}

const std::string& TVnScanner::First() {
  Reset();
  return NextToken();
}

void TVnScanner::SetText(std::string text) {
  // Positions are ints throughout (they are columns for the user too); refuse what would
  // not fit rather than wrap around.
  constexpr std::size_t kMaxLength = 1u << 30;
  if (text.size() > kMaxLength)
    throw EVnError(
        FormatText(MessageText(TVnMessage::StatementTooLong), static_cast<int>(kMaxLength)));
  // Swapped, not moved: a move from a short text keeps the long one's buffer.
  m_text.swap(text);
  m_length = static_cast<int>(m_text.size());
  First();
}

std::string TVnScanner::TakeText() {
  std::string text;
  text.swap(m_text);
  m_length = 0;
  First();
  return text;
}

// ---------------------------------------------------------------------------------------------
// TVnSQLScanner

struct TVnSQLScanner::State {
  int pos;
  std::string token;
  TVnTokenKind kind;
  bool inString;
  char quoteChar;
  bool emptyStringMark;
  int parenDepth;
  int lineNo;
  int linePos;
  int blankCount;
};

TVnSQLScanner::State TVnSQLScanner::SaveState() const {
  return State{m_pos,        m_token,  m_kind,    m_inString,  m_quoteChar, m_emptyStringMark,
               m_parenDepth, m_lineNo, m_linePos, m_blankCount};
}

void TVnSQLScanner::RestoreState(const State& state) {
  m_pos = state.pos;
  m_token = state.token;
  m_kind = state.kind;
  m_inString = state.inString;
  m_quoteChar = state.quoteChar;
  m_emptyStringMark = state.emptyStringMark;
  m_parenDepth = state.parenDepth;
  m_lineNo = state.lineNo;
  m_linePos = state.linePos;
  m_blankCount = state.blankCount;
}

struct TVnSQLScanner::ClassDefaults {
  std::array<std::uint8_t, 256> classes{};
  TVnWordList functions;
  TVnWordList keywords;
  TVnWordList arithOperators;
};

const TVnSQLScanner::ClassDefaults& TVnSQLScanner::Defaults() const {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::unique_ptr<const ClassDefaults>> byScannerClass;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<const ClassDefaults>& known = byScannerClass[typeid(*this)];
  if (!known) {
    auto defaults = std::make_unique<ClassDefaults>();
    defaults->classes = ComputeClasses();
    defaults->functions = TVnWordList::FromCommaText(GetFunctions());
    defaults->keywords = TVnWordList::FromCommaText(GetKeywords());
    defaults->arithOperators = TVnWordList::FromCommaText(GetArithOperators());
    known = std::move(defaults);
  }
  return *known;
}

void TVnSQLScanner::Create() {
  TVnScanner::Create();
  m_classes = Defaults().classes;
  LoadFunctions();
  LoadKeywords();
  LoadArithOperators();
  m_lineNo = 1;
  m_linePos = 1;
  m_quoteIdentifiers = true;
}

std::array<std::uint8_t, 256> TVnSQLScanner::ComputeClasses() const {
  std::array<std::uint8_t, 256> classes{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    classes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
        ((IsQuote(c) || IsIdentQuote(c)) ? ccQuote : 0) | (IsIdentQuote(c) ? ccIdentQuote : 0) |
        (IsDelimiter(c) ? ccDelimiter : 0) | (IsSpace(c) ? ccSpace : 0) |
        (IsIdentChar(c) ? ccIdentChar : 0));
  }
  return classes;
}

void TVnSQLScanner::Reset() {
  TVnScanner::Reset();
  m_lineNo = 1;
  m_linePos = 1;
  m_blankCount = 0;
  m_emptyStringMark = false;
  m_kind = tkEnd;
  m_checkpointCount = 0;
  m_nextCheckpoint = 0;
  m_openCodeComments = 0;
}

std::string TVnSQLScanner::Peek() {
  const State saved = SaveState();
  try {
    std::string next = NextToken();
    RestoreState(saved);
    return next;
  } catch (...) {
    RestoreState(saved);
    throw;
  }
}

void TVnSQLScanner::RememberCheckpoint() {
  m_checkpoints[m_nextCheckpoint] = Checkpoint{m_pos, m_lineNo, m_linePos, m_parenDepth};
  m_nextCheckpoint = (m_nextCheckpoint + 1) % kCheckpoints;
  if (m_checkpointCount < kCheckpoints)
    ++m_checkpointCount;
}

TVnSQLScanner::Checkpoint TVnSQLScanner::NearestCheckpoint(int n) const {
  Checkpoint best{1, 1, 1, 0};
  for (std::size_t i = 0; i < m_checkpointCount; ++i) {
    const Checkpoint& cp = m_checkpoints[i];
    if (cp.pos <= n && cp.pos > best.pos)
      best = cp;
  }
  return best;
}

void TVnSQLScanner::SetPosition(int n) {
  if (n < 1)
    n = 1;
  if (n > m_length + 1)
    n = m_length + 1;
  // Replay the characters between the nearest known state and n the way NextToken counts
  // them: a line break outside quotes starts a new line, any other character is a column,
  // and brackets outside quotes change the depth.
  Checkpoint cp = NearestCheckpoint(n);
  char openQuote = '\0';
  int i = cp.pos;
  while (i < n) {
    const char c = At(i);
    if (openQuote != '\0') {
      if (c == openQuote)
        openQuote = '\0';
      ++cp.linePos;
      ++i;
    } else if (c == '\r' && At(i + 1) == '\n' && i + 1 < n) {
      ++cp.lineNo;
      cp.linePos = 1;
      i += 2;
    } else {
      if (IsQuote(c) || IsIdentQuote(c))
        openQuote = c;
      else if (c == '(')
        ++cp.parenDepth;
      else if (c == ')')
        --cp.parenDepth;
      ++cp.linePos;
      ++i;
    }
  }
  TVnScanner::SetPosition(n);
  m_lineNo = cp.lineNo;
  m_linePos = cp.linePos;
  m_parenDepth = cp.parenDepth;
  m_emptyStringMark = false;
  m_kind = n > m_length ? tkEnd : tkOther;
}

TVnTokenKind TVnSQLScanner::KindOfClosingQuote(char c) const {
  const bool stringQuote = IsQuote(c);
  const bool identQuote = IsIdentQuote(c);
  if (stringQuote && identQuote)
    return tkQuotedName;
  return identQuote ? tkIdentifier : tkString;
}

void TVnSQLScanner::ClassifyWord(const std::string& word) {
  if (word.empty())
    m_kind = tkEnd;
  else if (IsFunction(word))
    m_kind = tkFunction;
  else if (IsKeyword(word))
    m_kind = tkKeyword;
  else if (IsNumber(word) || IsNumberWord(word))
    m_kind = tkInteger;
  else if (IsFloatWord(word))
    m_kind = tkFloat;
  else if (IsIdentifier(word) || IsIdentifier(Unquote(word)))
    m_kind = tkIdentifier;
}

// Blanks and line breaks outside quoted text, counted as ReadRawToken would count them one
// by one; statements are mostly blanks, so this runs first.
void TVnSQLScanner::SkipBlanks() {
  if (m_inString)
    return;
  while (m_pos <= m_length) {
    const char c = At(m_pos);
    int width = 0;
    if (ClassOf(c) & ccSpace)
      width = 1;
    else if (c == '\r' && At(m_pos + 1) == '\n')
      width = 2;
    else if ((c == '-' || c == '#' || c == '/' || c == '*') && SkipComment())
      continue;
    else
      return;
    if (m_kind != tkBlank && m_kind != tkLineBreak)
      m_blankCount = 0;
    ++m_blankCount;
    m_pos += width;
    if (width == 2) {
      m_kind = tkLineBreak;
      ++m_lineNo;
      m_linePos = 1;
    } else {
      m_kind = tkBlank;
      ++m_linePos;
    }
  }
}

// A comment counts as one blank between the tokens around it. Its line breaks are counted
// so that positions after it stay right.
bool TVnSQLScanner::SkipComment() {
  const char c = At(m_pos);
  const char next = At(m_pos + 1);
  // The end of a comment whose text is read as code: a blank like the comment itself.
  if (c == '*') {
    if (m_openCodeComments == 0 || next != '/')
      return false;
    --m_openCodeComments;
    if (m_kind != tkBlank && m_kind != tkLineBreak)
      m_blankCount = 0;
    ++m_blankCount;
    m_kind = tkBlank;
    m_pos += 2;
    m_linePos += 2;
    return true;
  }
  const bool dashes = c == '-' && next == '-' &&
                      (m_pos + 2 > m_length || IsSpace(At(m_pos + 2)) || At(m_pos + 2) == '\r' ||
                       At(m_pos + 2) == '\n');
  const bool hash = c == '#' && HashComments();
  const bool block = c == '/' && next == '*';
  if (!dashes && !hash && !block)
    return false;
  if (m_kind != tkBlank && m_kind != tkLineBreak)
    m_blankCount = 0;
  ++m_blankCount;
  m_kind = tkBlank;
  if (!block) {
    // To the end of the line; the line break itself is read as a blank.
    while (m_pos <= m_length && !(At(m_pos) == '\r' && At(m_pos + 1) == '\n')) {
      ++m_pos;
      ++m_linePos;
    }
    return true;
  }
  const int startLine = m_lineNo;
  const int startColumn = m_linePos;
  m_pos += 2;
  m_linePos += 2;
  // /*!50700 ... */ and /*M!100200 ... */: the server reads their text as code when its
  // version is at least the one written (and always without one); so does the scanner.
  if (At(m_pos) == '!' || (At(m_pos) == 'M' && At(m_pos + 1) == '!')) {
    const bool mariaDB = At(m_pos) == 'M';
    int at = m_pos + (mariaDB ? 2 : 1);
    // A version has five or six digits (six after M!); fewer digits are text of the comment.
    long version = 0;
    int digits = 0;
    while (digits < 6 && IsDigit(At(at + digits)))
      version = version * 10 + (At(at + digits++) - '0');
    if (digits == 6 || (digits == 5 && !mariaDB))
      at += digits;
    else
      version = 0;
    if (version <= kServerVersion) {
      m_linePos += at - m_pos;
      m_pos = at;
      ++m_openCodeComments;
      return true;
    }
  }
  while (true) {
    if (m_pos > m_length)
      throw EVnParserError(4, "/*", startLine, startColumn);
    if (At(m_pos) == '*' && At(m_pos + 1) == '/') {
      m_pos += 2;
      m_linePos += 2;
      return true;
    }
    if (At(m_pos) == '\r' && At(m_pos + 1) == '\n') {
      m_pos += 2;
      ++m_lineNo;
      m_linePos = 1;
    } else {
      ++m_pos;
      ++m_linePos;
    }
  }
}

bool TVnSQLScanner::HashComments() const {
  return false;
}

bool TVnSQLScanner::StartsNumber(char before) const {
  return !IsLetter(before) && !IsDigit(before) && before != '_' && before != ')' &&
         !(ClassOf(before) & ccQuote);
}

// 1e3, 2.5E-4 and the like: the mark and its sign end the word that the delimiter "-" or "+"
// would otherwise cut.
void TVnSQLScanner::ReadExponent(std::string& r) {
  if (r.size() < 2 || (r.back() != 'e' && r.back() != 'E') || !IsDigit(r.front()))
    return;
  for (std::size_t i = 0; i + 1 < r.size(); ++i)
    if (!IsDigit(r[i]) && r[i] != '.')
      return;
  const char sign = At(m_pos);
  if ((sign != '+' && sign != '-') || !IsDigit(At(m_pos + 1)))
    return;
  r += sign;
  ++m_pos;
  while (m_pos <= m_length && IsDigit(At(m_pos)))
    r += At(m_pos++);
}

bool TVnSQLScanner::IsNumberWord(std::string_view s) const {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X' || s[1] == 'b' || s[1] == 'B')) {
    const bool hex = s[1] == 'x' || s[1] == 'X';
    for (char c : s.substr(2))
      if (!(IsDigit(c) && (hex || c <= '1')) &&
          !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
        return false;
    return true;
  }
  return false;
}

bool TVnSQLScanner::IsFloatWord(std::string_view s) const {
  // digits ["." digits] e [sign] digits
  std::size_t i = 0;
  while (i < s.size() && IsDigit(s[i]))
    ++i;
  if (i == 0)
    return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i]))
      ++i;
  }
  if (i >= s.size() || (s[i] != 'e' && s[i] != 'E'))
    return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    ++i;
  if (i >= s.size())
    return false;
  for (; i < s.size(); ++i)
    if (!IsDigit(s[i]))
      return false;
  return true;
}

std::string TVnSQLScanner::ReadRawToken() {
  if (m_kind != tkBlank && m_kind != tkLineBreak)
    m_blankCount = 0;
  m_kind = tkOther;
  if (!m_inString)
    RememberCheckpoint();

  std::string r;
  bool quotedContents = false;
  while (m_pos <= m_length) {
    const char c = At(m_pos);
    const std::uint8_t cls = ClassOf(c);
    // A run of word characters, or of quoted text up to the next quote, is taken at once.
    const std::uint8_t stop =
        m_inString ? std::uint8_t(ccQuote) : std::uint8_t(ccQuote | ccDelimiter | ccSpace);
    if ((cls & stop) == 0) {
      int end = m_pos + 1;
      const char* text = m_text.data(); // positions are 1-based
      while (end <= m_length && (ClassOf(text[end - 1]) & stop) == 0)
        ++end;
      r.append(m_text, static_cast<std::size_t>(m_pos - 1), static_cast<std::size_t>(end - m_pos));
      m_pos = end;
      continue;
    }
    if (cls & ccQuote) {
      if (m_inString && c == m_quoteChar &&
          (m_pos == m_length || IsStringEnd(c, r, m_quoteChar, At(m_pos + 1)))) {
        if (!r.empty() || m_emptyStringMark) {
          // The contents end here; the closing quote is read as a token of its own next.
          m_emptyStringMark = false;
          m_kind = KindOfClosingQuote(c);
          quotedContents = true;
          break;
        }
      } else if (m_inString) {
        r += c;
        ++m_pos;
        continue;
      } else if (c == '\'' && r.size() == 1 &&
                 std::string_view("xXbB").find(r[0]) != std::string_view::npos) {
        // x'1F', b'101': one literal, written back as it stands.
        int close = m_pos + 1;
        while (close <= m_length && At(close) != '\'')
          ++close;
        if (close > m_length)
          throw EVnParserError(3, r, m_lineNo, m_linePos);
        r.append(m_text, static_cast<std::size_t>(m_pos - 1),
                 static_cast<std::size_t>(close - m_pos + 1));
        m_pos = close + 1;
        // Hex digits in pairs, or binary digits; anything else is no literal (x'hello').
        const bool hex = r[0] == 'x' || r[0] == 'X';
        const std::string_view digits(r.data() + 2, r.size() - 3);
        bool valid = !hex || digits.size() % 2 == 0;
        for (char d : digits)
          valid = valid && (hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0
                                : (d == '0' || d == '1'));
        m_kind = valid ? tkInteger : tkOther;
        break;
      } else if (!r.empty()) {
        break;
      }
      if (m_inString) {
        m_inString = false;
        m_quoteChar = '\0';
      } else {
        m_inString = true;
        m_quoteChar = c;
        m_emptyStringMark = At(m_pos + 1) == c && At(m_pos + 2) != c;
      }
      r = c;
      m_kind = tkQuote;
      ++m_pos;
      break;
    }
    if (m_inString) {
      r += c;
      ++m_pos;
      continue;
    }
    // .5: a number without its leading zero, where no name or bracket stands right before the
    // dot (t.5 is a qualified name).
    if (c == '.' && r.empty() && IsDigit(At(m_pos + 1)) && StartsNumber(At(m_pos - 1))) {
      int i = m_pos + 1;
      while (i <= m_length && IsDigit(At(i)))
        ++i;
      r = m_text.substr(static_cast<std::size_t>(m_pos - 1), static_cast<std::size_t>(i - m_pos));
      m_pos = i;
      if ((At(m_pos) == 'e' || At(m_pos) == 'E') &&
          (IsDigit(At(m_pos + 1)) ||
           ((At(m_pos + 1) == '+' || At(m_pos + 1) == '-') && IsDigit(At(m_pos + 2))))) {
        r += At(m_pos++);
        while (m_pos <= m_length && (IsDigit(At(m_pos)) || At(m_pos) == '+' || At(m_pos) == '-'))
          r += At(m_pos++);
      }
      m_kind = tkFloat;
      break;
    }
    if (c == '!' && At(m_pos + 1) == '=' && r.empty()) {
      r = "!=";
      m_pos += 2;
      m_kind = tkCompare;
      break;
    }
    if (c == '.' && IsNumber(r)) {
      int i = m_pos + 1;
      while (i <= m_length && IsDigit(At(i)))
        ++i;
      // An exponent: 2.5e3, 2.5E-4.
      if (At(i) == 'e' || At(i) == 'E') {
        int j = i + 1;
        if (At(j) == '+' || At(j) == '-')
          ++j;
        if (IsDigit(At(j))) {
          while (j <= m_length && IsDigit(At(j)))
            ++j;
          i = j;
        }
      }
      const char after = At(i);
      if (i > m_length || IsSpace(after) || (IsDelimiter(after) && after != '.')) {
        r +=
            m_text.substr(static_cast<std::size_t>(m_pos - 1), static_cast<std::size_t>(i - m_pos));
        m_pos = i;
        m_kind = tkFloat;
        break;
      }
    }
    if (cls & (ccDelimiter | ccSpace)) {
      if (!r.empty())
        break;
      r = c;
      m_kind = (cls & ccDelimiter) ? tkDelimiter : tkBlank;
      ++m_pos;
      if (c == '\r' && At(m_pos) == '\n') {
        r += '\n';
        ++m_pos;
        m_kind = tkLineBreak;
        ++m_lineNo;
        m_linePos = 1;
      } else if (IsCompareChar(c)) {
        if (IsCompareChar(At(m_pos))) {
          r += At(m_pos);
          ++m_pos;
        }
        m_kind = tkCompare;
      }
      break;
    }
    r += c;
    ++m_pos;
  }

  if (m_inString && m_kind == tkOther && m_pos > m_length)
    throw EVnParserError(3, r, m_lineNo, m_linePos);
  if (m_kind == tkOther && !m_inString)
    ReadExponent(r);
  if (m_kind == tkOther)
    ClassifyWord(r);
  else if (m_kind == tkDelimiter && r == ";")
    m_kind = tkEnd;
  // Only unquoted text can be an operator: a string value '+' stays a string.
  if (!quotedContents && IsArithOperator(r))
    m_kind = tkOperator;
  if (m_kind != tkLineBreak)
    m_linePos += static_cast<int>(r.size());
  return r;
}

const std::string& TVnSQLScanner::NextToken() {
  while (true) {
    SkipBlanks();
    std::string r = ReadRawToken();
    if (m_kind == tkQuote)
      continue;
    if (m_kind == tkBlank || m_kind == tkLineBreak) {
      ++m_blankCount;
      continue;
    }
    if (!m_inString) {
      if (r.size() == 1 && IsOpenBracket(r[0]))
        ++m_parenDepth;
      else if (r.size() == 1 && IsCloseBracket(r[0]))
        --m_parenDepth;
    }
    if (m_kind == tkEnd && m_inString)
      throw EVnParserError(3, m_token, m_lineNo, m_linePos - static_cast<int>(m_token.size()));
    m_token = std::move(r);
    return m_token;
  }
}

bool TVnSQLScanner::IsArithOperator(std::string_view s) const {
  return m_arithOperators.Contains(s);
}

bool TVnSQLScanner::IsCompareChar(char c) const {
  return c == '<' || c == '=' || c == '>';
}

bool TVnSQLScanner::IsIdentChar(char c) const {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '_';
}

bool TVnSQLScanner::IsIdentQuote(char c) const {
  return c == '"' || c == '\'';
}

bool TVnSQLScanner::IsIdentifier(std::string_view s) const {
  if (s.empty() || !IsLetter(s[0]))
    return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!(ClassOf(s[i]) & ccIdentChar))
      return false;
  return true;
}

bool TVnSQLScanner::IsNumber(std::string_view s) const {
  if (s.empty())
    return false;
  for (char c : s)
    if (!IsDigit(c))
      return false;
  return true;
}

bool TVnSQLScanner::IsKeyword(std::string_view s) const {
  return m_keywords.Contains(s);
}

bool TVnSQLScanner::IsFunction(std::string_view s) const {
  return m_functions.Contains(s);
}

bool TVnSQLScanner::IsStringEnd(char c, std::string_view collected, char quoteChar,
                                char next) const {
  if (c != quoteChar || next == quoteChar)
    return false;
  std::size_t run = 0;
  while (run < collected.size() && collected[collected.size() - 1 - run] == quoteChar)
    ++run;
  return run % 2 == 0;
}

char TVnSQLScanner::IdentQuoteChar() const {
  return '"';
}

bool TVnSQLScanner::QuoteAliases() const {
  return false;
}

char TVnSQLScanner::StringQuoteChar() const {
  return '\'';
}

bool TVnSQLScanner::IsNotQuoted(std::string_view s) const {
  return !(s.size() >= 2 && IsIdentQuote(s.front()) && IsIdentQuote(s.back()) &&
           s.front() == s.back());
}

std::string TVnSQLScanner::GetKeywords() const {
  return "SELECT,DISTINCT,INTO,FROM,WHERE,GROUP,BY,HAVING,ORDER,ASC,DESC,AS,LEFT,RIGHT,FULL,"
         "INNER,OUTER,JOIN,ON";
}

std::string TVnSQLScanner::GetFunctions() const {
  return "SUM,MIN,MAX,AVG,COUNT";
}

std::string TVnSQLScanner::GetArithOperators() const {
  return "+,-,*,/";
}

std::string TVnSQLScanner::Unquote(std::string_view s) const {
  if (!IsNotQuoted(s))
    return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

void TVnSQLScanner::LoadKeywords() {
  m_keywords = Defaults().keywords;
}

void TVnSQLScanner::LoadFunctions() {
  m_functions = Defaults().functions;
}

void TVnSQLScanner::LoadArithOperators() {
  m_arithOperators = Defaults().arithOperators;
}

bool TVnSQLScanner::IsPlainName(std::string_view name, bool keywordsAllowed) const {
  if (name.empty() || !IsLetter(name[0]) || (!keywordsAllowed && IsKeyword(name)))
    return false;
  for (char c : name)
    if (!IsLetter(c) && !IsDigit(c) && c != '_')
      return false;
  return true;
}

std::string TVnSQLScanner::QuoteString(std::string_view value) const {
  return EncloseDoubling(value, StringQuoteChar());
}

bool TVnSQLScanner::IsBareName(std::string_view raw) const {
  return std::none_of(raw.begin(), raw.end(),
                      [this](char c) { return c == '.' || (ClassOf(c) & ccIdentQuote) != 0; });
}

std::string TVnSQLScanner::NameForm(std::string_view raw) const {
  return IsBareName(raw) ? std::string(raw) : EncloseDoubling(raw, IdentQuoteChar());
}

std::string TVnSQLScanner::RawName(std::string_view nameForm) const {
  if (IsNotQuoted(nameForm))
    return std::string(nameForm);
  const char q = nameForm.front();
  std::string raw;
  raw.reserve(nameForm.size());
  for (std::size_t i = 1; i + 1 < nameForm.size(); ++i) {
    raw += nameForm[i];
    if (nameForm[i] == q && i + 2 < nameForm.size() && nameForm[i + 1] == q)
      ++i;
  }
  return raw;
}

std::string TVnSQLScanner::QuoteRawName(std::string_view raw) const {
  if (!QuoteIdentifiers() && IsPlainName(raw))
    return std::string(raw);
  return EncloseDoubling(raw, IdentQuoteChar());
}

namespace {

// Calls part(text, quoted) for each dotted part of a name form and tells whether the name is
// one: each part either bare (no quote in it, not empty) or enclosed in the quote q with q
// doubled inside, parts joined by single dots.
template <class Part> bool ForEachNamePart(std::string_view name, char q, Part&& part) {
  std::size_t pos = 0;
  while (true) {
    std::size_t end = pos;
    const bool quoted = pos < name.size() && name[pos] == q;
    if (quoted) {
      // The closing quote is the first one not doubled: `a``b` is one part.
      end = pos + 1;
      while (end < name.size() && (name[end] != q || (end + 1 < name.size() && name[end + 1] == q)))
        end += name[end] == q ? 2 : 1;
      if (end >= name.size())
        return false;
      ++end;
    } else {
      end = std::min(name.find('.', pos), name.size());
      if (end == pos || name.substr(pos, end - pos).find(q) != std::string_view::npos)
        return false;
    }
    part(name.substr(pos, end - pos), quoted);
    if (end == name.size())
      return true;
    if (name[end] != '.')
      return false;
    pos = end + 1;
  }
}

} // namespace

bool TVnSQLScanner::IsNameForm(std::string_view name) const {
  return !name.empty() && ForEachNamePart(name, IdentQuoteChar(), [](std::string_view, bool) {});
}

std::string TVnSQLScanner::LastNamePart(std::string_view nameForm) const {
  std::string_view last = nameForm;
  ForEachNamePart(nameForm, IdentQuoteChar(),
                  [&last](std::string_view part, bool) { last = part; });
  return RawName(last);
}

// With quoting off: the parts of a name form as they stand, but a bare part that is not a
// plain identifier ("order", "a b", "x;y") in quotes. A function word without brackets reads
// as a column (length), so it may stay bare.
std::string TVnSQLScanner::QuoteUnsafeParts(std::string_view name) const {
  const char q = IdentQuoteChar();
  std::string result;
  ForEachNamePart(name, q, [&](std::string_view part, bool quoted) {
    if (!result.empty())
      result += '.';
    const bool bare = quoted || IsPlainName(part) ||
                      (IsFunction(part) && IsPlainName(part, /*keywordsAllowed=*/true));
    result += bare ? std::string(part) : EncloseDoubling(part, q);
  });
  return result;
}

std::string TVnSQLScanner::QuoteName(std::string_view name) const {
  if (name.empty())
    return std::string();
  const char q = IdentQuoteChar();
  if (QuoteIdentifiers()) {
    const std::size_t firstDot = name.find('.');
    // Most names are one or two plain parts (f, t.f): each part is simply enclosed.
    if (firstDot == std::string_view::npos && IsBareName(name)) {
      std::string result;
      result.reserve(name.size() + 2);
      result += q;
      result.append(name);
      result += q;
      return result;
    }
    if (firstDot != std::string_view::npos && firstDot > 0 && firstDot + 1 < name.size() &&
        IsBareName(name.substr(0, firstDot)) && IsBareName(name.substr(firstDot + 1))) {
      std::string result;
      result.reserve(name.size() + 4);
      result += q;
      result.append(name.substr(0, firstDot));
      result += q;
      result += '.';
      result += q;
      result.append(name.substr(firstDot + 1));
      result += q;
      return result;
    }
  }
  // Text that is no name form, such as a raw name nobody converted, is written as one name:
  // whatever quotes and dots it holds, it cannot end its identifier early.
  if (!IsNameForm(name))
    return EncloseDoubling(name, q);
  if (!QuoteIdentifiers())
    return QuoteUnsafeParts(name);
  if (name.find('.') == std::string_view::npos)
    return IsNotQuoted(name) && !name.empty() ? EncloseDoubling(name, q) : std::string(name);
  std::string result;
  std::string rest(name);
  bool plain = true;
  auto separate = [&result] {
    if (!result.empty() && result.back() != '.')
      result += '.';
  };
  // Leading parts up to the last dot: quoted parts are kept as they are, plain ones
  // collected to be quoted as one.
  for (std::size_t dot = rest.find('.'); dot != std::string::npos && dot >= 1;
       dot = rest.find('.')) {
    if (rest[0] == q) {
      separate();
      result += q;
      rest.erase(0, 1);
      // The closing quote is the first one not doubled: `a``b` is one part.
      std::size_t close = 0;
      while (close < rest.size() &&
             (rest[close] != q || (close + 1 < rest.size() && rest[close + 1] == q)))
        close += rest[close] == q ? 2 : 1;
      const std::size_t take = close >= rest.size() ? rest.size() : close + 1;
      result += rest.substr(0, take);
      rest.erase(0, take);
      plain = false;
      const std::size_t nextDot = rest.find('.');
      if (nextDot != std::string::npos)
        rest.erase(0, nextDot + 1);
    } else {
      separate();
      result += rest.substr(0, dot);
      rest.erase(0, dot + 1);
    }
  }
  if (!rest.empty()) {
    if (!result.empty()) {
      if (plain && IsNotQuoted(result))
        result = EncloseDoubling(result, q);
      if (result.back() != '.')
        result += '.';
    }
    result += IsNotQuoted(rest) ? EncloseDoubling(rest, q) : rest;
  }
  return result;
}

} // namespace vantor
