#include "designer/vantor.h"

#include "core/mysql_parser.h"
#include "dataaccess/dataset.h"
#include "dataaccess/params.h"
#include "designer/vn_model_writer.h"
#include "diagram/vn_glyphs.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_order_panel.h"
#include "editors/vn_select_grid.h"
#include "editors/vn_where_panel.h"
#include "gui/vn_message_box.h"
#include "resources/vn_strings.h"

#include <QApplication>
#include <QMetaProperty>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vantor {
namespace {

std::string Std(const QString& s) {
  return s.toStdString();
}
QString Qs(std::string_view s) {
  return QString::fromUtf8(s);
}

QStringList ToStringList(const TVnWordList& list) {
  QStringList out;
  out.reserve(list.Count());
  for (const std::string& w : list.Words())
    out << Qs(w);
  return out;
}

std::vector<std::string> ToWords(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& s : list)
    out.push_back(Std(s));
  return out;
}

// The default comma text, sorted, against the current list's comma text.
bool DiffersFromDefault(const TVnWordList& current, const TVnWordList& defaults) {
  TVnWordList sorted;
  sorted.SetCommaText(defaults.CommaText());
  return sorted.CommaText() != current.CommaText();
}

std::unique_ptr<TVnSelectParser> MakeSelectParser() {
  return NewParser<TVnSelectParser>();
}
std::unique_ptr<TVnSelectParser> MakeMySelectParser() {
  return NewParser<TVnMySelectParser>();
}

} // namespace

// ---------------------------------------------------------------------------------------
// The splitter between the work area and the tab control: dragging it sets the tab height.

class TVnSplitterHandle : public QWidget {
public:
  explicit TVnSplitterHandle(TCustomVantor* designer) : QWidget(designer), m_designer(designer) {
    setCursor(Qt::SplitVCursor);
    setObjectName(QStringLiteral("Splitter"));
  }

protected:
  bool event(QEvent* e) override {
    return VnGuard(this, [&] { return QWidget::event(e); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    m_grab = e->globalPosition().toPoint().y();
    m_start = m_designer->m_tabHeight;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton))
      return;
    const int h = m_start - (e->globalPosition().toPoint().y() - m_grab);
    m_designer->m_tabHeight = std::clamp(h, 30, std::max(30, m_designer->height() - 40));
    m_designer->LayoutChildren();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
  }

private:
  TCustomVantor* m_designer;
  int m_grab = 0;
  int m_start = 0;
};

// ---------------------------------------------------------------------------------------

int TVnTableList::Count() const {
  return m_workArea->TableCount();
}
TVnTable* TVnTableList::Items(int index) const {
  return m_workArea->TableAt(index);
}
TVnTable* TVnTableList::Add(const QString& tableName, const TDataSet* dataSet) {
  return m_workArea->AddTable(tableName, dataSet);
}
TVnTable* TVnTableList::FindByRefName(const QString& name) const {
  for (const auto& t : m_workArea->Tables())
    if (t->RefName() == name)
      return t.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------

TVnPageControl::TVnPageControl(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageCtrl"));
  setDocumentMode(true);
  connect(this, &QTabWidget::currentChanged, this, &TVnPageControl::CurrentChanged);
}

int TVnPageControl::ActivePageIndex() const {
  const int i = currentIndex();
  return i >= 0 && isTabVisible(i) ? i : -1;
}

void TVnPageControl::SetActivePageIndex(int index) {
  ++m_quiet;
  setCurrentIndex(index);
  m_current = currentIndex();
  --m_quiet;
}

void TVnPageControl::CurrentChanged(int index) {
  VnGuard(this, [&] { ChangePage(index); });
}

void TVnPageControl::ChangePage(int index) {
  if (m_quiet) {
    m_current = index;
    return;
  }
  bool allow = true;
  if (OnChanging)
    OnChanging(allow);
  if (!allow) {
    ++m_quiet;
    setCurrentIndex(m_current);
    --m_quiet;
    return;
  }
  m_current = index;
  if (OnChange)
    OnChange();
}

// ---------------------------------------------------------------------------------------

TCustomVantor::TCustomVantor(QWidget* parent, bool designing)
    : TCustomVantor(parent, designing, &MakeSelectParser) {}

TCustomVantor::TCustomVantor(QWidget* parent, bool designing, TParserFactory factory)
    : QWidget(parent), m_designing(designing) {
  Construct(factory);
}

void TCustomVantor::Construct(TParserFactory factory) {
  // 2. Size.
  resize(300, 340);
  // 3. Model, palette, style, options.
  m_parser = factory();
  m_writer = std::make_unique<TVnModelWriter>(*m_parser, [factory] { return factory(); });
  m_palette = std::make_unique<TVnPalette>(this);
  m_style = std::make_unique<TVnStyle>(this);
  m_options = TVnOptions{vnoRowSelect};
  // 4. Images.
  m_images = {VnGlyph(TVnGlyph::TableBmp), VnGlyph(TVnGlyph::FieldBmp)};
  // 5. Tab control.
  m_pageControl = new TVnPageControl(this);
  if (!m_designing) {
    m_pageControl->OnChanging = [this](bool& allow) { TabChanging(allow); };
    m_pageControl->OnChange = [this] { RefreshActivePage(); };
  }
  // 6. Splitter.
  m_splitter = new TVnSplitterHandle(this);
  // 7. Tab sheets, each adding its bit to VisibleTabs.
  ++m_pageControl->m_quiet;
  const TVnTextId captions[4] = {sCriterions, sSelection, sGroupCriterions, sSorting};
  for (int i = 0; i < 4; ++i) {
    m_pages[i] = new QWidget;
    m_pages[i]->setAutoFillBackground(true);
    m_pageControl->addTab(m_pages[i], VnText(captions[i]));
    SetVisibleTabs(m_visibleTabs + static_cast<TVnVisibleTab>(i));
  }
  --m_pageControl->m_quiet;
  m_pageControl->SetActivePageIndex(0);
  if (!m_designing) {
    auto place = [](QWidget* page, QWidget* editor) {
      auto* layout = new QVBoxLayout(page);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(editor);
    };
    m_wherePanel = new TVnWherePanel(m_pages[0]);
    m_wherePanel->SetParser(m_parser.get());
    m_wherePanel->SetIsHaving(false);
    m_wherePanel->SetHost(this);
    m_wherePanel->Initialize();
    place(m_pages[0], m_wherePanel);

    m_selectPanel = new TVnSelectPanel(m_pages[1]);
    m_selectPanel->SetParser(m_parser.get());
    TVnSelectGrid* grid = m_selectPanel->Grid();
    grid->OnRowChanged = [this](auto& s, auto& a, auto& o) { GridRowChanged(s, a, o); };
    grid->OnRowChanging = [this](auto& s, auto& a, auto& o) { GridRowChanging(s, a, o); };
    grid->OnRowDeleted = [this](auto& s, auto& a, auto& o) { GridRowDeleted(s, a, o); };
    grid->OnOutputNameChanging = [this](auto& s, auto& o, QString& n) {
      GridOutputNameChanging(s, o, n);
    };
    grid->OnRowMoved = [this](int from, int to) { m_writer->MoveSelectItem(from, to); };
    grid->OnDraggedField = [this](QString& source, QString& name) {
      return DraggedField(source, name);
    };
    m_selectPanel->OnDistinctChanged = [this](bool distinct) { m_writer->SetDistinct(distinct); };
    place(m_pages[1], m_selectPanel);

    m_havingPanel = new TVnHavingPanel(m_pages[2]);
    m_havingPanel->SetParser(m_parser.get());
    m_havingPanel->SetIsHaving(true);
    m_havingPanel->SetHost(this);
    m_havingPanel->Initialize();
    place(m_pages[2], m_havingPanel);

    m_orderPanel = new TVnOrderPanel(m_pages[3]);
    m_orderPanel->SetParser(m_parser.get());
    m_orderPanel->OnGetFieldList = [this](TVnOrderPanel*, QStringList& list) {
      GetOrderFieldList(&list);
    };
    m_orderPanel->OnOrderChanged = [this](const TVnOrderList& order) {
      m_writer->SetOrderBy(order);
    };
    place(m_pages[3], m_orderPanel);

    // 8. Work area and table list.
    m_workArea = new TVnWorkArea(this);
    m_workArea->setAttribute(Qt::WA_AlwaysShowToolTips);
    m_workArea->OnFieldCheck = [this](TVnTable* t, TVnListItem* i) { FieldCheckChanged(t, i); };
    m_workArea->OnTableAdded = [this](TVnTable* t) { TableAdded(t); };
    m_workArea->OnTableClosing = [this](TVnTable* t) { TableClosing(t); };
    m_workArea->OnAliasChange = [this](TVnTable* t, const QString& old) { AliasChanged(t, old); };
    m_workArea->OnLinkAdded = [this](TVnLink* l, bool against) { LinkAdded(l, against); };
    m_workArea->OnLinkRemoving = [this](TVnLink* l) { LinkRemoving(l); };
    m_workArea->OnLinkChanged = [this](TVnLink* l) { LinkChanged(l); };
    m_tableList = std::make_unique<TVnTableList>(m_workArea);
  }
  LayoutChildren();
}

TCustomVantor::~TCustomVantor() {
  // The diagram goes before the model; releasing it does not touch the model.
  delete m_workArea;
  m_workArea = nullptr;
  m_tableList.reset();
  // The editors' rows point into the model, which goes before the widgets: an operand editor
  // still open would otherwise commit into it when the window closes.
  if (m_wherePanel) {
    m_wherePanel->Clear();
    m_havingPanel->Clear();
  }
}

std::unique_ptr<TVnSelectParser> TCustomVantor::CreateParser() const {
  return MakeSelectParser();
}

TMySQLVantor::TMySQLVantor(QWidget* parent, bool designing)
    : TCustomVantor(parent, designing, &MakeMySelectParser) {}

std::unique_ptr<TVnSelectParser> TMySQLVantor::CreateParser() const {
  return MakeMySelectParser();
}

// ---------------------------------------------------------------------------------------
// Layout: the tab control at the bottom, the splitter above it, the work area filling the rest.

bool TCustomVantor::event(QEvent* event) {
  return VnGuard(this, [&] { return QWidget::event(event); });
}

void TCustomVantor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

void TCustomVantor::LayoutChildren() {
  const QRect r = rect();
  int bottom = r.bottom() + 1;
  if (m_pageControl->isVisibleTo(this) || !m_pageControl->isHidden()) {
    const int h = std::min(m_tabHeight, r.height());
    m_pageControl->setGeometry(r.left(), bottom - h, r.width(), h);
    bottom -= h;
    if (!m_splitter->isHidden()) {
      m_splitter->setGeometry(r.left(), bottom - 5, r.width(), 5);
      bottom -= 5;
    }
  }
  if (m_workArea)
    m_workArea->setGeometry(r.left(), r.top(), r.width(), std::max(0, bottom - r.top()));
}

// ---------------------------------------------------------------------------------------
// Properties.

QStringList TCustomVantor::Aggregates() const {
  return ToStringList(m_parser->Aggregates());
}
void TCustomVantor::SetAggregates(const QStringList& list) {
  m_parser->Aggregates().SetWords(ToWords(list));
}
QStringList TCustomVantor::Functions() const {
  return ToStringList(m_parser->Scanner().Functions());
}
void TCustomVantor::SetFunctions(const QStringList& list) {
  m_parser->Scanner().Functions().SetWords(ToWords(list));
}
QStringList TCustomVantor::Keywords() const {
  return ToStringList(m_parser->Scanner().Keywords());
}
void TCustomVantor::SetKeywords(const QStringList& list) {
  m_parser->Scanner().Keywords().SetWords(ToWords(list));
}

TVnSelectParser& TCustomVantor::DefaultsRoot() const {
  if (!m_defaults)
    m_defaults = CreateParser();
  return *m_defaults;
}

bool TCustomVantor::IsAggregatesStored() const {
  return DiffersFromDefault(m_parser->Aggregates(), DefaultsRoot().Aggregates());
}
bool TCustomVantor::IsFunctionsStored() const {
  return DiffersFromDefault(m_parser->Scanner().Functions(), DefaultsRoot().Scanner().Functions());
}
bool TCustomVantor::IsKeywordsStored() const {
  return DiffersFromDefault(m_parser->Scanner().Keywords(), DefaultsRoot().Scanner().Keywords());
}

void TCustomVantor::SetOperators(TVnOperators* operators) {
  if (!operators || operators == &m_parser->Operators())
    return;
  // The rows point at operators of the list that is replaced: they let go first and bind the
  // new ones by name after.
  BeginOperatorsUpdate();
  m_parser->Operators().Assign(*operators);
  EndOperatorsUpdate();
}

void TCustomVantor::SetPalette(TVnPalette* palette) {
  if (palette && palette != m_palette.get())
    m_palette->Assign(palette);
}

void TCustomVantor::SetStyle(TVnStyle* style) {
  if (style && style != m_style.get())
    m_style->Assign(style);
}

void TCustomVantor::SetTabHeight(int value) {
  if (value > DefaultTabHeight && value != m_tabHeight) {
    m_tabHeight = value;
    LayoutChildren();
  }
}

void TCustomVantor::SetVisibleTabs(TVnVisibleTabs value) {
  if (value == m_visibleTabs)
    return;
  m_visibleTabs = value;
  TVnPageControl* pc = m_pageControl;
  const int count = pc->count();
  const int p = pc->currentIndex();
  const int before = pc->ActivePageIndex();
  ++pc->m_quiet;
  for (int i : {3, 2, 1, 0})
    if (i < count)
      pc->setTabVisible(i, value.Contains(static_cast<TVnVisibleTab>(i)));
  // The page that was active stays so when its tab is shown; otherwise the next shown page
  // after it (with wrap-around), else the nearest before it.
  int target = -1;
  if (p >= 0 && p < count) {
    if (pc->isTabVisible(p)) {
      target = p;
    } else {
      for (int k = 1; k < count && target < 0; ++k)
        if (pc->isTabVisible((p + k) % count))
          target = (p + k) % count;
      for (int k = p - 1; k >= 0 && target < 0; --k)
        if (pc->isTabVisible(k))
          target = k;
    }
  }
  if (target >= 0)
    pc->setCurrentIndex(target);
  pc->m_current = pc->currentIndex();
  --pc->m_quiet;
  const bool shown = !value.Empty();
  pc->setVisible(shown);
  m_splitter->setVisible(shown);
  LayoutChildren();
  // A page that became active by this change shows a fresh editor.
  if (pc->ActivePageIndex() != before && pc->ActivePageIndex() >= 0 && m_workArea)
    RefreshActivePage();
}

void TCustomVantor::RepaintPart(TVnRepaintTarget target) {
  if (target == TVnRepaintTarget::WorkArea) {
    if (m_workArea)
      m_workArea->viewport()->update();
  } else {
    if (m_wherePanel)
      m_wherePanel->viewport()->update();
    if (m_havingPanel)
      m_havingPanel->viewport()->update();
  }
}

// ---------------------------------------------------------------------------------------
// SQL in and out.

QString TCustomVantor::GetSQL() {
  return Qs(m_parser->GetScript());
}

void TCustomVantor::ClearDesign() {
  m_writer->Clear();
  if (m_workArea)
    m_workArea->Clear();
  if (m_wherePanel) {
    m_wherePanel->Clear();
    m_havingPanel->Clear();
    m_selectPanel->Clear();
    m_orderPanel->Clear();
  }
  RefreshActivePage();
  if (m_workArea)
    m_workArea->viewport()->update();
}

void TCustomVantor::SetSQL(const QString& text) {
  // 1. Empty everything.
  ClearDesign();
  // 2. Parse (raises without an OnParserError handler).
  m_writer->LoadSQL(text);
  if (!m_workArea)
    return;
  QStringList unknown; // "the table t has no column c" for each such select item
  // 3. Table windows.
  TVnTableDefs& defs = m_parser->TableDefs();
  const int n = defs.Count();
  for (int i = 0; i < n && i < defs.Count(); ++i) {
    TVnTableDef* d = defs.Items(i);
    // A table without a name only holds items read before any table: it has no window.
    if (d->Name().empty())
      continue;
    TDataSet* dataSet = nullptr;
    TParams* params = nullptr;
    if (OnGetTableFields)
      OnGetTableFields(Qs(d->Name()), dataSet, params);
    if (!dataSet)
      break; // this table and all later ones get no window; they stay in the model
    TVnTable* w = m_tableList->Add(Qs(d->Name()), dataSet);
    if (!w)
      continue; // the host refused the window: the model keeps the table as parsed
    const QString alias = Qs(d->Alias());
    if (w->Name() != alias) {
      w->SetAlias(alias);
      // The caption now carries the alias: widen as AddTable widens for the name alone.
      if (w->Width() < w->GetNeededWidth())
        w->SetWidth(w->GetNeededWidth());
    }
    // A plain field the table lacks stays in the statement (the server will say what it
    // thinks of it); the user is told which. "t.*" (a field with no name) is no such field.
    TVnFieldDefs& fields = d->Fields();
    for (int j = 0; j < fields.Count(); ++j) {
      const TVnFieldDef* f = fields.Items(j);
      if (TVnListItem* item = w->FindItem(Qs(f->Name())))
        item->SetChecked(true);
      else if (f->Kind() == fkField && !f->Name().empty())
        unknown << VnText(sUnknownColumn).arg(w->Name(), Qs(f->Name()));
    }
    m_writer->MakeAliasesUnique();
  }
  QualifyLooseFields();
  if (!unknown.isEmpty())
    VnMessageBox(this, QMessageBox::Warning, window()->windowTitle(),
                 unknown.join(QLatin1Char('\n')), QMessageBox::Ok);
  // 4. Links.
  for (int i = 0; i < defs.Count(); ++i) {
    TVnTableDef* d = defs.Items(i);
    TVnJoinDefs& joins = d->Joins();
    for (int k = 0; k < joins.Count(); ++k) {
      TVnJoinDef* j = joins.Items(k);
      TVnTable* t1 = m_tableList->FindByRefName(Qs(d->Alias()));
      TVnTable* t2 = m_tableList->FindByRefName(Qs(j->RightTable()));
      if (!t1 || !t2 || t1 == t2 || j->LeftField().empty())
        continue;
      TVnListItem* i1 = t1->FindItem(Qs(j->LeftField()));
      TVnListItem* i2 = t2->FindItem(Qs(j->RightField()));
      if (!i1 || !i2)
        continue; // a join naming a missing field gets no link; the model keeps it
      if (TVnLink* link = m_workArea->AddLink(t1, t2, i1, i2)) {
        // The model writes the join from t1; the link may run the other way round.
        const bool mirrored = link->Join()->GetTable(0) != t1;
        const TVnJoinKind kind = j->JoinKind();
        const QString op = Qs(j->Operator());
        link->Join()->Kind = mirrored ? MirroredJoinKind(kind) : kind;
        link->SetOperator(mirrored ? MirroredOperator(op) : op);
      }
    }
  }
  // 5. Editors.
  m_selectPanel->RefreshFromModel();
  m_orderPanel->RefreshFromModel();
}

void TCustomVantor::QualifyLooseFields() {
  // Columns the text named without a table, among several tables: the one table window that
  // has such a field takes it. A name several tables have stays unqualified.
  const TVnTableDefs& defs = m_parser->TableDefs();
  QStringList names;
  for (int t = 0; t < defs.Count(); ++t)
    if (const TVnTableDef* d = defs.Items(t); d->Name().empty())
      for (int j = 0; j < d->Fields().Count(); ++j)
        if (const TVnFieldDef* f = d->Fields().Items(j); f->Kind() == fkField && !f->Name().empty())
          names << Qs(f->Name());
  for (const QString& name : names) {
    TVnTable* owner = nullptr;
    int owners = 0;
    for (const auto& t : m_workArea->Tables())
      if (t->FindItem(name)) {
        owner = t.get();
        ++owners;
      }
    if (owners != 1)
      continue;
    m_writer->QualifyField(name, owner->RefName());
    owner->FindItem(name)->SetChecked(true);
  }
}

void TCustomVantor::BeginOperatorsUpdate() {
  if (m_wherePanel) {
    m_wherePanel->BeginOperatorsUpdate();
    m_havingPanel->BeginOperatorsUpdate();
  }
}

void TCustomVantor::EndOperatorsUpdate() {
  if (m_wherePanel) {
    m_wherePanel->EndOperatorsUpdate();
    m_havingPanel->EndOperatorsUpdate();
  }
}

// ---------------------------------------------------------------------------------------
// Editors.

void TCustomVantor::TabChanging(bool& allowChange) {
  m_wherePanel->HideFieldList(allowChange);
  if (allowChange)
    m_havingPanel->HideFieldList(allowChange);
}

void TCustomVantor::RefreshActivePage() {
  if (!m_wherePanel)
    return;
  switch (m_pageControl->ActivePageIndex()) {
  case 0:
    m_wherePanel->RefreshFromModel();
    break;
  case 1:
    FillSourceFields();
    m_selectPanel->RefreshFromModel();
    break;
  case 2:
    m_havingPanel->RefreshFromModel();
    break;
  case 3:
    m_orderPanel->RefreshFromModel();
    break;
  default:
    break;
  }
}

void TCustomVantor::FillSourceFields() {
  if (!m_selectPanel)
    return;
  QStringList& list = m_selectPanel->Grid()->SourceFields;
  list.clear();
  for (const auto& t : m_workArea->Tables()) {
    const QString prefix = t->RefName() + QLatin1Char('.');
    for (int i = 0; i < t->ItemCount(); ++i)
      list << prefix + t->Items(i)->Name();
  }
}

void TCustomVantor::GetOrderFieldList(QStringList* list) {
  if (!list)
    return;
  list->clear();
  for (const auto& t : m_workArea->Tables()) {
    if (t->Closing())
      continue;
    const QString prefix = t->RefName() + QLatin1Char('.');
    for (int i = 0; i < t->ItemCount(); ++i)
      *list << prefix + t->Items(i)->Name();
  }
  // The output names of computed items, so that the user can sort by an aggregate.
  const TVnTableDefs& defs = m_parser->TableDefs();
  for (int i = 0; i < defs.FieldCount(); ++i) {
    const TVnFieldDef* item = defs.FieldBySelectIndex(i);
    if (item && item->Kind() != fkField && !item->Alias().empty())
      *list << Qs(item->Alias());
  }
}

TVnCriteriaWriter* TCustomVantor::CriteriaWriter() {
  return m_writer.get();
}

std::vector<std::pair<QString, QStringList>> TCustomVantor::DiagramFields() const {
  std::vector<std::pair<QString, QStringList>> tables;
  if (!m_workArea)
    return tables;
  for (const auto& t : m_workArea->Tables()) {
    if (t->Closing())
      continue;
    QStringList fields;
    for (int i = 0; i < t->ItemCount(); ++i)
      if (t->Items(i)->Kind() == ikField)
        fields << t->Items(i)->Name();
    tables.emplace_back(t->RefName(), fields);
  }
  return tables;
}

bool TCustomVantor::DraggedField(const QMimeData* data, QString& table, QString& field) const {
  if (!m_workArea || !data || !data->hasFormat(TVnWorkArea::FieldMimeType()))
    return false;
  const auto* window = dynamic_cast<const TVnTable*>(m_workArea->ActiveObject);
  if (!window || !window->FocusedItem || window->FocusedItem->Kind() != ikField)
    return false;
  table = window->RefName();
  field = window->FocusedItem->Name();
  return true;
}

bool TCustomVantor::DraggedField(QString& source, QString& name) const {
  const auto* table = dynamic_cast<const TVnTable*>(m_workArea->ActiveObject);
  if (!table || !table->FocusedItem || table->FocusedItem->Kind() != ikField)
    return false;
  name = table->FocusedItem->Name();
  source = table->RefName() + QLatin1Char('.') + name;
  return true;
}

// ---------------------------------------------------------------------------------------
// The diagram's questions and reports. Every model write goes through the model writer.

bool TCustomVantor::AcceptTableChange(TVnTable* table, TVnAction action) {
  bool accept = true;
  if (OnAddRemoveTable)
    OnAddRemoveTable(this, table, action, accept);
  return accept;
}

bool TCustomVantor::AcceptLinkChange(TVnLink* link, TVnAction action) {
  bool accept = true;
  if (OnAddRemoveLink)
    OnAddRemoveLink(this, link, action, accept);
  return accept;
}

void TCustomVantor::EnterProcParameter(TVnTable* table, TVnListItem* item) {
  if (OnEnterProcParameter)
    OnEnterProcParameter(this, table, item);
}

QString TCustomVantor::NameForm(const QString& raw) const {
  return Qs(m_parser->Scanner().NameForm(Std(raw)));
}

QString TCustomVantor::SqlName(const QString& nameForm) const {
  return Qs(m_parser->Scanner().QuoteName(Std(nameForm)));
}

QString TCustomVantor::NumberedAlias(const QString& tableName, int n) const {
  // An alias is one name: the table's own name without its schema, and no dots, as typed
  // aliases have none.
  std::string base = m_parser->Scanner().LastNamePart(Std(tableName));
  std::erase(base, '.');
  return Qs(m_parser->Scanner().NameForm(base + std::to_string(n)));
}

bool TCustomVantor::AliasWritable(const QString& alias) const {
  if (QuoteIdentifiers())
    return true;
  if (alias.isEmpty() || alias.front().isDigit())
    return false;
  const bool plain = std::all_of(alias.begin(), alias.end(), [](QChar c) {
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_');
  });
  return plain && !m_parser->Scanner().Keywords().Contains(Std(alias));
}

void TCustomVantor::FieldCheckChanged(TVnTable* table, TVnListItem* item) {
  m_writer->SetFieldChecked(table->RefName(), item->Name(), item->Checked());
  RefreshActivePage();
}

void TCustomVantor::TableAdded(TVnTable* table) {
  m_writer->AddTable(table->Name(), table->RefName());
  RefreshActivePage();
}

void TCustomVantor::TableClosing(TVnTable* table) {
  m_writer->RemoveTable(table->RefName());
  RefreshActivePage();
}

void TCustomVantor::AliasChanged(TVnTable* table, const QString& oldRefName) {
  // The writer renames the qualifier in every clause of the model, conditions included; the
  // condition rows are read from the model again (the active one now, the other when shown).
  m_writer->RenameTable(table->Name(), oldRefName, table->RefName());
  m_selectPanel->Grid()->RenameTablePrefix(table->RefName(), oldRefName);
  RefreshActivePage();
}

namespace {
// Where a link's join entry lives in the model: on the FROM entry of its left table in the
// model's direction, naming the fields and the right table.
TVnJoinEntry JoinEntryOf(const TVnLink* link) {
  TVnTable* a = link->Join()->GetTable(0);
  TVnTable* b = link->Join()->GetTable(1);
  TVnListItem* li = link->LeftItem();
  TVnListItem* ri = link->RightItem();
  if (link->ModelReversed) {
    std::swap(a, b);
    std::swap(li, ri);
  }
  return {a->RefName(), a->Name(), li->Name(), b->RefName(), ri->Name()};
}
} // namespace

void TCustomVantor::LinkAdded(TVnLink* link, bool drawnAgainstJoin) {
  // A link drawn against its join's direction keeps the model entry it finds in the drawn
  // direction (a statement that joins both ways); otherwise the entry follows the join.
  if (drawnAgainstJoin) {
    link->ModelReversed = true;
    link->ModelReversed = m_writer->HasJoin(JoinEntryOf(link));
  }
  m_writer->AddJoin(JoinEntryOf(link));
}

void TCustomVantor::LinkRemoving(TVnLink* link) {
  m_writer->RemoveJoin(JoinEntryOf(link));
}

void TCustomVantor::LinkChanged(TVnLink* link) {
  // The kind belongs to the pair of tables: every link between them carries it, each seen
  // from the table its model entry hangs on.
  const TVnJoinKind kind = link->Join()->Kind;
  for (const auto& l : m_workArea->Links())
    if (l->Join() == link->Join())
      m_writer->SetJoinKind(JoinEntryOf(l.get()), l->ModelReversed ? MirroredJoinKind(kind) : kind);
  const QString op = link->Operator();
  m_writer->SetJoinOperator(JoinEntryOf(link), link->ModelReversed ? MirroredOperator(op) : op);
}

QStringList TCustomVantor::JoinOperators() const {
  QStringList list;
  const TVnOperators& operators = m_parser->Operators();
  for (int i = 0; i < operators.Count(); ++i) {
    const TVnOperator* op = operators.Items(i);
    if (op->Count() == 1 && op->Prefix().empty() && op->Postfix().empty())
      list << Qs(op->Caption());
  }
  return list;
}

void TCustomVantor::DragOver(QObject* source, const QMimeData* data, QPoint pos, bool& accept) {
  if (OnDragOver)
    OnDragOver(this, source, data, m_workArea->viewport()->mapTo(this, pos), accept);
}

void TCustomVantor::DragDrop(QObject* source, const QMimeData* data, QPoint pos) {
  if (OnDragDrop)
    OnDragDrop(this, source, data, m_workArea->viewport()->mapTo(this, pos));
}

void TCustomVantor::EndDrag(QObject* target, QPoint pos) {
  if (OnEndDrag)
    OnEndDrag(this, target, m_workArea->viewport()->mapTo(this, pos));
}

// ---------------------------------------------------------------------------------------
// The select grid's events. Source is "RefName.Field"; the grid's rows change the model
// and the diagram's check marks follow quietly.

namespace {
struct SourceRef {
  TVnTable* window = nullptr;
  TVnListItem* item = nullptr;
};
SourceRef ResolveSource(TVnTableList* tables, const QString& source) {
  SourceRef r;
  if (tables && (r.window = tables->FindByRefName(TVnModelWriter::SourceTable(source))))
    r.item = r.window->FindItem(TVnModelWriter::SourceField(source));
  return r;
}
} // namespace

void TCustomVantor::GridRowChanging(const QString& source, const QString& aggregate,
                                    const QString& outputName) {
  m_rowBefore = {source, aggregate, outputName, true};
}

void TCustomVantor::GridRowChanged(const QString& source, const QString& aggregate,
                                   const QString& outputName) {
  const TGridRow before = std::exchange(m_rowBefore, TGridRow{});
  TVnSelectGrid* grid = m_selectPanel->Grid();
  const int row = grid->CurrentRow();
  const SourceRef oldRef = ResolveSource(m_tableList.get(), before.source);
  const SourceRef newRef = ResolveSource(m_tableList.get(), source);
  QString output = outputName;
  // Where the row's item stands in the select list: a new item takes its place.
  const int position = before.valid ? m_writer->SelectPosition(before.outputName) : -1;
  if (before.valid && before.source != source) {
    // The row's old item goes: the SQL must not keep a column the grid no longer shows.
    if (oldRef.item)
      oldRef.item->SetCheckedQuiet(false);
    if (!before.outputName.isEmpty())
      m_writer->RemoveOutput(before.outputName);
    // An output name that only repeated the old source follows the new one.
    if (output.isEmpty() || output == before.source ||
        (oldRef.item && output == oldRef.item->Name()))
      output = newRef.item ? newRef.item->Name() : source;
  }
  if (source.isEmpty()) {
    grid->SetCell(TVnSelectGrid::colOutputName, row, output);
    return;
  }
  if (newRef.window && newRef.item) {
    newRef.item->SetCheckedQuiet(aggregate.isEmpty());
    output = m_writer->SelectRowChanged(source, newRef.window->Name(), aggregate, output);
  } else {
    // Typed text that names no diagram field is read as an expression; what does not read
    // stays out of the model, and the row shows what it had.
    QString error;
    const QString replaced = before.source == source ? before.outputName : QString();
    if (!m_writer->SetExpressionItem(replaced, source, aggregate, output, error)) {
      grid->SetCell(TVnSelectGrid::colSource, row, before.source);
      grid->SetCell(TVnSelectGrid::colAggregate, row, before.aggregate);
      grid->SetCell(TVnSelectGrid::colOutputName, row, before.outputName);
      VnMessageBox(this, QMessageBox::Warning, window()->windowTitle(), error, QMessageBox::Ok);
      return;
    }
  }
  const int now = m_writer->SelectPosition(output);
  if (position >= 0 && now >= 0 && now != position)
    m_writer->MoveSelectItem(now, position);
  grid->SetCell(TVnSelectGrid::colOutputName, row, output);
}

void TCustomVantor::GridRowDeleted(const QString& source, const QString&,
                                   const QString& outputName) {
  const SourceRef r = ResolveSource(m_tableList.get(), source);
  if (r.item)
    r.item->SetCheckedQuiet(false);
  m_writer->RemoveOutput(outputName);
}

void TCustomVantor::GridOutputNameChanging(const QString&, const QString& oldName,
                                           QString& newName) {
  newName = m_writer->RenameOutput(oldName, newName);
}

} // namespace vantor

namespace vantor {

bool TCustomVantor::IsPropertyStored(const QString& n) const {
  if (n == QLatin1String("Aggregates"))
    return IsAggregatesStored();
  if (n == QLatin1String("Functions"))
    return IsFunctionsStored();
  if (n == QLatin1String("Keywords"))
    return IsKeywordsStored();
  if (n == QLatin1String("Options"))
    return IsOptionsStored();
  if (n == QLatin1String("QuoteIdentifiers"))
    return IsQuoteIdentifiersStored();
  if (n == QLatin1String("TabHeight"))
    return IsTabHeightStored();
  if (n == QLatin1String("VisibleTabs"))
    return IsVisibleTabsStored();
  const int i = metaObject()->indexOfProperty(n.toLatin1().constData());
  return i >= 0 && metaObject()->property(i).isStored();
}

} // namespace vantor
