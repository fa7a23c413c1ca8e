// The work area's input: which object gets the mouse and the keys, moving and resizing
// tables, context menus, hints, and the alias and search editors.

#include "diagram/vn_work_area.h"

#include "diagram/vn_link_prop.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "gui/vn_message_box.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace vantor {
namespace {

// The widest a hint grows before it wraps.
constexpr int kHintMaxWidth = 200;
// Where a hint appears, from the mouse.
constexpr QPoint kHintOffset(10, 20);

// Keys that close the search editor; eventFilter consumes them after FinishSearch, so they never
// reach the line edit.
bool IsHidingSearchKey(int key) {
  switch (key) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

} // namespace

// Mouse tracking makes mouseMoveEvent arrive with no button down, which Track needs to keep
// HoverObject, HitZone and the hint anchor current.
void TVnWorkArea::SetupInput() {
  viewport()->setMouseTracking(true);

  // A child of the viewport, so move() takes the same viewport coordinates that Track stores in
  // AnchorX and AnchorY.
  m_hintWindow = new QLabel(viewport());
  m_hintWindow->setObjectName(QStringLiteral("HintWindow"));
  m_hintWindow->setWordWrap(true);
  m_hintWindow->setMargin(2);
  m_hintWindow->setFrameShape(QFrame::Box);
  m_hintWindow->setAutoFillBackground(true);
  m_hintWindow->setForegroundRole(QPalette::ToolTipText);
  m_hintWindow->setBackgroundRole(QPalette::ToolTipBase);
  // Without this the label would take the mouse events over its own area, and the viewport would
  // see no moves while the pointer is over a hint.
  m_hintWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_hintWindow->hide();

  // Single-shot; Track restarts it on every move over an object, so it fires only after the
  // pointer has rested for HintDelay.
  m_hintDelayTimer = new QTimer(this);
  m_hintDelayTimer->setSingleShot(true);
  connect(m_hintDelayTimer, &QTimer::timeout, this,
          [this] { VnGuard(this, [this] { HintDelayElapsed(); }); });
  m_hintDurationTimer = new QTimer(this);
  m_hintDurationTimer->setSingleShot(true);
  connect(m_hintDurationTimer, &QTimer::timeout, this,
          [this] { VnGuard(this, [this] { HintDurationElapsed(); }); });

  // The defaults use the real cursor and modal exec; the drag and hint code reads the pointer only
  // through CursorPosition.
  CursorPosition = [this] { return viewport()->mapFromGlobal(QCursor::pos()); };
  ShowPopupMenu = [](QMenu& menu, QPoint globalPos) { menu.exec(globalPos); };
  m_linkDialog = new TfmLinkProp(this);
  ExecLinkDialog = [](TfmLinkProp& dialog) { return dialog.exec(); };
  SetupDrag();

  // Routes the editors' key presses and focus loss to eventFilter.
  m_aliasEdit->installEventFilter(this);
  m_searchEdit->installEventFilter(this);
  // textEdited fires for typing only, not for setText; each edit reruns the incremental search
  // while a search table is set.
  connect(m_searchEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    VnGuard(this, [&] {
      if (m_searchTable)
        m_searchTable->IncrementalSearch(text);
    });
  });
}

// A linear scan of the owned tables; FinishRename uses it so that a table closed while its alias
// was edited is not touched.
bool TVnWorkArea::HasTable(const TVnTable* table) const {
  return std::any_of(m_tables.begin(), m_tables.end(),
                     [table](const auto& t) { return t.get() == table; });
}

// Deselects the old object before selecting the new one; null clears the current object, and
// passing the current one does nothing.
void TVnWorkArea::MakeCurrent(TVnFloatObject* object) {
  if (ActiveObject == object)
    return;
  if (ActiveObject)
    ActiveObject->SetSelected(false);
  ActiveObject = object;
  if (object)
    object->SetSelected(true);
}

// The one dialog is reused: it is set up from the host's join operators and full-outer support on
// each call, and it is detached from the link afterwards. Returns true only on Accepted.
bool TVnWorkArea::ShowLinkProperties(TVnLink* link) {
  TfmLinkProp& dialog = *m_linkDialog;
  dialog.SetCurrentLink(link);
  dialog.SetAcceptedOperators(Host()->JoinOperators());
  dialog.SetFullOuterAllowed(Host()->SupportsFullOuterJoin());
  dialog.FormShow();
  const bool ok = ExecLinkDialog(dialog) == QDialog::Accepted;
  dialog.SetCurrentLink(nullptr);
  return ok;
}

void TVnWorkArea::ShowError(const QString& text) {
  VnMessageBox(this, QMessageBox::Critical, window()->windowTitle(), text, QMessageBox::Ok);
}

// Tables are tested before links and in m_tables order, so a table over a link wins and the first
// hit is returned; zone is left as hzNone on a miss.
TVnFloatObject* TVnWorkArea::ObjectAt(QPoint pos, TVnHitZone& zone) const {
  for (const auto& t : m_tables)
    if ((zone = t->HitTest(pos)) != hzNone)
      return t.get();
  for (const auto& l : m_links)
    if ((zone = l->HitTest(pos)) != hzNone)
      return l.get();
  zone = hzNone;
  return nullptr;
}

TVnMouseMessage TVnWorkArea::Message(const QMouseEvent* event) const {
  TVnMouseMessage m;
  m.Pos = event->position().toPoint();
  m.Button = event->button();
  m.Buttons = event->buttons();
  m.Modifiers = event->modifiers();
  return m;
}

// ---------------------------------------------------------------------------------------
// Hints.

void TVnWorkArea::HideHint() {
  if (!m_hintWindow->isHidden())
    m_hintWindow->hide();
  m_hintDurationTimer->stop();
}

// Shows a hint only if the pointer still sits where Track last anchored it, so any move since then
// cancels it.
void TVnWorkArea::HintDelayElapsed() {
  m_hintDelayTimer->stop();
  if (HitZone == hzNone || !HoverObject)
    return;
  if (CursorPosition() != QPoint(AnchorX, AnchorY))
    return;
  QString text;
  HoverObject->GetHint(text);
  if (text.isEmpty())
    return;
  // As wide as the text on one line, up to the limit; longer texts wrap.
  m_hintWindow->setText(text);
  // Example: with margin 2 and a 1-pixel box frame, frame is 6; a 150-pixel text gives 157, a
  // 300-pixel one is capped at 200, and heightForWidth gives the height of the wrapped text.
  const int frame = 2 * (m_hintWindow->margin() + m_hintWindow->frameWidth());
  const int width =
      std::min(kHintMaxWidth, m_hintWindow->fontMetrics().horizontalAdvance(text) + frame + 1);
  m_hintWindow->resize(width, m_hintWindow->heightForWidth(width));
  m_hintWindow->move(QPoint(AnchorX, AnchorY) + kHintOffset);
  m_hintWindow->raise();
  m_hintWindow->show();
  // The duration timer hides the hint after HintDuration unless a move hides it sooner.
  m_hintDurationTimer->start(HintDuration);
}

void TVnWorkArea::HintDurationElapsed() {
  m_hintDurationTimer->stop();
  m_hintWindow->hide();
}

// ---------------------------------------------------------------------------------------
// Mouse.

void TVnWorkArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A move to the same point would otherwise hide a shown hint and restart the hover tracking for
  // nothing.
  if (pos == QPoint(LastX, LastY))
    return;
  LastX = pos.x();
  LastY = pos.y();
  HideHint();
  if (event->buttons().testFlag(Qt::LeftButton))
    DragWithButtonDown(pos, event);
  else
    Track(pos, event);
}

// On a miss the old hover state is cleared before MouseLeave reaches the old object with its old
// zone. A change of object or zone sends MouseLeave to the previous one. Every move over an object
// re-anchors the hint and restarts its delay.
void TVnWorkArea::Track(QPoint pos, const QMouseEvent* event) {
  TVnHitZone zone = hzNone;
  TVnFloatObject* hit = ObjectAt(pos, zone);
  SetZoneCursor(zone);
  TVnMouseMessage message = Message(event);
  if (!hit) {
    TVnFloatObject* old = std::exchange(HoverObject, nullptr);
    const TVnHitZone oldZone = std::exchange(HitZone, hzNone);
    m_hintDelayTimer->stop();
    if (old)
      old->MouseLeave(message, oldZone);
    return;
  }
  if (hit != HoverObject || zone != HitZone) {
    if (HoverObject)
      HoverObject->MouseLeave(message, HitZone);
    HoverObject = hit;
    HitZone = zone;
  }
  AnchorX = pos.x();
  AnchorY = pos.y();
  HoverObject->MouseMove(message, HitZone);
  m_hintDelayTimer->start(HintDelay);
}

void TVnWorkArea::DragWithButtonDown(QPoint pos, const QMouseEvent* event) {
  // An open alias editor is committed before any drag.
  if (m_aliasEdit->isVisible())
    FinishRename(true);
  auto* table = dynamic_cast<TVnTable*>(HoverObject);
  // Only a table grabbed in a drag zone moves or resizes; any other held-button move goes to the
  // hover object as MouseMove.
  if (!HoverObject || !InDragZones(HitZone) || !table) {
    if (HoverObject) {
      TVnMouseMessage message = Message(event);
      HoverObject->MouseMove(message, HitZone);
    }
    return;
  }
  if (HitZone == hzCaption)
    MoveActiveTable(table, pos);
  else
    ResizeActiveTable(table, pos);
}

// GrabX and GrabY are the grab point relative to the table's top-left in document coordinates, as
// mousePressEvent set them. Example: Left 100, GrabX 10, pointer at document x 150: rx is 50, and
// the table moves by 40 to Left 140, so the grab point stays under the pointer.
void TVnWorkArea::MoveActiveTable(TVnTable* table, QPoint pos) {
  const int h = ScrollX();
  const int v = ScrollY();
  const int l = table->Left();
  const int t = table->Top();
  int rx = pos.x() + h - l;
  int ry = pos.y() + v - t;
  // The table never leaves the document.
  if (h + pos.x() - GrabX < 0)
    rx = GrabX - l;
  if (v + pos.y() - GrabY < 0)
    ry = GrabY - t;
  if (l + table->Width() + rx - GrabX > VnDocumentSize)
    rx = GrabX - l - table->Width() + VnDocumentSize;
  if (t + table->Height() + ry - GrabY > VnDocumentSize)
    ry = GrabY - t - table->Height() + VnDocumentSize;
  table->MoveBy(rx - GrabX, ry - GrabY);
  FollowMouse(pos);
}

void TVnWorkArea::ResizeActiveTable(TVnTable* table, QPoint pos) {
  const int h = ScrollX();
  const int v = ScrollY();
  const TVnHitZone z = HitZone;
  // Left, top, right, bottom, in this order: each edge works on the geometry the one before
  // it left.
  if (z == hzLeft || z == hzTopLeft || z == hzBottomLeft) {
    // Same grab arithmetic as a move: the left edge follows the pointer minus the grab offset and
    // stops at document x 0.
    int rx = pos.x() + h - table->Left();
    if (h + pos.x() - GrabX < 0)
      rx = GrabX - table->Left();
    table->DragLeftEdge(rx - GrabX);
  }
  if (z == hzTop || z == hzTopLeft || z == hzTopRight) {
    int ry = pos.y() + v - table->Top();
    if (v + pos.y() - GrabY < 0)
      ry = GrabY - table->Top();
    table->DragTopEdge(ry - GrabY);
  }
  if (z == hzRight || z == hzTopRight || z == hzBottomRight) {
    // The width is the pointer's document x less the current Left: Left 100 and pointer at 260
    // give 160, cut so the right edge stays within VnDocumentSize.
    int rx = pos.x() + h - table->Left();
    if (table->Left() + rx > VnDocumentSize)
      rx = VnDocumentSize - table->Left();
    table->SetWidth(rx);
  }
  if (z == hzBottom || z == hzBottomLeft || z == hzBottomRight) {
    int ry = pos.y() + v - table->Top();
    if (table->Top() + ry > VnDocumentSize)
      ry = VnDocumentSize - table->Top();
    table->SetHeight(ry);
  }
}

// A pointer past the right or bottom edge scrolls so that its document point lands on that edge:
// width 800, offset 0, pos.x 850 gives 50. Past the left or top edge the view scrolls back by the
// overshoot while the offset is above 0.
void TVnWorkArea::FollowMouse(QPoint pos) {
  QScrollBar* hBar = horizontalScrollBar();
  QScrollBar* vBar = verticalScrollBar();
  const QSize client = viewport()->size();
  const int h = ScrollX();
  const int v = ScrollY();
  if (pos.x() > client.width() && h + pos.x() < VnDocumentSize)
    hBar->setValue(h + pos.x() - client.width());
  if (pos.y() > client.height() && v + pos.y() < VnDocumentSize)
    vBar->setValue(v + pos.y() - client.height());
  if (pos.x() < 0 && h > 0)
    hBar->setValue(h + pos.x());
  if (pos.y() < 0 && v > 0)
    vBar->setValue(v + pos.y());
}

// Only the left button selects: the hover object becomes current (none clears it) and gets
// MouseDown. In drag zones the grab offset is stored, relative to the table for tables and raw
// otherwise.
void TVnWorkArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  HideHint();
  m_hintDelayTimer->stop();
  setFocus(Qt::MouseFocusReason);
  if (ActiveObject != HoverObject)
    MakeCurrent(HoverObject);
  if (!HoverObject)
    return;
  TVnMouseMessage message = Message(event);
  HoverObject->MouseDown(message, HitZone);
  if (!InDragZones(HitZone))
    return;
  const QPoint pos = event->position().toPoint();
  if (const auto* table = dynamic_cast<TVnTable*>(HoverObject)) {
    GrabX = pos.x() + ScrollX() - table->Left();
    GrabY = pos.y() + ScrollY() - table->Top();
  } else {
    GrabX = pos.x();
    GrabY = pos.y();
  }
}

void TVnWorkArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The context menu opens on release, not on press.
  if (event->button() == Qt::RightButton) {
    ShowContextMenu(pos);
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  // After a caption drag, each link with either end on the moved table has its whole path
  // repainted.
  if (auto* table = dynamic_cast<TVnTable*>(ActiveObject); table && HitZone == hzCaption)
    for (const auto& l : m_links)
      if (l->Join()->GetTable(0) == table || l->Join()->GetTable(1) == table)
        InvalidateClient(l->GetPathRegion(ppWhole));
  if (HoverObject) {
    TVnMouseMessage message = Message(event);
    // The release may close the table (its close button): closing forgets the hover object.
    HoverObject->MouseUp(message, HitZone);
  }
  // What lies under the mouse now may have changed (a collapsed or closed table).
  Track(pos, event);
}

// A link opens its properties and repaints only if they were accepted; a table gets DblClick with
// the current zone.
void TVnWorkArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  if (auto* link = dynamic_cast<TVnLink*>(ActiveObject)) {
    if (ShowLinkProperties(link))
      viewport()->update();
  } else if (auto* table = dynamic_cast<TVnTable*>(ActiveObject)) {
    TVnMouseMessage message = Message(event);
    table->DblClick(message, HitZone);
  }
}

// Clicking empty space leaves the selection alone. ActiveObject is reset after DeselectAll so that
// MakeCurrent selects the object again even when it was already current; the menu shows only if
// BuildPopupMenu added items.
void TVnWorkArea::ShowContextMenu(QPoint pos) {
  TVnHitZone zone = hzNone;
  TVnFloatObject* object = ObjectAt(pos, zone);
  if (!object)
    return; // the selection stays
  m_popupMenu->clear();
  DeselectAll();
  ActiveObject = nullptr;
  MakeCurrent(object);
  object->BuildPopupMenu(*m_popupMenu, pos.x(), pos.y(), zone);
  if (!m_popupMenu->isEmpty())
    ShowPopupMenu(*m_popupMenu, viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------------------------------
// Keys.

bool TVnWorkArea::focusNextPrevChild(bool) {
  // Keeps Tab and Shift+Tab from moving focus out, so keyPressEvent receives them.
  return false;
}

// Tab with no tables, and every key other than Delete, goes to the current object's KeyDown.
void TVnWorkArea::keyPressEvent(QKeyEvent* event) {
  HideHint();
  const int key = event->key();
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_tables.empty()) {
    TabToTable(key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  if (key == Qt::Key_Delete) {
    DeleteActiveObject();
    return;
  }
  if (ActiveObject) {
    int k = key;
    ActiveObject->KeyDown(k, event->modifiers());
  }
}

void TVnWorkArea::keyReleaseEvent(QKeyEvent* event) {
  if (ActiveObject) {
    int k = event->key();
    ActiveObject->KeyUp(k, event->modifiers());
  }
}

// n is the current table's index, -1 if none. Example with three tables: Shift+Tab from index 0
// takes 1, from index 2 gives 3, clamped to 2; with none current it gives 0. The caller only calls
// this when there are tables.
void TVnWorkArea::TabToTable(bool backwards) {
  int n = -1;
  for (int i = 0; i < TableCount(); ++i)
    if (m_tables[static_cast<std::size_t>(i)].get() == ActiveObject)
      n = i;
  // Plain Tab takes the back-most table, which comes to the front: repeated Tabs cycle
  // through all tables. Shift+Tab takes the one just behind the front one.
  n = backwards ? n + 1 : TableCount() - 1;
  n = std::clamp(n, 0, TableCount() - 1);
  MakeCurrent(m_tables[static_cast<std::size_t>(n)].get());
}

// Only tables and links can be deleted from the keyboard; any other current object is left alone.
void TVnWorkArea::DeleteActiveObject() {
  // The object stays current until it is really gone: the host may refuse.
  if (auto* table = dynamic_cast<TVnTable*>(ActiveObject))
    table->CloseTable();
  else if (auto* link = dynamic_cast<TVnLink*>(ActiveObject))
    link->ConfirmDelete();
}

// ---------------------------------------------------------------------------------------
// The alias and search editors.

bool TVnWorkArea::eventFilter(QObject* watched, QEvent* event) {
  // In the alias editor Escape discards and Return or Enter apply, and the key is consumed. Losing
  // focus applies only while the editor is visible; FinishRename hides it before moving focus, so
  // its own focus loss does not finish twice. Other events go to the base class.
  return VnGuard(this, [&] {
    if (watched == m_aliasEdit) {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
          FinishRename(key != Qt::Key_Escape);
          return true;
        }
      } else if (event->type() == QEvent::FocusOut && m_aliasEdit->isVisible()) {
        FinishRename(true);
      }
    } else if (watched == m_searchEdit) {
      if (event->type() == QEvent::KeyPress &&
          IsHidingSearchKey(static_cast<QKeyEvent*>(event)->key())) {
        FinishSearch();
        return true;
      }
      if (event->type() == QEvent::FocusOut && m_searchEdit->isVisible())
        FinishSearch();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
  });
}

void TVnWorkArea::FinishRename(bool apply) {
  // m_renameTable is cleared and the text read before the editor is hidden.
  TVnTable* table = std::exchange(m_renameTable, nullptr);
  const QString text = m_aliasEdit->text();
  m_aliasEdit->hide();
  setFocus(Qt::OtherFocusReason);
  if (apply && table && HasTable(table))
    table->ApplyRename(text);
}

// Nothing is applied here: the incremental search has already acted on each edit.
void TVnWorkArea::FinishSearch() {
  m_searchTable = nullptr;
  m_searchEdit->hide();
  setFocus(Qt::OtherFocusReason);
}

} // namespace vantor
