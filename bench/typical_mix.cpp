/*
 * Builds pseudo-random SELECT statements over a fixed chain of four tables, all from one seeded
 * generator. TypicalMix makes one Random and a new Statement for each statement. Every Statement
 * draws from that same stream through a reference, so each statement continues where the previous
 * one stopped. Build picks the joined tables, the select list and an optional aggregate, then
 * appends WHERE, GROUP BY, HAVING, ORDER BY and LIMIT in that fixed order, each behind its own
 * draw. Every choice consumes draws in sequence, so adding, removing or reordering any call to
 * Below changes every later statement for a given seed.
 */
#include "typical_mix.h"

#include <array>
#include <cstddef>

namespace vantor::bench {
namespace {

// A small generator of our own, so that the mix does not change with the standard library.
class Random {
public:
  // Unsigned arithmetic wraps modulo 2^32; seed 0 still starts from state 1.
  explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
  // 0 .. n-1
  int Below(int n) {
    // Linear congruential step modulo 2^32. The low 8 bits of such a step repeat with short
    // periods (bit 0 simply alternates here), so only the upper bits are used. n must be positive,
    // since n = 0 would divide by zero.
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<int>((m_state >> 8) % static_cast<std::uint32_t>(n));
  }
  // True about once in n calls, and it consumes one draw either way.
  bool OneIn(int n) { return Below(n) == 0; }

private:
  std::uint32_t m_state;
};

// One link of the chain. columns feed the select list and text conditions, of which Conditions
// uses only the first three; numbers feed aggregates and numeric conditions.
struct Table {
  const char* name;
  const char* alias;
  const char* key;                    // its own key, which the next table refers to
  std::array<const char*, 6> columns; // text and number columns
  std::array<const char*, 3> numbers; // columns to compare and aggregate
};

// A chain of tables, each joined to the one before it by the key of the one before.
constexpr std::array<Table, 4> kTables = {{
    {"customer",
     "c",
     "customer_id",
     {"first_name", "last_name", "email", "store_id", "active", "create_date"},
     {"store_id", "active", "address_id"}},
    {"rental",
     "r",
     "rental_id",
     {"rental_date", "return_date", "inventory_id", "staff_id", "last_update", "rental_id"},
     {"inventory_id", "staff_id", "rental_id"}},
    {"payment",
     "p",
     "payment_id",
     {"amount", "payment_date", "staff_id", "payment_id", "last_update", "customer_id"},
     {"amount", "staff_id", "payment_id"}},
    {"staff",
     "s",
     "staff_id",
     {"first_name", "last_name", "username", "email", "store_id", "active"},
     {"store_id", "active", "address_id"}},
}};

constexpr std::array<const char*, 5> kAggregates = {"COUNT", "SUM", "AVG", "MAX", "MIN"};
constexpr std::array<const char*, 6> kCompare = {"=", "<>", "<", ">", "<=", ">="};
constexpr std::array<const char*, 5> kWords = {"'PG'", "'active'", "'2005-05-25'", "'S%'",
                                               "'MARY'"};

// Qualifies by alias, e.g. customer and "email" give "c.email".
std::string Column(const Table& table, const char* column) {
  return std::string(table.alias) + "." + column;
}

class Statement {
public:
  // Holds the caller's generator by reference, so the Random must outlive the Statement.
  explicit Statement(Random& random) : m_random(random) {}

  std::string Build() {
    // Gives 1 to 4 tables, always the first ones of kTables in order. Later picks use
    // Below(tables) so they stay among the tables actually joined.
    const int tables = 1 + m_random.Below(4);
    const bool aggregate = m_random.OneIn(2);
    std::string select;
    std::string groupBy;
    const int columns = 2 + m_random.Below(5);
    for (int i = 0; i < columns; ++i) {
      const Table& table = kTables[static_cast<std::size_t>(m_random.Below(tables))];
      const std::string column =
          Column(table, table.columns[static_cast<std::size_t>(m_random.Below(6))]);
      Append(select, column + (m_random.OneIn(3)
                                   ? " AS " + std::string(table.name) + "_" + std::to_string(i)
                                   : ""));
      // Each plain column goes to groupBy without its alias, so GROUP BY names exactly the select
      // items that are not the aggregate.
      Append(groupBy, column);
    }
    std::string aggregateCall;
    if (aggregate) {
      const Table& table = kTables[static_cast<std::size_t>(m_random.Below(tables))];
      aggregateCall = std::string(kAggregates[static_cast<std::size_t>(m_random.Below(5))]) + "(" +
                      Column(table, table.numbers[static_cast<std::size_t>(m_random.Below(3))]) +
                      ")";
      // ORDER BY refers to this alias.
      Append(select, aggregateCall + " AS aggregate_value");
    }
    // FROM is always the first table. Each further table joins the one before on the earlier
    // table's key, e.g. with two tables: INNER JOIN rental r ON c.customer_id = r.customer_id.
    std::string text = "SELECT " + select + "\r\nFROM " + kTables[0].name + " " + kTables[0].alias;
    for (int t = 1; t < tables; ++t) {
      const Table& left = kTables[static_cast<std::size_t>(t - 1)];
      const Table& right = kTables[static_cast<std::size_t>(t)];
      text += std::string(m_random.OneIn(3) ? "\r\nLEFT JOIN " : "\r\nINNER JOIN ") + right.name +
              " " + right.alias + " ON " + Column(left, left.key) + " = " + Column(right, left.key);
    }
    // WHERE appears unless the draw is 0, so in about four of five statements.
    if (!m_random.OneIn(5))
      text += "\r\nWHERE " + Conditions(tables);
    if (aggregate) {
      text += "\r\nGROUP BY " + groupBy;
      // HAVING repeats the aggregate expression itself and compares it with 0 to 99.
      if (m_random.OneIn(2))
        text += "\r\nHAVING " + aggregateCall + " > " + std::to_string(m_random.Below(100));
    }
    // ORDER BY appears in about two of three statements, led by the aggregate when there is one.
    if (!m_random.OneIn(3))
      text += std::string("\r\nORDER BY ") + (aggregate ? "aggregate_value DESC, " : "") +
              FirstColumn(select);
    if (!m_random.OneIn(3))
      text += "\r\nLIMIT " + std::to_string(10 + m_random.Below(90));
    return text;
  }

private:
  static void Append(std::string& list, const std::string& entry) {
    if (!list.empty())
      list += ", ";
    list += entry;
  }

  static std::string FirstColumn(const std::string& select) {
    // Takes the text up to the first space or comma, which is the first select item without its AS
    // alias. For example, "c.email AS customer_0, r.staff_id" gives "c.email". With a single item
    // and no alias, npos takes the whole string.
    return select.substr(0, select.find_first_of(" ,"));
  }

  std::string Conditions(int tables) {
    std::string text;
    // Builds 2 to 4 conditions. The first gets no connective; each later one gets OR once in four
    // draws, otherwise AND.
    const int count = 2 + m_random.Below(3);
    for (int i = 0; i < count; ++i) {
      const Table& table = kTables[static_cast<std::size_t>(m_random.Below(tables))];
      const std::string number =
          Column(table, table.numbers[static_cast<std::size_t>(m_random.Below(3))]);
      const std::string word =
          Column(table, table.columns[static_cast<std::size_t>(m_random.Below(3))]);
      if (i > 0)
        text += m_random.OneIn(4) ? " OR " : " AND ";
      // Five-way draw in which 4 falls to the default comparison. BETWEEN takes a low bound of 0
      // to 49 and a high bound of 50 to 99, so low never exceeds high.
      switch (m_random.Below(5)) {
      case 0:
        text += number + " BETWEEN " + std::to_string(m_random.Below(50)) + " AND " +
                std::to_string(50 + m_random.Below(50));
        break;
      case 1:
        text += number + " IN (1, 2, " + std::to_string(3 + m_random.Below(9)) + ")";
        break;
      case 2:
        text += word + " LIKE " + kWords[static_cast<std::size_t>(m_random.Below(5))];
        break;
      case 3:
        text += word + " IS NOT NULL";
        break;
      default:
        text += number + " " + kCompare[static_cast<std::size_t>(m_random.Below(6))] + " " +
                std::to_string(m_random.Below(1000));
        break;
      }
    }
    return text;
  }

  Random& m_random;
};

} // namespace

// Each statement is built by a new Statement but from the same Random, so statement i depends on
// every draw before it. A count of 0 gives an empty vector.
std::vector<std::string> TypicalMix(int count, std::uint32_t seed) {
  Random random(seed);
  std::vector<std::string> statements;
  statements.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    statements.push_back(Statement(random).Build());
  return statements;
}

} // namespace vantor::bench
