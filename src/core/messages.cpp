/*
 * Supplies the texts the user sees and printf-style formatting for them. MessageOriginal maps each
 * id to its English format string, and MessageText passes that string through a translator shared
 * by the whole process when one is installed. FormatPrintf measures the output with one vsnprintf
 * call and writes it with a second.
 */
#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace vantor {
namespace {

TVnMessageTranslator& Translator() {
  // A function-local static is built on first use, so no order of static initialization between
  // files matters.
  static TVnMessageTranslator translator;
  return translator;
}

} // namespace

const char* MessageOriginal(TVnMessage id) {
  switch (id) {
  case TVnMessage::InvalidToken:
    return "Invalid token '%s' at position %d of line %d.";
  case TVnMessage::UnexpectedEnd:
    return "Unexpected end of statement.";
  case TVnMessage::UnterminatedString:
    return "Unterminated string.";
  case TVnMessage::UnknownError:
    return "Unknown error (#%d).";
  case TVnMessage::CannotAssign:
    return "Cannot assign a %s to a %s.";
  case TVnMessage::ListIndexError:
    return "List index out of bounds (%d).";
  case TVnMessage::StatementTooLong:
    return "The statement is too long (%d characters).";
  case TVnMessage::UnterminatedComment:
    return "Unterminated comment.";
  case TVnMessage::Unsupported:
    return "%s not supported here: '%s' at position %d of line %d.";
  }
  return "";
}

std::string MessageText(TVnMessage id) {
  const char* original = MessageOriginal(id);
  // An empty std::function tests false, which is how an empty translator brings back the
  // originals.
  if (Translator())
    return Translator()(id, original);
  return original;
}

void SetMessageTranslator(TVnMessageTranslator translator) {
  Translator() = std::move(translator);
}

std::string FormatPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the writing call keeps the
  // original.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result;
  // A length of zero, or a negative length from a formatting error, gives an empty string.
  if (length > 0) {
    // One extra byte for the terminating null that vsnprintf writes; assign then copies the
    // characters without it.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    result.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  return result;
}

} // namespace vantor
