#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vantor {

class TVnJoinDef;
class TVnTableDef;
class TVnTableDefs;

// Writes the FROM clause. Tables joined to each other, in whichever direction their joins
// run, form one comma-separated entry that starts at its first table in list order; the
// others follow in list order, each brought in by one join whose ON holds all its links to
// the tables before it (turned round, LEFT for RIGHT, where the link's left table is the one
// brought in). Links written with USING are written with USING again.
//
//   orders o INNER JOIN customers c ON (o.cust_id = c.id)
//     RIGHT OUTER JOIN returns r ON (r.order_id = o.id)   -- a join kept in r's list
//     AND (r.cust_id = c.id)
class TVnFromRendering {
public:
  explicit TVnFromRendering(const TVnTableDefs* tables);

  // The comma-separated entries of all tables with a name.
  std::string FromList();
  // The entry of root's joined tables, starting at root.
  std::string Entry(const TVnTableDef* root);

  // The right table of a join: by alias, then by name.
  TVnTableDef* Find(const std::string& reference) const;

private:
  struct Edge {
    const TVnJoinDef* join;
    const TVnTableDef* owner;
    const TVnTableDef* right;
    bool written = false;
  };
  // The edges of every table in one array, those of table i at [start[i], start[i + 1]): a
  // rendering needs them for a handful of tables, and a list per table was a block apiece.
  struct EdgesByTable {
    std::vector<std::size_t> start;
    std::vector<std::size_t> edges;
    std::span<const std::size_t> Of(std::size_t table) const {
      return {edges.data() + start[table], start[table + 1] - start[table]};
    }
    // Files each edge under the table end gives, keeping the edges' order.
    void Build(std::size_t tableCount, const std::vector<Edge>& all,
               const TVnTableDef* (*end)(const Edge&));
  };
  void Connect();
  std::vector<std::size_t> Group(std::size_t table) const;
  // The entry of root, whose group is members.
  std::string Entry(const TVnTableDef* root, const std::vector<std::size_t>& members);
  bool Reaches(const TVnTableDef* table) const;
  // The join that brings table in, with all its links to the tables already there.
  std::string Bring(const TVnTableDef* table);
  std::string Head(const TVnTableDef* table) const;
  bool InFrom(const TVnTableDef* table) const { return m_inFrom[Slot(table)] != 0; }
  static std::size_t Slot(const TVnTableDef* table);

  const TVnTableDefs* m_tables;
  // The joins that can be written; by table index, the ones each table starts and ends.
  std::vector<Edge> m_edges;
  EdgesByTable m_outgoing; // by the table whose list holds the join
  EdgesByTable m_incoming; // by the join's right table, unless it is the owner
  // For each table, when it came into the FROM clause (from 1 on), or 0.
  std::vector<int> m_inFrom;
  // Group's marks of the tables it has reached; all clear between calls.
  mutable std::vector<char> m_seen;
  int m_entered = 0;
};

} // namespace vantor
