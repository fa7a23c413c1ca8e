// How a table window answers the work area's input: hit testing, the mouse and key slots,
// hints, the context menu, renaming and incremental search.

#include "diagram/vn_table.h"

#include "diagram/vn_work_area.h"
#include "resources/vn_strings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace vantor {
namespace {

// The width of a caption button's glyph.
constexpr int kButtonGlyphWidth = 12;

// Only digits and letters start a search. Their Qt key codes are the uppercase Latin characters,
// so StartSearch can turn the key straight into the first search character.
bool IsSearchKey(int key) {
  return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Hit testing.

TVnHitZone TVnTable::HitTest(QPoint clientPos) {
  // The point moves from client to document coordinates by adding the scroll offset, because every
  // rectangle in m_geo is in document coordinates.
  const QPoint p = clientPos + WorkArea()->ScrollOffset();
  const TVnTableGeometry& g = m_geo;
  if (!GetBounds().contains(p))
    return hzNone;
  // The 4-pixel bands inside each edge are resize zones, and only while the table is expanded.
  // Corners are tested before plain edges. With Left 10 and Width 100, x 11 is the left band and x
  // 107 is the right band (107 + 4 > 110).
  if (g.Expanded) {
    const int right = g.Left + g.Width;
    const int bottom = g.Top + g.Height;
    const bool left = p.x() < g.Left + 4;
    const bool rightBand = p.x() + 4 > right;
    const bool top = p.y() < g.Top + 4;
    const bool bottomBand = p.y() + 4 > bottom;
    if (left)
      return top ? hzTopLeft : bottomBand ? hzBottomLeft : hzLeft;
    if (rightBand)
      return top ? hzTopRight : bottomBand ? hzBottomRight : hzRight;
    if (top)
      return hzTop;
    if (bottomBand)
      return hzBottom;
    // Points in the caption band fall through to the buttons, check box and caption tests. A
    // collapsed table gets only those zones.
    if (p.y() >= g.Top + g.CaptionHeight)
      return hzBody;
  }
  if (g.ButtonsRect().contains(p))
    return hzButtons;
  if (g.CheckBoxHitRect().contains(p))
    return hzCheckBox;
  return hzCaption;
}

int TVnTable::ButtonAt(QPoint clientPos, bool xOnly) const {
  const QRect r = ToClient(m_geo.ButtonsRect());
  if (!xOnly && !r.contains(clientPos))
    return -1;
  const int x = clientPos.x();
  if (x < r.left() + kButtonGlyphWidth + 1)
    return 0;
  if (x > r.left() + r.width() - kButtonGlyphWidth - 2)
    return 2;
  return 1;
}

// The loop runs one row past the whole visible rows, so a partly shown last row counts. It is
// clamped to the last item and returns the first row whose bottom edge lies below y.
TVnListItem* TVnTable::ItemUnder(int clientY) const {
  if (!m_geo.Expanded)
    return nullptr;
  const int y = clientY + WorkArea()->ScrollY();
  // bottom() + 1 is the exclusive lower edge of the QRect.
  if (y >= m_geo.ItemAreaRect().bottom() + 1)
    return nullptr;
  const int last = std::min(ItemCount() - 1, m_geo.TopItem + m_geo.VisibleItems);
  for (int i = m_geo.TopItem; i <= last; ++i) {
    const QRect r = m_geo.RowRect(i);
    if (r.top() + r.height() > y)
      return Items(i);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Mouse.

void TVnTable::InvalidateButtons() const {
  Invalidate(m_geo.ButtonsRect());
}

// The row is clipped to the item area, so a half-scrolled row repaints nothing outside the list.
// An index below 0 means the item has no row.
void TVnTable::InvalidateItemRow(const TVnListItem* item) const {
  if (item && item->Index() >= 0 && m_geo.Expanded)
    Invalidate(m_geo.RowRect(item->Index()).intersected(m_geo.ItemAreaRect()));
}

void TVnTable::MouseDown(TVnMouseMessage& message, TVnHitZone zone) {
  switch (zone) {
  case hzCheckBox:
    // Only a full state (2) clears everything. Any other state checks all items.
    SetAllChecked(m_checkState == 2 ? 0 : 2);
    break;
  case hzButtons:
    PressedButton = ButtonAt(message.Pos, true);
    HotButton = PressedButton;
    HotButtonShown = true;
    InvalidateButtons();
    break;
  case hzBody:
    // Both the old and the new focused rows are repainted. PressPos is kept for the field-drag
    // test in MouseMove.
    InvalidateItemRow(FocusedItem);
    FocusedItem = ItemUnder(message.Pos.y());
    InvalidateItemRow(FocusedItem);
    PressPos = message.Pos;
    break;
  default:
    break;
  }
  // The base class receives the position offset by the table's Left and Top. Only its Result is
  // copied back to the caller's message.
  TVnMouseMessage local = message;
  local.Pos -= QPoint(Left(), Top());
  TVnFloatObject::MouseDown(local, zone);
  message.Result = local.Result;
}

void TVnTable::MouseMove(TVnMouseMessage& message, TVnHitZone zone) {
  // The hint is cleared on every move, so zones that set none show no stale text.
  HintText.clear();
  const bool leftDown = message.Buttons.testFlag(Qt::LeftButton);
  switch (zone) {
  case hzButtons:
    // Buttons are hot-tracked only while the table is selected. The buttons are repainted only
    // when the hot button or its shown state changes.
    if (Selected()) {
      const int e = ButtonAt(message.Pos, false);
      if (e >= 0)
        HintText = VnText(e == 0   ? sHintCollapseExpand
                          : e == 1 ? sHintUnlinkTable
                                   : sHintCloseTable);
      if (e != HotButton || !HotButtonShown) {
        HotButton = e;
        HotButtonShown = e >= 0;
        InvalidateButtons();
      }
    }
    break;
  case hzBody:
    if (leftDown && FocusedItem && FocusedItem->Kind() == ikField) {
      // A field dragged out of its row (right of the check marks, past the drag distance)
      // becomes a link where it is dropped.
      const QRect row = ToClient(m_geo.RowRect(FocusedItem->Index()));
      // The press must lie right of the check-mark column, which is ItemHeight wide. The mouse
      // must also have moved at least the platform drag distance, measured as a Manhattan length.
      if (PressPos.x() > row.left() + ItemHeight() &&
          (message.Pos - PressPos).manhattanLength() >= QApplication::startDragDistance()) {
        PressPos = QPoint(-1, -1);
        WorkArea()->StartFieldDrag();
      }
    } else if (const TVnListItem* item = ItemUnder(message.Pos.y())) {
      // This gives, for example, "ID (Integer)".
      HintText = item->Name() + QStringLiteral(" (") + item->GetTypeName() + QLatin1Char(')');
    }
    break;
  case hzCheckBox:
    if (!leftDown)
      HintText = VnText(m_checkState == 2 ? sHintUnselectAll : sHintSelectAll);
    break;
  case hzCaption:
    if (!leftDown)
      HintText = VnText(sHintEditAlias);
    break;
  default:
    break;
  }
  TVnMouseMessage local = message;
  local.Pos -= QPoint(Left(), Top());
  TVnFloatObject::MouseMove(local, zone);
  message.Result = local.Result;
}

void TVnTable::MouseUp(TVnMouseMessage& message, TVnHitZone zone) {
  if (zone == hzButtons && PressedButton >= 0) {
    InvalidateButtons();
    // Only a release on the pressed button itself fires it: dragging away cancels.
    const int released = ButtonAt(message.Pos, false);
    // PressedButton is cleared on every release, whether or not the button fires. Button 0, the
    // else branch, toggles Expanded.
    const int pressed = std::exchange(PressedButton, -1);
    if (released == pressed) {
      if (pressed == 2) {
        CloseTable(); // the work area may have destroyed this table
        return;
      }
      if (pressed == 1)
        UnlinkTable();
      else
        SetExpanded(!Expanded());
    }
  } else if (zone == hzBody) {
    const TVnListItem* item = ItemUnder(message.Pos.y());
    // A click toggles the check only on a field that was already focused at press time, and only
    // inside the check column.
    if (item && item == FocusedItem && item->Kind() == ikField) {
      const QRect row = ToClient(m_geo.RowRect(item->Index()));
      const int x = message.Pos.x();
      if (x >= row.left() && x < row.left() + ItemHeight())
        ToggleFocusedItem();
    }
  }
  TVnMouseMessage local = message;
  local.Pos -= QPoint(Left(), Top());
  TVnFloatObject::MouseUp(local, zone);
  message.Result = local.Result;
}

// Only the shown flag is dropped; HotButton keeps its index.
void TVnTable::MouseLeave(TVnMouseMessage&, TVnHitZone zone) {
  if (zone == hzButtons && Selected() && HotButton >= 0 && HotButtonShown) {
    HotButtonShown = false;
    InvalidateButtons();
  }
}

void TVnTable::ToggleFocusedItem() {
  if (!FocusedItem)
    return;
  FocusedItem->SetChecked(!FocusedItem->Checked());
  // The value is read back after SetChecked's notifications. Whatever check they leave is what
  // gets repainted and counted in CheckState.
  FocusedItem->SetCheckedQuiet(FocusedItem->Checked());
}

void TVnTable::DblClick(TVnMouseMessage&, TVnHitZone zone) {
  if (zone == hzCaption)
    BeginRename();
  else if (zone == hzBody)
    ToggleFocusedItem();
}

void TVnTable::BuildPopupMenu(QMenu& menu, int, int, TVnHitZone zone) {
  if (zone != hzCaption)
    return;
  // The actions run after the menu has closed: closing destroys this table.
  TVnWorkArea* wa = WorkArea();
  // The work area is the context object of each action. HasTable confirms the captured table still
  // belongs to it before the action uses this.
  menu.addAction(VnText(sMenuDeleteTable), wa, [wa, this] {
    if (wa->HasTable(this))
      CloseTable();
  });
  menu.addSeparator();
  menu.addAction(VnText(sMenuRenameTable), wa, [wa, this] {
    if (wa->HasTable(this))
      BeginRename();
  });
}

// ---------------------------------------------------------------------------------------
// Keys.

void TVnTable::FocusItem(int index) {
  // Out-of-range or already focused indexes do nothing, not even scroll.
  if (index < 0 || index >= ItemCount() || Items(index) == FocusedItem)
    return;
  const int top = m_geo.TopItem;
  const int visible = m_geo.VisibleItems;
  // The item becomes the last visible row. With TopItem 5, 4 visible rows and index 10, ScrollTo(5
  // + 10 - 9 + 1) = 7 shows rows 7..10.
  if (index >= top + visible)
    ScrollTo(top + index - (top + visible) + 1);
  else if (index < top)
    ScrollTo(index);
  InvalidateItemRow(FocusedItem);
  FocusedItem = Items(index);
  InvalidateItemRow(FocusedItem);
}

void TVnTable::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // The base class sees the key first.
  TVnFloatObject::KeyDown(key, shift);
  if (ItemCount() == 0)
    return;
  // With no focused item, every navigation key just focuses the current row, TopItem.
  const int current = FocusedItem ? FocusedItem->Index() : m_geo.TopItem;
  // A page moves by one less than the visible rows. With 5 visible and current 3, PageDown goes to
  // 7, then is clamped to the last item.
  const int page = std::max(0, m_geo.VisibleItems - 1);
  int index = current;
  switch (key) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    ToggleFocusedItem();
    return;
  case Qt::Key_Right:
  case Qt::Key_Down:
    index = FocusedItem ? current + 1 : current;
    break;
  case Qt::Key_Left:
  case Qt::Key_Up:
    index = FocusedItem ? current - 1 : current;
    break;
  case Qt::Key_PageUp:
    index = FocusedItem ? current - page : current;
    break;
  case Qt::Key_PageDown:
    index = FocusedItem ? current + page : current;
    break;
  case Qt::Key_Home:
    index = FocusedItem ? 0 : current;
    break;
  case Qt::Key_End:
    index = FocusedItem ? ItemCount() - 1 : current;
    break;
  default:
    // Shift is allowed, but Ctrl or Alt keep a letter from starting a search.
    if (IsSearchKey(key) && !(shift & (Qt::ControlModifier | Qt::AltModifier)))
      StartSearch(key);
    return;
  }
  FocusItem(std::clamp(index, 0, ItemCount() - 1));
}

void TVnTable::StartSearch(int key) {
  TVnWorkArea* wa = WorkArea();
  wa->MakeCurrent(this);
  // The shared search editor is moved to the table's top-left corner on screen. It is seeded with
  // the typed character and then searched at once.
  QLineEdit* edit = wa->SearchEdit();
  const QRect r = ToClient(GetBounds());
  edit->move(r.left(), r.top() + 1);
  wa->SetSearchTable(this);
  edit->setText(QString(QChar(key)));
  edit->show();
  edit->setFocus();
  IncrementalSearch(edit->text());
}

void TVnTable::IncrementalSearch(const QString& text) {
  // Both sides are uppercased, so matching ignores letter case. The first match in item order
  // wins. Empty text or no match leaves the focus unchanged.
  const QString wanted = text.toUpper();
  if (wanted.isEmpty())
    return;
  for (int i = 0; i < ItemCount(); ++i)
    if (Items(i)->Name().toUpper().startsWith(wanted)) {
      FocusItem(i);
      return;
    }
}

// ---------------------------------------------------------------------------------------
// Renaming.

void TVnTable::BeginRename() {
  TVnWorkArea* wa = WorkArea();
  wa->MakeCurrent(this);
  QLineEdit* edit = wa->AliasEdit();
  const QRect r = ToClient(m_geo.CaptionTextRect());
  // The editor covers the caption text, one pixel lower. It starts from the current RefName, fully
  // selected.
  edit->setGeometry(r.left(), r.top() + 1, r.width(), r.height());
  wa->SetRenameTable(this);
  edit->setText(RefName());
  edit->selectAll();
  edit->show();
  edit->setFocus();
}

bool TVnTable::ApplyRename(const QString& text) {
  TVnWorkArea* wa = WorkArea();
  QString alias = text.trimmed();
  alias.remove(QLatin1Char('.'));
  // What the user typed is a raw name; a quote in it must not end the alias in the SQL.
  alias = wa->Host()->NameForm(alias);
  // A typed name equal to the table's own name becomes no alias at all.
  if (alias == m_name)
    alias.clear();
  const QString refName = alias.isEmpty() ? m_name : alias;
  // An unchanged reference name succeeds without raising OnAliasChange.
  if (refName == RefName())
    return true;
  // The name the table will be known by is what must be unique, not the text as typed.
  for (const auto& other : wa->Tables())
    if (other.get() != this && other->RefName() == refName) {
      wa->ShowError(VnText(sTableWithAlias) + QLatin1Char(' ') + refName + QLatin1Char(' ') +
                    VnText(sAlreadyExist));
      return false;
    }
  if (!alias.isEmpty() && !wa->Host()->AliasWritable(alias)) {
    wa->ShowError(VnText(sAliasNotPlain).arg(alias));
    return false;
  }
  // The old reference name must be taken before SetAlias changes it, because the hook receives it.
  const QString old = RefName();
  SetAlias(alias);
  // The table only grows to fit a longer caption; it never shrinks here.
  if (Width() < GetNeededWidth())
    SetWidth(GetNeededWidth());
  if (wa->OnAliasChange)
    wa->OnAliasChange(this, old);
  return true;
}

} // namespace vantor
