/*
 * Implements link routing, drawing and mouse handling. A link keeps its route as document points:
 * index 0 and n - 1 sit on the two field rows, 1 and n - 2 are the 10-pixel stubs beside them, and
 * any points between are break points the user placed. UpdatePath rebuilds the ends and the bounds
 * from the rows' anchor rectangles after every change of points. GetPathRegion and
 * GetRepaintRegion turn the points into repaint areas, and Paint draws them. HitTest and the mouse
 * handlers move break points through DragIndex and DragPoint; DragPoint also carries the
 * context-menu position to InsertPoint and DeletePoint.
 */
#include "diagram/vn_links.h"

#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/vn_message_box.h"
#include "resources/vn_strings.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vantor {
namespace {

// How near the mouse must be to a point to take it, on both axes.
constexpr int kPointReach = 3;

// A 7×7 box test rather than a true distance. Both points must be in one coordinate system, and
// every caller here passes client coordinates.
bool Near(QPoint a, QPoint b) {
  return std::abs(a.x() - b.x()) <= kPointReach && std::abs(a.y() - b.y()) <= kPointReach;
}

// A segment one pixel thick on each side, across its run.
QPolygon SegmentPolygon(QPoint p, QPoint q) {
  const int dx = q.x() - p.x();
  const int dy = q.y() - p.y();
  // Integer division makes dy / dx nonzero exactly when |dy| >= |dx|, so a segment at 45° or
  // steeper is widened in x and a flatter one in y; dx == 0 is tested first so there is no
  // division by zero. E.g. dx 5, dy 4 gives 0 (flat); dx 3, dy 5 gives 1 (steep).
  const bool steep = dx == 0 || dy / dx != 0;
  if (steep)
    return QPolygon({QPoint(p.x() - 1, p.y()), QPoint(q.x() - 1, q.y()), QPoint(q.x() + 1, q.y()),
                     QPoint(p.x() + 1, p.y())});
  return QPolygon({QPoint(p.x(), p.y() - 1), QPoint(q.x(), q.y() - 1), QPoint(q.x(), q.y() + 1),
                   QPoint(p.x(), p.y() + 1)});
}

// The end marker's box: from the end point 7 pixels along its stub, 4 pixels up and down.
QRect EndBox(QPoint end, QPoint stub) {
  // s points from the end toward its stub. E.g. end (100,50) with stub (110,50): s = 1 and the box
  // is (99,46)-(107,54); with the stub at x 90 it mirrors to (93,46)-(101,54).
  const int s = stub.x() > end.x() ? 1 : -1;
  return QRect(QPoint(end.x() - s, end.y() - 4), QPoint(end.x() + 7 * s, end.y() + 4)).normalized();
}

} // namespace

// Built once, on first use. The order fixes what each stored OperatorIndex means, so reordering it
// changes existing links' comparisons.
const QStringList& LinkOperators() {
  static const QStringList operators{QStringLiteral("="),  QStringLiteral(">"),
                                     QStringLiteral("<"),  QStringLiteral(">="),
                                     QStringLiteral("<="), QStringLiteral("<>")};
  return operators;
}

QString MirroredOperator(const QString& op) {
  if (op == QLatin1String(">"))
    return QStringLiteral("<");
  if (op == QLatin1String("<"))
    return QStringLiteral(">");
  if (op == QLatin1String(">="))
    return QStringLiteral("<=");
  if (op == QLatin1String("<="))
    return QStringLiteral(">=");
  return op;
}

TVnJoinKind MirroredJoinKind(TVnJoinKind kind) {
  if (kind == jkLeftOuter)
    return jkRightOuter;
  if (kind == jkRightOuter)
    return jkLeftOuter;
  return kind;
}

// Vertical and horizontal segments are tested directly. The point must lie within the segment's
// span and within tolerance across it, so the test does not reach past the segment's ends.
int FindSegmentNearPoint(const std::vector<QPoint>& points, QPoint p, int tolerance) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i + 1 < n; ++i) {
    const QPoint a = points[static_cast<std::size_t>(i)];
    const QPoint b = points[static_cast<std::size_t>(i) + 1];
    if (a.x() == b.x()) {
      if (p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y()) &&
          std::abs(a.x() - p.x()) <= tolerance)
        return i;
      continue;
    }
    if (a.y() == b.y()) {
      if (p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x()) &&
          std::abs(a.y() - p.y()) <= tolerance)
        return i;
      continue;
    }
    // Walk the segment along its longer extent: u runs, v(u) is the line's other coordinate
    // (rounded half to even); the distance to the target is |du| + |dv|.
    const bool alongX = std::abs(a.x() - b.x()) >= std::abs(a.y() - b.y());
    // slope is the change of the minor coordinate per step of the major one, within [-1, 1]
    // because the major extent is the longer one.
    const double slope =
        alongX ? double(a.y() - b.y()) / (a.x() - b.x()) : double(a.x() - b.x()) / (a.y() - b.y());
    const int u2 = alongX ? b.x() : b.y();
    const int v2 = alongX ? b.y() : b.x();
    const int tu = alongX ? p.x() : p.y();
    const int tv = alongX ? p.y() : p.x();
    // The worked case a (0,0), b (10,5), p (4,4), tolerance 2 gives slope 0.5. d(5) rounds 2.5 to
    // 2, giving 1 + 2 = 3, and d(6) = 3, so hi = 5. Then d(2) = 5 and d(3) = 3, so lo = 2. Next
    // d(3) = 3 > d(4) = 2, so lo = 3, and mid 4 gives 2, a hit.
    const auto d = [&](int u) {
      const int v = static_cast<int>(std::nearbyint(slope * (u - u2) + v2));
      return std::abs(u - tu) + std::abs(v - tv);
    };
    int lo = std::min(alongX ? a.x() : a.y(), u2);
    int hi = std::max(alongX ? a.x() : a.y(), u2);
    // Binary search for the least d, taking d as falling and then rising along the segment: a flat
    // or rising step after mid lowers hi, and a falling one raises lo. Once mid == lo, the
    // neighbour is tried and the segment is given up.
    for (;;) {
      const int mid = lo + (hi - lo) / 2;
      const bool last = mid == lo;
      const int here = d(mid);
      if (here <= tolerance)
        return i;
      const int next = d(mid + 1);
      if (next >= here)
        hi = mid;
      else
        lo = mid;
      if (last) {
        if (next <= tolerance)
          return i;
        break;
      }
    }
  }
  return -1;
}

TVnTable* TVnJoin::GetTable(int index) const {
  return index == 0 ? m_left : index == 1 ? m_right : nullptr;
}

QString TVnJoin::GetTableName(int index) const {
  const TVnTable* t = GetTable(index);
  return t ? t->Name() : QString();
}

TVnLink::TVnLink(TVnWorkArea* workArea, TVnJoin* join, TVnListItem* leftItem,
                 TVnListItem* rightItem)
    : TVnFloatObject(workArea), m_join(join), m_leftItem(leftItem), m_rightItem(rightItem),
      m_points(4) {
  // The four starting points (ends and stubs, no break points) get their places here at once. This
  // throws when the join lacks either table.
  UpdatePath();
}

void TVnLink::CheckIndex(int index) const {
  if (index < 0 || index >= PointCount())
    throw EVnDesignerError(QString(VnText(sInvalidIndex))
                               .replace(QLatin1String("%d"), QString::number(index))
                               .toStdString());
}

QPoint TVnLink::GetPoint(int index) const {
  CheckIndex(index);
  // Stored points are in document coordinates, and the scroll offset is removed on each read. A
  // returned point is therefore stale once the view scrolls.
  return m_points[static_cast<std::size_t>(index)] - WorkArea()->ScrollOffset();
}

void TVnLink::SetPoint(int index, QPoint point) {
  CheckIndex(index);
  m_points[static_cast<std::size_t>(index)] = point;
}

void TVnLink::UpdatePath() {
  for (int i = 0; i < 2; ++i)
    if (!m_join->GetTable(i))
      throw EVnDesignerError(
          QString(VnText(sInvalidLinkTable)).replace(QLatin1String("%s"), QString()).toStdString());
  const QRect a = m_leftItem->GetAnchorRect();
  const QRect b = m_rightItem->GetAnchorRect();
  const int n = PointCount();
  const int aRight = a.left() + a.width(), bRight = b.left() + b.width();
  const int ay = a.top() + a.height() / 2;
  const int by = b.top() + b.height() / 2;
  // Left end.
  const int refLeft = n > 4 ? m_points[2].x() : bRight;
  if (refLeft < a.left()) {
    SetPoint(0, {a.left(), ay});
    SetPoint(1, {a.left() - 10, ay});
  } else {
    SetPoint(0, {aRight, ay});
    SetPoint(1, {aRight + 10, ay});
  }
  // Right end.
  const int refRight = n > 4 ? m_points[static_cast<std::size_t>(n - 3)].x() : aRight;
  if (refRight < b.left()) {
    SetPoint(n - 1, {b.left(), by});
    SetPoint(n - 2, {b.left() - 10, by});
  } else {
    SetPoint(n - 1, {bRight, by});
    SetPoint(n - 2, {bRight + 10, by});
  }
  // The bounds are the points' extremes grown by 3 on each side, kept in document coordinates for
  // InvalidateBounds.
  int l = INT_MAX, t = INT_MAX, r = 0, btm = 0;
  for (const QPoint& p : m_points) {
    l = std::min(l, p.x());
    t = std::min(t, p.y());
    r = std::max(r, p.x());
    btm = std::max(btm, p.y());
  }
  m_bounds = VnRect(l - 3, t - 3, r + 3, btm + 3);
}

QRegion TVnLink::GetPathRegion(TVnPathPart part) const {
  const int n = PointCount();
  const QPoint offset = WorkArea()->ScrollOffset();
  const auto at = [&](int i) { return m_points[static_cast<std::size_t>(i)] - offset; };
  QRegion region;
  int first = 0;    // the first segment starts at this point
  int last = n - 2; // the last segment starts at this point
  // Picks the run of segments by start index. E.g. with n = 6, the left end covers segments 0 and
  // 1 (points 0 to 2), the right end covers 3 and 4 (points 3 to 5), and the whole link covers 0
  // to 4.
  if (part == ppLeftEnd)
    last = std::min(1, n - 2);
  else if (part == ppRightEnd)
    first = std::max(0, n - 3);
  if (part != ppRightEnd)
    region += EndBox(at(0), at(1));
  for (int i = first; i <= last; ++i)
    region += QRegion(SegmentPolygon(at(i), at(i + 1)));
  // Each joint inside the run gets the same 6×6 box that Paint fills with a break-point circle.
  for (int i = first + 1; i <= last; ++i)
    region += QRect(QPoint(at(i).x() - 3, at(i).y() - 3), QPoint(at(i).x() + 2, at(i).y() + 2));
  if (part != ppLeftEnd)
    region += EndBox(at(n - 1), at(n - 2));
  return region;
}

QRegion TVnLink::GetRepaintRegion(TVnPathPart part) const {
  const int n = PointCount();
  const QPoint offset = WorkArea()->ScrollOffset();
  const auto at = [&](int i) { return m_points[static_cast<std::size_t>(i)] - offset; };
  int first = 0;
  int last = n - 2;
  if (part == ppLeftEnd)
    last = std::min(1, n - 2);
  else if (part == ppRightEnd)
    first = std::max(0, n - 3);
  QRegion region;
  if (part != ppRightEnd)
    region += EndBox(at(0), at(1));
  // Each segment is added as its bounding box grown by 3, which already covers the joint boxes
  // that GetPathRegion adds separately.
  for (int i = first; i <= last; ++i)
    region += QRect(at(i), at(i + 1)).normalized().adjusted(-3, -3, 3, 3);
  if (part != ppLeftEnd)
    region += EndBox(at(n - 1), at(n - 2));
  return region;
}

// Any index outside the list, not just -1, falls back to OperatorText.
QString TVnLink::Operator() const {
  return OperatorIndex >= 0 && OperatorIndex < LinkOperators().size()
             ? LinkOperators()[OperatorIndex]
             : OperatorText;
}

void TVnLink::SetOperator(const QString& op) {
  // indexOf gives -1 for a comparison not in the list, and only then is the text kept. E.g. ">="
  // stores index 3 and clears the text, while "LIKE" stores -1 and "LIKE".
  OperatorIndex = static_cast<int>(LinkOperators().indexOf(op));
  OperatorText = OperatorIndex < 0 ? op : QString();
}

QPolygon TVnLink::RubberBand() const {
  if (!m_rubberShown || !IsBreakPoint(DragIndex))
    return {};
  return QPolygon({GetPoint(DragIndex - 1), DragPoint, GetPoint(DragIndex + 1)});
}

void TVnLink::InvalidateRubberBand() const {
  const QPolygon band = RubberBand();
  if (!band.isEmpty())
    WorkArea()->InvalidateClient(band.boundingRect().adjusted(-2, -2, 2, 2));
}

void TVnLink::InvalidateBounds() const {
  WorkArea()->InvalidateDoc(m_bounds);
}

// ---------------------------------------------------------------------------------------
// Painting (client coordinates; the work area has set the clipping and a black brush).

void TVnLink::Paint(QPainter& painter) {
  const int n = PointCount();
  QPen pen = WorkArea()->Pen;
  pen.setWidth(Selected() ? 2 : 1);
  painter.setPen(pen);
  const QPoint p0 = GetPoint(0);
  const QPoint p1 = GetPoint(1);
  const QPoint pm = GetPoint(n - 2);
  const QPoint pn = GetPoint(n - 1);
  // dL and dR are 6 pixels from each end toward its stub, so the markers sit on the stub whichever
  // side of its table the end is on. E.g. p0.x 200 and p1.x 210 give dL = 6.
  const int dL = p0.x() < p1.x() ? 6 : -6;
  const int dR = pm.x() < pn.x() ? 6 : -6;
  QPolygon line;
  line.reserve(n);
  line << (dL < 0 ? p0 - QPoint(1, 0) : p0);
  for (int i = 1; i < n; ++i)
    line << GetPoint(i);
  painter.drawPolyline(line);
  for (int i = 2; i <= n - 3; ++i) {
    const QPoint c = GetPoint(i);
    painter.drawEllipse(QRect(QPoint(c.x() - 3, c.y() - 3), QPoint(c.x() + 2, c.y() + 2)));
  }
  painter.setPen(QPen(pen.color(), 1));
  // Draws a triangle with its tip on the end point and its base d pixels along the stub, 6 pixels
  // tall.
  const auto arrow = [&](QPoint tip, int d) {
    painter.drawPolygon(
        QPolygon({tip, QPoint(tip.x() + d, tip.y() - 3), QPoint(tip.x() + d, tip.y() + 3)}));
  };
  const auto dot = [&](QPoint end, int d) {
    painter.drawEllipse(QRect(QPoint(std::min(end.x(), end.x() + d), end.y() - 3),
                              QPoint(std::max(end.x(), end.x() + d) - 1, end.y() + 2)));
  };
  const TVnJoinKind kind = m_join->Kind;
  // The arrow marks the table whose rows are all kept.
  if (kind == jkLeftOuter || kind == jkFullOuter)
    arrow(p0, dL);
  else
    dot(p0, dL);
  if (kind == jkRightOuter || kind == jkFullOuter)
    arrow(pn, -dR);
  else
    dot(pn, -dR);
}

// ---------------------------------------------------------------------------------------
// Input.

TVnHitZone TVnLink::HitTest(QPoint clientPos) {
  const int n = PointCount();
  const QPoint doc = clientPos + WorkArea()->ScrollOffset();
  // Segments are searched in document coordinates, as stored. The point test below works in client
  // coordinates, and a point hit replaces the body result.
  TVnHitZone zone = FindSegmentNearPoint(m_points, doc, n) >= 0 ? hzBody : hzNone;
  for (int i = 0; i < n; ++i) {
    // Stubs are not grab points; only the ends and the break points have zones of their own.
    if (i == 1 || i == n - 2)
      continue;
    if (Near(GetPoint(i), clientPos))
      zone = i == 0 || i == n - 1 ? hzLinkEnd : hzLinkPoint;
  }
  return zone;
}

void TVnLink::MouseDown(TVnMouseMessage& message, TVnHitZone zone) {
  TVnFloatObject::MouseDown(message, zone);
  const int n = PointCount();
  if (zone == hzLinkPoint) {
    // If several break points are within reach, the last one wins.
    for (int i = 2; i <= n - 3; ++i)
      if (Near(GetPoint(i), message.Pos)) {
        DragIndex = i;
        DragPoint = GetPoint(i);
      }
  } else if (zone == hzLinkEnd) {
    // Ends cannot be dragged; DragIndex only names the end that was pressed.
    DragIndex = Near(GetPoint(0), message.Pos) ? 0 : n - 1;
  }
}

void TVnLink::MouseMove(TVnMouseMessage& message, TVnHitZone zone) {
  TVnFloatObject::MouseMove(message, zone);
  // An end's DragIndex (0 or n - 1) fails IsBreakPoint, so pressing an end never starts a band.
  if (zone != hzLinkPoint || !message.Buttons.testFlag(Qt::LeftButton) || !IsBreakPoint(DragIndex))
    return;
  // The rubber band is an overlay: only where it was and where it is now repaints.
  InvalidateRubberBand();
  DragPoint = message.Pos;
  m_rubberShown = true;
  InvalidateRubberBand();
}

void TVnLink::MouseUp(TVnMouseMessage& message, TVnHitZone zone) {
  TVnFloatObject::MouseUp(message, zone);
  // DragIndex is cleared on every release, so a later move cannot resume an old drag.
  const int index = std::exchange(DragIndex, -1);
  if (!IsBreakPoint(index))
    return;
  InvalidateRubberBand();
  m_rubberShown = false;
  // The old path is invalidated before the point moves and the new one after UpdatePath, because
  // moving a break point can flip an end to the other side of its table.
  WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
  // DragPoint is in client coordinates; adding the scroll offset gives the document point that is
  // stored.
  SetPoint(index, DragPoint + WorkArea()->ScrollOffset());
  UpdatePath();
  WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
}

void TVnLink::BuildPopupMenu(QMenu& menu, int x, int y, TVnHitZone zone) {
  if (zone != hzLinkPoint && zone != hzBody)
    return;
  // Keeps the click position, in client coordinates, for InsertPoint and DeletePoint.
  DragPoint = QPoint(x, y);
  // The actions run after the menu has closed, on a link that may be gone by then.
  TVnWorkArea* wa = WorkArea();
  // Passing wa as the context object also drops the connection if the work area itself is
  // destroyed.
  const auto guarded = [wa, this](void (TVnLink::*action)()) {
    return [wa, this, action] {
      if (wa->IndexOfLink(this) >= 0)
        (this->*action)();
    };
  };
  if (zone == hzLinkPoint)
    menu.addAction(VnText(sDeletePoint), wa, guarded(&TVnLink::DeletePoint));
  else
    menu.addAction(VnText(sInsertPoint), wa, guarded(&TVnLink::InsertPoint));
  menu.addSeparator();
  menu.addAction(VnText(sDeleteLink), wa, guarded(&TVnLink::ConfirmDelete));
  menu.addAction(VnText(sProperty), wa, guarded(&TVnLink::ShowProperties));
}

void TVnLink::InsertPoint() {
  const int n = PointCount();
  const QPoint doc = DragPoint + WorkArea()->ScrollOffset();
  const int i = FindSegmentNearPoint(m_points, doc, n);
  // Not on the stubs at either end.
  if (i <= 0 || i > n - 3)
    return;
  WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
  // The new point follows the start of the found segment. E.g. with n = 4, only segment 1 passes,
  // the point becomes index 2 and n becomes 5.
  m_points.insert(m_points.begin() + i + 1, doc);
  UpdatePath();
  WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
}

void TVnLink::DeletePoint() {
  // The first break point within reach of the menu position is removed; UpdatePath then re-aims
  // the ends at their new neighbours.
  for (int i = 2; i <= PointCount() - 3; ++i)
    if (Near(GetPoint(i), DragPoint)) {
      WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
      m_points.erase(m_points.begin() + i);
      UpdatePath();
      WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
      return;
    }
}

void TVnLink::ConfirmDelete() {
  TVnWorkArea* wa = WorkArea();
  const QString text = VnText(sDeleteLinkQuestion) + QLatin1Char('\n') + m_join->GetTableName(0) +
                       QLatin1Char(' ') + VnText(sAnd) + QLatin1Char(' ') + m_join->GetTableName(1);
  const auto answer = VnMessageBox(wa, QMessageBox::Question, VnText(sAttention), text,
                                   QMessageBox::Yes | QMessageBox::No);
  // Any answer other than No deletes, and the removal is left to the work area.
  if (answer != QMessageBox::No)
    wa->PostDeleteLink(this);
}

void TVnLink::ShowProperties() {
  if (WorkArea()->ShowLinkProperties(this))
    WorkArea()->InvalidateClient(GetPathRegion(ppWhole));
}

void TVnLink::SetSelected(bool value) {
  TVnFloatObject::SetSelected(value);
  m_leftItem->SetHighlighted(value);
  m_rightItem->SetHighlighted(value);
  TVnWorkArea* wa = WorkArea();
  if (wa->OnLinkSelect)
    wa->OnLinkSelect(wa, m_join->GetTable(0), m_join->GetTable(1), m_leftItem, m_rightItem, value);
  // Selecting repaints the exact path, while deselecting repaints the whole bounds rectangle.
  if (value)
    wa->InvalidateClient(GetPathRegion(ppWhole));
  else
    InvalidateBounds();
}

void TVnLink::GetHint(QString& text) {
  // A comparison typed as a word (LIKE) keeps blanks around it, to stay readable.
  QString op = Operator();
  // E.g. "A.name LIKE B.name" but "A.id=B.id". RefName gives the alias when a non-blank one is
  // set.
  if (!op.isEmpty() && op.front().isLetter())
    op = QLatin1Char(' ') + op + QLatin1Char(' ');
  text = m_join->GetTable(0)->RefName() + QLatin1Char('.') + m_leftItem->Name() + op +
         m_join->GetTable(1)->RefName() + QLatin1Char('.') + m_rightItem->Name();
}

} // namespace vantor
