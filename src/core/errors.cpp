/*
 * Builds the texts of the model's exceptions from the message table: a parser error picks its
 * message by code and keeps the code, token and position, an assign error names both classes, and
 * an index error names the index.
 */
#include "errors.h"

#include "messages.h"

#include <utility>

namespace vantor {

// The base is built before the members, so MessageFor reads token before m_token moves it away.
EVnParserError::EVnParserError(int code, std::string token, int lineNo, int linePos,
                               const std::string& construct)
    : EVnError(MessageFor(code, token, lineNo, linePos, construct)), m_code(code),
      m_token(std::move(token)), m_lineNo(lineNo), m_linePos(linePos) {}

std::string EVnParserError::MessageFor(int code, const std::string& token, int lineNo, int linePos,
                                       const std::string& construct) {
  // Positions go column first, then line; an unknown code writes the code itself into the message.
  switch (code) {
  case 1:
    return FormatText(MessageText(TVnMessage::InvalidToken), token.c_str(), linePos, lineNo);
  case 2:
    return MessageText(TVnMessage::UnexpectedEnd);
  case 3:
    return MessageText(TVnMessage::UnterminatedString);
  case 4:
    return MessageText(TVnMessage::UnterminatedComment);
  case 5:
    return FormatText(MessageText(TVnMessage::Unsupported), construct.c_str(), token.c_str(),
                      linePos, lineNo);
  default:
    return FormatText(MessageText(TVnMessage::UnknownError), code);
  }
}

EVnAssignError::EVnAssignError(const std::string& sourceClass, const std::string& targetClass)
    : EVnError(FormatText(MessageText(TVnMessage::CannotAssign), sourceClass.c_str(),
                          targetClass.c_str())) {}

EVnListIndexError::EVnListIndexError(int index)
    : EVnError(FormatText(MessageText(TVnMessage::ListIndexError), index)) {}

} // namespace vantor
