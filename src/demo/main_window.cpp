#include "demo/main_window.h"

#include "core/errors.h"
#include "core/select_parser.h"
#include "dataaccess/data_source.h"
#include "dataaccess/database_error.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"
#include "demo/about_dialog.h"
#include "demo/connect_dialog.h"
#include "demo/options_dialog.h"
#include "demo/sql_highlighter.h"
#include "designer/vantor.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/data_grid.h"
#include "gui/data_navigator.h"
#include "gui/vn_message_box.h"
#include "resources/vn_strings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace vantor {

namespace {

// Above this size the editor shows text without colours: colouring megabytes of text would
// keep the window busy for seconds.
constexpr qsizetype kHighlightLimit = 1 << 20;

const char* const kFileFilter =
    QT_TRANSLATE_NOOP("TfmMain", "SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");

// Shows the hourglass while alive.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A statement runs until it ends or the user stops it: the execution session waits a day for
// an answer rather than the probe session's minute.
const QString kExecutionReadTimeout = QStringLiteral("86400");

// Could not reach the server at all (socket, TCP): a failed connect, not a lost connection.
bool IsConnectFailure(int code) {
  return code == 2002 || code == 2003;
}

QString Seconds(qint64 ms) {
  return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

// The editor holds lines; the statement has CR LF line breaks, as the parser and files
// expect them.
QString WithCrLf(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return result;
}

} // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fmMain"));
  resize(696, 480);

  SQLConnection = std::make_unique<TSQLConnection>();
  TStringList& params = SQLConnection->Params();
  params.SetValue(QStringLiteral("BlobSize"), QStringLiteral("-1"));
  params.SetValue(QStringLiteral("Database"), QString());
  params.SetValue(QStringLiteral("ErrorResourceFile"), QString());
  params.SetValue(QStringLiteral("HostName"), QStringLiteral("localhost"));
  params.SetValue(QStringLiteral("LocaleCode"), QStringLiteral("0000"));
  params.SetValue(QStringLiteral("Password"), QString());
  params.SetValue(QStringLiteral("User_Name"), QStringLiteral("root"));
  SQLConnection->SetAfterConnect([this](TSQLConnection&) { AfterConnect(); });
  SQLConnection->SetAfterDisconnect([this](TSQLConnection&) { AfterDisconnect(); });
  SQLQuery = std::make_unique<TSQLQuery>();
  SQLQuery->SetSQLConnection(SQLConnection.get());
  ResultSet = std::make_unique<TResultDataSet>();
  ResultSet->SetRowLimit(kMaxResultRows);
  connect(ResultSet.get(), &TResultDataSet::Opened, this, &TfmMain::StatementOpened);
  connect(ResultSet.get(), &TResultDataSet::PageLoaded, this, &TfmMain::UpdateRowLimitLabel);
  connect(ResultSet.get(), &TResultDataSet::Failed, this,
          [this](const QString& message, int code, bool connectionLost, bool cancelled) {
            StatementFailed(message, connectionLost && !IsConnectFailure(code), cancelled);
          });
  DataSource = new TDataSource(this);
  DataSource->SetDataSet(ResultSet.get());
  m_runTimer = new QTimer(this);
  m_runTimer->setInterval(100);
  connect(m_runTimer, &QTimer::timeout, this, &TfmMain::ShowRunningTime);

  CreatePages();
  CreateActions();
  laConnection = new QLabel(statusBar());
  laConnection->setObjectName(QStringLiteral("laConnection"));
  laStatement = new QLabel(statusBar());
  laStatement->setObjectName(QStringLiteral("laStatement"));
  statusBar()->addPermanentWidget(laStatement, 1);
  statusBar()->addPermanentWidget(laConnection);
  UpdateConnectionStatus();

  // Hidden until the first execution.
  Pages->setTabVisible(pgResult, false);
  Pages->setCurrentIndex(pgBuilder);
  connect(Pages, &QTabWidget::currentChanged, this, &TfmMain::PageChanged);
  // A click on a tab is decided before the page changes, so that a refused change never
  // shows the other page under its message.
  Pages->tabBar()->installEventFilter(this);
  UpdateCaption();
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(windowTitle());
}

TfmMain::~TfmMain() {
  // Taking the pages down changes the current page: that is no user's page change.
  disconnect(Pages, nullptr, this, nullptr);
  // The designer goes before the data it was shown.
  delete Vantor;
  Vantor = nullptr;
  // A running statement is stopped before its thread is waited for.
  if (ResultSet && ResultSet->Running())
    RunAction(this, [this] { ResultSet->Stop(); });
  ResultSet.reset();
  if (SQLConnection)
    SQLConnection->SetAfterDisconnect(nullptr);
}

void TfmMain::CreatePages() {
  auto* splitter = new QSplitter(this);
  splitter->setHandleWidth(3);

  lvTables = new QTreeWidget(splitter);
  lvTables->setObjectName(QStringLiteral("lvTables"));
  lvTables->setHeaderLabels({tr("Tables")});
  lvTables->setRootIsDecorated(false);
  lvTables->setDragEnabled(true);
  lvTables->setDragDropMode(QAbstractItemView::DragOnly);
  lvTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvTables->header()->setSectionResizeMode(QHeaderView::Stretch);
  lvTables->setTextElideMode(Qt::ElideRight);
  // A double click or Enter adds the table.
  connect(lvTables, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    RunAction(this, [this, item] { DropTable(item->text(0), 0, 0); });
  });

  Pages = new QTabWidget(splitter);
  Pages->setObjectName(QStringLiteral("Pages"));

  Vantor = new TMySQLVantor(Pages);
  Vantor->setObjectName(QStringLiteral("Vantor"));
  Vantor->OnGetTableFields = [this](const QString& name, TDataSet*& dataSet, TParams*& params) {
    GetTableFields(name, dataSet, params);
  };
  Vantor->SetOnParserError(
      [this](TVnSelectParser* sender, const std::string& message, const std::string& token,
             int line, int column) { ParserError(sender, message, token, line, column); });
  // Table names dragged from the list drop onto the diagram, which passes drags from
  // elsewhere to the designer's events.
  const auto fromTableList = [this](const QObject* source) {
    return source == lvTables || source == lvTables->viewport();
  };
  Vantor->OnDragOver = [fromTableList](TCustomVantor*, QObject* source, const QMimeData*, QPoint,
                                       bool& accept) { accept = fromTableList(source); };
  Vantor->OnDragDrop = [this, fromTableList](TCustomVantor*, QObject* source, const QMimeData*,
                                             QPoint pos) {
    QTreeWidgetItem* item = lvTables->currentItem();
    if (!fromTableList(source) || !item)
      return;
    // The designer's coordinates to the diagram's document coordinates.
    TVnWorkArea* wa = Vantor->WorkArea();
    const QPoint at = wa->viewport()->mapFrom(Vantor, pos) + wa->ScrollOffset();
    const QString name = item->text(0);
    RunAction(this, [this, name, at] { DropTable(name, at.x(), at.y()); });
  };
  Pages->addTab(Vantor, tr("Builder"));

  auto* sqlPage = new QWidget(Pages);
  auto* sqlLayout = new QVBoxLayout(sqlPage);
  sqlLayout->setContentsMargins(0, 0, 0, 0);
  sqlLayout->setSpacing(2);
  mmSQL = new QPlainTextEdit(sqlPage);
  mmSQL->setObjectName(QStringLiteral("mmSQL"));
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(13);
  mmSQL->setFont(font);
  mmSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmSQL->installEventFilter(this);
  m_highlighter = new TSqlHighlighter(mmSQL->document(), &Vantor->Parser()->Scanner());
  laCaret = new QLabel(sqlPage);
  laCaret->setObjectName(QStringLiteral("laCaret"));
  laCaret->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(mmSQL, &QPlainTextEdit::cursorPositionChanged, this, &TfmMain::UpdateCaret);
  sqlLayout->addWidget(mmSQL);
  sqlLayout->addWidget(laCaret);
  UpdateCaret();
  Pages->addTab(sqlPage, tr("SQL"));

  auto* resultPage = new QWidget(Pages);
  auto* resultLayout = new QVBoxLayout(resultPage);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->setSpacing(0);
  DBNavigator = new TDBNavigator(resultPage);
  DBNavigator->SetDataSource(DataSource);
  DBGrid = new TDBGrid(resultPage);
  DBGrid->SetDataSource(DataSource);
  laRowLimit = new QLabel(resultPage);
  laRowLimit->setObjectName(QStringLiteral("laRowLimit"));
  laRowLimit->setVisible(false);
  sbRowLimit = new QSpinBox(resultPage);
  sbRowLimit->setObjectName(QStringLiteral("sbRowLimit"));
  sbRowLimit->setRange(1, 100000000);
  sbRowLimit->setGroupSeparatorShown(true);
  sbRowLimit->setValue(kMaxResultRows);
  auto* rowLimitCaption = new QLabel(VnText(sRowLimit), resultPage);
  rowLimitCaption->setBuddy(sbRowLimit);
  auto* resultBar = new QHBoxLayout;
  resultBar->addWidget(DBNavigator);
  resultBar->addWidget(laRowLimit, 1);
  resultBar->addWidget(rowLimitCaption);
  resultBar->addWidget(sbRowLimit);
  resultLayout->addLayout(resultBar);
  resultLayout->addWidget(DBGrid);
  Pages->addTab(resultPage, tr("Result"));

  splitter->addWidget(lvTables);
  splitter->addWidget(Pages);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({185, 511});
  setCentralWidget(splitter);
}

void TfmMain::CreateActions() {
  QStyle* style = this->style();
  const auto action = [this](const QString& text, const QString& hint, const QIcon& icon,
                             const std::function<void()>& handler) {
    auto* a = new QAction(icon, text, this);
    a->setIconText(text); // as written: Qt would drop the "..." of "Load..." on the tool bar
    a->setToolTip(hint);
    a->setStatusTip(QString());
    connect(a, &QAction::triggered, this, [this, handler] { RunAction(this, handler); });
    return a;
  };
  QAction* tbConnect = action(tr("Connect..."), tr("Connect To Database"),
                              style->standardIcon(QStyle::SP_DriveNetIcon), [this] { Connect(); });
  QAction* tbDisconnect =
      action(tr("Disconnect"), tr("Disconnect From Database"),
             style->standardIcon(QStyle::SP_DialogCloseButton), [this] { Disconnect(); });
  QAction* tbLoad =
      action(tr("Load..."), tr("Load Query From File"),
             style->standardIcon(QStyle::SP_DialogOpenButton), [this] { LoadWithDialog(); });
  QAction* tbSave =
      action(tr("Save..."), tr("Save Query To File"),
             style->standardIcon(QStyle::SP_DialogSaveButton), [this] { SaveWithDialog(); });
  QAction* tbExecute = action(tr("Execute"), tr("Execute Query"),
                              style->standardIcon(QStyle::SP_MediaPlay), [this] { Execute(); });
  QAction* tbClear = action(tr("Clear"), tr("Clear Query"),
                            style->standardIcon(QStyle::SP_DialogResetButton), [this] { Clear(); });
  tbStop = action(VnText(sStop), VnText(sStopHint), style->standardIcon(QStyle::SP_MediaStop),
                  [this] { Stop(); });
  tbStop->setObjectName(QStringLiteral("tbStop"));
  tbStop->setShortcut(QKeySequence(Qt::Key_Escape));
  tbStop->setEnabled(false);
  tbConnect->setObjectName(QStringLiteral("tbConnect"));
  tbDisconnect->setObjectName(QStringLiteral("tbDisconnect"));
  tbLoad->setObjectName(QStringLiteral("tbLoad"));
  tbSave->setObjectName(QStringLiteral("tbSave"));
  tbExecute->setObjectName(QStringLiteral("tbExecute"));
  tbClear->setObjectName(QStringLiteral("tbClear"));

  QToolBar* toolBar = addToolBar(tr("Tool Bar"));
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->setMovable(false);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->addAction(tbConnect);
  toolBar->addAction(tbDisconnect);
  toolBar->addSeparator();
  toolBar->addAction(tbLoad);
  toolBar->addAction(tbSave);
  toolBar->addSeparator();
  toolBar->addAction(tbExecute);
  toolBar->addAction(tbStop);
  toolBar->addSeparator();
  toolBar->addAction(tbClear);

  const auto entry = [this](QMenu* menu, const QString& text, const QKeySequence& shortcut,
                            const std::function<void()>& handler) {
    QAction* a = menu->addAction(text);
    a->setShortcut(shortcut);
    if (handler)
      connect(a, &QAction::triggered, this, [this, handler] { RunAction(this, handler); });
    return a;
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  entry(file, tr("&Connect To Database..."), {}, [this] { Connect(); });
  entry(file, tr("&Disconnect From Database"), {}, [this] { Disconnect(); });
  file->addSeparator();
  QAction* load =
      entry(file, tr("&Load..."), QKeySequence(Qt::Key_F3), [this] { LoadWithDialog(); });
  load->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence::Open});
  QAction* save = entry(file, tr("&Save"), QKeySequence(Qt::Key_F2), [this] { Save(); });
  save->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence::Save});
  entry(file, tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { SaveWithDialog(); });
  file->addSeparator();
  entry(file, tr("Exit"), QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); });

  QMenu* query = menuBar()->addMenu(tr("&Query"));
  entry(query, tr("&Execute"), QKeySequence(Qt::Key_F9), [this] { Execute(); });
  query->addAction(tbStop);
  query->addSeparator();
  entry(query, tr("&Clear"), {}, [this] { Clear(); });

  QMenu* view = menuBar()->addMenu(tr("&View"));
  entry(view, tr("&Vantor Options..."), {}, [this] { ShowOptions(); });
  view->addSeparator();
  miQuoteIdents = view->addAction(tr("&Quote Identifiers"));
  miQuoteIdents->setObjectName(QStringLiteral("miQuoteIdents"));
  miQuoteIdents->setCheckable(true);
  miQuoteIdents->setChecked(true);
  connect(miQuoteIdents, &QAction::toggled, this, [this](bool checked) {
    RunAction(this, [this, checked] { SetQuoteIdentifiers(checked); });
  });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  entry(help, tr("&About..."), QKeySequence(Qt::Key_F1), [this] { ShowAbout(); });
}

// ---------------------------------------------------------------------------------------------
// Connection

void TfmMain::UpdateCaption() {
  const QString database = SQLConnection->Connected()
                               ? SQLConnection->Params().Value(QStringLiteral("Database"))
                               : QString();
  QString title = tr("Orbek MySQL Vantor demo application [%1]").arg(database);
  if (!m_fileName.isEmpty())
    title += QStringLiteral(" - ") + QFileInfo(m_fileName).fileName();
  setWindowTitle(title);
}

void TfmMain::FillTableList() {
  if (!SQLConnection->Connected())
    return;
  // The connected database's tables and views, sorted; the server's own schemas show only
  // when they are the database connected to, instead of flooding every list.
  QStringList tables;
  SQLConnection->GetTableNames(tables, false);
  tables.sort(Qt::CaseInsensitive);

  const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  lvTables->setUpdatesEnabled(false);
  lvTables->clear();
  for (const QString& name : tables) {
    auto* item = new QTreeWidgetItem(lvTables, {name});
    item->setIcon(0, icon);
    item->setToolTip(0, name); // a name too long for the list ends in an ellipsis
  }
  lvTables->setUpdatesEnabled(true);
}

void TfmMain::Connect() {
  if (ShowConnectDialog(SQLConnection.get(), this))
    UpdateCaption();
}

void TfmMain::Disconnect() {
  if (ResultSet->Running())
    ResultSet->Stop();
  m_userDisconnect = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{m_userDisconnect};
  SQLConnection->SetConnected(false);
}

// Neither connecting nor disconnecting, asked for or not, touches the design, the text or the
// rows shown: they are the user's work.
void TfmMain::AfterConnect() {
  SQLQuery->Close();
  FillTableList();
  UpdateCaption();
  UpdateConnectionStatus();
  ShowTablesWithoutWindow();
}

void TfmMain::AfterDisconnect() {
  lvTables->clear();
  // A lost connection keeps the database, so that the connection dialog offers it again.
  if (m_userDisconnect)
    SQLConnection->Params().SetValue(QStringLiteral("Database"), QString());
  UpdateCaption();
  UpdateConnectionStatus();
}

void TfmMain::UpdateConnectionStatus() {
  laConnection->setText(
      SQLConnection->Connected()
          ? VnText(sStatusConnected).arg(SQLConnection->Params().Value(QStringLiteral("Database")))
          : VnText(sStatusDisconnected));
}

void TfmMain::ShowTablesWithoutWindow() {
  const TVnTableDefs& defs = Vantor->Parser()->TableDefs();
  int named = 0;
  for (int i = 0; i < defs.Count(); ++i)
    if (!defs.Items(i)->Name().empty())
      ++named;
  if (named > Vantor->TableList()->Count())
    Vantor->SetSQL(Vantor->GetSQL());
}

void TfmMain::closeEvent(QCloseEvent* event) {
  RunAction(this, [this] {
    if (ResultSet->Running())
      ResultSet->Stop();
    SQLConnection->SetConnected(false);
  });
  event->accept();
}

void TfmMain::SetQuoteIdentifiers(bool quote) {
  Vantor->SetQuoteIdentifiers(quote);
  FillTableList();
}

// ---------------------------------------------------------------------------------------------
// Tables and the designer

QString TfmMain::FieldProbe(const QString& tableName) const {
  return QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(Vantor->SqlName(tableName));
}

void TfmMain::DropTable(const QString& catalogName, int x, int y) {
  // The list shows the catalog's raw names: "mysql.user" there is one table of this database.
  const QString tableName = Vantor->NameForm(catalogName);
  TWaitCursor wait;
  struct TCloseQuery {
    TSQLQuery* query;
    ~TCloseQuery() { query->Close(); }
  } closeQuery{SQLQuery.get()};
  SQLQuery->Close();
  SQLQuery->SetSQL(FieldProbe(tableName));
  SQLQuery->Open();
  TVnTable* table = Vantor->TableList()->Add(tableName, SQLQuery.get());
  if (table && x != 0 && y != 0) {
    table->SetLeft(x);
    table->SetTop(y);
  }
}

void TfmMain::GetTableFields(const QString& nameOfTable, TDataSet*& dataSet, TParams*& params) {
  params = nullptr;
  // Never connect unasked with whatever parameters are stored: without a connection the
  // tables stay in the design without windows until the user connects.
  if (!SQLConnection->Connected()) {
    dataSet = nullptr;
    return;
  }
  TWaitCursor wait;
  SQLQuery->Close();
  SQLQuery->SetSQL(FieldProbe(nameOfTable));
  SQLQuery->Open();
  dataSet = SQLQuery.get();
  params = nullptr;
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Pages->tabBar() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const int tab = Pages->tabBar()->tabAt(press->position().toPoint());
    if (press->button() == Qt::LeftButton && tab >= 0 && tab != m_currentPage) {
      bool allowChange = true;
      RunAction(this, [this, &allowChange] { PagesChanging(allowChange); });
      if (!allowChange)
        return true;
      // Decided: the change that follows needs no second decision.
      m_changingPage = true;
      Pages->setCurrentIndex(tab);
      m_changingPage = false;
      m_currentPage = tab;
      return true;
    }
  }
  // Ctrl+Enter in the SQL editor executes, as F9 does.
  if (watched == mmSQL && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers().testFlag(Qt::ControlModifier)) {
      RunAction(this, [this] { Execute(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Pages: text and design in step

void TfmMain::PageChanged(int index) {
  if (m_changingPage)
    return;
  bool allowChange = true;
  PagesChanging(allowChange);
  if (!allowChange) {
    m_changingPage = true;
    Pages->setCurrentIndex(m_currentPage);
    m_changingPage = false;
    return;
  }
  m_currentPage = index;
}

void TfmMain::PagesChanging(bool& allowChange) {
  if (m_currentPage == pgBuilder) {
    // Text still marked modified did not parse (Execute ran it anyway): the design holds only
    // what was read before the error, and its statement must not replace the user's text.
    if (!mmSQL->document()->isModified()) {
      ReplaceText(Vantor->GetSQL());
      mmSQL->document()->setModified(false);
    }
  } else if (m_currentPage == pgSQL && mmSQL->document()->isModified()) {
    try {
      Vantor->SetSQL(WithCrLf(mmSQL->toPlainText()));
      allowChange = Vantor->Parser()->Valid();
      m_designOfText = Vantor->GetSQL();
    } catch (const std::exception& error) {
      // An error the parser raised itself (an unterminated string), or a field probe that
      // failed: shown, and the user stays.
      VnMessageBox(this, QMessageBox::Critical, windowTitle(), ErrorText(error), QMessageBox::Ok);
      allowChange = false;
    }
    mmSQL->document()->setModified(!allowChange);
  }
}

void TfmMain::ParserError(TVnSelectParser* sender, const std::string& errorMsg,
                          const std::string& token, int, int) {
  // Pos stands just after the token, in bytes of the CR LF text the parser read; the editor
  // counts characters and has no CR.
  const std::string& text = sender->Scanner().Text();
  const int end = qBound(0, sender->Scanner().Pos() - 1, static_cast<int>(text.size()));
  const int startByte = qMax(0, end - static_cast<int>(token.size()));
  const auto editorPosition = [&text](int bytes) {
    const QString prefix = QString::fromUtf8(text.data(), bytes);
    return static_cast<int>(prefix.size() - prefix.count(QLatin1Char('\r')));
  };
  QTextCursor cursor = mmSQL->textCursor();
  cursor.setPosition(editorPosition(startByte));
  cursor.setPosition(editorPosition(end), QTextCursor::KeepAnchor);
  mmSQL->setTextCursor(cursor);
  VnMessageBox(this, QMessageBox::Critical, windowTitle(), QString::fromStdString(errorMsg),
               QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------------
// Execute, clear, load, save

void TfmMain::Execute() {
  if (ResultSet->Running())
    throw std::runtime_error(VnText(sStatementRunning).toStdString());
  QString text;
  if (m_currentPage == pgBuilder)
    text = Vantor->GetSQL();
  else if (m_currentPage == pgSQL)
    text = WithCrLf(mmSQL->toPlainText());
  else
    return;
  // After a lost connection (or before the first) the user says where to, then it runs.
  if (!SQLConnection->Connected() && !ShowConnectDialog(SQLConnection.get(), this))
    return;
  TStringList params = SQLConnection->Params();
  params.SetValue(QStringLiteral("ReadTimeout"), kExecutionReadTimeout);
  ResultSet->SetRowLimit(sbRowLimit->value());
  ResultSet->Execute(params, text);
  laRowLimit->setVisible(false);
  tbStop->setEnabled(true);
  m_runTimer->start();
  ShowRunningTime();
  Pages->setTabVisible(pgResult, true);
  bool allowChange = true;
  PagesChanging(allowChange);
  m_changingPage = true;
  Pages->setCurrentIndex(pgResult);
  m_changingPage = false;
  m_currentPage = pgResult;
}

void TfmMain::Stop() {
  if (ResultSet->Running())
    ResultSet->Stop();
}

void TfmMain::StatementOpened() {
  StatementEnded();
  laStatement->setText(
      VnText(sStatusRows).arg(ResultSet->RecordCount()).arg(Seconds(ResultSet->ElapsedMs())));
  UpdateRowLimitLabel();
}

void TfmMain::StatementFailed(const QString& message, bool connectionLost, bool cancelled) {
  StatementEnded();
  if (cancelled) {
    laStatement->setText(VnText(sStatusStopped).arg(Seconds(ResultSet->ElapsedMs())));
    return;
  }
  laStatement->clear();
  if (connectionLost) {
    // The probe session shares the server's fate: the next Execute asks where to connect.
    if (SQLConnection->Connected())
      SQLConnection->SetConnected(false);
    VnMessageBox(this, QMessageBox::Critical, windowTitle(), VnText(sConnectionLost).arg(message),
                 QMessageBox::Ok);
    return;
  }
  VnMessageBox(this, QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok);
}

void TfmMain::StatementEnded() {
  m_runTimer->stop();
  tbStop->setEnabled(false);
}

void TfmMain::ShowRunningTime() {
  laStatement->setText(VnText(sStatusRunning).arg(Seconds(ResultSet->ElapsedMs())));
}

void TfmMain::UpdateRowLimitLabel() {
  laRowLimit->setText(VnText(sOnlyFirstRows).arg(ResultSet->RowLimit()));
  laRowLimit->setVisible(ResultSet->Capped());
}

void TfmMain::ReplaceText(const QString& text) {
  // An edit of the document, not a new one: Ctrl+Z brings back what the user had.
  const QString plain = QString(text).remove(QLatin1Char('\r'));
  if (plain == mmSQL->toPlainText())
    return;
  QTextCursor cursor(mmSQL->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(plain);
}

QString TfmMain::CurrentStatement() const {
  if (m_currentPage != pgBuilder)
    return WithCrLf(mmSQL->toPlainText());
  // The design, unless it is still just what the text made of it: then the text, as the
  // user wrote it.
  const QString design = Vantor->GetSQL();
  return design == m_designOfText ? WithCrLf(mmSQL->toPlainText()) : design;
}

void TfmMain::Clear() {
  // Work that was never saved is discarded only when the user says so.
  const QString statement = CurrentStatement().trimmed();
  if (!statement.isEmpty() && statement != m_savedStatement.trimmed() &&
      VnMessageBox(this, QMessageBox::Question, windowTitle(), VnText(sDiscardQuestion),
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  Vantor->SetSQL(QString());
  mmSQL->clear();
  if (ResultSet->Running())
    ResultSet->Stop();
  ResultSet->Discard();
  SQLQuery->Close();
  if (m_currentPage == pgResult) {
    m_changingPage = true;
    Pages->setCurrentIndex(pgBuilder);
    m_changingPage = false;
    m_currentPage = pgBuilder;
  }
  Pages->setTabVisible(pgResult, false);
}

void TfmMain::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        tr("Cannot open %1: %2").arg(fileName, file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error(
        tr("Cannot read %1: %2").arg(fileName, file.errorString()).toStdString());
  if (bytes.contains('\0'))
    throw std::runtime_error(tr("%1 is not a text file.").arg(fileName).toStdString());
  QString text = QString::fromUtf8(bytes);
  // CR LF, LF and a lone CR all end a line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Colouring follows the text only while it is small enough to colour at once.
  m_highlighter->setDocument(nullptr);
  mmSQL->setPlainText(text);
  if (text.size() <= kHighlightLimit)
    m_highlighter->setDocument(mmSQL->document());
  mmSQL->document()->setModified(m_currentPage == pgSQL);
  m_fileName = fileName;
  m_savedStatement = WithCrLf(text);
  UpdateCaption();
  // Loaded while the Builder shows: the design shows the file, or, when it does not read,
  // the SQL page shows it with the error.
  if (m_currentPage == pgBuilder) {
    Vantor->SetSQL(WithCrLf(text));
    m_designOfText = Vantor->GetSQL();
    if (!Vantor->Parser()->Valid()) {
      mmSQL->document()->setModified(true);
      m_changingPage = true;
      Pages->setCurrentIndex(pgSQL);
      m_changingPage = false;
      m_currentPage = pgSQL;
    }
  }
}

void TfmMain::SaveToFile(const QString& fileName) {
  // Written beside the file and renamed over it: a save that fails part-way (a full disk, a
  // size limit) leaves the old file whole.
  QSaveFile file(fileName);
  const auto fail = [&file, &fileName] {
    const QString cause = file.errorString();
    file.cancelWriting();
    throw std::runtime_error(VnText(sCannotSave).arg(fileName, cause).toStdString());
  };
  // Unbuffered, and written until done or refused: a short write sets no error, and only the
  // refused write after it names the cause ("File too large", "No space left on device").
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    fail();
  // On the Builder page the file takes the design's statement, not the text last shown.
  const QString statement = CurrentStatement();
  const QByteArray bytes = statement.toUtf8();
  for (qint64 written = 0; written < bytes.size();) {
    const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
    if (count <= 0)
      fail();
    written += count;
  }
  if (!file.commit())
    throw std::runtime_error(VnText(sCannotSave).arg(fileName, file.errorString()).toStdString());
  m_fileName = fileName;
  m_savedStatement = statement;
  UpdateCaption();
}

void TfmMain::Save() {
  if (m_fileName.isEmpty())
    SaveWithDialog();
  else
    SaveToFile(m_fileName);
}

void TfmMain::LoadWithDialog() {
  QFileDialog dialog(this, tr("Open SQL File"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(tr(kFileFilter));
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  dialog.setDirectory(m_lastFolder);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    m_lastFolder = dialog.directory().absolutePath();
    LoadFromFile(dialog.selectedFiles().constFirst());
  }
}

void TfmMain::SaveWithDialog() {
  QFileDialog dialog(this, tr("Save SQL File"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(tr(kFileFilter));
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  dialog.setDirectory(m_lastFolder);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    m_lastFolder = dialog.directory().absolutePath();
    SaveToFile(dialog.selectedFiles().constFirst());
  }
}

void TfmMain::ShowOptions() {
  ShowOptionsDialog(Vantor, this);
}

void TfmMain::ShowAbout() {
  ShowAboutBox(Vantor->Version(), this);
}

void TfmMain::UpdateCaret() {
  const QTextCursor cursor = mmSQL->textCursor();
  laCaret->setText(
      tr("Line %1, Column %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void TfmMain::RunAction(QWidget* parent, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    VnMessageBox(parent, QMessageBox::Critical, QApplication::applicationName(), ErrorText(error),
                 QMessageBox::Ok);
  }
}

QString TfmMain::ErrorText(const std::exception& error) {
  const auto* databaseError = dynamic_cast<const EDatabaseError*>(&error);
  if (databaseError && databaseError->IsConnectionLost() &&
      !IsConnectFailure(databaseError->ErrorCode()))
    return VnText(sConnectionLost).arg(databaseError->Message());
  return QString::fromUtf8(error.what());
}

} // namespace vantor
