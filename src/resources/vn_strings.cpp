/*
 * Keeps the untranslated text of every message the user sees in one array, indexed by TVnTextId,
 * and turns an identifier into its translated or its source text. QT_TRANSLATE_NOOP only marks
 * each literal for the translation tools under the context "Vantor"; the array itself holds plain
 * char pointers. VnText looks the same literal up at run time through QCoreApplication::translate
 * with that same context, so the context in the markers and in the lookup must stay equal. A
 * static_assert ties the array length to sTextCount, but the order of the texts has to match the
 * enum by hand.
 */
#include "resources/vn_strings.h"

#include <QCoreApplication>

#include <iterator>

namespace vantor {
namespace {

// Position is the identifier: entry n is the text of the TVnTextId whose value is n, so a new text
// goes at the same place as its enumerator and not at the end. If the order slips while the count
// is kept, every later identifier shows its neighbour's text and the build does not notice.
// Several texts carry placeholders that callers fill in, QString-style %1, %2 and %L1 as well as
// printf-style %d and %s, and a translation has to keep them.
constexpr const char* kTexts[] = {
    QT_TRANSLATE_NOOP("Vantor", "Criterions"),
    QT_TRANSLATE_NOOP("Vantor", "Selection"),
    QT_TRANSLATE_NOOP("Vantor", "Grouping criterions"),
    QT_TRANSLATE_NOOP("Vantor", "Sorting"),
    QT_TRANSLATE_NOOP("Vantor", "Given parent is not valid for WorkArea!"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid parent for table object!"),
    QT_TRANSLATE_NOOP("Vantor", "Table with alias"),
    QT_TRANSLATE_NOOP("Vantor", "already exist"),
    QT_TRANSLATE_NOOP("Vantor", "Insert point"),
    QT_TRANSLATE_NOOP("Vantor", "Delete point"),
    QT_TRANSLATE_NOOP("Vantor", "Delete link"),
    QT_TRANSLATE_NOOP("Vantor", "Property"),
    QT_TRANSLATE_NOOP("Vantor", "Do you really want to delete the link between "),
    QT_TRANSLATE_NOOP("Vantor", "and"),
    QT_TRANSLATE_NOOP("Vantor", "Attention!"),
    QT_TRANSLATE_NOOP("Vantor", "Confirmation"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid index = %d "),
    QT_TRANSLATE_NOOP("Vantor", "Invalid table %s in Link control"),
    QT_TRANSLATE_NOOP("Vantor", "The table %1 has no column %2; it stays in the statement."),
    QT_TRANSLATE_NOOP("Vantor", "Discard the statement? It has not been saved."),
    QT_TRANSLATE_NOOP("Vantor", "Select only unique records"),
    QT_TRANSLATE_NOOP("Vantor", "Name of output field"),
    QT_TRANSLATE_NOOP("Vantor", "Aggregate"),
    QT_TRANSLATE_NOOP("Vantor", "Source field name"),
    QT_TRANSLATE_NOOP("Vantor", "Are you sure you want to delete current row?"),
    QT_TRANSLATE_NOOP("Vantor", "Delete current row"),
    QT_TRANSLATE_NOOP("Vantor", "Can't delete last row!"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid parent for SelectGrid"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid parent for SelectPanel"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid parent for OrderPanel"),
    QT_TRANSLATE_NOOP("Vantor", "Not one select expression: %1"),
    QT_TRANSLATE_NOOP("Vantor", "Output fields"),
    QT_TRANSLATE_NOOP("Vantor", "Sorted fields"),
    QT_TRANSLATE_NOOP("Vantor", "Sort order"),
    QT_TRANSLATE_NOOP("Vantor", "Ascending"),
    QT_TRANSLATE_NOOP("Vantor", "Descending"),
    QT_TRANSLATE_NOOP("Vantor", "A..Z"),
    QT_TRANSLATE_NOOP("Vantor", "Z..A"),
    QT_TRANSLATE_NOOP("Vantor", "Up"),
    QT_TRANSLATE_NOOP("Vantor", "Down"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid parent for conditions panel"),
    QT_TRANSLATE_NOOP("Vantor", " of following are met"),
    QT_TRANSLATE_NOOP("Vantor", "Add condition"),
    QT_TRANSLATE_NOOP("Vantor", "Make compose condition"),
    QT_TRANSLATE_NOOP("Vantor", "Delete condition"),
    QT_TRANSLATE_NOOP("Vantor", "Expand condition"),
    QT_TRANSLATE_NOOP("Vantor", "Collapse condition"),
    QT_TRANSLATE_NOOP("Vantor", "Are you sure you want to delete current condition(s)?"),
    QT_TRANSLATE_NOOP("Vantor", "There is no active button"),
    QT_TRANSLATE_NOOP("Vantor", "Selected condition is already composed"),
    QT_TRANSLATE_NOOP("Vantor", "Can't delete first row"),
    QT_TRANSLATE_NOOP("Vantor", "Can't expand/collapse simple condition"),
    QT_TRANSLATE_NOOP("Vantor", "Can't collapse first condition"),
    QT_TRANSLATE_NOOP("Vantor", "Press Shift+Enter to insert field"),
    QT_TRANSLATE_NOOP("Vantor", "Insert field"),
    QT_TRANSLATE_NOOP("Vantor", "Not one operand: %1"),
    QT_TRANSLATE_NOOP("Vantor", "All"),
    QT_TRANSLATE_NOOP("Vantor", "Any"),
    QT_TRANSLATE_NOOP("Vantor", "None"),
    QT_TRANSLATE_NOOP("Vantor", "Not all"),
    QT_TRANSLATE_NOOP("Vantor", "Link properties"),
    QT_TRANSLATE_NOOP("Vantor", "join tables: "),
    QT_TRANSLATE_NOOP("Vantor", "Include all from"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid link"),
    QT_TRANSLATE_NOOP("Vantor", "This server has no full outer join."),
    QT_TRANSLATE_NOOP("Vantor", "Not a comparison a join can use: \"%1\""),
    QT_TRANSLATE_NOOP("Vantor", "OK"),
    QT_TRANSLATE_NOOP("Vantor", "Cancel"),
    QT_TRANSLATE_NOOP("Vantor", "Collapse/Expand table"),
    QT_TRANSLATE_NOOP("Vantor", "Unlink table"),
    QT_TRANSLATE_NOOP("Vantor", "Close table"),
    QT_TRANSLATE_NOOP("Vantor", "Select all fields"),
    QT_TRANSLATE_NOOP("Vantor", "Unselect all fields"),
    QT_TRANSLATE_NOOP("Vantor", "Double click for edit alias"),
    QT_TRANSLATE_NOOP("Vantor", "Delete table"),
    QT_TRANSLATE_NOOP("Vantor", "Rename table"),
    QT_TRANSLATE_NOOP("Vantor", "Not a plain name, as needed without identifier quoting: \"%1\""),
    QT_TRANSLATE_NOOP("Vantor", "Missing data provider or data packet"),
    QT_TRANSLATE_NOOP("Vantor", "%1 (error %2)"),
    QT_TRANSLATE_NOOP("Vantor", "Unknown database error"),
    QT_TRANSLATE_NOOP("Vantor", "Field '%1' not found"),
    QT_TRANSLATE_NOOP("Vantor", "Cannot perform this operation on a closed dataset"),
    QT_TRANSLATE_NOOP("Vantor", "Operation not allowed on a unidirectional dataset"),
    QT_TRANSLATE_NOOP("Vantor", "The provider has no dataset"),
    QT_TRANSLATE_NOOP("Vantor", "Cannot change the fields of an open dataset"),
    QT_TRANSLATE_NOOP("Vantor", "A record needs %1 values, got %2"),
    QT_TRANSLATE_NOOP("Vantor", "The dataset has no current record"),
    QT_TRANSLATE_NOOP("Vantor", "Record %1 out of range 1 to %2"),
    QT_TRANSLATE_NOOP("Vantor", "Field index %1 out of range"),
    QT_TRANSLATE_NOOP("Vantor", "Parameter '%1' not found"),
    QT_TRANSLATE_NOOP("Vantor", "Invalid value '%1' for connection parameter %2"),
    QT_TRANSLATE_NOOP(
        "Vantor", "The Qt SQL driver QMYSQL is not available (Debian package libqt6sql6-mysql)"),
    QT_TRANSLATE_NOOP("Vantor", "The socket path may not contain ';': %1"),
    QT_TRANSLATE_NOOP("Vantor", "The query has no connection"),
    QT_TRANSLATE_NOOP("Vantor", "The query has no SQL statement"),
    QT_TRANSLATE_NOOP("Vantor", "The statement returned no result set"),
    QT_TRANSLATE_NOOP("Vantor", "Unexpected result handle from the Qt SQL driver: %1"),
    QT_TRANSLATE_NOOP("Vantor", "The connection is still busy with another statement"),
    QT_TRANSLATE_NOOP("Vantor", "The statement was stopped"),
    QT_TRANSLATE_NOOP("Vantor", "Lost connection to the server: %1\n\nExecute connects again."),
    QT_TRANSLATE_NOOP("Vantor", "Disconnected"),
    QT_TRANSLATE_NOOP("Vantor", "Connected to %1"),
    QT_TRANSLATE_NOOP("Vantor", "Running for %1 s (Esc stops)"),
    QT_TRANSLATE_NOOP("Vantor", "%L1 rows in %2 s"),
    QT_TRANSLATE_NOOP("Vantor", "Stopped after %1 s"),
    QT_TRANSLATE_NOOP("Vantor", "A statement is still running: stop it (Esc) first."),
    QT_TRANSLATE_NOOP("Vantor", "Only the first %L1 rows are shown."),
    QT_TRANSLATE_NOOP("Vantor", "Row limit:"),
    QT_TRANSLATE_NOOP("Vantor", "Stop"),
    QT_TRANSLATE_NOOP("Vantor", "Stop The Running Statement"),
    QT_TRANSLATE_NOOP("Vantor", "Cannot save %1: %2"),
};
// One text for every identifier, in the order of TVnTextId.
static_assert(std::size(kTexts) == sTextCount);

} // namespace

// Any identifier outside 0 to sTextCount - 1, including a negative value cast into the enum or
// sTextCount itself, gives an empty QString instead of reading past the array.
QString VnText(TVnTextId id) {
  if (id < 0 || id >= sTextCount)
    return {};
  // The source text is the lookup key. When no translator installed for "Vantor" has an entry for
  // it, translate returns the source text unchanged, so VnText(sOK) gives "OK" in an untranslated
  // build.
  return QCoreApplication::translate("Vantor", kTexts[id]);
}

// Same bounds check as VnText, but out of range it returns an empty literal rather than null, so
// callers can print or compare the result without a null check. Every pointer returned refers to a
// string literal and stays valid for the life of the program.
const char* VnSourceText(TVnTextId id) {
  if (id < 0 || id >= sTextCount)
    return "";
  return kTexts[id];
}

} // namespace vantor
