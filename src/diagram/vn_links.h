#pragma once

// Joins and links: a join, shared by all links of a pair of tables, carries the join kind;
// a link joins a field of one table to a field of the other, routed from end stubs through
// the break points the user inserts, drawn with the kind's markers (an arrow at the table
// whose rows are all kept, a dot otherwise).

#include "core/join_def.h"
#include "diagram/vn_float_object.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStringList>

#include <vector>

namespace vantor {

class TVnTable;
class TVnListItem;

class TVnJoin {
public:
  TVnJoin(TVnWorkArea* workArea, TVnTable* left, TVnTable* right)
      : m_workArea(workArea), m_left(left), m_right(right) {}
  virtual ~TVnJoin() = default;

  TVnWorkArea* WorkArea() const { return m_workArea; }
  TVnJoinKind Kind = jkInner;
  // 0: the left table, 1: the right table, else none.
  TVnTable* GetTable(int index) const;
  QString GetTableName(int index) const;

private:
  TVnWorkArea* m_workArea;
  TVnTable* m_left;
  TVnTable* m_right;
};

enum TVnPathPart { ppWhole = 0, ppLeftEnd = 1, ppRightEnd = 2 };

// The comparisons a link offers; OperatorIndex indexes them.
const QStringList& LinkOperators();
// The comparison seen from the other side: ">" for "<", ">=" for "<=", the others as they are.
QString MirroredOperator(const QString& op);
TVnJoinKind MirroredJoinKind(TVnJoinKind kind);

// The index of the first segment (points[i], points[i + 1]) passing within tolerance of p,
// measured as horizontal plus vertical distance; -1 when none does.
int FindSegmentNearPoint(const std::vector<QPoint>& points, QPoint p, int tolerance);

class TVnLink : public TVnFloatObject {
public:
  TVnLink(TVnWorkArea* workArea, TVnJoin* join, TVnListItem* leftItem, TVnListItem* rightItem);

  TVnJoin* Join() const { return m_join; }
  TVnListItem* LeftItem() const { return m_leftItem; }
  TVnListItem* RightItem() const { return m_rightItem; }
  // An index of LinkOperators, or -1 with the comparison in OperatorText.
  int OperatorIndex = 0;
  QString OperatorText;
  QString Operator() const;
  void SetOperator(const QString& op);
  int DragIndex = -1;
  QPoint DragPoint;
  // True when the model's join entry of this link runs from the join's right table to its
  // left table (the link was drawn against the join's direction): the entry lives on the
  // right table's FROM entry, with the fields swapped.
  bool ModelReversed = false;

  int PointCount() const { return static_cast<int>(m_points.size()); }
  // Client coordinates; an index outside the list raises "Invalid index = %d ".
  QPoint GetPoint(int index) const;
  // A document point.
  void SetPoint(int index, QPoint point);
  QRect GetBounds() const { return m_bounds; }
  void SetBounds(const QRect& r) { m_bounds = r; }
  // Recomputes the end points and the bounds.
  void UpdatePath();
  // The region (client coordinates) that covers the drawn link or one end of it, exactly:
  // each segment one pixel on either side, the break points and the end markers.
  QRegion GetPathRegion(TVnPathPart part) const;
  // The same in few rectangles (a slanting segment by its bounding box), for repainting
  // while tables move: an exact slanting segment is a staircase of one rectangle per pixel
  // row, which costs more to merge and clip than the pixels it saves.
  QRegion GetRepaintRegion(TVnPathPart part) const;
  // Document coordinates.
  const std::vector<QPoint>& Points() const { return m_points; }

  // The break point being dragged, as the rubber band shows it: the points before and
  // after it and the mouse (client coordinates); empty while no point is dragged.
  QPolygon RubberBand() const;

  void SetSelected(bool value) override;
  // "ref.field" + the comparison + "ref.field", without blanks.
  void GetHint(QString& text) override;
  void Paint(QPainter& painter) override;
  TVnHitZone HitTest(QPoint clientPos) override;
  void MouseDown(TVnMouseMessage& message, TVnHitZone zone) override;
  void MouseMove(TVnMouseMessage& message, TVnHitZone zone) override;
  void MouseUp(TVnMouseMessage& message, TVnHitZone zone) override;
  void BuildPopupMenu(QMenu& menu, int x, int y, TVnHitZone zone) override;
  // Context menu actions at DragPoint.
  void InsertPoint();
  void DeletePoint();
  // Asks "Do you really want to delete the link ...", then has the work area delete it.
  void ConfirmDelete();
  // Opens the link properties dialog on this link.
  void ShowProperties();

private:
  void CheckIndex(int index) const;
  bool IsBreakPoint(int index) const { return index >= 2 && index <= PointCount() - 3; }
  void InvalidateBounds() const;
  void InvalidateRubberBand() const;
  bool m_rubberShown = false;

  TVnJoin* m_join;
  TVnListItem* m_leftItem;
  TVnListItem* m_rightItem;
  std::vector<QPoint> m_points;
  QRect m_bounds;
};

} // namespace vantor
