/*
 * Implements the WHERE and HAVING criteria editors: a scroll area that paints a tree of criterion
 * rows itself, one band of RowHeight per visible row, under a root group row whose caption is the
 * group kind. The subclasses read rows from the parser's where or having list between BeginRefresh
 * and EndRefresh. Geometry is worked out again from VisibleRows on each query instead of being
 * cached. The mouse code keeps four pointers into the rows: the focused, hot, pressed and
 * drop-target parts. Clear, BeginRefresh, ForgetRows and EndOperatorsUpdate reset these before the
 * rows they point into can go. Releasing over a bubble opens the condition menu; releasing over
 * another part activates it.
 */
#include "editors/vn_where_panel.h"

#include "core/select_parser.h"
#include "gui/vn_message_box.h"
#include "gui/vn_palette.h"
#include "resources/vn_strings.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vantor {
namespace {

// Throws EVnDesignerError when parent is null. It runs in the initializer list, before
// QAbstractScrollArea receives the parent.
QWidget* CheckParent(QWidget* parent) {
  if (!parent)
    throw EVnDesignerError(VnText(sInvalidCriterionPanelParent).toStdString());
  return parent;
}

// Used for text of parts outside the statement, for flat bubbles and for the shadow edge of the
// focus frame.
const QColor kMidGrey(128, 128, 128);

} // namespace

TVnCriterionPanel::TVnCriterionPanel(QWidget* parent)
    : QAbstractScrollArea(CheckParent(parent)), m_rootRows(&m_rowsHost, nullptr),
      m_conditionMenu(new QMenu(this)), m_groupKindMenu(new QMenu(this)),
      m_aggregateMenu(new QMenu(this)), m_operatorMenu(new QMenu(this)),
      m_editorMenu(new QMenu(this)), m_editor(new TMemoEx(viewport())) {
  // This points the rows' host back at this panel before any row is added.
  m_rowsHost.measure = this;
  // Arial at the widget's point size. The bold font is also underlined and is used for the
  // clickable parts' captions.
  m_font = QFont(QStringLiteral("Arial"), font().pointSize());
  m_boldFont = m_font;
  m_boldFont.setBold(true);
  m_boldFont.setUnderline(true);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // One wheel or arrow step scrolls one row.
  verticalScrollBar()->setSingleStep(m_rowsHost.rowHeight);

  // Wraps a menu action so that it runs through VnGuard.
  const auto guarded = [this](auto action) { return [this, action] { VnGuard(this, action); }; };
  m_conditionMenu->addAction(VnText(sAddCondition), this, guarded([this] { AddCondition(); }));
  m_conditionMenu->addAction(VnText(sMakeComposeCondition), this,
                             guarded([this] { MakeComposeCondition(); }));
  m_conditionMenu->addAction(VnText(sDeleteCondition), this,
                             guarded([this] { DeleteCondition(); }));
  m_conditionMenu->addSeparator();
  m_conditionMenu->addAction(VnText(sExpandCondition), this, guarded([this] { ToggleExpanded(); }));
  // The operator menu is rebuilt each time it opens, from the parser's current operators; without
  // a parser it stays empty. Each action passes its operator index to SetOperatorClick.
  connect(m_operatorMenu, &QMenu::aboutToShow, this, [this] {
    m_operatorMenu->clear();
    if (!Parser())
      return;
    const TVnOperators& ops = Parser()->Operators();
    for (int i = 0; i < ops.Count(); ++i)
      m_operatorMenu->addAction(QString::fromStdString(ops.Items(i)->Caption()), this,
                                [this, i] { VnGuard(this, [this, i] { SetOperatorClick(i); }); });
  });
  m_editorMenu->addAction(VnText(sInsertField), this, guarded([this] { ShowFieldTree(); }));

  m_editor->hide();
  m_editor->setFont(m_font);
  m_editor->setToolTip(VnText(sInsertFieldHint));
  m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
  // The editor's own context menu is replaced by one that offers Insert field.
  connect(m_editor, &QWidget::customContextMenuRequested, this,
          [this](QPoint pos) { m_editorMenu->popup(m_editor->mapToGlobal(pos)); });
  // The editor resizes with its text on every change.
  connect(m_editor, &QPlainTextEdit::textChanged, this, guarded([this] { AutoSizeEditor(); }));
  m_editor->installEventFilter(this);
}

TVnCriterionPanel::~TVnCriterionPanel() {
  // The picker lives with the designer, which may outlive this panel.
  delete m_fieldTree;
}

// The writer follows the host and is null without one. The field picker is created only once, for
// the first non-null host, and is parented to that host's PickerParent. Later hosts reuse it.
void TVnCriterionPanel::SetHost(TVnCriteriaHost* host) {
  m_host = host;
  m_rowsHost.writer = host ? host->CriteriaWriter() : nullptr;
  if (!host || m_fieldTree)
    return;
  m_fieldTree = new TTreeViewEx(host->PickerParent());
  m_fieldTree->hide();
  m_fieldTree->installEventFilter(this);
  connect(m_fieldTree, &QTreeWidget::itemDoubleClicked, this,
          [this] { VnGuard(this, [this] { InsertField(); }); });
}

int TVnCriterionPanel::TextWidth(const QString& text, bool bold) const {
  // Plain and bold widths have separate caches keyed by text. A first call measures, and a
  // repeated one returns the stored value.
  QHash<QString, int>& widths = m_widths[bold ? 1 : 0];
  const auto known = widths.constFind(text);
  if (known != widths.cend())
    return *known;
  // Once a cache holds more than 10000 texts it is emptied before the new entry, which bounds its
  // size.
  if (widths.size() > 10000)
    widths.clear();
  const int width = QFontMetrics(bold ? m_boldFont : m_font).horizontalAdvance(text);
  widths.insert(text, width);
  return width;
}

// Builds the root group row and the menus that depend on the parser, so it must run before
// refreshes. Clear and the RefreshFromModel methods do nothing while there is no root.
void TVnCriterionPanel::Initialize() {
  m_rootRows.Clear();
  m_root = &m_rootRows.Add();
  m_root->SetGroupCaption(GroupKindText(gkAll));
  // Focus starts on the root's group-kind part.
  m_focused = &m_root->Control(ciAggregate);
  m_hot = nullptr;
  m_groupKindMenu->clear();
  // One action per group kind from gkAll through gkNotAll, each passing its kind to
  // SetGroupKindClick.
  for (int kind = gkAll; kind <= gkNotAll; ++kind)
    m_groupKindMenu->addAction(GroupKindText(kind), this, [this, kind] {
      VnGuard(this, [this, kind] { SetGroupKindClick(kind); });
    });
  m_aggregateMenu->clear();
  // The aggregate menu is filled only when a parser exists and aggregates are shown. Its first
  // entry is empty so an aggregate can be removed.
  if (Parser() && m_rowsHost.AggregatesShown()) {
    QStringList names{QString()};
    for (const std::string& name : Parser()->Aggregates().Words())
      names << QString::fromStdString(name);
    for (const QString& name : names)
      m_aggregateMenu->addAction(
          name, this, [this, name] { VnGuard(this, [this, name] { SetAggregateClick(name); }); });
  }
  UpdateView();
}

TVnCriterions* TVnCriterionPanel::Clause() const {
  // Null without a parser; otherwise the HAVING or WHERE list, depending on IsHaving.
  if (!Parser())
    return nullptr;
  if (IsHaving())
    return &Parser()->HavingItems();
  return &Parser()->WhereItems();
}

void TVnCriterionPanel::ForgetRows(const TVnCriterionRow* row) {
  // Any pointer whose part lies in row, as Contains judges it, is reset: focus falls back to the
  // root's group-kind part and the others become null. row must still exist when this is called.
  const auto inside = [row](const TVnControl* c) { return c && row->Contains(c->Row); };
  if (inside(m_focused))
    m_focused = &m_root->Control(ciAggregate);
  if (inside(m_hot))
    m_hot = nullptr;
  if (inside(m_dropTarget))
    m_dropTarget = nullptr;
  if (inside(m_pressed))
    m_pressed = nullptr;
}

void TVnCriterionPanel::Clear() {
  if (!m_root)
    return;
  if (m_fieldTree)
    m_fieldTree->hide();
  // An open edit is thrown away, not committed, before its row goes.
  CancelEdit();
  m_root->Rows().Clear();
  m_root->SetGroupCaption(GroupKindText(gkAll));
  m_focused = &m_root->Control(ciAggregate);
  m_hot = nullptr;
  m_dropTarget = nullptr;
  m_pressed = nullptr;
  UpdateView();
}

void TVnCriterionPanel::BeginRefresh() {
  ++m_refreshCount;
  // What the user typed goes into the model before the rows are read from it again.
  if (m_fieldTree && m_fieldTree->isVisible())
    CancelFieldTree();
  // When the text does not commit, it is discarded so the refresh can go on. m_root must exist;
  // both RefreshFromModel methods check it before calling.
  if (m_editor->isVisible() && !CommitEdit())
    CancelEdit();
  m_root->Rows().Clear();
  m_focused = &m_root->Control(ciAggregate);
  m_hot = nullptr;
  m_dropTarget = nullptr;
  m_pressed = nullptr;
}

void TVnCriterionPanel::EndRefresh() {
  UpdateView();
}

TVnWherePanel::TVnWherePanel(QWidget* parent) : TVnCriterionPanel(parent) {
  SetIsHaving(false);
}

void TVnWherePanel::RefreshFromModel() {
  if (!RootRow())
    return;
  BeginRefresh();
  // Without a parser the rows stay empty and the root caption is not changed.
  if (const TVnCriterions* where = Clause()) {
    RootRow()->SetGroupCaption(GroupKindText(where->GroupKind()));
    ReadWhereCriteria(RootRow()->Rows(), *where);
  }
  EndRefresh();
}

TVnHavingPanel::TVnHavingPanel(QWidget* parent) : TVnCriterionPanel(parent) {
  SetIsHaving(true);
}

void TVnHavingPanel::RefreshFromModel() {
  if (!RootRow())
    return;
  BeginRefresh();
  // Without a parser the rows stay empty and the root caption is not changed.
  if (const TVnCriterions* having = Clause()) {
    RootRow()->SetGroupCaption(GroupKindText(having->GroupKind()));
    ReadHavingCriteria(RootRow()->Rows(), *having);
  }
  EndRefresh();
}

void TVnCriterionPanel::HideFieldList(bool& allowChange) {
  // When the picker is open, it is closed and the change is vetoed. Otherwise allowChange is left
  // as the caller set it.
  if (m_fieldTree && m_fieldTree->isVisible()) {
    CancelFieldTree();
    allowChange = false;
  }
}

// Operators are unbound from the rows here and rebound by EndOperatorsUpdate, so the two calls
// must be paired.
void TVnCriterionPanel::BeginOperatorsUpdate() {
  if (m_root)
    m_root->UnbindOperators();
}

void TVnCriterionPanel::EndOperatorsUpdate() {
  if (!m_root)
    return;
  m_root->RebindOperators();
  // A row that lost its operator may have lost operand parts with it.
  m_focused = &m_root->Control(ciAggregate);
  m_hot = nullptr;
  m_dropTarget = nullptr;
  m_pressed = nullptr;
  UpdateView();
}

// ---------------------------------------------------------------------------------------------
// Geometry.

std::vector<TVnCriterionRow*> TVnCriterionPanel::VisibleRows() const {
  std::vector<TVnCriterionRow*> rows;
  if (!m_root)
    return rows;
  // Depth first through the expanded rows, without recursion: trees can be deep.
  std::vector<TVnCriterionRow*> pending{m_root};
  while (!pending.empty()) {
    TVnCriterionRow* row = pending.back();
    pending.pop_back();
    rows.push_back(row);
    if (row->Expanded())
      for (int i = row->Rows().Count() - 1; i >= 0; --i)
        pending.push_back(&row->Rows()[i]);
  }
  return rows;
}

// The top is in content coordinates: the visible index times RowHeight. With a height of 20, the
// third visible row gives 40. A row inside a collapsed group gives -1.
int TVnCriterionPanel::RowTop(const TVnCriterionRow* row) const {
  const std::vector<TVnCriterionRow*> rows = VisibleRows();
  const auto it = std::find(rows.begin(), rows.end(), row);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin()) * RowHeight();
}

// y is in content coordinates. The band index is y / RowHeight, and top receives that band's top
// when it is asked for.
TVnCriterionRow* TVnCriterionPanel::FindRowAt(int y, int* top) const {
  if (y < 0)
    return nullptr;
  const std::vector<TVnCriterionRow*> rows = VisibleRows();
  const auto index = static_cast<std::size_t>(y / RowHeight());
  if (index >= rows.size())
    return nullptr;
  if (top)
    *top = static_cast<int>(index) * RowHeight();
  return rows[index];
}

// A part covers [Left, Right()). The first part in index order that contains x wins, and a point
// in a gap between parts gives nullptr.
TVnControl* TVnCriterionPanel::ControlAt(const TVnCriterionRow& row, int x) {
  for (int i = 0; i < row.ControlCount(); ++i) {
    TVnControl& c = row.Control(i);
    if (c.Left <= x && x < c.Right())
      return &c;
  }
  return nullptr;
}

QSize TVnCriterionPanel::ContentSize() const {
  const std::vector<TVnCriterionRow*> rows = VisibleRows();
  int width = 0;
  for (const TVnCriterionRow* row : rows) {
    // A group is measured to its group-kind part, plus the width of the "of the following" text
    // when it is expanded.
    int right = row->LastControl().Right();
    if (row->IsGroup())
      right = row->Control(ciAggregate).Right() +
              (row->Expanded() ? TextWidth(VnText(sOfFollowingAreMet), false) : 0);
    width = std::max(width, right);
  }
  return {width, static_cast<int>(rows.size()) * RowHeight()};
}

QRect TVnCriterionPanel::ControlRect(const TVnControl& control) const {
  // Content coordinates are shifted by both scroll positions into viewport coordinates.
  const int top = RowTop(control.Row);
  return {control.Left - horizontalScrollBar()->value(), top - verticalScrollBar()->value(),
          control.Width, RowHeight()};
}

TVnControl* TVnCriterionPanel::ControlAtPoint(QPoint point) const {
  // Viewport coordinates are shifted by the scroll positions into content coordinates before the
  // row and part lookup.
  const int y = point.y() + verticalScrollBar()->value();
  TVnCriterionRow* row = FindRowAt(y);
  return row ? ControlAt(*row, point.x() + horizontalScrollBar()->value()) : nullptr;
}

void TVnCriterionPanel::UpdateScrollRanges() {
  const QSize content = ContentSize();
  const QSize port = viewport()->size();
  verticalScrollBar()->setPageStep(port.height());
  // Each range is the content size less the viewport, and never below 0. Content 300 high in a 200
  // high viewport gives a range of 0–100 with a page of 200.
  verticalScrollBar()->setRange(0, std::max(0, content.height() - port.height()));
  horizontalScrollBar()->setPageStep(port.width());
  horizontalScrollBar()->setRange(0, std::max(0, content.width() - port.width()));
}

void TVnCriterionPanel::UpdateView() {
  UpdateScrollRanges();
  viewport()->update();
}

void TVnCriterionPanel::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateView();
}

bool TVnCriterionPanel::InStatement(const TVnCriterionRow& row) {
  // Rows with no criterion, such as groups, count as part of the statement. Other rows count only
  // when their criterion is complete.
  return !row.Criterion() || row.Criterion()->Complete();
}

void TVnCriterionPanel::SetHotControl(TVnControl* control) {
  m_hot = control;
  // The row top is kept in content coordinates so mouseReleaseEvent can place a menu without
  // searching the rows again; it is 0 with no hot part.
  m_hotTop = control ? RowTop(control->Row) : 0;
}

// ---------------------------------------------------------------------------------------------
// Painting.

QColor TVnCriterionPanel::ItemTextColor() const {
  // Without a host the palette's default colours are used; the same holds for the two colours
  // below.
  return ColorToQColor(m_host ? m_host->Palette()->ConditionItemText()
                              : TVnPalette::DefConditionItemText);
}

QColor TVnCriterionPanel::ConditionTextColor() const {
  return ColorToQColor(m_host ? m_host->Palette()->ConditionText() : TVnPalette::DefConditionText);
}

QColor TVnCriterionPanel::ActiveRowColor() const {
  return ColorToQColor(m_host ? m_host->Palette()->ActiveCondition()
                              : TVnPalette::DefActiveCondition);
}

QColor TVnCriterionPanel::BackgroundColor() const {
  // The page behind the panel supplies the background, so the panel blends into it.
  const QWidget* page = parentWidget();
  return (page ? page : this)->palette().color(QPalette::Window);
}

TVnButtonStyle TVnCriterionPanel::ButtonStyle() const {
  return m_host ? m_host->Style()->ButtonStyle() : vnsFlat;
}

bool TVnCriterionPanel::RowSelect() const {
  // The active row is highlighted only when the host sets vnoRowSelect.
  return m_host && m_host->Options().Contains(vnoRowSelect);
}

void TVnCriterionPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, BackgroundColor());
  const int v = verticalScrollBar()->value();
  const std::vector<TVnCriterionRow*> rows = VisibleRows();
  // Only the bands the paint cycle asked for.
  const int first = std::max(0, (dirty.top() + v) / RowHeight());
  const int last = std::min(static_cast<int>(rows.size()) - 1, (dirty.bottom() + v) / RowHeight());
  for (int i = first; i <= last; ++i)
    PaintRow(painter, *rows[static_cast<std::size_t>(i)], i * RowHeight() - v);
}

void TVnCriterionPanel::PaintRow(QPainter& painter, const TVnCriterionRow& row, int y) const {
  const int width = viewport()->width();
  const int h = horizontalScrollBar()->value();
  const int height = RowHeight();
  // A row is active when RowSelect is on and the focused part belongs to it. It gets the active
  // fill and a black one-pixel frame.
  const bool active = RowSelect() && m_focused && m_focused->Row == &row;
  painter.fillRect(0, y, width, height, active ? ActiveRowColor() : BackgroundColor());
  if (active) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, y, width - 1, height - 1);
  }
  const TVnControl& bubble = row.Control(ciBubble);
  // A pressed bubble is drawn raised. The hovered bubble gets the 3D look only under the flat
  // style. Otherwise the host's style applies.
  int style = ButtonStyle();
  if (&bubble == m_pressed)
    style = vnsRaise;
  else if (&bubble == m_hot && ButtonStyle() == vnsFlat)
    style = vns3DLook;
  PaintBubble(painter, bubble, y, style);
  const auto rectOf = [&](const TVnControl& c) { return QRect(c.Left - h, y, c.Width, height); };
  const auto frame = [&](const TVnControl& c, const QRect& r) {
    if (&c == m_focused || &c == m_dropTarget)
      PaintFocusFrame(painter, r, c, true);
  };
  // What the SQL leaves out for now (no left side, an operand missing) is drawn grey.
  const QColor text = InStatement(row) ? ItemTextColor() : kMidGrey;
  if (row.IsGroup()) {
    const TVnControl& kind = row.Control(ciAggregate);
    const QRect r = rectOf(kind);
    frame(kind, r);
    painter.setFont(m_boldFont);
    painter.setPen(text);
    const QRect line(r.left(), y, width - r.left(), height);
    // A collapsed group shows no caption, only a blank in bold.
    if (!row.Expanded()) {
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QStringLiteral(" "));
      return;
    }
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     row.GroupCaption());
    painter.setFont(m_font);
    painter.setPen(ConditionTextColor());
    // The condition text starts where the bold caption ends, and is measured with the same cached
    // width.
    const int after = r.left() + TextWidth(row.GroupCaption(), true);
    painter.drawText(QRect(after, y, std::max(0, width - after), height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     VnText(sOfFollowingAreMet));
    return;
  }
  const QString relate =
      row.Operator() ? QString::fromStdString(row.Operator()->Relate()) : QString();
  for (int i = ciAggregate; i < row.ControlCount(); ++i) {
    const TVnControl& c = row.Control(i);
    // Parts of zero width are neither drawn nor framed.
    if (c.Width == 0)
      continue;
    const QRect r = rectOf(c);
    frame(c, r);
    painter.setFont(m_boldFont);
    painter.setPen(text);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.Caption);
    // The operator's relate text is centred in the gap between two adjacent value parts, and only
    // when the operator has such text.
    if (i >= ciFirstValue && i + 1 < row.ControlCount() && !relate.isEmpty()) {
      painter.setFont(m_font);
      const QRect gap(r.right() + 1, y, row.Control(i + 1).Left - h - r.right() - 1, height);
      painter.drawText(gap, Qt::AlignCenter | Qt::TextSingleLine, relate);
    }
  }
}

void TVnCriterionPanel::PaintBubble(QPainter& painter, const TVnControl& bubble, int y,
                                    int style) const {
  const int h = horizontalScrollBar()->value();
  const int height = RowHeight();
  const int x0 = bubble.Left - h;
  const int x1 = x0 + bubble.Width;
  const int r = height / 2;
  // vns3DLook draws the top left white and the bottom right black. vnsRaise swaps them. Every
  // other style draws both in grey.
  const QColor first = style == vns3DLook ? Qt::white : style == vnsRaise ? Qt::black : kMidGrey;
  const QColor second = style == vns3DLook ? Qt::black : style == vnsRaise ? Qt::white : kMidGrey;
  painter.setBrush(Qt::NoBrush);
  // Left half and top edge, then right half and bottom edge: a raised or sunk capsule.
  painter.setPen(first);
  // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock, so 90 to 270
  // degrees is the left half circle.
  painter.drawArc(QRect(x0 + 2, y + 2, height - 4, height - 4), 90 * 16, 180 * 16);
  painter.drawLine(x0 + r, y + 2, x1 - r + 1, y + 2);
  painter.setPen(second);
  painter.drawArc(QRect(x1 - height + 2, y + 2, height - 4, height - 4), 270 * 16, 180 * 16);
  painter.drawLine(x1 - r, y + height - 3, x0 + r - 2, y + height - 3);
  // A blank caption draws only the outline.
  if (bubble.Caption.trimmed().isEmpty())
    return;
  painter.setFont(m_boldFont);
  painter.setPen(ItemTextColor());
  painter.drawText(QRect(x0 + r, y, x1 - x0 - 2 * r, height), Qt::AlignCenter | Qt::TextSingleLine,
                   bubble.Caption);
}

void TVnCriterionPanel::PaintFocusFrame(QPainter& painter, const QRect& r, const TVnControl& part,
                                        bool highlighted) const {
  // Nothing is drawn while the editor is open or for a part of no width. The frame sits one pixel
  // outside the part's sides and two pixels inside its top and bottom.
  if (r.width() <= 0 || m_editor->isVisible())
    return;
  const bool activeRow = RowSelect() && m_focused && m_focused->Row == part.Row;
  const QColor erase = activeRow ? ActiveRowColor() : BackgroundColor();
  const int left = r.left() - 1;
  const int right = r.left() + r.width() + 1;
  const int top = r.top() + 2;
  const int bottom = r.top() + r.height() - 2;
  // Highlighted frames are grey at the top left and white at the bottom right. Otherwise the frame
  // is drawn in the row's fill colour, which erases it.
  painter.setPen(highlighted ? kMidGrey : erase);
  painter.drawLine(left, bottom, left, top);
  painter.drawLine(left, top, right, top);
  painter.setPen(highlighted ? QColor(Qt::white) : erase);
  painter.drawLine(right, top, right, bottom);
  painter.drawLine(right, bottom, left, bottom);
}

// ---------------------------------------------------------------------------------------------
// The mouse.

void TVnCriterionPanel::RepaintBubble(const TVnControl& bubble) {
  // The bubble's look (hover, pressed, plain) follows from the hot and pressed parts.
  viewport()->update(ControlRect(bubble));
}

void TVnCriterionPanel::mouseMoveEvent(QMouseEvent* event) {
  // Hovering is ignored while the text editor is open.
  if (m_editor->isVisible())
    return;
  TVnControl* c = ControlAtPoint(event->position().toPoint());
  // Any held button, Shift or Ctrl freezes the hot part, so the release is checked against the
  // part the press started on.
  const bool held = event->buttons() != Qt::NoButton ||
                    (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
  if (c != m_hot) {
    if (m_hot && m_hot->Index == ciBubble)
      RepaintBubble(*m_hot);
    // Leaving the pressed bubble cancels its pressed look.
    if (m_pressed && c != m_pressed) {
      m_pressed = nullptr;
      viewport()->update();
    }
    if (held)
      return;
    SetHotControl(c);
    viewport()->setCursor(c ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (c && c->Index == ciBubble)
      RepaintBubble(*c);
  } else if (c && held && c->Index == ciBubble && (event->buttons() & Qt::LeftButton)) {
    m_pressed = c;
    RepaintBubble(*c);
  }
}

void TVnCriterionPanel::mousePressEvent(QMouseEvent* event) {
  // Only the left button acts, and only on the hot part that mouseMoveEvent chose.
  QAbstractScrollArea::mousePressEvent(event);
  if (event->button() != Qt::LeftButton)
    return;
  if (m_fieldTree && m_fieldTree->isVisible())
    CancelFieldTree();
  if (m_editor->isVisible() && !CommitEdit())
    return; // the text does not read: the editor stays, with its message
  setFocus(Qt::MouseFocusReason);
  if (!m_hot)
    return;
  // A bubble is only pressed here; its menu opens on release. Any other part takes the focus at
  // once.
  if (m_hot->Index == ciBubble) {
    m_pressed = m_hot;
    RepaintBubble(*m_hot);
  } else if (m_hot != m_focused) {
    m_focused = m_hot;
    viewport()->update();
  }
}

void TVnCriterionPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_editor->isVisible() || !m_hot)
    return;
  // The part under the release is compared with the hot part, and a mismatch cancels the click.
  TVnControl* c = ControlAtPoint(event->position().toPoint());
  if (m_pressed) {
    RepaintBubble(*m_pressed);
    m_pressed = nullptr;
  }
  if (c != m_hot) {
    // Released away from the part it was pressed on: nothing opens.
    SetHotControl(c);
    return;
  }
  // The hot row's top, moved into viewport coordinates, places the menu or editor.
  const int y = m_hotTop - verticalScrollBar()->value();
  if (c->Index == ciBubble)
    ShowConditionMenu(c, y);
  else
    ActivateControl(c, y);
}

void TVnCriterionPanel::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Repainting shows or removes the dotted focus frame drawn in event.
  update();
}

void TVnCriterionPanel::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  update();
}

bool TVnCriterionPanel::event(QEvent* event) {
  return VnGuard(this, [&] {
    // The base class paints first, then the dotted frame goes over the widget's own border,
    // outside the viewport.
    if (event->type() == QEvent::Paint && hasFocus()) {
      // The frame: dotted while the panel has the focus.
      const bool handled = QAbstractScrollArea::event(event);
      QPainter painter(this);
      QPen pen(Qt::black, 1, Qt::DotLine);
      painter.setPen(pen);
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
      return handled;
    }
    return QAbstractScrollArea::event(event);
  });
}

bool TVnCriterionPanel::viewportEvent(QEvent* event) {
  return VnGuard(this, [&] { return QAbstractScrollArea::viewportEvent(event); });
}

void TVnCriterionPanel::PopupAt(QMenu* menu, const TVnControl& control, int y) {
  // The menu opens just below the part's row, at its left edge; y is that row's top in viewport
  // coordinates.
  const QPoint at(control.Left - horizontalScrollBar()->value(), y + RowHeight());
  // The pointing-hand cursor set on hover is reset while the menu is up.
  viewport()->setCursor(Qt::ArrowCursor);
  menu->popup(viewport()->mapToGlobal(at));
}

} // namespace vantor
