#pragma once

#include <string>
#include <vector>

namespace vantor {

class TVnModelRoot;

// A list of strings that knows the model root, for quoting its entries.
class TVnStringList {
public:
  explicit TVnStringList(TVnModelRoot* parser = nullptr) : m_parser(parser) {}
  virtual ~TVnStringList() = default;

  TVnModelRoot* Parser() const { return m_parser; }
  int Count() const { return static_cast<int>(m_strings.size()); }
  const std::string& operator[](int index) const;
  const std::vector<std::string>& Strings() const { return m_strings; }
  int IndexOf(const std::string& s) const;

  virtual void Add(const std::string& s);
  // An entry that is an expression (ROUND(x, 2), `t`.`a` * 2): written as it stands, where a
  // name entry is quoted when rendered.
  virtual void AddExpression(const std::string& text);
  bool IsExpression(int index) const;
  virtual void Delete(int index);
  virtual void Clear();
  // Replaces entry index, keeping its kind and place.
  void SetEntry(int index, const std::string& s);

  // The scanner's quoting of a possibly dotted name, or s unchanged without a root.
  std::string QuoteItem(const std::string& s) const;
  // Entry index as rendered.
  std::string EntryScript(int index) const;

  virtual std::string GetScript() = 0;

protected:
  std::vector<std::string> m_strings;
  std::vector<bool> m_expressions;

private:
  TVnModelRoot* m_parser; // not owned
};

// ORDER BY entries, each with its direction.
class TVnOrderByItems : public TVnStringList {
public:
  using TVnStringList::TVnStringList;

  void AddItem(const std::string& s, bool descending, bool expression = false);
  void Add(const std::string& s) override { AddItem(s, false); }
  void AddExpression(const std::string& text) override { AddItem(text, false, true); }
  void Delete(int index) override;
  void Clear() override;
  // The direction of entry index; ascending outside the list.
  bool Descending(int index) const;
  void SetDescending(int index, bool descending);
  void Move(int fromIndex, int toIndex);
  void Assign(const TVnStringList& source);

  std::string GetScript() override;

private:
  std::vector<bool> m_directions;
};

// GROUP BY entries, decided in one of two ways.
//
// Typed (Automatic false): the entries are the statement's own, as a statement read from text
// wrote them (none included), and they render as they are whatever the select list holds.
// The parser makes the list typed. Designer edits of the select list leave typed entries
// alone; renaming or removing a table updates the entries that name it.
//
// Automatic (the default of a new or cleared model, for designs built in the designer): the
// entries are derived from the select list each time the text is rendered. When the list
// mixes aggregates (an aggregate call anywhere in an item: COUNT(x), ROUND(AVG(x), 2),
// MAX(a) - MIN(a)) with plain items, every plain field is an entry; otherwise there is none.
class TVnGroupByItems : public TVnStringList {
public:
  using TVnStringList::TVnStringList;

  bool Automatic() const { return m_automatic; }
  void SetAutomatic(bool automatic) { m_automatic = automatic; }
  // GROUP BY ... WITH ROLLUP: the groups and, after them, their super-aggregate rows.
  bool WithRollup() const { return m_withRollup; }
  void SetWithRollup(bool value) { m_withRollup = value; }

  void Assign(const TVnStringList& source);
  // Replaces the entries by those the select list asks for: every plain field when the list
  // mixes aggregates and plain items, none otherwise.
  void DeriveFromSelectList();
  std::string GetScript() override;

private:
  bool m_automatic = true;
  bool m_withRollup = false;
};

// Whether an item holds an aggregate call anywhere: in its arguments, or in its text when it
// is an expression.
bool HoldsAggregate(const TVnModelRoot& root, const class TVnFunctionDef& item);

} // namespace vantor
