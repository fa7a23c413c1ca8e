/*
 * Turns a parsed SELECT model into JSON in two matching ways: ModelToJson builds the whole
 * document as an nlohmann ordered_json, and WriteModelJson streams the same keys in the same order
 * through TJsonStream, building only small pieces such as one field, join, condition or order
 * entry as Json values. Both read the model through the same name-mapping and builder helpers
 * without changing it, and both append the MySQL options only when the root is a
 * TVnMySelectParser. Because ordered_json keeps insertion order, keys come out in the order they
 * are set.
 */
#include "model_json.h"

#include "core/criterion.h"
#include "core/function_def.h"
#include "core/join_def.h"
#include "core/mysql_parser.h"
#include "core/order_group_lists.h"
#include "core/select_parser.h"
#include "core/table_def.h"

#include <string>
#include <vector>

using namespace vantor;
using Json = nlohmann::ordered_json;

namespace {

// Maps each kind to the lowercase word the JSON uses; a value outside the listed enumerators falls
// through to "unknown", as in the three mappings below.
const char* KindName(TVnFunctionKind kind) {
  switch (kind) {
  case fkNone:
    return "none";
  case fkFunction:
    return "function";
  case fkField:
    return "field";
  case fkInteger:
    return "integer";
  case fkFloat:
    return "float";
  case fkString:
    return "string";
  case fkExpression:
    return "expression";
  }
  return "unknown";
}

const char* JoinKindName(TVnJoinKind kind) {
  switch (kind) {
  case jkInner:
    return "inner";
  case jkLeftOuter:
    return "left_outer";
  case jkRightOuter:
    return "right_outer";
  case jkFullOuter:
    return "full_outer";
  }
  return "unknown";
}

const char* GroupKindName(TVnGroupKind kind) {
  switch (kind) {
  case gkAll:
    return "all";
  case gkAny:
    return "any";
  case gkNone:
    return "none";
  case gkNotAll:
    return "not_all";
  }
  return "unknown";
}

const char* FilterName(TVnMySQLFilter filter) {
  switch (filter) {
  case myfoNone:
    return "none";
  case myfoDistinct:
    return "distinct";
  case myfoDistinctRow:
    return "distinctrow";
  case myfoAll:
    return "all";
  }
  return "unknown";
}

Json FunctionJson(const TVnFunctionDef& item);

Json ArgsJson(const TVnFunctionDef& item) {
  Json args = Json::array();
  // ReadArg, not Args(): a dump must not add a list or unpack an argument.
  TVnFunctionDef scratch;
  // Each argument is turned into JSON before the next ReadArg call, so one scratch serves them
  // all; arguments that are functions nest through FunctionJson.
  for (int i = 0; i < item.ArgCount(); ++i)
    args.push_back(FunctionJson(item.ReadArg(i, scratch)));
  return args;
}

// A condition's left side and arguments, read without unpacking: a dump must not change the
// model it writes.
Json ConditionLeftJson(const TVnCriterion& criterion) {
  TVnFunctionDef scratch;
  return FunctionJson(criterion.ReadLeft(scratch));
}

Json ConditionArgsJson(const TVnCriterion& criterion) {
  Json args = Json::array();
  TVnFunctionDef scratch;
  for (int a = 0; a < criterion.ArgCount(); ++a)
    args.push_back(FunctionJson(criterion.ReadArg(a, scratch)));
  return args;
}

// Recurses with ArgsJson, so nested calls become nested "args" arrays; a plain field or literal
// gets an empty array.
Json FunctionJson(const TVnFunctionDef& item) {
  Json json;
  json["name"] = item.Name();
  json["kind"] = KindName(item.Kind());
  json["args"] = ArgsJson(item);
  return json;
}

// select_index is the item's position in the select list: in "SELECT o.id, COUNT(o.id)" the id
// field is 0 and COUNT is 1.
Json FieldJson(const TVnFieldDef& field) {
  Json json;
  json["name"] = field.Name();
  json["alias"] = field.Alias();
  json["kind"] = KindName(field.Kind());
  json["select_index"] = field.SelectIndex();
  json["args"] = ArgsJson(field);
  return json;
}

Json JoinJson(const TVnJoinDef& join) {
  Json json;
  json["kind"] = JoinKindName(join.JoinKind());
  json["left_field"] = join.LeftField();
  json["operator"] = join.Operator();
  json["right_table"] = join.RightTable();
  json["right_field"] = join.RightField();
  json["using"] = join.Using();
  return json;
}

Json TableJson(const TVnTableDef& table) {
  Json json;
  json["name"] = table.Name();
  json["alias"] = table.Alias();
  Json fields = Json::array();
  for (int i = 0; i < table.Fields().Count(); ++i)
    fields.push_back(FieldJson(*table.Fields().Items(i)));
  json["fields"] = std::move(fields);
  Json joins = Json::array();
  for (int i = 0; i < table.Joins().Count(); ++i)
    joins.push_back(JoinJson(*table.Joins().Items(i)));
  json["joins"] = std::move(joins);
  return json;
}

// A condition list: {"group_kind", "items"}, where an item is either a condition
// {"left", "operator", "args"} or a nested list of the same shape.
Json CriteriaJson(const TVnCriterions& list) {
  Json items = Json::array();
  for (int i = 0; i < list.Count(); ++i) {
    const TVnCriterion& criterion = *list.Items(i);
    if (criterion.IsGroup()) {
      items.push_back(CriteriaJson(criterion.SubItems()));
      continue;
    }
    Json json;
    json["left"] = ConditionLeftJson(criterion);
    json["operator"] = criterion.Operator();
    json["args"] = ConditionArgsJson(criterion);
    items.push_back(std::move(json));
  }
  Json json;
  json["group_kind"] = GroupKindName(list.GroupKind());
  json["items"] = std::move(items);
  return json;
}

// Writes JSON as nlohmann's dump(2) lays it out, one container level at a time: the long
// lists (tables, select items, conditions, entries) element by element, each element dumped
// on its own.
class TJsonStream {
public:
  explicit TJsonStream(std::ostream& out) : m_out(out) {}

  void BeginObject() { Begin('{'); }
  void EndObject() { End('}'); }
  void BeginArray() { Begin('['); }
  void EndArray() { End(']'); }
  // The key of the next object member.
  void Key(const char* key) {
    NextItem();
    m_out << '"' << key << "\": ";
  }
  // The next array element: a value follows, or a container begins.
  void Element() { NextItem(); }
  // A value that is small enough to build whole, at the current place.
  void Value(const Json& value) {
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8 instead of throwing, so
    // a name from the model cannot make the dump fail.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    // Line breaks in a dump are layout only (those in strings are escaped): each continues
    // at this level's indentation.
    const std::string indent(m_levels.size() * 2, ' ');
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
      // Writes up to and including each newline, then the indentation, leaving the last line
      // unterminated so the caller decides what follows.
      m_out.write(text.data() + start, static_cast<std::streamsize>(at + 1 - start));
      m_out << indent;
      start = at + 1;
    }
    m_out.write(text.data() + start, static_cast<std::streamsize>(text.size() - start));
  }
  void Member(const char* key, const Json& value) {
    Key(key);
    Value(value);
  }

private:
  void Begin(char open) {
    m_out << open;
    // false means the container has no item yet; NextItem and End read this flag.
    m_levels.push_back(false);
  }
  void End(char close) {
    // The closing bracket is indented for the enclosing level, taken after the pop: an array
    // inside the top object closes at two spaces.
    const bool any = m_levels.back();
    m_levels.pop_back();
    // An empty container closes on its own line: [] and {}.
    if (any)
      m_out << '\n' << std::string(m_levels.size() * 2, ' ');
    m_out << close;
  }
  void NextItem() {
    // A comma comes before every item but the first, then a newline and two spaces per open
    // container, so the top object's first key starts at "\n  ".
    m_out << (m_levels.back() ? ",\n" : "\n") << std::string(m_levels.size() * 2, ' ');
    m_levels.back() = true;
  }

  std::ostream& m_out;
  std::vector<bool> m_levels; // per open container: whether it has an item yet
};

// Same keys as TableJson, but fields and joins are written one at a time, so only one field's Json
// exists at once.
void WriteTable(TJsonStream& out, const TVnTableDef& table) {
  out.BeginObject();
  out.Member("name", table.Name());
  out.Member("alias", table.Alias());
  out.Key("fields");
  out.BeginArray();
  for (int i = 0; i < table.Fields().Count(); ++i) {
    out.Element();
    out.Value(FieldJson(*table.Fields().Items(i)));
  }
  out.EndArray();
  out.Key("joins");
  out.BeginArray();
  for (int i = 0; i < table.Joins().Count(); ++i) {
    out.Element();
    out.Value(JoinJson(*table.Joins().Items(i)));
  }
  out.EndArray();
  out.EndObject();
}

// As CriteriaJson builds it.
void WriteCriteria(TJsonStream& out, const TVnCriterions& list) {
  out.BeginObject();
  out.Member("group_kind", GroupKindName(list.GroupKind()));
  out.Key("items");
  out.BeginArray();
  for (int i = 0; i < list.Count(); ++i) {
    const TVnCriterion& criterion = *list.Items(i);
    out.Element();
    if (criterion.IsGroup()) {
      WriteCriteria(out, criterion.SubItems());
      continue;
    }
    out.BeginObject();
    out.Member("left", ConditionLeftJson(criterion));
    out.Member("operator", criterion.Operator());
    out.Member("args", ConditionArgsJson(criterion));
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
}

// Set options are listed in kAllOptions order as their words; limit_rows and limit_offset are
// written even when limit is false.
Json MySQLJson(const TVnMySelectParser& my) {
  const TVnMySQLOptions& options = my.MySQLOptions();
  Json json;
  json["filter"] = FilterName(options.Filter());
  Json words = Json::array();
  for (TVnMySQLSelectOption option : TVnMySQLOptions::kAllOptions)
    if (options.HasOption(option))
      words.push_back(TVnMySQLOptions::OptionWord(option));
  json["select_options"] = std::move(words);
  json["limit"] = options.HasLimit();
  json["limit_rows"] = options.LimitRows();
  json["limit_offset"] = options.LimitOffset();
  return json;
}

} // namespace

// Keys must stay in ModelToJson's order, so the streamed and built documents match; the document
// ends with a newline.
void WriteModelJson(const TVnSelectParser& root, std::ostream& out) {
  TJsonStream json(out);
  json.BeginObject();
  json.Member("distinct", root.Distinct());
  json.Key("tables");
  json.BeginArray();
  for (int i = 0; i < root.TableDefs().Count(); ++i) {
    json.Element();
    WriteTable(json, *root.TableDefs().Items(i));
  }
  json.EndArray();
  json.Key("where");
  WriteCriteria(json, root.WhereItems());
  json.Key("having");
  WriteCriteria(json, root.HavingItems());
  json.Key("group_by");
  json.BeginArray();
  for (const std::string& entry : root.GroupByItems().Strings()) {
    json.Element();
    // Each GROUP BY entry goes in as a JSON string, exactly as the statement wrote it.
    json.Value(entry);
  }
  json.EndArray();
  json.Member("group_by_automatic", root.GroupByItems().Automatic());
  json.Key("order_by");
  json.BeginArray();
  const TVnOrderByItems& order = root.OrderByItems();
  for (int i = 0; i < order.Count(); ++i) {
    json.Element();
    json.Value(Json{{"entry", order[i]}, {"descending", order.Descending(i)}});
  }
  json.EndArray();
  // MySQL keys come last, after order_by, in the order MySQLJson inserted them.
  if (const auto* my = dynamic_cast<const TVnMySelectParser*>(&root)) {
    const Json options = MySQLJson(*my);
    for (const auto& [key, value] : options.items())
      json.Member(key.c_str(), value);
  }
  json.EndObject();
  out << '\n';
}

// Builds the whole document in memory; its layout under dump(2) is what WriteModelJson writes
// piece by piece.
Json ModelToJson(const TVnSelectParser& root) {
  Json json;
  json["distinct"] = root.Distinct();
  Json tables = Json::array();
  for (int i = 0; i < root.TableDefs().Count(); ++i)
    tables.push_back(TableJson(*root.TableDefs().Items(i)));
  json["tables"] = std::move(tables);
  json["where"] = CriteriaJson(root.WhereItems());
  json["having"] = CriteriaJson(root.HavingItems());
  json["group_by"] = root.GroupByItems().Strings();
  json["group_by_automatic"] = root.GroupByItems().Automatic();
  Json orderBy = Json::array();
  const TVnOrderByItems& order = root.OrderByItems();
  for (int i = 0; i < order.Count(); ++i)
    orderBy.push_back(Json{{"entry", order[i]}, {"descending", order.Descending(i)}});
  json["order_by"] = std::move(orderBy);
  if (const auto* my = dynamic_cast<const TVnMySelectParser*>(&root)) {
    const Json options = MySQLJson(*my);
    for (const auto& [key, value] : options.items())
      json[key] = value;
  }
  return json;
}
