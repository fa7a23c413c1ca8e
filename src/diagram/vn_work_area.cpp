/*
 * Implements the diagram surface: it owns the tables, the links and the joins, places new tables,
 * keeps the links in step when tables move, resize or close, and paints everything in layers.
 * Tables are stored front to back, with index 0 on top. A join is shared by every link between the
 * same two tables and is dropped once no link uses it. Each add or remove first asks the host
 * through AcceptTableChange or AcceptLinkChange, and only then updates the lists and calls the On*
 * hooks. Each repaint request also adds its client area to m_invalidated, which TakeInvalidated
 * hands out and resets.
 */
#include "diagram/vn_work_area.h"

#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "gui/vn_message_box.h"
#include "gui/vn_palette.h"
#include "resources/vn_strings.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace vantor {
namespace {

// The diagram speaks the desktop's font, as the rest of the window does.
QFont DefaultDiagramFont() {
  return QApplication::font();
}

// Takes the font by value, so the caller's font is never changed.
QFont Bold(QFont f) {
  f.setBold(true);
  return f;
}

std::string Std(const QString& s) {
  return s.toStdString();
}

// Runs in the constructor's initializer list, so a parent that is not a diagram host throws before
// any child widget is made.
TVnDiagramHost* CheckOwner(QWidget* owner) {
  auto* host = dynamic_cast<TVnDiagramHost*>(owner);
  if (!host)
    throw EVnDesignerError(Std(VnText(sInvalidWorkAreaParent)));
  return host;
}

} // namespace

// The initializers depend on the member declaration order: m_boldFont and both metrics are built
// from m_font, which is declared before them.
TVnWorkArea::TVnWorkArea(QWidget* owner)
    : QAbstractScrollArea(owner), m_host(CheckOwner(owner)), m_popupMenu(new QMenu(this)),
      m_font(DefaultDiagramFont()), m_boldFont(Bold(m_font)), m_metrics(m_font),
      m_boldMetrics(m_boldFont), m_itemScrollBar(new QScrollBar(Qt::Vertical, viewport())),
      m_aliasEdit(new QLineEdit(viewport())), m_searchEdit(new QLineEdit(viewport())) {
  setObjectName(QStringLiteral("WorkArea"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  SetDiagramFont(m_font);
  Pen = QPen(Qt::black, 1);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  UpdateScrollRanges();

  m_itemScrollBar->hide();
  m_itemScrollBar->setFocusPolicy(Qt::NoFocus);
  // Scrolling the item bar moves the active table's rows, so the link paths are recomputed as if
  // the table had been resized. The bar does nothing when the active object is a link or there is
  // none.
  connect(m_itemScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (auto* t = dynamic_cast<TVnTable*>(ActiveObject)) {
      t->ScrollTo(value);
      VnTableResized(t);
    }
  });

  m_aliasEdit->hide();
  m_aliasEdit->setFrame(false);
  QPalette pal = m_aliasEdit->palette();
  // The alias editor's background takes the host palette's active-caption colour.
  pal.setColor(QPalette::Base, ColorToQColor(m_host->Palette()->ActiveCaption()));
  m_aliasEdit->setPalette(pal);
  m_searchEdit->hide();
  m_searchEdit->setFixedHeight(15);
  SetupInput();
}

TVnWorkArea::~TVnWorkArea() {
  Clear();
}

// Rebuilds the bold font and both metrics from the new font, so they always match it.
void TVnWorkArea::SetDiagramFont(const QFont& font) {
  m_font = font;
  m_boldFont = Bold(font);
  m_metrics = QFontMetrics(m_font);
  m_boldMetrics = QFontMetrics(m_boldFont);
  // QFontInfo gives the pixel size actually resolved for the font, even when it was set in points.
  m_fontHeight = QFontInfo(m_font).pixelSize();
  viewport()->update();
}

TVnTable* TVnWorkArea::TableAt(int index) const {
  // Returns nullptr for any out-of-range index instead of failing.
  if (index < 0 || index >= TableCount())
    return nullptr;
  return m_tables[static_cast<std::size_t>(index)].get();
}

int TVnWorkArea::ScrollX() const {
  return horizontalScrollBar()->value();
}
int TVnWorkArea::ScrollY() const {
  return verticalScrollBar()->value();
}

// The document is a fixed VnDocumentSize square, so the scroll range is what is left after the
// viewport. For example, an 800-pixel-wide viewport gives a range of 0 to 4200 with a page step of
// 800. A viewport wider than the document gives a range of 0.
void TVnWorkArea::UpdateScrollRanges() {
  const QSize vs = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, VnDocumentSize - vs.width()));
  horizontalScrollBar()->setPageStep(vs.width());
  verticalScrollBar()->setRange(0, std::max(0, VnDocumentSize - vs.height()));
  verticalScrollBar()->setPageStep(vs.height());
}

void TVnWorkArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
}

void TVnWorkArea::scrollContentsBy(int dx, int dy) {
  // The viewport shifts the pixels it already has, but the whole viewport is recorded as
  // invalidated so TakeInvalidated reports a scroll as a full repaint.
  viewport()->scroll(dx, dy);
  m_invalidated += viewport()->rect();
}

// ---------------------------------------------------------------------------------------

void TVnWorkArea::Clear() {
  // Drops every pointer into the lists before they are cleared, so no field is left pointing at a
  // destroyed object.
  HoverObject = nullptr;
  ActiveObject = nullptr;
  DropItem = nullptr;
  ScrollTable = nullptr;
  HighlightItem = nullptr;
  m_itemScrollBar->hide();
  m_aliasEdit->hide();
  m_searchEdit->hide();
  m_renameTable = nullptr;
  m_searchTable = nullptr;
  // Links go first, then joins, then tables, so no link outlives the join or the table items it
  // refers to.
  m_links.clear();
  m_joins.clear();
  m_tables.clear();
}

TVnTable* TVnWorkArea::AddTable(const QString& tableName, const TDataSet* dataSet) {
  // 1. Reference name t, t1, t2 ...
  QString ref = tableName;
  // Counts the numbered aliases tried. The scan starts over after each clash, so the chosen name
  // clashes with no existing RefName. If the plain name is free, i stays 0 and no alias is set.
  int i = 0;
  for (bool found = true; found;) {
    found = false;
    for (const auto& t : m_tables)
      if (t->RefName() == ref) {
        ref = m_host->NumberedAlias(tableName, ++i);
        found = true;
        break;
      }
  }
  // 2.
  if (ActiveObject)
    ActiveObject->SetSelected(false);
  // Any previous selection is dropped at this point, even if the host then refuses the table.
  ActiveObject = nullptr;
  // 3.
  auto table = std::make_unique<TVnTable>(this, tableName, dataSet);
  if (i > 0)
    table->SetAlias(ref);
  // 4. The host may refuse.
  if (!m_host->AcceptTableChange(table.get(), vnaAdd))
    return nullptr;
  // 5.
  // Wide enough for its caption, and for its field names up to a point: a long name is
  // better clipped than a table that fills the diagram.
  constexpr int kWidestForItems = 240;
  // For example, a width of 100, a caption needing 120 and items needing 300 give max(100, 120,
  // min(300, 240)) = 240.
  const int width = std::max({table->Width(), table->GetNeededWidth(),
                              std::min(table->ItemsNeededWidth(), kWidestForItems)});
  if (table->Width() < width)
    table->SetWidth(width);
  // 6. Placement: right of whatever it overlaps, and on the next row down where the row
  // would leave the document, so that every table can be reached.
  const QPoint place = PlaceFor(table->GetBounds().translated(50, 20));
  table->SetLeft(place.x());
  table->SetTop(place.y());
  // 7.
  TVnTable* result = table.get();
  // Inserting at the front makes the new table the front-most one, drawn over any it touches.
  m_tables.insert(m_tables.begin(), std::move(table));
  if (OnTableAdded)
    OnTableAdded(result);
  result->SetSelected(true);
  ActiveObject = result;
  InvalidateDoc(result->GetBounds());
  return result;
}

namespace {
constexpr int kTableGap = 40;
} // namespace

// For example, rc = (50,20,100,80) that overlaps a table at left 40, width 200 moves to left 40 +
// 200 + 40 = 280, and then is tested again against every table.
QPoint TVnWorkArea::PlaceFor(QRect rc) const {
  const int firstLeft = rc.left();
  for (bool moved = true; moved;) {
    moved = false;
    // Wrapping is only done once rc has moved right of firstLeft, so a table that is already too
    // wide at its first position is left on its row.
    if (rc.left() + rc.width() > VnDocumentSize && rc.left() > firstLeft) {
      // The next row starts below every table of this one.
      int bottom = rc.top() + rc.height();
      for (const auto& t : m_tables) {
        const QRect b = t->GetBounds();
        // Only the tables that share rc's vertical band count toward the height of the row.
        if (b.top() < rc.top() + rc.height() && b.top() + b.height() > rc.top())
          bottom = std::max(bottom, b.top() + b.height());
      }
      if (bottom + 10 + rc.height() > VnDocumentSize)
        break; // the document is full: the last row overflows rather than leave it
      rc.moveTo(firstLeft, bottom + 10);
      moved = true;
      continue;
    }
    for (const auto& t : m_tables) {
      const QRect b = t->GetBounds();
      // Room between neighbours for the links that run from one to the other.
      if (rc.intersects(b)) {
        rc.moveLeft(b.left() + b.width() + kTableGap);
        moved = true;
        break;
      }
    }
  }
  return rc.topLeft();
}

TVnTable* TVnWorkArea::FindTable(const QString& name) const {
  // A blank name finds the only table when there is exactly one, and nothing otherwise.
  if (name.trimmed().isEmpty())
    return m_tables.size() == 1 ? m_tables.front().get() : nullptr;
  for (const auto& t : m_tables)
    if (t->RefName() == name)
      return t.get();
  return nullptr;
}

// A join holds an unordered pair of tables. reversed reports that the join stores them as (b, a).
TVnJoin* TVnWorkArea::FindJoin(const TVnTable* a, const TVnTable* b, bool& reversed) const {
  reversed = false;
  for (const auto& j : m_joins) {
    if (j->GetTable(0) == a && j->GetTable(1) == b)
      return j.get();
    if (j->GetTable(0) == b && j->GetTable(1) == a) {
      reversed = true;
      return j.get();
    }
  }
  return nullptr;
}

bool TVnWorkArea::LinkExists(const TVnTable* a, const TVnTable* b, const TVnListItem* itemA,
                             const TVnListItem* itemB) const {
  bool reversed = false;
  const TVnJoin* join = FindJoin(a, b, reversed);
  if (!join)
    return false;
  for (const auto& l : m_links) {
    if (l->Join() != join)
      continue;
    if (!reversed && l->LeftItem() == itemA && l->RightItem() == itemB)
      return true;
    if (reversed && l->LeftItem() == itemB && l->RightItem() == itemA)
      return true;
  }
  return false;
}

TVnLink* TVnWorkArea::AddLink(TVnTable* t1, TVnTable* t2, TVnListItem* i1, TVnListItem* i2) {
  if (!t1 || !t2 || !i1 || !i2)
    return nullptr;
  bool reversed = false;
  TVnJoin* join = FindJoin(t1, t2, reversed);
  bool created = false;
  if (!join) {
    m_joins.push_back(std::make_unique<TVnJoin>(this, t1, t2));
    join = m_joins.back().get();
    created = true;
  }
  // Swaps the items when the join is reversed, so a link's left item always belongs to the join's
  // table 0.
  TVnListItem* left = reversed ? i2 : i1;
  TVnListItem* right = reversed ? i1 : i2;
  auto link = std::make_unique<TVnLink>(this, join, left, right);
  if (!m_host->AcceptLinkChange(link.get(), vnaAdd)) {
    // A newly made join is the last element, so pop_back removes exactly that join when the host
    // refuses the link.
    if (created)
      m_joins.pop_back();
    return nullptr;
  }
  TVnLink* result = link.get();
  m_links.push_back(std::move(link));
  if (OnLinkAdded)
    OnLinkAdded(result, reversed);
  InvalidateClient(result->GetPathRegion(ppWhole));
  return result;
}

void TVnWorkArea::RemoveLink(TVnLink* link, int index, bool repaint) {
  // Does nothing unless index holds exactly this link. Callers pass the link's current position.
  if (index < 0 || index >= static_cast<int>(m_links.size()) ||
      m_links[static_cast<std::size_t>(index)].get() != link)
    return;
  if (HoverObject == link)
    HoverObject = nullptr;
  if (ActiveObject == link) {
    link->SetSelected(false);
    ActiveObject = nullptr;
  }
  // The path region is taken while the link still exists, so its old area repaints.
  if (repaint)
    InvalidateClient(link->GetPathRegion(ppWhole));
  // The hook runs before the erase, so the link is still valid inside it.
  if (OnLinkRemoving)
    OnLinkRemoving(link);
  TVnJoin* join = link->Join();
  m_links.erase(m_links.begin() + index);
  const bool used = std::any_of(m_links.begin(), m_links.end(),
                                [join](const auto& l) { return l->Join() == join; });
  // The link's join is destroyed only when no remaining link refers to it.
  if (!used)
    std::erase_if(m_joins, [join](const auto& j) { return j.get() == join; });
}

int TVnWorkArea::IndexOfLink(const TVnLink* link) const {
  for (std::size_t i = 0; i < m_links.size(); ++i)
    if (m_links[i].get() == link)
      return static_cast<int>(i);
  return -1;
}

void TVnWorkArea::BringToFront(TVnFloatObject* object) {
  auto it = std::find_if(m_tables.begin(), m_tables.end(),
                         [object](const auto& t) { return t.get() == object; });
  // Does nothing for an object that is not a table, or for a table that is already in front.
  if (it == m_tables.end() || it == m_tables.begin())
    return;
  // Rotates the table to index 0 and keeps the others in order. For example, [A, B, C] with C
  // becomes [C, A, B].
  std::rotate(m_tables.begin(), it, it + 1);
  InvalidateDoc(m_tables.front()->GetBounds());
}

// Only the selection flags are cleared; ActiveObject keeps its value.
void TVnWorkArea::DeselectAll() {
  for (const auto& t : m_tables)
    if (t->Selected())
      t->SetSelected(false);
  for (const auto& l : m_links)
    if (l->Selected())
      l->SetSelected(false);
}

void TVnWorkArea::SetZoneCursor(TVnHitZone zone) {
  switch (zone) {
  case hzLeft:
  case hzRight:
    viewport()->setCursor(Qt::SizeHorCursor);
    break;
  case hzTop:
  case hzBottom:
    viewport()->setCursor(Qt::SizeVerCursor);
    break;
  case hzTopLeft:
  case hzBottomRight:
    viewport()->setCursor(Qt::SizeFDiagCursor);
    break;
  case hzBottomLeft:
  case hzTopRight:
    viewport()->setCursor(Qt::SizeBDiagCursor);
    break;
  case hzLinkEnd:
    viewport()->setCursor(Qt::UpArrowCursor);
    break;
  case hzLinkPoint:
    viewport()->setCursor(Qt::SizeAllCursor);
    break;
  default:
    // Any other zone falls back to the cursor the viewport inherits.
    viewport()->unsetCursor();
    break;
  }
}

bool TVnWorkArea::DragFieldName() const {
  return m_host->Options().Contains(vnoDragFieldName);
}

// ---------------------------------------------------------------------------------------
// The private messages.

namespace {
bool Attached(const TVnLink& link, const TVnTable* table) {
  return link.Join()->GetTable(0) == table || link.Join()->GetTable(1) == table;
}
} // namespace

void TVnWorkArea::VnTableMoved(TVnTable* table) {
  for (const auto& l : m_links) {
    if (!Attached(*l, table))
      continue;
    // Only the end of the link on the moved table is repainted, unless the path has exactly four
    // points, in which case the whole path is.
    TVnPathPart part = l->Join()->GetTable(1) == table ? ppRightEnd : ppLeftEnd;
    if (l->PointCount() == 4)
      part = ppWhole;
    // The region is invalidated before and after UpdatePath, so both the old and the new course of
    // the link repaint.
    InvalidateClient(l->GetRepaintRegion(part));
    l->UpdatePath();
    InvalidateClient(l->GetRepaintRegion(part));
  }
}

void TVnWorkArea::VnTableResized(TVnTable* table) {
  for (const auto& l : m_links) {
    if (!Attached(*l, table))
      continue;
    InvalidateClient(l->GetRepaintRegion(ppWhole));
    l->UpdatePath();
    InvalidateClient(l->GetRepaintRegion(ppWhole));
  }
}

void TVnWorkArea::VnCloseTable(TVnTable* table) {
  // CloseTable removed the table's entries from the model before the host was asked. On refusal,
  // the hooks add them back.
  if (!m_host->AcceptTableChange(table, vnaRemove)) {
    // The table stays: its FROM entry (removed by CloseTable before the host was asked)
    // comes back, with the join entries of its links, so the model matches the diagram.
    table->ResetClosing();
    if (OnTableAdded)
      OnTableAdded(table);
    for (const auto& l : m_links)
      if (Attached(*l, table) && OnLinkAdded)
        OnLinkAdded(l.get(), false);
    return;
  }
  // Links go before the table, so no link keeps pointing at the table's items.
  VnUnlinkTable(table);
  auto it = std::find_if(m_tables.begin(), m_tables.end(),
                         [table](const auto& t) { return t.get() == table; });
  if (it == m_tables.end())
    return;
  if (HoverObject == table)
    HoverObject = nullptr;
  if (ActiveObject == table) {
    table->SetSelected(false);
    ActiveObject = nullptr;
  }
  if (ScrollTable == table)
    ScrollTable = nullptr;
  if (m_renameTable == table) {
    m_renameTable = nullptr;
    m_aliasEdit->hide();
  }
  if (m_searchTable == table) {
    m_searchTable = nullptr;
    m_searchEdit->hide();
  }
  // These items may belong to the closing table, so they are cleared whatever table they point
  // into.
  DropItem = nullptr;
  HighlightItem = nullptr;
  // The area is invalidated while the table still exists, because its bounds are needed.
  InvalidateDoc(table->GetBounds());
  m_tables.erase(it);
}

void TVnWorkArea::VnUnlinkTable(TVnTable* table) {
  // i only moves on when nothing was removed, because erasing shifts the next link into position
  // i.
  for (int i = 0; i < static_cast<int>(m_links.size());) {
    TVnLink* l = m_links[static_cast<std::size_t>(i)].get();
    if (Attached(*l, table))
      RemoveLink(l, i, true);
    else
      ++i;
  }
}

void TVnWorkArea::VnDeleteLink(TVnLink* link) {
  const int index = IndexOfLink(link);
  if (index < 0)
    return; // already gone
  if (!m_host->AcceptLinkChange(link, vnaRemove))
    return;
  // The index is looked up again after the host answers. If the link is gone by then, IndexOfLink
  // returns -1 and RemoveLink does nothing.
  RemoveLink(link, IndexOfLink(link), true);
}

void TVnWorkArea::PostDeleteLink(TVnLink* link) {
  // The queued call runs after the current event returns. VnDeleteLink's index check covers a link
  // that was removed in the meantime.
  QMetaObject::invokeMethod(
      this, [this, link] { VnDeleteLink(link); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// Painting.

QColor TVnWorkArea::BackgroundColor() const {
  return QColor(0xE6, 0xE8, 0xEB);
}

void TVnWorkArea::InvalidateDoc(const QRect& docRect) {
  if (docRect.isEmpty())
    return;
  // Document coordinates become client coordinates by subtracting the scroll position.
  const QRect r = docRect.translated(-ScrollX(), -ScrollY());
  m_invalidated += r;
  viewport()->update(r);
}

void TVnWorkArea::InvalidateClient(const QRegion& region) {
  if (region.isEmpty())
    return;
  m_invalidated += region;
  viewport()->update(region);
}

QRegion TVnWorkArea::TakeInvalidated() {
  return std::exchange(m_invalidated, QRegion());
}

bool TVnWorkArea::event(QEvent* event) {
  return VnGuard(this, [&] { return QAbstractScrollArea::event(event); });
}

bool TVnWorkArea::viewportEvent(QEvent* event) {
  return VnGuard(this, [&] { return QAbstractScrollArea::viewportEvent(event); });
}

void TVnWorkArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  PaintDiagram(painter, event->region());
}

void TVnWorkArea::PaintDiagram(QPainter& painter, const QRegion& clip) {
  const QPoint offset(-ScrollX(), -ScrollY());
  // free is the part of the clip not yet covered by a table. What remains after the loop gets the
  // background and the links.
  QRegion free = clip;
  // Tables, front to back; each removes its rectangle, so front tables cover those behind.
  for (const auto& t : m_tables) {
    if (free.isEmpty())
      break;
    const QRect r = t->GetBounds().translated(offset);
    if (!free.intersects(r))
      continue;
    const QRegion part = free.intersected(r);
    // A single rectangle is clipped with setClipRect, and anything more complex with the full
    // region.
    if (part.rectCount() == 1)
      painter.setClipRect(part.boundingRect());
    else
      painter.setClipRegion(part);
    t->Paint(painter);
    free -= r;
  }
  // Qt's raster engine ignores a clip region set after clipping was switched off, so the
  // clip goes back to the painted area instead.
  painter.setClipRegion(clip);
  // The background, only where no table lies.
  const QColor bg = BackgroundColor();
  for (const QRect& r : free)
    painter.fillRect(r, bg);
  // The links, only where no table lies.
  if (!m_links.empty() && !free.isEmpty()) {
    // Clipping the links to free keeps them behind every table.
    painter.setClipRegion(free);
    painter.setPen(Pen);
    painter.setBrush(Qt::black);
    // Each link's bounds are tested against free's bounding rectangle only. The clip trims
    // whatever falls outside free.
    const QRect freeBounds = free.boundingRect();
    for (const auto& l : m_links)
      if (l->GetBounds().translated(offset).intersects(freeBounds))
        l->Paint(painter);
  }
  painter.setClipRegion(clip);
  // The rubber band is drawn with the whole clip, so it appears over the tables.
  PaintRubberBand(painter);
  // Clipping is switched off so that the clip state does not carry into later drawing with this
  // painter.
  painter.setClipping(false);
}

void TVnWorkArea::PaintRubberBand(QPainter& painter) {
  // A break point being dragged: a dotted line over everything, where the point will go.
  const auto* link = dynamic_cast<const TVnLink*>(ActiveObject);
  // A band is drawn only while the active object is a link with a non-empty RubberBand.
  const QPolygon band = link ? link->RubberBand() : QPolygon();
  if (band.isEmpty())
    return;
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(band);
}

} // namespace vantor
