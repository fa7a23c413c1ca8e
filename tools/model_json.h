#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

namespace vantor {
class TVnSelectParser;
}

// The query model as JSON, as the parser left it: GROUP BY is what the text said, not what
// rendering would derive from the select list. The MySQL filter, options and LIMIT appear
// only for a MySQL root.
nlohmann::ordered_json ModelToJson(const vantor::TVnSelectParser& root);

// The same text as ModelToJson(root).dump(2) (invalid UTF-8 replaced) and a line break, written
// to out piece by piece: a statement of a million items never has its whole model as JSON in
// memory, once as objects and again as text.
void WriteModelJson(const vantor::TVnSelectParser& root, std::ostream& out);
