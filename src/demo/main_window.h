#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace vantor {

class TDataSet;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TMySQLVantor;
class TParams;
class TResultDataSet;
class TSQLConnection;
class TSQLQuery;
class TSqlHighlighter;
class TVnSelectParser;

// The demo application's window: the database's tables on the left; the pages "Builder"
// (the designer), "SQL" (the statement as text) and "Result" (its rows) on the right.
class TfmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  // The page indexes of Pages.
  enum TPage { pgBuilder = 0, pgSQL = 1, pgResult = 2 };

  // The actions of the tool bar and the menus (each runs its handler through RunAction).
  void Connect();
  void Disconnect();
  // Runs the statement in the background (connecting first, through the connection dialog,
  // when not connected); the rows follow on the "Result" page.
  void Execute();
  // Stops the running statement on the server.
  void Stop();
  // Asks before discarding a statement that was never saved.
  void Clear();
  // F2 / Ctrl+S: to the file last loaded or saved, else as a new one.
  void Save();
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);
  void SetQuoteIdentifiers(bool quote);
  // Adds the table as a drop at (x, y) would; x or y 0 places it automatically.
  void DropTable(const QString& catalogName, int x, int y);

  void UpdateCaption();
  void FillTableList();
  // The table name as the probe statement writes it: in back quotes (inner ones doubled) when
  // quote is set.
  // The statement that reads a table's fields without rows.
  QString FieldProbe(const QString& tableName) const;

  // Runs a user action; an error it raises is shown in the standard error message box.
  static void RunAction(QWidget* parent, const std::function<void()>& action);
  // What the message box says for an error; a lost connection says so and that the work is
  // kept.
  static QString ErrorText(const std::exception& error);

  // The parts, as their names say.
  TMySQLVantor* Vantor = nullptr;
  QTreeWidget* lvTables = nullptr;
  QTabWidget* Pages = nullptr;
  QPlainTextEdit* mmSQL = nullptr;
  QLabel* laCaret = nullptr;
  QLabel* laRowLimit = nullptr;
  // Results stop at this many rows unless the user sets another limit in sbRowLimit: one
  // click on Execute must not pull a cross join of millions of rows into memory.
  static constexpr int kMaxResultRows = 100000;
  QSpinBox* sbRowLimit = nullptr;
  QAction* tbStop = nullptr;
  // The status bar: the connection, and the running time or the outcome of the statement.
  QLabel* laConnection = nullptr;
  QLabel* laStatement = nullptr;
  TDBNavigator* DBNavigator = nullptr;
  TDBGrid* DBGrid = nullptr;
  QAction* miQuoteIdents = nullptr;
  std::unique_ptr<TSQLConnection> SQLConnection;
  // Field probes run on SQLConnection; statements on the result's own session and thread.
  std::unique_ptr<TSQLQuery> SQLQuery;
  std::unique_ptr<TResultDataSet> ResultSet;
  TDataSource* DataSource = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateActions();
  void CreatePages();
  void AfterConnect();
  void AfterDisconnect();
  void UpdateConnectionStatus();
  // Gives the tables of a design made while disconnected their windows.
  void ShowTablesWithoutWindow();
  void StatementOpened();
  void StatementFailed(const QString& message, bool connectionLost, bool cancelled);
  void StatementEnded();
  void ShowRunningTime();
  void UpdateRowLimitLabel();
  // Run before the active page changes from the current one; allowChange may be refused.
  void PagesChanging(bool& allowChange);
  void PageChanged(int index);
  void GetTableFields(const QString& nameOfTable, TDataSet*& dataSet, TParams*& params);
  void ParserError(TVnSelectParser* sender, const std::string& errorMsg, const std::string& token,
                   int lineNo, int linePos);
  void LoadWithDialog();
  void SaveWithDialog();
  void ShowOptions();
  void ShowAbout();
  void UpdateCaret();

  TSqlHighlighter* m_highlighter = nullptr;
  void ReplaceText(const QString& text);
  QString CurrentStatement() const;
  int m_currentPage = pgBuilder;
  QString m_fileName;       // the file last loaded or saved
  QString m_savedStatement; // what that file holds
  QString m_lastFolder;     // where the file dialogs open
  QString m_designOfText;   // the design's statement when the text last became the design
  bool m_changingPage = false;
  bool m_userDisconnect = false; // the disconnect under way was asked for by the user
  QTimer* m_runTimer = nullptr;
};

} // namespace vantor
