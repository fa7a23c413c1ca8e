// Drawing links by dragging a field onto a field of another table, the items' auto-scroll
// while the pointer rests near a table's edge, and drags that come from outside the diagram,
// which go to the host.

#include "diagram/vn_work_area.h"

#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "gui/vn_message_box.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

namespace vantor {
namespace {

// Where a dragged field scrolls the items under it: the top 25 and the bottom 5 pixels.
constexpr int kScrollBandTop = 25;
constexpr int kScrollBandBottom = 5;

} // namespace

const QString& TVnWorkArea::FieldMimeType() {
  static const QString type = QStringLiteral("application/x-vantor-diagram-field");
  return type;
}

void TVnWorkArea::SetupDrag() {
  viewport()->setAcceptDrops(true);
  for (bool up : {true, false}) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this,
            [this, up] { VnGuard(this, [this, up] { AutoScrollElapsed(up); }); });
    (up ? m_scrollUpTimer : m_scrollDownTimer) = timer;
  }
}

QPixmap TVnWorkArea::FieldDragPicture(const QString& text) const {
  // The field's "RefName.field" in a white-framed black box, as wide as the text plus 4
  // rounded up to 16.
  const QFontMetrics& fm = m_metrics;
  const int width = (fm.horizontalAdvance(text) + 4 + 15) / 16 * 16;
  const int height = fm.height() + 4;
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(QSize(width, height) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.fillRect(QRect(1, 1, width - 2, height - 2), Qt::black);
  p.setPen(Qt::white);
  p.setFont(m_font);
  p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
  return picture;
}

void TVnWorkArea::StartFieldDrag() {
  auto* table = dynamic_cast<TVnTable*>(ActiveObject);
  if (!table || !table->FocusedItem || table->FocusedItem->Kind() != ikField)
    return;
  const QString text = table->RefName() + QLatin1Char('.') + table->FocusedItem->Name();
  auto* data = new QMimeData;
  data->setData(FieldMimeType(), text.toUtf8());
  data->setText(text);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (DragFieldName()) {
    const QPixmap picture = FieldDragPicture(text);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width(), picture.height()) / 2 / picture.devicePixelRatio());
  }
  drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
  QObject* target = drag->target();
  EndFieldDrag();
  if (target && target != viewport())
    Host()->EndDrag(target, CursorPosition());
}

TVnListItem* TVnWorkArea::AcceptedDropTarget(QPoint pos, TVnTable*& target, bool moving) {
  target = nullptr;
  auto* source = dynamic_cast<TVnTable*>(ActiveObject);
  TVnListItem* field = source ? source->FocusedItem : nullptr;
  if (!field)
    return nullptr;
  for (const auto& t : m_tables) {
    if (t->HitTest(pos) != hzBody)
      continue;
    if (t.get() == source)
      return nullptr; // nothing on the field's own table
    target = t.get();
    break;
  }
  if (!target)
    return nullptr;
  ScrollTable = target;
  const int yDoc = pos.y() + ScrollY();
  const QRect bounds = target->GetBounds();
  const bool nearTop = yDoc < bounds.top() + kScrollBandTop;
  if (nearTop || yDoc > bounds.top() + bounds.height() - kScrollBandBottom) {
    if (moving) {
      AnchorX = pos.x() + ScrollX();
      AnchorY = yDoc;
      (nearTop ? m_scrollUpTimer : m_scrollDownTimer)->start(ScrollInterval);
    } else {
      AnchorX = AnchorY = 0;
    }
  }
  return target->ItemUnder(pos.y());
}

bool TVnWorkArea::FieldDragOver(QPoint pos, bool moving) {
  TVnTable* table = nullptr;
  TVnListItem* item = AcceptedDropTarget(pos, table, moving);
  auto* source = dynamic_cast<TVnTable*>(ActiveObject);
  bool accept = false;
  DropItem = nullptr;
  if (item && source && item->Kind() == ikField &&
      FieldTypesCompatible(source->FocusedItem->DataType(), item->DataType()) &&
      !LinkExists(source, table, source->FocusedItem, item)) {
    DropItem = item;
    accept = true;
  }
  // The row under the pointer shows as the target whether or not it would take the field.
  SetHighlightItem(item);
  return accept;
}

void TVnWorkArea::FieldDragLeave() {
  DropItem = nullptr;
  SetHighlightItem(nullptr);
  m_scrollUpTimer->stop();
  m_scrollDownTimer->stop();
}

bool TVnWorkArea::FieldDrop(QPoint pos) {
  // What is under the pointer now decides, not what the last move saw.
  const bool accepted = FieldDragOver(pos, false);
  TVnListItem* target = DropItem;
  auto* source = dynamic_cast<TVnTable*>(ActiveObject);
  FieldDragLeave();
  if (!accepted || !source || !target)
    return false;
  AddLink(source, target->Table(), source->FocusedItem, target);
  viewport()->update();
  return true;
}

void TVnWorkArea::EndFieldDrag() {
  FieldDragLeave();
  ScrollTable = nullptr;
}

void TVnWorkArea::AutoScrollElapsed(bool up) {
  QTimer* timer = up ? m_scrollUpTimer : m_scrollDownTimer;
  const QPoint doc = CursorPosition() + ScrollOffset();
  if (!ScrollTable || doc != QPoint(AnchorX, AnchorY)) {
    timer->stop();
    return;
  }
  ScrollTable->ScrollTo(ScrollTable->TopItem() + (up ? -1 : 1));
}

void TVnWorkArea::SetHighlightItem(TVnListItem* item) {
  if (item == HighlightItem)
    return;
  if (HighlightItem)
    HighlightItem->Table()->InvalidateItemRow(HighlightItem);
  HighlightItem = item;
  if (item)
    item->Table()->InvalidateItemRow(item);
}

// ---------------------------------------------------------------------------------------
// Qt's drag events.

bool TVnWorkArea::IsFieldDrag(const QDropEvent* event) const {
  // Known by its own type: Qt names no source for a drag from another process, and none in
  // tests that send drag events themselves.
  return event->mimeData()->hasFormat(FieldMimeType());
}

void TVnWorkArea::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TVnWorkArea::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint pos = event->position().toPoint();
  bool accept = false;
  if (IsFieldDrag(event))
    accept = FieldDragOver(pos);
  else
    Host()->DragOver(event->source(), event->mimeData(), pos, accept);
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TVnWorkArea::dragLeaveEvent(QDragLeaveEvent*) {
  FieldDragLeave();
}

void TVnWorkArea::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (IsFieldDrag(event)) {
    if (FieldDrop(pos))
      event->acceptProposedAction();
    return;
  }
  Host()->DragDrop(event->source(), event->mimeData(), pos);
  event->acceptProposedAction();
}

} // namespace vantor
