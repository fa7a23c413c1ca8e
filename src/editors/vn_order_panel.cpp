/*
 * Edits the ORDER BY list in two lists: output fields still available on the left, and sorted
 * fields with their direction on the right. Buttons, double clicks and drags between the lists
 * move fields across. After each change, the whole sorted list goes out through OnOrderChanged.
 * RefreshFromModel rebuilds both lists from the parser's OrderByItems and the fields
 * OnGetFieldList supplies. The direction lives only as localized text in column 1 and is read back
 * by comparing with that same text. All slots, drag events and other events run inside VnGuard.
 */
#include "editors/vn_order_panel.h"

#include "core/select_parser.h"
#include "gui/vn_message_box.h"
#include "gui/vn_types.h"
#include "resources/vn_strings.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QIconEngine>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace vantor {
namespace {

// This runs in the initializer list before the QWidget base is built, so a null parent throws
// before any child exists.
QWidget* CheckParent(QWidget* parent) {
  if (!parent)
    throw EVnDesignerError(VnText(sInvalidOrderPanelParent).toStdString());
  return parent;
}

// The glyphs of the four move buttons, drawn as shapes at whatever size and pixel ratio the
// button asks for: one or two arrow heads pointing right (add) or left (remove).
class TArrowIcon : public QIconEngine {
public:
  TArrowIcon(bool right, bool twice) : m_right(right), m_twice(twice) {}

  // Each head is 60% of the rect high and 55% of that wide, two heads stand 30% of a head's width
  // apart, and the group is centred. In 16×16, h = 9.6 and w = 5.28, two heads span 12.144, and
  // drawing starts at x 1.928.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor color = mode == QIcon::Disabled ? QColor(160, 160, 160) : QColor(30, 30, 30);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const qreal h = rect.height() * 0.6;
    const qreal w = h * 0.55;
    const qreal top = rect.top() + (rect.height() - h) / 2;
    const int heads = m_twice ? 2 : 1;
    const qreal total = heads * w + (heads - 1) * w * 0.3;
    qreal left = rect.left() + (rect.width() - total) / 2;
    for (int i = 0; i < heads; ++i) {
      QPainterPath head;
      if (m_right) {
        head.moveTo(left, top);
        head.lineTo(left + w, top + h / 2);
        head.lineTo(left, top + h);
      } else {
        head.moveTo(left + w, top);
        head.lineTo(left, top + h / 2);
        head.lineTo(left + w, top + h);
      }
      head.closeSubpath();
      painter->drawPath(head);
      left += w * 1.3;
    }
    painter->restore();
  }

  // Each requested size is drawn afresh from the shapes rather than scaled from one bitmap.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
  }

  // Copies keep the direction and the head count.
  QIconEngine* clone() const override { return new TArrowIcon(m_right, m_twice); }

private:
  bool m_right;
  bool m_twice;
};

QToolButton* GlyphButton(QWidget* parent, const char* name, bool right, bool twice) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(QIcon(new TArrowIcon(right, twice)));
  button->setIconSize(QSize(16, 16));
  // UpdateButtons enables the buttons once there is something to move.
  button->setEnabled(false);
  return button;
}

} // namespace

// The drag and drop between the lists is decided by eventFilter on both viewports, not by the
// views. Each click, double click and selection change runs its action through guarded, so an
// exception ends in VnGuard.
TVnOrderPanel::TVnOrderPanel(QWidget* parent)
    : QWidget(CheckParent(parent)), laFields(new QLabel(VnText(sOutputFields), this)),
      lbAvailable(new QListWidget(this)), lvSorted(new QTreeWidget(this)),
      buAdd(GlyphButton(this, "ADD", true, false)),
      buAddAll(GlyphButton(this, "ADD_ALL", true, true)),
      buRemove(GlyphButton(this, "REMOVE", false, false)),
      buRemoveAll(GlyphButton(this, "REMOVE_ALL", false, true)),
      buOrder(new QPushButton(VnText(sAToZ), this)), buUp(new QPushButton(VnText(sUp), this)),
      buDown(new QPushButton(VnText(sDown), this)) {
  setObjectName(QStringLiteral("OrderPanel"));
  lvSorted->setColumnCount(2);
  lvSorted->setHeaderLabels({VnText(sSortedFields), VnText(sSortOrder)});
  lvSorted->setRootIsDecorated(false);
  lvSorted->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvSorted->header()->setSectionResizeMode(QHeaderView::Stretch);
  for (QAbstractItemView* list :
       {static_cast<QAbstractItemView*>(lbAvailable), static_cast<QAbstractItemView*>(lvSorted)}) {
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
  }
  for (QPushButton* button : {buOrder, buUp, buDown})
    button->setEnabled(false);
  // Turns a member action into a slot that runs it inside VnGuard.
  const auto guarded = [this](void (TVnOrderPanel::*action)()) {
    return [this, action] { VnGuard(this, [this, action] { (this->*action)(); }); };
  };
  connect(buAdd, &QToolButton::clicked, this, guarded(&TVnOrderPanel::AddField));
  connect(buAddAll, &QToolButton::clicked, this, guarded(&TVnOrderPanel::AddAllFields));
  connect(buRemove, &QToolButton::clicked, this, guarded(&TVnOrderPanel::RemoveField));
  connect(buRemoveAll, &QToolButton::clicked, this, guarded(&TVnOrderPanel::RemoveAllFields));
  connect(buOrder, &QPushButton::clicked, this, guarded(&TVnOrderPanel::ToggleOrder));
  connect(buUp, &QPushButton::clicked, this, guarded(&TVnOrderPanel::MoveUp));
  connect(buDown, &QPushButton::clicked, this, guarded(&TVnOrderPanel::MoveDown));
  connect(lbAvailable, &QListWidget::itemDoubleClicked, this, guarded(&TVnOrderPanel::AddField));
  connect(lvSorted, &QTreeWidget::itemDoubleClicked, this, guarded(&TVnOrderPanel::RemoveField));
  connect(lbAvailable, &QListWidget::itemSelectionChanged, this,
          guarded(&TVnOrderPanel::UpdateButtons));
  connect(lvSorted, &QTreeWidget::itemSelectionChanged, this,
          guarded(&TVnOrderPanel::UpdateButtons));
}

void TVnOrderPanel::Clear() {
  lvSorted->clear();
  lbAvailable->clear();
  buOrder->setText(VnText(sAToZ));
}

// The direction is stored as localized text; SortedFields, ToggleOrder and UpdateButtons compare
// column 1 against the same texts.
void TVnOrderPanel::AppendSorted(const QString& field, bool descending) {
  auto* item = new QTreeWidgetItem(lvSorted);
  item->setText(0, field);
  item->setText(1, VnText(descending ? sDescending : sAscending));
}

TVnOrderList TVnOrderPanel::SortedFields() const {
  TVnOrderList list;
  for (int i = 0; i < lvSorted->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvSorted->topLevelItem(i);
    list.emplace_back(item->text(0), item->text(1) == VnText(sDescending));
  }
  return list;
}

// With no parser, the panel always counts as matching. Otherwise, names must equal exactly
// (case-sensitive) and directions must agree at each position.
bool TVnOrderPanel::MatchesModel() const {
  if (!m_parser)
    return true;
  const TVnOrderByItems& order = m_parser->OrderByItems();
  const TVnOrderList shown = SortedFields();
  if (static_cast<int>(shown.size()) != order.Count())
    return false;
  for (int i = 0; i < order.Count(); ++i)
    if (shown[static_cast<std::size_t>(i)].first != QString::fromStdString(order[i]) ||
        shown[static_cast<std::size_t>(i)].second != order.Descending(i))
      return false;
  return true;
}

void TVnOrderPanel::RefreshFromModel() {
  // The counter goes up on each call, even when nothing is rebuilt.
  ++m_refreshCount;
  m_fieldList.clear();
  if (OnGetFieldList)
    OnGetFieldList(this, m_fieldList);
  QStringList available;
  for (int i = 0; i < lbAvailable->count(); ++i)
    available << lbAvailable->item(i)->text();
  // Nothing to do when neither the fields nor the model's order changed.
  if (available == m_fieldList && MatchesModel()) {
    UpdateButtons();
    return;
  }
  // Available fields are the supplied list minus the first case-insensitive match of each ordered
  // entry. Fields [ID, Name, City] with order [name DESC] give sorted "name" descending and
  // available [ID, City]. An ordered entry that matches no field is still listed as sorted.
  if (m_parser) {
    QStringList fields = m_fieldList;
    lvSorted->clear();
    const TVnOrderByItems& order = m_parser->OrderByItems();
    for (int i = 0; i < order.Count(); ++i) {
      const QString entry = QString::fromStdString(order[i]);
      for (int k = 0; k < fields.size(); ++k)
        if (fields[k].compare(entry, Qt::CaseInsensitive) == 0) {
          fields.removeAt(k);
          break;
        }
      AppendSorted(entry, order.Descending(i));
    }
    lbAvailable->clear();
    lbAvailable->addItems(fields);
  }
  UpdateButtons();
}

void TVnOrderPanel::UpdateButtons() {
  // A current item that is not selected counts as no selection, so Remove, Order, Up and Down stay
  // disabled.
  const QTreeWidgetItem* selected = lvSorted->currentItem();
  if (selected && !selected->isSelected())
    selected = nullptr;
  const bool availableSelected =
      lbAvailable->currentItem() && lbAvailable->currentItem()->isSelected();
  buAdd->setEnabled(availableSelected);
  buAddAll->setEnabled(lbAvailable->count() > 0);
  buRemove->setEnabled(selected != nullptr);
  buRemoveAll->setEnabled(lvSorted->topLevelItemCount() > 0);
  buOrder->setEnabled(selected != nullptr);
  buUp->setEnabled(selected != nullptr);
  buDown->setEnabled(selected != nullptr);
  if (!selected)
    return;
  // The caption shows the direction a click switches to.
  buOrder->setText(VnText(selected->text(1) == VnText(sAscending) ? sZToA : sAToZ));
  const int index = lvSorted->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(selected));
  // Up is enabled only below the first row, and Down only above the last.
  buUp->setEnabled(index > 0);
  buDown->setEnabled(index < lvSorted->topLevelItemCount() - 1);
}

void TVnOrderPanel::WriteToModel() {
  // Without a parser or a handler, changes stay in the panel.
  if (m_parser && OnOrderChanged)
    OnOrderChanged(SortedFields());
}

void TVnOrderPanel::AddField() {
  QListWidgetItem* field = lbAvailable->currentItem();
  if (!field || !field->isSelected())
    return;
  // A field added this way is sorted ascending at the end; deleting the item takes it out of the
  // available list.
  AppendSorted(field->text(), false);
  delete field;
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::AddAllFields() {
  if (lbAvailable->count() == 0)
    return;
  // Item 0 is taken each time, so fields keep their list order and all are appended ascending.
  while (lbAvailable->count() > 0) {
    QListWidgetItem* field = lbAvailable->item(0);
    AppendSorted(field->text(), false);
    delete field;
  }
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::RemoveField() {
  QTreeWidgetItem* item = lvSorted->currentItem();
  if (!item || !item->isSelected())
    return;
  // The field goes back to the end of the available list, not to where it was.
  lbAvailable->addItem(item->text(0));
  delete item;
  // Clearing the current item keeps a neighbouring row from being left current, so UpdateButtons
  // disables the row buttons.
  lvSorted->setCurrentItem(nullptr);
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::RemoveAllFields() {
  if (lvSorted->topLevelItemCount() == 0)
    return;
  while (lvSorted->topLevelItemCount() > 0) {
    QTreeWidgetItem* item = lvSorted->takeTopLevelItem(0);
    lbAvailable->addItem(item->text(0));
    delete item;
  }
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::ToggleOrder() {
  QTreeWidgetItem* item = lvSorted->currentItem();
  if (!item || !item->isSelected())
    return;
  const bool ascending = item->text(1) == VnText(sAscending);
  item->setText(1, VnText(ascending ? sDescending : sAscending));
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::MoveUp() {
  QTreeWidgetItem* item = lvSorted->currentItem();
  const int i = item ? lvSorted->indexOfTopLevelItem(item) : -1;
  if (i <= 0)
    return;
  // Taking the item out drops its current state, so it is made current again afterwards.
  lvSorted->insertTopLevelItem(i - 1, lvSorted->takeTopLevelItem(i));
  lvSorted->setCurrentItem(item);
  WriteToModel();
  UpdateButtons();
}

void TVnOrderPanel::MoveDown() {
  QTreeWidgetItem* item = lvSorted->currentItem();
  const int i = item ? lvSorted->indexOfTopLevelItem(item) : -1;
  if (i < 0 || i >= lvSorted->topLevelItemCount() - 1)
    return;
  lvSorted->insertTopLevelItem(i + 1, lvSorted->takeTopLevelItem(i));
  lvSorted->setCurrentItem(item);
  WriteToModel();
  UpdateButtons();
}

// The move acts on the source list's current selected item through AddField or RemoveField; when
// none is selected, nothing moves but the drop still counts as handled.
bool TVnOrderPanel::DropFrom(QObject* source, QWidget* target) {
  if (target == lvSorted->viewport() && source == lbAvailable) {
    AddField();
    return true;
  }
  if (target == lbAvailable->viewport() && source == lvSorted) {
    RemoveField();
    return true;
  }
  return false;
}

// All drag events on both viewports are consumed, so the views' own drop handling never runs. A
// drag from anywhere but the other list, including one within the same list, is refused, so rows
// cannot be reordered by dragging.
bool TVnOrderPanel::eventFilter(QObject* watched, QEvent* event) {
  return VnGuard(this, [&] {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
      return QWidget::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    auto* target = static_cast<QWidget*>(watched);
    // Only a drag from the other list is taken.
    const bool fromOther = (target == lvSorted->viewport() && drop->source() == lbAvailable) ||
                           (target == lbAvailable->viewport() && drop->source() == lvSorted);
    if (!fromOther) {
      drop->ignore();
      return true;
    }
    if (type == QEvent::Drop)
      DropFrom(drop->source(), target);
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    return true;
  });
}

void TVnOrderPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int buttonWidth = 23;
  const int labelHeight = 20;
  // The width minus a 23-px button column is split in halves. A width of 400 gives h = 188: the
  // available list sits at x 0 and is 186 wide, the move buttons at x 188, and the sorted list at
  // x 213, 186 wide.
  const int w = width() - buttonWidth;
  const int h = w / 2;
  laFields->setGeometry(0, 0, h, labelHeight);
  lbAvailable->setGeometry(0, labelHeight + 2, h - 2, height() - labelHeight - 2);
  const int sortedLeft = h + buttonWidth + 2;
  lvSorted->setGeometry(sortedLeft, labelHeight + 2, h - 2, height() - labelHeight - 2);
  // The four move buttons stack from y 30, one every 25 px; Up, Down and the order button sit
  // above the sorted list.
  int top = 30;
  for (QToolButton* button : {buAdd, buAddAll, buRemove, buRemoveAll}) {
    button->setGeometry(h, top, buttonWidth, 22);
    top += 25;
  }
  buUp->setGeometry(sortedLeft, 0, 35, labelHeight);
  buDown->setGeometry(sortedLeft + 35 + 2, 0, 35, labelHeight);
  buOrder->setGeometry(width() - 30 - 2, 0, 30, labelHeight);
}

bool TVnOrderPanel::event(QEvent* event) {
  // Every event of the panel runs inside VnGuard, so an exception from any handler ends there.
  return VnGuard(this, [&] { return QWidget::event(event); });
}

} // namespace vantor
