#pragma once

// The diagram surface: a scroll area over a 5000 x 5000 document that owns the
// table windows, the links and the joins, reports every change the model must follow
// through its hooks, and paints in layers (tables front to back, the background, then the
// links). Mouse and keyboard input plug into the slots of the diagram objects later.

#include "diagram/vn_diagram_host.h"
#include "diagram/vn_float_object.h"
#include "gui/vn_types.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPixmap>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;

namespace vantor {

class TDataSet;
class TVnFloatObject;
class TVnJoin;
class TVnLink;
class TVnListItem;
class TVnTable;
class TfmLinkProp;

inline constexpr int VnDocumentSize = 5000;

using TVnFieldCheckHook = std::function<void(TVnTable* table, TVnListItem* item)>;
using TVnTableHook = std::function<void(TVnTable* table)>;
using TVnAliasChangeHook = std::function<void(TVnTable* table, const QString& oldRefName)>;
// A link appeared (drawnAgainstJoin: its first table is its join's second one) or is
// about to go; the designer writes its join entry into the model.
using TVnLinkHook = std::function<void(TVnLink* link, bool drawnAgainstJoin)>;
using TVnLinkNoticeHook = std::function<void(TVnLink* link)>;
using TVnLinkSelectHook =
    std::function<void(QObject* sender, TVnTable* leftTable, TVnTable* rightTable,
                       TVnListItem* leftItem, TVnListItem* rightItem, bool selected)>;

class TVnWorkArea : public QAbstractScrollArea {
  Q_OBJECT

public:
  // owner must be a diagram host (the designer), else EVnDesignerError "Given parent is not
  // valid for WorkArea!".
  explicit TVnWorkArea(QWidget* owner);
  ~TVnWorkArea() override;

  TVnDiagramHost* Host() const { return m_host; }

  // Members. Tables: index 0 is the front-most window.
  const std::vector<std::unique_ptr<TVnJoin>>& Joins() const { return m_joins; }
  const std::vector<std::unique_ptr<TVnLink>>& Links() const { return m_links; }
  const std::vector<std::unique_ptr<TVnTable>>& Tables() const { return m_tables; }
  int TableCount() const { return static_cast<int>(m_tables.size()); }
  TVnTable* TableAt(int index) const;
  TVnHitZone HitZone = hzNone;
  TVnFloatObject* HoverObject = nullptr;
  TVnFloatObject* ActiveObject = nullptr;
  TVnListItem* DropItem = nullptr;
  TVnTable* ScrollTable = nullptr;
  TVnListItem* HighlightItem = nullptr;
  int GrabX = 0, GrabY = 0, LastX = 0, LastY = 0, AnchorX = 0, AnchorY = 0;
  QMenu* PopupMenu() const { return m_popupMenu; }
  const QFont& DiagramFont() const { return m_font; }
  const QFont& BoldFont() const { return m_boldFont; }
  const QFontMetrics& Metrics() const { return m_metrics; }
  const QFontMetrics& BoldMetrics() const { return m_boldMetrics; }
  // The font's height in pixels (Windows' |Font.Height|: 11 for 8 points at 96 dpi).
  int FontHeight() const { return m_fontHeight; }
  void SetDiagramFont(const QFont& font);
  QPen Pen;
  QScrollBar* ItemScrollBar() const { return m_itemScrollBar; }
  QLineEdit* AliasEdit() const { return m_aliasEdit; }
  QLineEdit* SearchEdit() const { return m_searchEdit; }
  // The hint: a plain label over the diagram, so that tests can read what it shows.
  QLabel* HintWindow() const { return m_hintWindow; }

  // Input (vn_work_area_input.cpp). The zones 1 to 9 move and resize a table while the left
  // button is held.
  static bool InDragZones(TVnHitZone zone) { return zone >= hzLeft && zone <= hzCaption; }
  // The object under a client point: tables front to back, then links; none with hzNone.
  TVnFloatObject* ObjectAt(QPoint clientPos, TVnHitZone& zone) const;
  // Unselects the current object and selects object, which becomes current.
  void MakeCurrent(TVnFloatObject* object);
  bool HasTable(const TVnTable* table) const;
  // The table whose alias or search editor is open.
  void SetRenameTable(TVnTable* table) { m_renameTable = table; }
  void SetSearchTable(TVnTable* table) { m_searchTable = table; }
  // Shows an error of the user's input through the message-box seam.
  void ShowError(const QString& text);

  // Hints appear after the mouse rested HintDelay ms and go after HintDuration ms.
  int HintDelay = 500;
  int HintDuration = 2000;
  QTimer* HintDelayTimer() const { return m_hintDelayTimer; }
  QTimer* HintDurationTimer() const { return m_hintDurationTimer; }
  // What the timers do when they fire; public so that tests can fire them.
  void HintDelayElapsed();
  void HintDurationElapsed();
  // The mouse position in client coordinates (replaceable for tests).
  std::function<QPoint()> CursorPosition;
  // Pops up a context menu at a screen position (replaceable for tests: they trigger the
  // actions instead).
  std::function<void(QMenu& menu, QPoint globalPos)> ShowPopupMenu;

  // The link properties dialog, shown modally on a link; true after OK. ExecLinkDialog runs
  // it (replaceable for tests).
  TfmLinkProp* LinkDialog() const { return m_linkDialog; }
  bool ShowLinkProperties(TVnLink* link);
  std::function<int(TfmLinkProp& dialog)> ExecLinkDialog;

  // Drawing a link: a table drags its focused field (vn_work_area_drag.cpp). The MIME type
  // tells a diagram field from other drags; its data is "RefName.field".
  static const QString& FieldMimeType();
  // Starts the drag of the active table's focused field (a nested event loop until it ends).
  void StartFieldDrag();
  // The drag's steps, as the Qt drag events call them (client coordinates); tests call them
  // directly, since a real drag cannot run offscreen.
  bool FieldDragOver(QPoint pos, bool moving = true);
  void FieldDragLeave();
  // Adds the link when the field is accepted at the drop point.
  bool FieldDrop(QPoint pos);
  void EndFieldDrag();
  // The items of the table under a dragged field scroll every ScrollInterval ms while the
  // pointer rests near its top or bottom edge.
  int ScrollInterval = 200;
  QTimer* AutoScrollTimer(bool up) const { return up ? m_scrollUpTimer : m_scrollDownTimer; }
  void AutoScrollElapsed(bool up);

  TVnLinkSelectHook OnLinkSelect;
  TVnFieldCheckHook OnFieldCheck;
  TVnTableHook OnTableAdded;
  TVnTableHook OnTableClosing;
  TVnAliasChangeHook OnAliasChange;
  TVnLinkHook OnLinkAdded;
  TVnLinkNoticeHook OnLinkRemoving;
  // The link dialog changed a link's comparison and its join's kind.
  TVnLinkNoticeHook OnLinkChanged;

  // Current scroll positions (document = client + scroll).
  int ScrollX() const;
  int ScrollY() const;
  QPoint ScrollOffset() const { return {ScrollX(), ScrollY()}; }

  // Operations.
  void Clear();
  TVnTable* AddTable(const QString& tableName, const TDataSet* dataSet);
  TVnTable* FindTable(const QString& name) const;
  TVnLink* AddLink(TVnTable* firstTable, TVnTable* secondTable, TVnListItem* firstItem,
                   TVnListItem* secondItem);
  void RemoveLink(TVnLink* link, int index, bool repaint);
  TVnJoin* FindJoin(const TVnTable* a, const TVnTable* b, bool& reversed) const;
  bool LinkExists(const TVnTable* a, const TVnTable* b, const TVnListItem* itemA,
                  const TVnListItem* itemB) const;
  void BringToFront(TVnFloatObject* object);
  void DeselectAll();
  void SetZoneCursor(TVnHitZone zone);
  bool DragFieldName() const;
  int IndexOfLink(const TVnLink* link) const;

  // The private messages, as direct calls (0xB067 .. 0xB06B). VnDeleteLink is posted:
  // PostDeleteLink queues it, so that the menu or box that asked has closed first.
  void VnTableMoved(TVnTable* table);
  void VnTableResized(TVnTable* table);
  void VnCloseTable(TVnTable* table);
  void VnUnlinkTable(TVnTable* table);
  void VnDeleteLink(TVnLink* link);
  void PostDeleteLink(TVnLink* link);

  // Painting. PaintDiagram draws the part clip (client coordinates) of the diagram; the
  // painter's origin is the viewport's top-left corner.
  void PaintDiagram(QPainter& painter, const QRegion& clip);
  // Invalidates a rectangle or region given in document coordinates.
  void InvalidateDoc(const QRect& docRect);
  void InvalidateClient(const QRegion& clientRegion);
  // The region invalidated since the last call (client coordinates): lets tests and the
  // benchmark see what a change repaints.
  QRegion TakeInvalidated();
  // The colour of the background.
  QColor BackgroundColor() const;

protected:
  // Errors of the handlers are shown, never passed on to Qt's event loop.
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab choose tables; they never move the focus away.
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  friend class TVnTable;
  void UpdateScrollRanges();
  // Where a new table of bounds rc goes: right of the tables it would overlap, wrapping into
  // rows inside the document.
  QPoint PlaceFor(QRect rc) const;
  void SetupInput();
  void HideHint();
  TVnMouseMessage Message(const QMouseEvent* event) const;
  void Track(QPoint pos, const QMouseEvent* event);
  void DragWithButtonDown(QPoint pos, const QMouseEvent* event);
  void MoveActiveTable(TVnTable* table, QPoint pos);
  void ResizeActiveTable(TVnTable* table, QPoint pos);
  void FollowMouse(QPoint pos);
  void ShowContextMenu(QPoint pos);
  void TabToTable(bool backwards);
  void DeleteActiveObject();
  void FinishRename(bool apply);
  void FinishSearch();
  void SetupDrag();
  void PaintRubberBand(QPainter& painter);
  void SetHighlightItem(TVnListItem* item);
  TVnListItem* AcceptedDropTarget(QPoint pos, TVnTable*& target, bool moving);
  bool IsFieldDrag(const QDropEvent* event) const;
  QPixmap FieldDragPicture(const QString& text) const;

  TVnDiagramHost* m_host; // not owned: the parent widget
  std::vector<std::unique_ptr<TVnJoin>> m_joins;
  std::vector<std::unique_ptr<TVnLink>> m_links;
  std::vector<std::unique_ptr<TVnTable>> m_tables;
  QMenu* m_popupMenu;
  QFont m_font;
  QFont m_boldFont;
  QFontMetrics m_metrics;
  QFontMetrics m_boldMetrics;
  int m_fontHeight = 11;
  QScrollBar* m_itemScrollBar;
  QLineEdit* m_aliasEdit;
  QLineEdit* m_searchEdit;
  QLabel* m_hintWindow = nullptr;
  QTimer* m_hintDelayTimer = nullptr;
  QTimer* m_hintDurationTimer = nullptr;
  TVnTable* m_renameTable = nullptr; // not owned
  TVnTable* m_searchTable = nullptr; // not owned
  TfmLinkProp* m_linkDialog = nullptr;
  QTimer* m_scrollUpTimer = nullptr;
  QTimer* m_scrollDownTimer = nullptr;
  QRegion m_invalidated;
  bool m_clearing = false;
};

} // namespace vantor
