#include "from_rendering.h"

#include "join_def.h"
#include "table_def.h"
#include "text_utils.h"

#include <algorithm>

namespace vantor {

TVnFromRendering::TVnFromRendering(const TVnTableDefs* tables) : m_tables(tables) {
  if (!tables)
    return;
  m_inFrom.assign(static_cast<std::size_t>(tables->Count()), 0);
  Connect();
}

std::size_t TVnFromRendering::Slot(const TVnTableDef* table) {
  return static_cast<std::size_t>(table->Index());
}

TVnTableDef* TVnFromRendering::Find(const std::string& reference) const {
  if (!m_tables)
    return nullptr;
  if (TVnTableDef* table = m_tables->FindByAlias(reference))
    return table;
  return m_tables->FindByName(reference);
}

// The joins that can be written: complete, between tables with a name, the right table
// found. Incoming joins come in the order of their left tables, then of their lists.
void TVnFromRendering::Connect() {
  for (int i = 0; i < m_tables->Count(); ++i) {
    const TVnTableDef* owner = m_tables->Items(i);
    if (owner->Name().empty() || owner->Qualifier().empty() || !owner->HasJoins())
      continue;
    const TVnJoinDefs& joins = owner->Joins();
    for (int j = 0; j < joins.Count(); ++j) {
      const TVnJoinDef* join = joins.Items(j);
      if (!join->IsComplete())
        continue;
      const TVnTableDef* right = Find(join->RightTable());
      if (!right || right->Name().empty() || right->Alias().empty())
        continue;
      m_edges.push_back({join, owner, right});
    }
  }
  const std::size_t count = m_inFrom.size();
  m_outgoing.Build(count, m_edges, [](const Edge& edge) { return edge.owner; });
  m_incoming.Build(count, m_edges, [](const Edge& edge) {
    return edge.right != edge.owner ? edge.right : nullptr;
  });
}

void TVnFromRendering::EdgesByTable::Build(std::size_t tableCount, const std::vector<Edge>& all,
                                           const TVnTableDef* (*end)(const Edge&)) {
  // Counts per table, summed and moved up one so that start[i + 1] is where table i's edges
  // begin; filing moves it on to where they end, which is where table i + 1's begin.
  start.assign(tableCount + 1, 0);
  for (const Edge& edge : all)
    if (const TVnTableDef* table = end(edge))
      ++start[Slot(table) + 1];
  for (std::size_t i = 1; i <= tableCount; ++i)
    start[i] += start[i - 1];
  edges.resize(start[tableCount]);
  for (std::size_t i = tableCount; i > 0; --i)
    start[i] = start[i - 1];
  for (std::size_t e = 0; e < all.size(); ++e)
    if (const TVnTableDef* table = end(all[e]))
      edges[start[Slot(table) + 1]++] = e;
}

std::string TVnFromRendering::Head(const TVnTableDef* table) const {
  // FROM DUAL names no table: quoted, it would name one.
  if (table->Alias() == table->Name() && SameText(table->Name(), "DUAL"))
    return "  " + table->Name();
  std::string text = "  " + table->QuoteIdent(table->Name());
  if (!table->Alias().empty() && table->Alias() != table->Name())
    text += " " + table->QuoteIdent(table->Alias());
  if (!table->IndexHints().empty())
    text += " " + table->IndexHints();
  return text;
}

// The tables joined to table, directly or through others, in list order.
std::vector<std::size_t> TVnFromRendering::Group(std::size_t table) const {
  std::vector<std::size_t> members{table};
  // One mark per table for all groups, cleared again below: a FROM list of many separate
  // tables must not mark out the whole list for each of them.
  std::vector<char>& seen = m_seen;
  seen.resize(m_inFrom.size(), 0);
  seen[table] = 1;
  for (std::size_t next = 0; next < members.size(); ++next) {
    const auto visit = [&](const TVnTableDef* other) {
      if (!seen[Slot(other)]) {
        seen[Slot(other)] = 1;
        members.push_back(Slot(other));
      }
    };
    for (std::size_t e : m_outgoing.Of(members[next]))
      visit(m_edges[e].right);
    for (std::size_t e : m_incoming.Of(members[next]))
      visit(m_edges[e].owner);
  }
  for (std::size_t member : members)
    seen[member] = 0;
  std::sort(members.begin(), members.end());
  return members;
}

std::string TVnFromRendering::FromList() {
  if (!m_tables)
    return std::string();
  // Each group of joined tables is one entry, starting at its first table in list order, the
  // order a statement read from text named them in.
  const std::size_t count = m_inFrom.size();
  std::vector<char> grouped(count, 0);
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    const TVnTableDef* table = m_tables->Items(static_cast<int>(i));
    if (table->Name().empty() || grouped[i])
      continue;
    const std::vector<std::size_t> members = Group(i);
    for (std::size_t member : members)
      grouped[member] = 1;
    if (!list.empty())
      list += ",\r\n";
    list += Entry(table, members);
  }
  return list;
}

std::string TVnFromRendering::Entry(const TVnTableDef* root) {
  if (!m_tables || root->TableDefs() != m_tables)
    return Head(root);
  return Entry(root, Group(Slot(root)));
}

std::string TVnFromRendering::Entry(const TVnTableDef* root,
                                    const std::vector<std::size_t>& members) {
  std::string text = Head(root);
  m_inFrom[Slot(root)] = ++m_entered;
  // The tables come in in list order, each by one join whose ON holds every link between it
  // and the tables already there: written so, a join never refers to a table that comes
  // later, and a statement read from text keeps the order and the conditions of its joins.
  std::string joins;
  std::size_t firstAbsent = 0; // the members before it are all in FROM
  while (true) {
    while (firstAbsent < members.size() &&
           InFrom(m_tables->Items(static_cast<int>(members[firstAbsent]))))
      ++firstAbsent;
    const TVnTableDef* next = nullptr;
    for (std::size_t i = firstAbsent; i < members.size() && !next; ++i) {
      const TVnTableDef* candidate = m_tables->Items(static_cast<int>(members[i]));
      if (!InFrom(candidate) && Reaches(candidate))
        next = candidate;
    }
    if (!next)
      break;
    joins += "\r\n  " + Bring(next);
  }
  return joins.empty() ? text : text + " " + joins;
}

// Whether a join links table with a table already in the entry.
bool TVnFromRendering::Reaches(const TVnTableDef* table) const {
  for (std::size_t e : m_outgoing.Of(Slot(table)))
    if (InFrom(m_edges[e].right))
      return true;
  for (std::size_t e : m_incoming.Of(Slot(table)))
    if (InFrom(m_edges[e].owner))
      return true;
  return false;
}

std::string TVnFromRendering::Bring(const TVnTableDef* table) {
  // The links to the tables already there, in the order of the joins' tables and lists.
  std::vector<Edge*> links;
  const auto take = [&](std::span<const std::size_t> edges) {
    for (std::size_t e : edges) {
      Edge& edge = m_edges[e];
      const TVnTableDef* other = edge.owner == table ? edge.right : edge.owner;
      if (!edge.written && other != table && InFrom(other))
        links.push_back(&edge);
    }
  };
  take(m_outgoing.Of(Slot(table)));
  take(m_incoming.Of(Slot(table)));
  m_inFrom[Slot(table)] = ++m_entered;
  // In the order the tables came in, then of the joins: a statement read back lists its tables
  // in that order, and its links therefore in this one.
  std::sort(links.begin(), links.end(), [this](const Edge* a, const Edge* b) {
    const int aIn = m_inFrom[Slot(a->owner)];
    const int bIn = m_inFrom[Slot(b->owner)];
    return aIn != bIn ? aIn < bIn : a < b;
  });
  const Edge& first = *links.front();
  const bool turned = first.owner == table;
  bool allUsing = true;
  for (const Edge* link : links)
    allUsing = allUsing && link->join->Using();
  std::string text;
  if (allUsing) {
    std::string fields;
    for (const Edge* link : links)
      fields += (fields.empty() ? "" : ", ") + table->QuoteIdent(link->owner == table
                                                                     ? link->join->LeftField()
                                                                     : link->join->RightField());
    text = first.join->JoinHead(*first.right, turned) + " " + table->FormatKeyword("USING") + " (" +
           fields + ")";
  } else {
    text = first.join->JoinText(*first.right, turned);
    for (std::size_t i = 1; i < links.size(); ++i)
      text += "\r\n  " + links[i]->join->AndText(*links[i]->right);
  }
  for (Edge* link : links)
    link->written = true;
  return text;
}

} // namespace vantor
