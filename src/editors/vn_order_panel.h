#pragma once

// The Sorting tab: the fields not sorted on at the left, the ORDER BY list at the right with
// each entry's direction; buttons, double clicks and drags move fields between them, and
// every change goes out as the whole new list through OnOrderChanged.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace vantor {

class TVnSelectParser;

// The sorted fields in order, each with its direction (true: descending).
using TVnOrderList = std::vector<std::pair<QString, bool>>;

class TVnOrderPanel : public QWidget {
  Q_OBJECT

public:
  // parent must be a widget, else EVnDesignerError "Invalid parent for OrderPanel".
  explicit TVnOrderPanel(QWidget* parent);

  TVnSelectParser* Parser() const { return m_parser; }
  void SetParser(TVnSelectParser* parser) { m_parser = parser; }
  // Rebuilds both lists from OnGetFieldList and the model's ORDER BY list. Entries that name
  // no field of the list (an output name, an expression) are shown and kept all the same.
  void RefreshFromModel();
  void Clear();
  int RefreshCount() const { return m_refreshCount; }
  // The fields offered by the last refresh.
  const QStringList& FieldList() const { return m_fieldList; }

  std::function<void(TVnOrderPanel* sender, QStringList& list)> OnGetFieldList;
  // The ORDER BY list changed: the designer writes it into the model.
  std::function<void(const TVnOrderList& order)> OnOrderChanged;

  // The user's actions.
  void AddField();
  void AddAllFields();
  void RemoveField();
  void RemoveAllFields();
  void ToggleOrder();
  void MoveUp();
  void MoveDown();
  void UpdateButtons();
  // A drop of a drag from source onto one of the two lists; only drags from the other list
  // are taken. True when it was.
  bool DropFrom(QObject* source, QWidget* target);

  // The current sorted list, as it goes into the model.
  TVnOrderList SortedFields() const;

  QLabel* laFields;
  QListWidget* lbAvailable;
  QTreeWidget* lvSorted;
  QToolButton* buAdd;
  QToolButton* buAddAll;
  QToolButton* buRemove;
  QToolButton* buRemoveAll;
  QPushButton* buOrder;
  QPushButton* buUp;
  QPushButton* buDown;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void AppendSorted(const QString& field, bool descending);
  void WriteToModel();
  bool MatchesModel() const;

  TVnSelectParser* m_parser = nullptr;
  QStringList m_fieldList;
  int m_refreshCount = 0;
};

} // namespace vantor
