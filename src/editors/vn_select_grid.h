#pragma once

// The Selection tab: a DISTINCT switch over a grid with one row per output column (output
// name, aggregate, source) and an empty trailing row for a new one. The grid never writes the
// model: it reports every edit through its events, which the designer writes through its
// model writer, and it is rebuilt from the model by RefreshFromModel.

#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>

class QCheckBox;
class QMenu;
class QStandardItemModel;

namespace vantor {

class TVnFieldDef;
class TVnSelectParser;

// (Source, Aggregate, OutputName)
using TVnRowEvent =
    std::function<void(const QString& source, const QString& aggregate, const QString& outputName)>;
// (Source, OldName, var NewName)
using TVnOutputNameEvent =
    std::function<void(const QString& source, const QString& oldName, QString& newName)>;
// A row was dragged from one place of the select list to another (0-based item positions).
using TVnRowMovedEvent = std::function<void(int fromIndex, int toIndex)>;
// A diagram field was dropped on a row (the trailing row included); true when it was taken.
using TVnFieldDropEvent = std::function<bool(int row, QString& source, QString& name)>;

class TVnSelectGrid : public QTableView {
  Q_OBJECT

public:
  enum TColumn { colOutputName = 0, colAggregate = 1, colSource = 2 };

  // parent must be a widget, else EVnDesignerError "Invalid parent for SelectGrid".
  explicit TVnSelectGrid(QWidget* parent);

  // "RefName.Field" for every item of every table window, filled by the designer.
  QStringList SourceFields;
  // The model's aggregates, offered in the aggregate column.
  QStringList Aggregates;

  TVnRowEvent OnRowChanging;
  TVnRowEvent OnRowChanged;
  TVnRowEvent OnRowDeleted;
  TVnOutputNameEvent OnOutputNameChanging;
  TVnRowMovedEvent OnRowMoved;
  // Asks the host for the diagram field being dragged: its source and name.
  std::function<bool(QString& source, QString& name)> OnDraggedField;

  // Row 0 is the first output column; the last row is the empty trailing one.
  int RowCount() const;
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
  int CurrentRow() const;
  void SetCurrentCell(int column, int row);

  // Empties the grid down to the trailing row.
  void Clear();
  // A row for a select item, above the trailing row; aggregates are the model's.
  void AddSelectItem(const TVnFieldDef* item, const QStringList& aggregates);
  // Opens the cell's editor.
  void EditCell(int column, int row);
  // Commits an edited cell as the editors do: the row events, then a new trailing row once
  // the trailing row has a source.
  void CommitCell(int column, int row, const QString& text);
  // Removes the current row ("Can't delete last row!" on the trailing one).
  void DeleteCurrentRow();
  // Asks first ("Are you sure you want to delete current row?"), then deletes.
  void ConfirmDeleteCurrentRow();
  // A diagram field dropped on row (the trailing row or below the last: a new row).
  void DropField(int row, const QString& source, const QString& name);
  // Moves a row as a drag in the grid does, and reports it.
  void MoveRow(int fromRow, int toRow);
  // Rewrites the qualifier oldPrefix of the source column to newPrefix, whole names only.
  void RenameTablePrefix(const QString& newPrefix, const QString& oldPrefix);

  QMenu* PopupMenu() const { return m_menu; }

protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

private:
  void AppendTrailingRow();
  int DropRow(QPoint pos) const;

  QStandardItemModel* m_rows;
  QMenu* m_menu;
};

class TVnSelectPanel : public QWidget {
  Q_OBJECT

public:
  // parent must be a widget, else EVnDesignerError "Invalid parent for SelectPanel".
  explicit TVnSelectPanel(QWidget* parent);

  TVnSelectGrid* Grid() const { return m_grid; }
  QCheckBox* DistinctBox() const { return m_distinct; }
  TVnSelectParser* Parser() const { return m_parser; }
  // Stores the model and copies its aggregate list into the grid.
  void SetParser(TVnSelectParser* parser);
  // Rebuilds the grid from the model.
  void RefreshFromModel();
  void Clear();
  int RefreshCount() const { return m_refreshCount; }

  // The DISTINCT box was clicked.
  std::function<void(bool distinct)> OnDistinctChanged;

protected:
  bool event(QEvent* event) override;

private:
  QCheckBox* m_distinct;
  TVnSelectGrid* m_grid;
  TVnSelectParser* m_parser = nullptr;
  int m_refreshCount = 0;
};

} // namespace vantor
