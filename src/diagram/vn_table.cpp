/*
 * Draws and manages the diagram's table boxes. Each TVnTable owns its field rows as TVnListItem
 * objects and keeps its place, size, scroll position and expanded state in a TVnTableGeometry,
 * which derives every rectangle in document coordinates. A change first invalidates the document
 * area it affects and then reports to the work area through VnTableMoved or VnTableResized.
 * Painting moves the same rectangles into client coordinates by the scroll offset. The work area's
 * single item scroll bar is placed, shown or hidden only for the selected, expanded table whose
 * rows do not all fit, and checking rows keeps the caption's three-state box in step.
 */
#include "diagram/vn_table.h"

#include "dataaccess/dataset.h"
#include "diagram/vn_glyphs.h"
#include "diagram/vn_work_area.h"
#include "gui/vn_palette.h"
#include "resources/vn_strings.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>

namespace vantor {

// ---------------------------------------------------------------------------------------
// Field-type categories and names.

bool IsIntegerFieldType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
bool IsFloatFieldType(TFieldType t) {
  return t == ftFloat || t == ftCurrency;
}
bool IsStringFieldType(TFieldType t) {
  return t == ftString || t == ftMemo || t == ftFmtMemo || t == ftFixedChar || t == ftWideString;
}

// Types match by category: any two integer, float or string types are compatible, e.g. ftSmallint
// with ftLargeint, but ftInteger with ftFloat is not. A type outside these categories matches only
// itself.
bool FieldTypesCompatible(TFieldType s, TFieldType target) {
  if (IsIntegerFieldType(s))
    return IsIntegerFieldType(target);
  if (IsFloatFieldType(s))
    return IsFloatFieldType(target);
  if (IsStringFieldType(s))
    return IsStringFieldType(target);
  return s == target;
}

// The categories are tested before the switch, so every integer, float or string type gets its
// category name. ftUnknown reads as String, and a type with no case gets an empty caption.
QString FieldTypeCaption(TFieldType t) {
  if (IsFloatFieldType(t))
    return QStringLiteral("Float");
  if (IsIntegerFieldType(t))
    return QStringLiteral("Integer");
  if (IsStringFieldType(t))
    return QStringLiteral("String");
  switch (t) {
  case ftUnknown:
    return QStringLiteral("String");
  case ftBoolean:
    return QStringLiteral("Boolean");
  case ftBCD:
    return QStringLiteral("BCD");
  case ftDate:
    return QStringLiteral("Date");
  case ftTime:
    return QStringLiteral("Time");
  case ftDateTime:
    return QStringLiteral("DateTime");
  case ftBytes:
    return QStringLiteral("Bytes");
  case ftVarBytes:
    return QStringLiteral("VarBytes");
  case ftBlob:
    return QStringLiteral("Blob");
  case ftGraphic:
    return QStringLiteral("Graphic");
  case ftVariant:
    return QStringLiteral("Variant");
  case ftIDispatch:
    return QStringLiteral("IDispatch");
  case ftParadoxOle:
    return QStringLiteral("ParadoxOle");
  case ftDBaseOle:
    return QStringLiteral("DBaseOle");
  case ftTypedBinary:
    return QStringLiteral("Typed binary");
  case ftCursor:
    return QStringLiteral("Cursor");
  case ftADT:
    return QStringLiteral("ADT");
  case ftArray:
    return QStringLiteral("Array");
  case ftReference:
    return QStringLiteral("Reference");
  case ftDataSet:
    return QStringLiteral("Data set");
  case ftOraBlob:
    return QStringLiteral("Ora blob");
  case ftOraClob:
    return QStringLiteral("Ora clob");
  case ftInterface:
    return QStringLiteral("Interface");
  case ftGuid:
    return QStringLiteral("Guid");
  default:
    return {};
  }
}

// ---------------------------------------------------------------------------------------
// Geometry.

QRect TVnTableGeometry::Bounds() const {
  return VnRect(Left, Top, Left + Width, Top + (Expanded ? Height : CaptionHeight));
}
QRect TVnTableGeometry::ExpandedRect() const {
  return VnRect(Left, Top, Left + Width, Top + Height);
}
QRect TVnTableGeometry::CaptionBand() const {
  return VnRect(Left, Top, Left + Width, Top + CaptionHeight);
}
QRect TVnTableGeometry::CaptionTextRect() const {
  return VnRect(Left + CaptionHeight + BorderWidth, Top + BorderWidth,
                Left + Width - ButtonsWidth - BorderWidth, Top + CaptionHeight - BorderWidth);
}
QRect TVnTableGeometry::ButtonsRect() const {
  return VnRect(Left + Width - BorderWidth - ButtonsWidth, Top + BorderWidth,
                Left + Width - BorderWidth, Top + CaptionHeight);
}
QRect TVnTableGeometry::CheckBoxGlyphRect() const {
  return QRect(Left + BorderWidth + 4, Top + BorderWidth + 2, 12, 12);
}
QRect TVnTableGeometry::CheckBoxHitRect() const {
  return VnRect(Left + BorderWidth + 2, Top + 2, Left + BorderWidth + 14, Top + 14);
}
QRect TVnTableGeometry::ItemAreaRect() const {
  return VnRect(Left + BorderWidth + Margin, Top + CaptionHeight + Margin,
                Left + Width - BorderWidth - Margin, Top + Height - BorderWidth - Margin);
}
QRect TVnTableGeometry::InnerFrameRect() const {
  return VnRect(Left + BorderWidth, Top + CaptionHeight, Left + Width - BorderWidth,
                Top + Height - BorderWidth);
}
QRect TVnTableGeometry::RowRect(int index) const {
  // Rows are counted from TopItem, each ItemHeight plus a one-pixel gap. E.g. Top 100,
  // CaptionHeight 20, ItemHeight 16 and TopItem 2: row 4 spans 100 + 20 + 1 + 2 * 17 = 155 to 171.
  const int top = Top + CaptionHeight + 1 + (index - TopItem) * (ItemHeight + 1);
  return VnRect(Left + BorderWidth + Margin, top, Left + Width - BorderWidth - Margin,
                top + ItemHeight);
}
// This is where a link meets a row. Collapsed tables and rows scrolled off the top use the caption
// band, and rows below the shown ones use a strip at the bottom border. Row TopItem + VisibleItems
// is cut at the item area's bottom. E.g. TopItem 0, VisibleItems 6: rows 0 to 5 are whole, row 6
// is cut, and rows 7 and on use the strip.
QRect TVnTableGeometry::AnchorRect(int index) const {
  if (index < 0 || index >= ItemCount)
    return {};
  if (!Expanded || index < TopItem)
    return CaptionBand();
  if (index > TopItem + VisibleItems)
    return VnRect(Left, Top + Height - BorderWidth, Left + Width, Top + Height);
  const int top = Top + CaptionHeight + 1 + (index - TopItem) * (ItemHeight + 1);
  const int bottom =
      index == TopItem + VisibleItems ? Top + Height - BorderWidth - Margin : top + ItemHeight;
  return VnRect(Left, top, Left + Width, bottom);
}
// Counts the whole rows that fit in a height. E.g. CaptionHeight 20, BorderWidth 2, Margin 2 and
// ItemHeight 16 with a height of 140 give (140 - 20 - 2 - 4 - 1) / 17 = 6.
int TVnTableGeometry::VisibleItemsFor(int height) const {
  return (height - CaptionHeight - BorderWidth - 2 * Margin - 1) / (ItemHeight + 1);
}
int TVnTableGeometry::ClampTopItem(int index) const {
  // E.g. 10 items with 6 visible allow top rows 0 to 4; with no more items than rows, only 0.
  return std::clamp(index, 0, std::max(0, ItemCount - VisibleItems));
}
int TVnTableGeometry::ItemIndexAt(int y) const {
  // y is in document coordinates. Any y above the first row's bottom, the caption included, gives
  // TopItem; -1 comes only below the shown rows or when none are shown.
  for (int i = TopItem; i < TopItem + VisibleItems && i < ItemCount; ++i) {
    const QRect r = RowRect(i);
    if (r.top() + r.height() > y)
      return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Items.

TVnListItem::TVnListItem(TVnTable* table, QString name, TFieldType dataType, std::uint8_t kind)
    : m_table(table), m_name(std::move(name)), m_dataType(dataType), m_kind(kind) {}

// Only the ItemHeight-wide glyph square at the row's left is repainted, clipped to the item area.
// A collapsed table or an item without an index repaints nothing.
void TVnListItem::InvalidateGlyph() const {
  if (m_index < 0 || !m_table->Expanded())
    return;
  QRect r = m_table->Geometry().RowRect(m_index);
  r.setWidth(m_table->ItemHeight());
  m_table->Invalidate(r.intersected(m_table->GetItemAreaRect()));
}

void TVnListItem::SetChecked(bool value) {
  // A parameter's check goes to the host's EnterProcParameter instead of being stored.
  // m_inSetChecked makes a SetChecked call reached from inside it store the value instead of
  // entering the host again.
  if (m_kind == ikParameter && !m_inSetChecked) {
    m_inSetChecked = true;
    m_table->WorkArea()->Host()->EnterProcParameter(m_table, this);
    m_inSetChecked = false;
  } else {
    m_checked = value;
  }
  InvalidateGlyph();
  // OnFieldCheck sees the field's new m_checked before the table's box is recomputed.
  if (m_kind == ikField && m_table->WorkArea()->OnFieldCheck)
    m_table->WorkArea()->OnFieldCheck(m_table, this);
  // Both kinds end here, storing value and, for fields, recomputing the caption box.
  SetCheckedQuiet(value);
}

void TVnListItem::SetCheckedQuiet(bool value) {
  m_checked = value;
  InvalidateGlyph();
  if (m_kind == ikField)
    m_table->UpdateCheckStateFrom(value);
}

// Repaints only the text part right of the glyph square; the flag is stored even for an item
// without an index.
void TVnListItem::SetHighlighted(bool value) {
  m_highlighted = value;
  if (m_index < 0)
    return;
  QRect r = m_table->Geometry().RowRect(m_index);
  r.setLeft(r.left() + m_table->ItemHeight());
  m_table->Invalidate(r.intersected(m_table->GetItemAreaRect()));
}

QRect TVnListItem::GetAnchorRect() const {
  return m_table->GetItemAnchorRect(this);
}

void TVnListItem::Draw(QPainter& p, const QRect& rect, bool erase, std::uint8_t flags) const {
  TVnWorkArea* wa = m_table->WorkArea();
  const TVnPalette* pal = wa->Host()->Palette();
  QRect r = rect;
  r.setTop(r.top() + 1);
  // fill stays invalid when nothing is erased and no flag applies, and then the text part is not
  // filled.
  QColor fill;
  if (erase)
    fill = m_table->GetClientColor();
  QColor text = ColorToQColor(pal->ItemText());
  // A drop target wins over focus; either one replaces the erase colour and switches to the
  // selected text colour.
  if (flags & idDropTarget) {
    fill = QColor(0, 128, 128);
    text = ColorToQColor(pal->SelectedItemText());
  } else if (flags & idFocused) {
    fill = QColor(192, 192, 192);
    text = ColorToQColor(pal->SelectedItemText());
  }
  const QPixmap& glyph = m_kind == ikField
                             ? VnGlyph(m_checked ? TVnGlyph::CheckBmp : TVnGlyph::UncheckBmp)
                             : VnGlyph(m_checked ? TVnGlyph::InputParam : TVnGlyph::InputNull);
  if (erase)
    p.fillRect(QRect(r.left(), r.top(), m_table->ItemHeight(), r.height()), fill);
  p.drawPixmap(r.topLeft(), glyph);
  r.setLeft(r.left() + m_table->ItemHeight());
  if (fill.isValid())
    p.fillRect(r, fill);
  QString caption = QLatin1Char(' ') + m_name;
  if (wa->Host()->Options().Contains(vnoShowFieldTypes))
    caption += QStringLiteral(" (") + GetTypeName() + QLatin1Char(')');
  // The table's Paint has set the regular font and the item text colour; a row changes them
  // only when it needs other ones, and puts them back.
  const QFontMetrics& fm = m_highlighted ? wa->BoldMetrics() : wa->Metrics();
  if (m_highlighted)
    p.setFont(wa->BoldFont());
  const bool otherColor = text != ColorToQColor(pal->ItemText());
  if (otherColor)
    p.setPen(text);
  const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
  p.drawText(QPoint(r.left(), baseline), caption);
  if (m_highlighted)
    p.setFont(wa->DiagramFont());
  if (otherColor)
    p.setPen(ColorToQColor(pal->ItemText()));
  // The dotted focus frame shows only while the table is selected. The pen goes back to the item
  // text colour, but the brush is left empty.
  if ((flags & idFocused) && (flags & idTableSelected)) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(ColorToQColor(pal->ItemText()));
  }
}

// ---------------------------------------------------------------------------------------
// Table.

namespace {
TVnWorkArea* CheckWorkArea(TVnWorkArea* workArea) {
  if (!workArea)
    throw EVnDesignerError(VnText(sInvalidTableParent).toStdString());
  return workArea;
}
} // namespace

// CheckWorkArea runs in the initializer list, so a null work area throws before the base class
// receives it.
TVnTable::TVnTable(TVnWorkArea* workArea, QString name, const TDataSet* dataSet)
    : TVnFloatObject(CheckWorkArea(workArea)), m_name(std::move(name)) {
  // The font height may be negative, hence abs. E.g. 13 gives a caption of 17, raised to the
  // minimum 20, and rows of 13, raised to 16.
  const int fh = std::abs(workArea->FontHeight());
  SetCaptionHeight(fh + 4);
  SetItemHeight(fh);
  FillItems(dataSet);
  // Runs after FillItems, which caps VisibleItems at 6. The height is that many rows with their
  // gap pixel, plus the caption, the border and both margins.
  m_geo.Height = m_geo.VisibleItems * (m_geo.ItemHeight + 1) + m_geo.CaptionHeight +
                 m_geo.BorderWidth + 2 * m_geo.Margin;
}

TVnTable::~TVnTable() = default;

void TVnTable::SetCaptionHeight(int value) {
  value = std::abs(value);
  // Zero and the current value are ignored; any other value is made positive and raised to at
  // least 20.
  if (value != 0 && value != m_geo.CaptionHeight)
    m_geo.CaptionHeight = std::max(value, 20);
}

void TVnTable::SetItemHeight(int value) {
  value = std::abs(value);
  if (value != 0 && value != m_geo.ItemHeight)
    m_geo.ItemHeight = std::max(value, 16);
}

void TVnTable::FillItems(const TDataSet* dataSet) {
  m_items.clear();
  // clear destroys the old items, so the focus pointer must be dropped with them.
  FocusedItem = nullptr;
  if (dataSet)
    for (const TField& f : dataSet->Fields()) {
      const QString name =
          WorkArea()->Host() ? WorkArea()->Host()->NameForm(f.FieldName()) : f.FieldName();
      auto item = std::make_unique<TVnListItem>(this, name, f.DataType(), ikField);
      item->m_index = static_cast<int>(m_items.size());
      m_items.push_back(std::move(item));
    }
  m_geo.ItemCount = ItemCount();
  m_geo.VisibleItems = std::min(ItemCount(), 6);
}

void TVnTable::SetAlias(const QString& alias) {
  if (alias == m_alias)
    return;
  m_alias = alias;
  Invalidate(m_geo.CaptionBand());
}

QString TVnTable::RefName() const {
  return m_alias.trimmed().isEmpty() ? m_name : m_alias;
}

QString TVnTable::GetCaptionText() const {
  if (m_alias.trimmed().isEmpty())
    return m_name;
  return m_name + QStringLiteral(" (") + m_alias + QLatin1Char(')');
}

TVnListItem* TVnTable::FindItem(const QString& name) const {
  for (const auto& item : m_items)
    if (item->Name() == name)
      return item.get();
  return nullptr;
}

QRect TVnTable::ToClient(const QRect& r) const {
  return r.translated(-WorkArea()->ScrollX(), -WorkArea()->ScrollY());
}

void TVnTable::Invalidate(const QRect& docRect) const {
  WorkArea()->InvalidateDoc(docRect);
}

QRect TVnTable::GetItemRect(const TVnListItem* item) const {
  if (!item || item->Table() != this || item->Index() < 0)
    return {};
  return ToClient(m_geo.RowRect(item->Index()));
}

QRect TVnTable::GetItemAnchorRect(const TVnListItem* item) const {
  if (!item || item->Table() != this)
    return {};
  // Unlike GetItemRect, this stays in document coordinates, where TVnLink::UpdatePath keeps its
  // points.
  return m_geo.AnchorRect(item->Index());
}

int TVnTable::GetNeededWidth() const {
  QString text = GetCaptionText();
  if (text.isEmpty())
    text = QStringLiteral(" ");
  // A blank caption is measured as one space. The caption-high check-box square and a fixed 46
  // pixels are added to the bold text width.
  return m_geo.CaptionHeight + 46 + WorkArea()->BoldMetrics().horizontalAdvance(text);
}

int TVnTable::ItemsNeededWidth() const {
  const QFontMetrics& fm = WorkArea()->Metrics();
  int text = 0;
  for (const auto& item : m_items)
    text = std::max(text, fm.horizontalAdvance(QLatin1Char(' ') + item->Name()));
  // Room for the scroll bar is counted only when not all rows fit.
  const int scrollBar = ItemCount() > m_geo.VisibleItems ? m_geo.ScrollBarWidth : 0;
  return 2 * (m_geo.BorderWidth + m_geo.Margin) + m_geo.ItemHeight + text + 6 + scrollBar;
}

TVnListItem* TVnTable::ItemAt(int clientY) const {
  const int i = m_geo.ItemIndexAt(clientY + WorkArea()->ScrollY());
  return i < 0 ? nullptr : Items(i);
}

// Moving and resizing: invalidate what changes, then tell the work area.

void TVnTable::SetLeft(int x) {
  if (x != m_geo.Left)
    MoveBy(x - m_geo.Left, 0);
}

void TVnTable::SetTop(int y) {
  if (y != m_geo.Top)
    MoveBy(0, y - m_geo.Top);
}

void TVnTable::MoveBy(int dx, int dy) {
  if (dx == 0 && dy == 0)
    return;
  QScrollBar* bar = WorkArea()->ItemScrollBar();
  // The shared bar is a client-coordinate widget that does not follow the table by itself, so it
  // is moved only while it shows for this selected table.
  if (Selected() && !bar->isHidden())
    bar->move(bar->pos() + QPoint(dx, dy));
  // Old and new bounds are both invalidated, to erase the box where it was and draw it where it
  // goes. VnTableMoved comes after the geometry is already new.
  Invalidate(GetBounds());
  m_geo.Left += dx;
  m_geo.Top += dy;
  Invalidate(GetBounds());
  WorkArea()->VnTableMoved(this);
}

void TVnTable::SetWidth(int width) {
  width = std::max(width, m_geo.MinWidth());
  if (width == m_geo.Width)
    return;
  QScrollBar* bar = WorkArea()->ItemScrollBar();
  if (Selected() && !bar->isHidden())
    bar->move(bar->pos() + QPoint(width - m_geo.Width, 0));
  const int oldWidth = m_geo.Width;
  m_geo.Width = width;
  Invalidate(m_geo.CaptionBand());
  // Only the right part changes: the strip from the narrower width, less border, margin and scroll
  // bar, out to the wider edge. E.g. 200 to 240 with BorderWidth 2, Margin 2 and ScrollBarWidth 16
  // gives a strip of 180, repainting x Left + 180 to Left + 240 over the full height.
  const int strip =
      std::min(oldWidth, width) - m_geo.BorderWidth - m_geo.Margin - m_geo.ScrollBarWidth;
  const QRect b = GetBounds();
  Invalidate(
      VnRect(m_geo.Left + strip, b.top(), m_geo.Left + std::max(oldWidth, width), b.bottom() + 1));
  WorkArea()->VnTableResized(this);
}

void TVnTable::AfterHeightChange(int oldHeight) {
  // If the rows that now fit would run past the last item, the table scrolls back; ScrollTo clamps
  // a negative target to 0.
  m_geo.VisibleItems = m_geo.VisibleItemsFor(m_geo.Height);
  if (m_geo.TopItem + m_geo.VisibleItems > ItemCount())
    ScrollTo(ItemCount() - m_geo.VisibleItems);
  if (m_geo.Expanded) {
    // Repaints from about a row above the lower of the old and new bottoms down to the greater
    // one, covering the moved border and the row that became whole or cut.
    const int low =
        std::min(oldHeight, m_geo.Height) - m_geo.BorderWidth - m_geo.Margin - m_geo.ItemHeight;
    Invalidate(VnRect(m_geo.Left, m_geo.Top + low, m_geo.Left + m_geo.Width,
                      m_geo.Top + std::max(oldHeight, m_geo.Height)));
  }
  // The bar is hidden only for a selected table, because otherwise it may be showing for another
  // table.
  if (UpdateScrollBar())
    WorkArea()->ItemScrollBar()->show();
  else if (Selected())
    WorkArea()->ItemScrollBar()->hide();
}

void TVnTable::SetHeight(int height) {
  height = std::max(height, m_geo.MinHeight());
  if (height == m_geo.Height)
    return;
  const int old = m_geo.Height;
  m_geo.Height = height;
  AfterHeightChange(old);
  WorkArea()->VnTableResized(this);
}

void TVnTable::DragLeftEdge(int dx) {
  // dx is limited so the width stays at least MinWidth. A positive dx moves the left edge right
  // and narrows the table; a negative dx widens it without limit.
  dx = std::min(dx, m_geo.Width - m_geo.MinWidth());
  if (dx == 0)
    return;
  const QRect old = GetBounds();
  m_geo.Left += dx;
  m_geo.Width -= dx;
  Invalidate(old.united(GetBounds()));
  if (UpdateScrollBar())
    WorkArea()->ItemScrollBar()->show();
  WorkArea()->VnTableResized(this);
}

void TVnTable::DragTopEdge(int dy) {
  dy = std::min(dy, m_geo.Height - m_geo.MinHeight());
  if (dy == 0)
    return;
  const QRect old = GetBounds();
  const int oldHeight = m_geo.Height;
  m_geo.Top += dy;
  m_geo.Height -= dy;
  Invalidate(old.united(GetBounds()));
  AfterHeightChange(oldHeight);
  WorkArea()->VnTableResized(this);
}

void TVnTable::ScrollTo(int index) {
  // Targets outside the range settle at the first or last valid top row.
  index = m_geo.ClampTopItem(index);
  if (index == m_geo.TopItem)
    return;
  m_geo.TopItem = index;
  if (m_geo.Expanded)
    Invalidate(m_geo.ItemAreaRect());
  QScrollBar* bar = WorkArea()->ItemScrollBar();
  if (Selected() && !bar->isHidden() && bar->value() != index) {
    // Signals are blocked so that setting the bar does not emit valueChanged for a scroll already
    // done.
    const QSignalBlocker quiet(bar);
    bar->setValue(index);
  }
}

void TVnTable::SetExpanded(bool value) {
  if (value == m_geo.Expanded)
    return;
  // Invalidated before the change: the expanded rectangle contains the caption band, so it covers
  // both the old look and the new one.
  Invalidate(m_geo.ExpandedRect());
  m_geo.Expanded = value;
  if (Selected()) {
    if (value && UpdateScrollBar())
      WorkArea()->ItemScrollBar()->show();
    else
      WorkArea()->ItemScrollBar()->hide();
  }
  WorkArea()->VnTableResized(this);
}

bool TVnTable::UpdateScrollBar() {
  // Says whether the bar is needed and, if so, sets it up without showing it; callers show it.
  // E.g. 10 items with 6 visible give range 0 to 4, page step 5 and value TopItem, along the item
  // area's right edge.
  if (!Selected() || !m_geo.Expanded || m_geo.VisibleItems >= ItemCount())
    return false;
  const QRect area = ToClient(m_geo.ItemAreaRect());
  QScrollBar* bar = WorkArea()->ItemScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setGeometry(area.left() + area.width() - m_geo.ScrollBarWidth, area.top(),
                   m_geo.ScrollBarWidth, area.height());
  bar->setRange(0, ItemCount() - m_geo.VisibleItems);
  bar->setPageStep(m_geo.VisibleItems - 1);
  bar->setValue(m_geo.TopItem);
  return true;
}

void TVnTable::SetCheckState(int state) {
  // 0 is none, 1 some, 2 all checked. Only the caption-high square holding the box is repainted.
  state = std::clamp(state, 0, 2);
  if (state == m_checkState)
    return;
  Invalidate(VnRect(m_geo.Left, m_geo.Top, m_geo.Left + m_geo.CaptionHeight,
                    m_geo.Top + m_geo.CaptionHeight));
  m_checkState = state;
}

void TVnTable::UpdateCheckStateFrom(bool value) {
  // value is the state just given to one field. The box is 2 or 0 when every field agrees with it
  // and 1 when any field differs; parameter rows are not counted.
  int state = value ? 2 : 0;
  for (const auto& item : m_items)
    if (item->Kind() == ikField && item->Checked() != value) {
      state = 1;
      break;
    }
  if (state != m_checkState)
    SetCheckState(state);
}

void TVnTable::SetAllChecked(int state) {
  // Each field goes through SetChecked, so OnFieldCheck fires for each one and the box is
  // recomputed after each. Any state but 2 unchecks the fields: SetAllChecked(1) on a table with
  // fields ends at state 0.
  SetCheckState(state);
  for (const auto& item : m_items)
    if (item->Kind() == ikField)
      item->SetChecked(state == 2);
}

void TVnTable::CloseTable() {
  m_closing = true;
  TVnWorkArea* wa = WorkArea();
  std::vector<TVnListItem*> checked;
  // Checked rows are unchecked directly, skipping SetChecked's box update and repaint, but
  // OnFieldCheck still reports each one. They are remembered so they can come back.
  for (const auto& item : m_items)
    if (item->Checked()) {
      checked.push_back(item.get());
      item->m_checked = false;
      if (wa->OnFieldCheck)
        wa->OnFieldCheck(this, item.get());
    }
  if (wa->OnTableClosing)
    wa->OnTableClosing(this);
  Invalidate(GetBounds());
  wa->VnCloseTable(this); // may destroy this table
  // Only the local wa and the pointer value are used after VnCloseTable, until HasTable confirms
  // the table still exists.
  if (!wa->HasTable(this))
    return;
  // The host refused: the fields the user had checked come back, in the model too.
  for (TVnListItem* item : checked)
    item->SetChecked(true);
}

void TVnTable::UnlinkTable() {
  WorkArea()->VnUnlinkTable(this);
}

QColor TVnTable::GetClientColor() const {
  return ColorToQColor(WorkArea()->Host()->Palette()->TableClient());
}

void TVnTable::SetSelected(bool value) {
  TVnFloatObject::SetSelected(value);
  // The whole box repaints because the caption colour depends on selection.
  Invalidate(GetBounds());
  QScrollBar* bar = WorkArea()->ItemScrollBar();
  if (value && UpdateScrollBar())
    bar->show();
  else
    bar->hide();
}

// ---------------------------------------------------------------------------------------
// Painting (client coordinates).

namespace {

struct EdgeColors {
  QColor light{0xE3, 0xE3, 0xE3};     // 3D light
  QColor highlight{0xFF, 0xFF, 0xFF}; // button highlight
  QColor shadow{0xA0, 0xA0, 0xA0};    // button shadow
  QColor dark{0x69, 0x69, 0x69};      // 3D dark shadow
};

// One ring of a 3D edge: top-left in tl, bottom-right in br.
void Ring(QPainter& p, const QRect& r, const QColor& tl, const QColor& br) {
  // rr and b are the last pixel column and row inside r. Each side is a one-pixel fill: top and
  // left in tl, bottom and right in br.
  const int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
  p.fillRect(QRect(l, t, r.width(), 1), tl);
  p.fillRect(QRect(l, t, 1, r.height()), tl);
  p.fillRect(QRect(l, b, r.width(), 1), br);
  p.fillRect(QRect(rr, t, 1, r.height()), br);
}

// The operating system's two-ring edge of the given kind; flat: one grey ring.
void DrawEdge(QPainter& p, const QRect& r, bool raisedOuter, bool raisedInner, bool flat) {
  const EdgeColors c;
  if (flat) {
    Ring(p, r, QColor(0x8A, 0x90, 0x98), QColor(0x8A, 0x90, 0x98));
    return;
  }
  if (raisedOuter)
    Ring(p, r, c.light, c.dark);
  else
    Ring(p, r, c.shadow, c.highlight);
  const QRect inner = r.adjusted(1, 1, -1, -1);
  if (raisedInner)
    Ring(p, inner, c.highlight, c.shadow);
  else
    Ring(p, inner, c.dark, c.light);
}

} // namespace

void TVnTable::DrawCaptionButton(QPainter& p, const QRect& rect, int index, int state) const {
  if (index < 0 || index > 2)
    return;
  const QPixmap& glyph = VnGlyph(index == 0   ? TVnGlyph::Btn1
                                 : index == 1 ? TVnGlyph::Btn2
                                              : TVnGlyph::Btn3);
  const int s = static_cast<int>(glyph.deviceIndependentSize().width());
  // Buttons are glyph-wide squares, each one pixel right of the one before, centred vertically in
  // rect.
  const int left = rect.left() + index * (s + 1);
  const int right = left + s;
  const int top = rect.top() + (rect.height() - s - 2) / 2;
  const int bottom = top + s;
  // State 0 draws a sunken frame (black top-left, white bottom-right). State 1 is raised, or grey
  // on both sides with flat buttons. State 2 is always raised.
  QColor first = Qt::white, second(128, 128, 128);
  if (state == 1 && WorkArea()->Host()->Style()->ObjectStyle()->FlatButtons())
    first = QColor(128, 128, 128);
  else if (state == 0) {
    first = Qt::black;
    second = Qt::white;
  }
  p.setPen(first);
  p.drawLine(left, bottom, left, top);
  p.drawLine(left, top, right, top);
  p.setPen(second);
  p.drawLine(right, top, right, bottom);
  p.drawLine(right, bottom, left, bottom);
  p.drawPixmap(left + 1, top + 1, glyph);
}

void TVnTable::Paint(QPainter& p) {
  TVnWorkArea* wa = WorkArea();
  const QPoint off(-wa->ScrollX(), -wa->ScrollY());
  const QRect r = GetBounds().translated(off);
  const TVnDiagramHost* designer = wa->Host();
  const TVnPalette* pal = designer->Palette();
  const TVnObjectStyle* style = designer->Style()->ObjectStyle();
  const TVnTableGeometry& g = m_geo;

  p.save();
  // Caption band and frame.
  const QColor caption = ColorToQColor(Selected() ? pal->ActiveCaption() : pal->InactiveCaption());
  p.fillRect(r, caption);
  const bool flat = style->Flat();
  switch (style->BorderKind()) {
  case vnkBump:
    DrawEdge(p, r, true, false, flat);
    break;
  case vnkEtched:
    DrawEdge(p, r, false, true, flat);
    break;
  case vnkRaised:
    DrawEdge(p, r, true, true, flat);
    break;
  case vnkSunken:
    DrawEdge(p, r, false, false, flat);
    break;
  }
  // The whole box was filled with the caption colour; an expanded table paints its row area over
  // it in the client colour, with its own sunken or flat frame.
  if (g.Expanded) {
    const QRect inner = g.InnerFrameRect().translated(off);
    p.fillRect(inner, GetClientColor());
    if (flat)
      Ring(p, inner, QColor(0xB4, 0xB9, 0xC0), QColor(0xB4, 0xB9, 0xC0));
    else
      DrawEdge(p, inner, false, false, false);
  }
  // Caption text.
  const QRect textRect = g.CaptionTextRect().translated(off);
  QString text = GetCaptionText();
  if (text.isEmpty())
    text = QStringLiteral(" ");
  const QFontMetrics& bfm = wa->BoldMetrics();
  p.setFont(wa->BoldFont());
  p.setPen(Qt::black);
  // The elided caption is cached by text and width and recomputed only when either changes.
  if (m_elidedFor != std::make_pair(text, textRect.width())) {
    m_elidedFor = {text, textRect.width()};
    m_elided = bfm.elidedText(text, Qt::ElideRight, textRect.width());
  }
  const QString& elided = m_elided;
  p.drawText(QPoint(textRect.left(),
                    textRect.top() + (textRect.height() - bfm.height()) / 2 + bfm.ascent()),
             elided);
  // Caption buttons and check box.
  const QRect buttons = g.ButtonsRect().translated(off);
  for (int i = 0; i < 3; ++i) {
    int state = 1;
    // The pressed button looks sunken only while the mouse is still over it. With no button
    // pressed, the hot button is raised in a selected table, and the rest are drawn normally.
    if (i == PressedButton)
      state = i == HotButton && HotButtonShown ? 0 : 1;
    else if (PressedButton < 0 && i == HotButton && HotButtonShown && Selected())
      state = 2;
    DrawCaptionButton(p, buttons, i, state);
  }
  p.drawPixmap(g.CheckBoxGlyphRect().translated(off).topLeft(),
               VnGlyph(m_checkState == 0   ? TVnGlyph::Box1
                       : m_checkState == 1 ? TVnGlyph::Box2
                                           : TVnGlyph::Box3));
  // Items, clipped to the item area.
  if (g.Expanded && !m_items.empty()) {
    const QRect area = g.ItemAreaRect().translated(off);
    // IntersectClip keeps any clip the work area has set, and the item area cuts off the partial
    // bottom row.
    p.setClipRect(area, Qt::IntersectClip);
    p.setFont(wa->DiagramFont());
    p.setPen(ColorToQColor(pal->ItemText()));
    const bool hideSel = designer->Options().Contains(vnoHideSelection);
    // One row past the whole ones is drawn, matching AnchorRect's cut row. Draw does not erase
    // because the background is already filled.
    const int last = std::min(ItemCount() - 1, g.TopItem + g.VisibleItems);
    for (int i = g.TopItem; i <= last; ++i) {
      const TVnListItem* item = Items(i);
      std::uint8_t flags = 0;
      // With vnoHideSelection, the focus mark shows only while the table is selected.
      if (item == FocusedItem && (!hideSel || Selected()))
        flags |= idFocused;
      if (item == wa->HighlightItem)
        flags |= idDropTarget;
      if (Selected())
        flags |= idTableSelected;
      item->Draw(p, g.RowRect(i).translated(off), false, flags);
    }
  }
  p.restore();
}

} // namespace vantor
