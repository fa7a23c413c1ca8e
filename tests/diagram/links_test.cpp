// Links: drawing them by dragging a field, routing, hit testing, break points, markers,
// deleting, the properties dialog, and SQL -> diagram -> SQL keeping every join.

#include "../designer/diagram_events.h"
#include "../designer/field_supplier.h"
#include "core/mysql_parser.h"
#include "designer/vantor.h"
#include "diagram/vn_link_prop.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/vn_message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

using namespace vantor;

namespace {

// The middle of a field's row, in client coordinates.
QPoint RowCenter(const TVnTable* t, const QString& field) {
  // The field must be on the table. The row rectangle is in diagram coordinates, and subtracting
  // the work area's scroll offset turns it into the viewport coordinates that the mouse and drag
  // helpers expect.
  const TVnListItem* item = t->FindItem(field);
  return t->Geometry().RowRect(item->Index()).center() - t->WorkArea()->ScrollOffset();
}

// Renders the whole diagram into an offscreen image through PaintDiagram, so two renderings can be
// compared pixel by pixel. The image is filled with magenta first so every pixel has a known value
// before painting.
QImage Picture(TVnWorkArea* wa) {
  QImage image(wa->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  QPainter p(&image);
  wa->PaintDiagram(p, QRegion(image.rect()));
  return image;
}

// A gray level under 64 counts as a dark line pixel. The marker test uses this to tell whether
// something was painted at a spot.
bool IsLine(QRgb c) {
  return qGray(c) < 64;
}

} // namespace

// Drives the work area through real Qt events and through its hooks (ShowPopupMenu,
// ExecLinkDialog, OnDragOver, OnDragDrop). Each test then reads back the links, their points, the
// rendered pixels or the SQL the designer writes.
class LinksTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before every test function. Table b carries a_id and table c carries b_id, the columns
  // the joins below use. The designer is shown and exposed so that viewport sizes and painting are
  // real.
  void init() {
    m_supplier = std::make_unique<FieldSupplier>();
    m_supplier->Add("a", Fields({"id", "name"}));
    m_supplier->Add("b", Fields({"id", "a_id", "label"}));
    m_supplier->Add("c", Fields({"id", "b_id"}));
    m_designer = ShownDesigner(*m_supplier, QSize(1000, 700));
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    // The tests set Answer on this object before a message box appears, then read the recorded
    // Captions and Texts.
    m_boxes = std::make_unique<TAnsweredBoxes>();
  }
  // Drops both objects so the next init starts from fresh ones.
  void cleanup() {
    m_designer.reset();
    m_boxes.reset();
  }

  // A field of the first type dragged onto a field of the second.
  void fieldTypesDecideTheDrop_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("integer onto currency") << int(ftInteger) << int(ftCurrency) << false;
    QTest::newRow("integer onto large integer") << int(ftInteger) << int(ftLargeint) << true;
    QTest::newRow("date onto date") << int(ftDate) << int(ftDate) << true;
    QTest::newRow("date onto date-time") << int(ftDate) << int(ftDateTime) << false;
    QTest::newRow("memo onto fixed char") << int(ftMemo) << int(ftFixedChar) << true;
  }
  void fieldTypesDecideTheDrop() {
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, accepted);
    // Every row adds its own one-field tables s and t, typed by the row.
    m_supplier->Add("s", Fields({"x"}, static_cast<TFieldType>(source)));
    m_supplier->Add("t", Fields({"y"}, static_cast<TFieldType>(target)));
    m_designer->SetSQL("SELECT s.x, t.y FROM s, t");
    TVnTable* s = wa()->FindTable("s");
    TVnTable* t = wa()->FindTable("t");
    // Moves t to the right so the two tables do not overlap and RowCenter hits t's row.
    t->SetLeft(400);
    Click(wa(), RowCenter(s, "x") + QPoint(30, 0)); // focuses the field, right of the glyph
    // The focused field is the one a drag starts from.
    QCOMPARE(s->FocusedItem, s->FindItem("x"));
    // FieldDragOver returns the verdict for the field under the point.
    QCOMPARE(wa()->FieldDragOver(RowCenter(t, "y")), accepted);
    QCOMPARE(wa()->HighlightItem, t->FindItem("y")); // shown as the target either way
    // The drop gives the same verdict, and only an accepted drop adds a link. Either way the
    // highlight is gone afterwards.
    QCOMPARE(wa()->FieldDrop(RowCenter(t, "y")), accepted);
    QCOMPARE(wa()->Links().size(), std::size_t(accepted ? 1 : 0));
    QCOMPARE(wa()->HighlightItem, nullptr);
  }

  // Covers both paths for drawing a link: the direct FieldDragOver/FieldDrop calls and Qt's drag
  // events on the viewport.
  void drawingALinkWritesTheJoinOnceAndNeverOnItsOwnTable() {
    m_designer->SetSQL("SELECT a.name, b.label FROM a, b");
    TVnTable* a = wa()->FindTable("a");
    TVnTable* b = wa()->FindTable("b");
    b->SetLeft(400);
    // Focusing a.id makes it the source of the drags that follow.
    Click(wa(), RowCenter(a, "id") + QPoint(30, 0));
    // A field cannot be joined to another field of its own table, so no drop target is set.
    QVERIFY(!wa()->FieldDragOver(RowCenter(a, "name")));
    QCOMPARE(wa()->DropItem, nullptr);
    // Through Qt's own drag events, carrying the diagram's field type.
    QMimeData data;
    // The payload names the source field under the work area's own mime type, which is how the
    // viewport tells a field drag from any other drag.
    data.setData(TVnWorkArea::FieldMimeType(), "a.id");
    // The enter event lands on b.id, but the move to b.a_id decides the target of the drop.
    QDragEnterEvent enter(RowCenter(b, "id"), Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &enter);
    QDragMoveEvent move(RowCenter(b, "a_id"), Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(RowCenter(b, "a_id"), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &drop);
    QCOMPARE(wa()->Links().size(), std::size_t(1));
    // The same link again is refused: it exists.
    QVERIFY(!wa()->FieldDragOver(RowCenter(b, "a_id")));
    QVERIFY(!wa()->FieldDrop(RowCenter(b, "a_id")));
    QCOMPARE(wa()->Links().size(), std::size_t(1));
    // The single link becomes exactly one INNER JOIN clause, with every name in backticks.
    QCOMPARE(m_designer->GetSQL().simplified(),
             QString("SELECT `a`.`name`, `b`.`label` FROM `a` INNER JOIN `b` ON (`a`.`id` = "
                     "`b`.`a_id`)"));
    // A drop where nothing is accepted adds nothing, whatever the last move saw.
    Click(wa(), RowCenter(a, "name") + QPoint(30, 0));
    QVERIFY(wa()->FieldDragOver(RowCenter(b, "label")));
    QVERIFY(!wa()->FieldDrop(QPoint(900, 650)));
    QCOMPARE(wa()->Links().size(), std::size_t(1));
    // Leaving clears the drop target.
    QDragEnterEvent again(RowCenter(b, "label"), Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    // Entering over a row makes that row the drop target.
    QCoreApplication::sendEvent(wa()->viewport(), &again);
    QCOMPARE(wa()->DropItem, b->FindItem("label"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(wa()->viewport(), &leave);
    QCOMPARE(wa()->DropItem, nullptr);
    QCOMPARE(wa()->HighlightItem, nullptr);
  }

  // A drag without the field mime type is not handled by the diagram. It goes to the designer's
  // OnDragOver and OnDragDrop handlers.
  void otherDragsGoToTheHost() {
    QPoint seen;
    // Starts as a non-null sentinel, so the later nullptr check proves the handler really assigned
    // the source.
    QObject* seenSource = reinterpret_cast<QObject*>(1);
    m_designer->OnDragOver = [&](TCustomVantor*, QObject* source, const QMimeData*, QPoint pos,
                                 bool& accept) {
      seen = pos;
      seenSource = source;
      // Setting accept is what makes the viewport accept the move event.
      accept = true;
    };
    QString dropped;
    m_designer->OnDragDrop = [&](TCustomVantor*, QObject*, const QMimeData* data, QPoint) {
      dropped = data->text();
    };
    QMimeData data;
    data.setText("film");
    QDragEnterEvent enter(QPoint(50, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &enter);
    QDragMoveEvent move(QPoint(50, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &move);
    QVERIFY(move.isAccepted());
    // The handler gets the position mapped from viewport to designer coordinates.
    QCOMPARE(seen, wa()->viewport()->mapTo(m_designer.get(), QPoint(50, 60)));
    // No QDrag is running, so the event carries no source object.
    QCOMPARE(seenSource, nullptr);
    QDropEvent drop(QPoint(50, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wa()->viewport(), &drop);
    QCOMPARE(dropped, QString("film"));
  }

  // Each row gives b's position and the expected x of the link's four points: end, stub, stub,
  // end. Side by side, b at 200: a's right side 100, 10 out to 110, b's left side 200 minus 10 is
  // 190, then 200. Overlapping, b spans 50..160: a leaves at 100 and 110, b's right side 160 plus
  // 10 is 170, then 160.
  void routing_data() {
    QTest::addColumn<QPoint>("bPos");
    QTest::addColumn<QList<int>>("xs");
    // a at x 0..100 in all rows (the link joins a.id to b.a_id).
    QTest::newRow("side by side: the facing sides")
        << QPoint(200, 0) << QList<int>{100, 110, 190, 200};
    QTest::newRow("overlapping: both right sides")
        << QPoint(50, 200) << QList<int>{100, 110, 170, 160};
    // This row's list is empty because routing() builds it itself.
    QTest::newRow("b on the left: the facing sides") << QPoint(-1, 0) << QList<int>{};
  }
  void routing() {
    QFETCH(QPoint, bPos);
    QFETCH(QList<int>, xs);
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    TVnTable* a = wa()->FindTable("a");
    TVnTable* b = wa()->FindTable("b");
    a->SetLeft(0);
    a->SetTop(0);
    a->SetWidth(100);
    // With a at 300 and b spanning 0..100, the facing sides give: a's left 300, 10 out to 290, b's
    // right side 100 plus 10 is 110, then 100.
    if (bPos.x() < 0) { // b left of a
      a->SetLeft(300);
      b->SetLeft(0);
      b->SetWidth(100);
      b->SetTop(0);
      xs = {300, 290, 110, 100};
    } else {
      b->SetLeft(bPos.x());
      b->SetTop(bPos.y());
      // Width 110 in the overlapping row puts b's right edge at 160, so it differs from a's at
      // 100.
      b->SetWidth(bPos.x() == 50 ? 110 : 100);
    }
    // The SQL holds one join, so there is exactly one link.
    TVnLink* link = wa()->Links().front().get();
    QCOMPARE(link->PointCount(), 4);
    QList<int> got;
    for (const QPoint& p : link->Points())
      got << p.x();
    QCOMPARE(got, xs);
    const QRect idRow = a->Geometry().RowRect(a->FindItem("id")->Index());
    // The first point sits at the vertical middle of a's id row.
    QCOMPARE(link->Points()[0].y(), idRow.top() + idRow.height() / 2);
    // A scrolled-out or collapsed item's end sits at the middle of the caption.
    b->SetExpanded(false);
    // With b collapsed, the end on b moves to half the caption height below b's top.
    QCOMPARE(link->Points()[3].y(), b->Top() + b->CaptionHeight() / 2);
  }

  void aBreakPointLeftOfBothTablesLeavesFromTheLeftSides() {
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    TVnTable* a = wa()->FindTable("a");
    TVnTable* b = wa()->FindTable("b");
    a->SetLeft(300);
    b->SetLeft(600);
    TVnLink* link = wa()->Links().front().get();
    link->DragPoint =
        QPoint(450, link->GetPoint(1).y() + (link->GetPoint(2).y() - link->GetPoint(1).y()) / 2);
    // Insert on the middle segment, then drag it far left of both tables.
    link->DragPoint = (link->GetPoint(1) + link->GetPoint(2)) / 2;
    // InsertPoint splits the middle segment at DragPoint. The count goes from 4 to 5 and the new
    // break point has index 2.
    link->InsertPoint();
    QCOMPARE(link->PointCount(), 5);
    const QPoint point = link->GetPoint(2);
    // Hovering over the break point sets the hit zone before the press, so the press grabs that
    // point.
    SendMouse(wa(), QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(wa()->HitZone), int(hzLinkPoint));
    SendMouse(wa(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    SendMouse(wa(), QEvent::MouseMove, QPoint(100, point.y()), Qt::NoButton, Qt::LeftButton);
    // During the drag the link reports a three-point rubber band. On release, DragIndex returns to
    // -1.
    QCOMPARE(link->RubberBand().size(), 3);
    SendMouse(wa(), QEvent::MouseButtonRelease, QPoint(100, point.y()), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(link->DragIndex, -1);
    // Break points are stored in diagram coordinates: viewport x 100 plus the horizontal scroll.
    QCOMPARE(link->Points()[2].x(), 100 + wa()->ScrollX());
    // With the break point left of both tables, both ends leave from the left sides: the end at
    // Left, the stub 10 further left.
    QCOMPARE(link->Points()[0].x(), a->Left());
    QCOMPARE(link->Points()[1].x(), a->Left() - 10);
    QCOMPARE(link->Points()[4].x(), b->Left());
    QCOMPARE(link->Points()[3].x(), b->Left() - 10);
  }

  // FindSegmentNearPoint returns the index i of the segment from point i to point i+1 within the
  // given tolerance, or -1.
  void hitTestToleranceGrowsWithThePoints() {
    std::vector<QPoint> points{{0, 0}, {10, 0}, {100, 50}, {110, 50}};
    // Segment 0 lies on y 0. At tolerance 4, a point 4 below it is a hit and a point 5 below is a
    // miss.
    QCOMPARE(FindSegmentNearPoint(points, QPoint(5, 4), 4), 0);
    QCOMPARE(FindSegmentNearPoint(points, QPoint(5, 5), 4), -1);
    // (55,25) lies on the slanted segment from (10,0) to (100,50), so it hits segment 1.
    QCOMPARE(FindSegmentNearPoint(points, QPoint(55, 25), 4), 1);
    QCOMPARE(FindSegmentNearPoint(points, QPoint(55, 31), 4), -1);
    QCOMPARE(FindSegmentNearPoint(points, QPoint(55, 30), 5), 1);
    std::vector<QPoint> vertical{{0, 0}, {0, 100}};
    QCOMPARE(FindSegmentNearPoint(vertical, QPoint(3, 50), 3), 0);
    // A point beyond the segment's end (y 101 past y 100) is a miss, even though it is within 3 of
    // the line's extension.
    QCOMPARE(FindSegmentNearPoint(vertical, QPoint(3, 101), 3), -1);
  }

  void insertAndDeletePoints() {
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    wa()->FindTable("b")->SetLeft(500);
    TVnLink* link = wa()->Links().front().get();
    // Not on the stubs.
    link->DragPoint = (link->GetPoint(0) + link->GetPoint(1)) / 2;
    link->InsertPoint();
    QCOMPARE(link->PointCount(), 4);
    link->DragPoint = (link->GetPoint(2) + link->GetPoint(3)) / 2;
    link->InsertPoint();
    QCOMPARE(link->PointCount(), 4);
    link->DragPoint = (link->GetPoint(1) + link->GetPoint(2)) / 2;
    link->InsertPoint();
    QCOMPARE(link->PointCount(), 5);
    // The menus: none on an end, "Delete point" first on a break point.
    QStringList entries;
    QList<QAction*> actions;
    // The hook receives the menu instead of it being shown, and records entries with separators as
    // "-".
    wa()->ShowPopupMenu = [&](QMenu& menu, QPoint) {
      actions = menu.actions();
      for (QAction* a : actions)
        entries << (a->isSeparator() ? QString("-") : a->text());
    };
    // A right click on an end builds no menu, so the hook is never called and the list stays
    // empty.
    Click(wa(), link->GetPoint(0), Qt::RightButton);
    QCOMPARE(entries, QStringList());
    Click(wa(), link->GetPoint(2), Qt::RightButton);
    QCOMPARE(entries, (QStringList{"Delete point", "-", "Delete link", "Property"}));
    // Triggering "Delete point" removes the break point again.
    actions[0]->trigger();
    QCOMPARE(link->PointCount(), 4);
    entries.clear();
    // On a segment the first entry is "Insert point" instead.
    Click(wa(), (link->GetPoint(1) + link->GetPoint(2)) / 2, Qt::RightButton);
    QCOMPARE(entries.value(0), QString("Insert point"));
  }

  void aPlainClickNeverMovesABreakPointToAStalePlace() {
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    wa()->FindTable("b")->SetLeft(500);
    TVnLink* link = wa()->Links().front().get();
    // The first break point goes 60 left of the middle segment's centre, and the second into the
    // next segment, giving 6 points.
    link->DragPoint = (link->GetPoint(1) + link->GetPoint(2)) / 2 + QPoint(-60, 0);
    link->InsertPoint();
    link->DragPoint = (link->GetPoint(2) + link->GetPoint(3)) / 2;
    link->InsertPoint();
    QCOMPARE(link->PointCount(), 6);
    // Pressing on an end does not start a point drag.
    Click(wa(), link->GetPoint(0)); // a press on an end
    QCOMPARE(link->DragIndex, -1);
    const std::vector<QPoint> before = link->Points();
    // A press and release without moving, on break point 3, must leave every point where it was.
    Click(wa(), link->GetPoint(3));
    QCOMPARE(link->Points(), before);
  }

  void deleteAsksFirst() {
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    wa()->FindTable("b")->SetLeft(500);
    TVnLink* link = wa()->Links().front().get();
    // A click on the middle segment selects the link and highlights its left field.
    Click(wa(), (link->GetPoint(1) + link->GetPoint(2)) / 2);
    QCOMPARE(wa()->ActiveObject, link);
    QVERIFY(link->LeftItem()->Highlighted());
    // Answering No shows the box but keeps the link and its selection.
    m_boxes->Answer = QMessageBox::No;
    QTest::keyClick(wa(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes->Captions, QStringList{"Attention!"});
    // The text names both tables of the link.
    QCOMPARE(m_boxes->Texts,
             QStringList{"Do you really want to delete the link between \na and b"});
    QCOMPARE(wa()->Links().size(), std::size_t(1));
    QCOMPARE(wa()->ActiveObject, link);
    // Answering Yes removes the link and clears the selection. The SQL then lists the tables comma
    // separated, with no join.
    m_boxes->Answer = QMessageBox::Yes;
    QTest::keyClick(wa(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(wa()->Links().size(), std::size_t(0));
    QCOMPARE(wa()->ActiveObject, nullptr);
    QCOMPARE(m_designer->GetSQL().simplified(), QString("SELECT `a`.`name` FROM `a`, `b`"));
  }

  void hints() {
    // The hint uses the alias x rather than the table name a. A symbolic operator is printed
    // without spaces, a word operator with spaces around it.
    m_designer->SetSQL("SELECT x.name FROM a x INNER JOIN b ON (x.id >= b.a_id)");
    TVnLink* link = wa()->Links().front().get();
    QString hint;
    link->GetHint(hint);
    QCOMPARE(hint, QString("x.id>=b.a_id"));
    link->SetOperator("LIKE");
    link->GetHint(hint);
    QCOMPARE(hint, QString("x.id LIKE b.a_id"));
  }

  void noLinkPixelInsideATable() {
    m_designer->SetSQL("SELECT a.name, c.id FROM a INNER JOIN b ON (a.id = b.a_id), c");
    TVnTable* a = wa()->FindTable("a");
    TVnTable* b = wa()->FindTable("b");
    TVnTable* c = wa()->FindTable("c");
    a->SetLeft(20);
    a->SetTop(100);
    b->SetLeft(600);
    b->SetTop(100);
    c->SetLeft(250); // right across the link's way
    c->SetTop(60);
    c->SetHeight(200);
    // Renders once with the link and once after removing it. Every pixel inside c's bounds must
    // match between the two, so the link is never painted over a table lying across its path.
    const QImage with = Picture(wa());
    TVnLink* link = wa()->Links().front().get();
    wa()->RemoveLink(link, 0, true);
    const QImage without = Picture(wa());
    // GetBounds is in diagram coordinates. Translating by the scroll offset gives viewport pixels.
    const QRect inside = c->GetBounds().translated(-wa()->ScrollOffset());
    int differing = 0;
    QPoint at;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) {
          ++differing;
          at = QPoint(x, y);
        }
    // On failure, the message gives the count of differing pixels, one of them, and the checked
    // rectangle.
    QVERIFY2(differing == 0, qPrintable(QString("%1 pixels, e.g. %2,%3 in %4,%5 %6x%7")
                                            .arg(differing)
                                            .arg(at.x())
                                            .arg(at.y())
                                            .arg(inside.x())
                                            .arg(inside.y())
                                            .arg(inside.width())
                                            .arg(inside.height())));
    QVERIFY(with != without); // the link is drawn outside it
  }

  void markersShowTheKeptTable() {
    m_designer->SetSQL("SELECT a.name FROM a LEFT OUTER JOIN b ON (a.id = b.a_id)");
    wa()->FindTable("a")->SetLeft(20);
    wa()->FindTable("b")->SetLeft(400);
    TVnLink* link = wa()->Links().front().get();
    // The LEFT OUTER JOIN keeps all rows of a.
    QCOMPARE(link->Join()->Kind, jkLeftOuter);
    const QImage image = Picture(wa());
    const QPoint left = link->GetPoint(0);
    const QPoint right = link->GetPoint(3);
    // An arrow is one pixel at its tip, a dot is round there.
    QVERIFY(!IsLine(image.pixel(left + QPoint(1, -2))));
    QVERIFY(IsLine(image.pixel(right + QPoint(-2, -2))));
  }

  void theDialogWritesKindAndOperatorForEveryLinkOfThePair() {
    m_designer->SetSQL(
        "SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id) AND (a.name = b.label)");
    // Two conditions between the same pair of tables give two links.
    QCOMPARE(wa()->Links().size(), std::size_t(2));
    TVnLink* link = wa()->Links().front().get();
    TfmLinkProp* dialog = wa()->LinkDialog();
    QStringList captions;
    // The hook replaces running the dialog. It reads the labels, ticks right outer, types ">", and
    // Apply's result decides whether the dialog counts as accepted.
    wa()->ExecLinkDialog = [&](TfmLinkProp& d) {
      captions << d.laCaption->text() << d.chLeftOuter->text() << d.cbConditions->currentText();
      d.chRightOuter->setChecked(true);
      d.cbConditions->setEditText(">");
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QVERIFY(wa()->ShowLinkProperties(link));
    QCOMPARE(captions, (QStringList{"join tables: a and b", "Include all from a", "="}));
    QVERIFY(dialog->width() >= 360);
    // The kind changes for the whole join, while the operator changes only on this link. Either
    // order of the two conditions is accepted in the SQL.
    QCOMPARE(link->Join()->Kind, jkRightOuter);
    QCOMPARE(link->Operator(), QString(">"));
    const QString sql = m_designer->GetSQL().simplified();
    QVERIFY2(sql.contains("RIGHT OUTER JOIN `b` ON (`a`.`id` > `b`.`a_id`) AND (`a`.`name` = "
                          "`b`.`label`)") ||
                 sql.contains("RIGHT OUTER JOIN `b` ON (`a`.`name` = `b`.`label`) AND (`a`.`id` > "
                              "`b`.`a_id`)"),
             qPrintable(sql));

    // Cancel changes nothing.
    wa()->ExecLinkDialog = [](TfmLinkProp& d) {
      d.chLeftOuter->setChecked(true);
      return int(QDialog::Rejected);
    };
    // A rejected dialog changes nothing, even though a box was ticked inside it.
    QVERIFY(!wa()->ShowLinkProperties(link));
    QCOMPARE(link->Join()->Kind, jkRightOuter);
    QCOMPARE(m_designer->GetSQL().simplified(), sql);

    // A typed comparison of the model's list is kept; anything else is refused.
    wa()->ExecLinkDialog = [&](TfmLinkProp& d) {
      d.cbConditions->setEditText("like");
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QVERIFY(wa()->ShowLinkProperties(link));
    // "like" is not an entry of the list, so OperatorIndex is -1 and the operator is stored as
    // "LIKE".
    QCOMPARE(link->OperatorIndex, -1);
    QCOMPARE(link->Operator(), QString("LIKE"));
    QVERIFY(m_designer->GetSQL().contains("LIKE"));
    QString reopened;
    wa()->ExecLinkDialog = [&](TfmLinkProp& d) {
      reopened = d.cbConditions->currentText();
      d.cbConditions->setEditText("; DROP");
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // The second text is refused. Apply fails, one message box is recorded, and the operator stays
    // LIKE.
    QVERIFY(!wa()->ShowLinkProperties(link));
    QCOMPARE(reopened, QString("LIKE")); // a typed comparison reopens as typed
    QCOMPARE(m_boxes->Texts.size(), 1);
    QCOMPARE(link->Operator(), QString("LIKE"));
  }

  void mySqlHasNoFullOuterJoin() {
    m_designer->SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    TVnLink* link = wa()->Links().front().get();
    bool leftStayed = true;
    QString why;
    wa()->ExecLinkDialog = [&](TfmLinkProp& d) {
      d.chLeftOuter->setChecked(true);
      d.chRightOuter->setChecked(true);
      // Read after both boxes were ticked: ticking right outer has unticked left outer, so the
      // join ends as a right outer join.
      leftStayed = d.chLeftOuter->isChecked();
      why = d.chRightOuter->toolTip();
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QVERIFY(wa()->ShowLinkProperties(link));
    QVERIFY(!leftStayed); // ticking one unticks the other
    QCOMPARE(why, QString("This server has no full outer join."));
    QCOMPARE(link->Join()->Kind, jkRightOuter);
  }

  // The rows cover outer kinds, non-equal operators, a join written with the other table first,
  // and two conditions in one join.
  void sqlToDiagramToSqlKeepsEveryJoin_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("kinds and operators")
        << "SELECT a.name FROM a LEFT OUTER JOIN b ON (a.id > b.a_id) RIGHT OUTER JOIN c ON "
           "(b.id <= c.b_id)";
    QTest::newRow("a join written from the other side")
        << "SELECT a.name FROM b INNER JOIN c ON (b.id = c.b_id) LEFT OUTER JOIN a ON (b.a_id >= "
           "a.id)";
    QTest::newRow("two conditions of one join") << "SELECT a.name FROM a RIGHT OUTER JOIN b ON "
                                                   "(a.id < b.a_id) AND (a.name <> b.label)";
  }
  void sqlToDiagramToSqlKeepsEveryJoin() {
    QFETCH(QString, sql);
    // The expected text is the parser's own script for the same SQL, so the designer's output must
    // match the parser's normalised form exactly.
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(sql.toStdString());
    const QString expected = QString::fromStdString(root->GetScript());
    m_designer->SetSQL(sql);
    QCOMPARE(m_designer->GetSQL(), expected);
    // Every link, opened in the dialog and confirmed unchanged, writes back the same.
    wa()->ExecLinkDialog = [](TfmLinkProp& d) {
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    for (const auto& link : wa()->Links())
      QVERIFY(wa()->ShowLinkProperties(link.get()));
    QCOMPARE(m_designer->GetSQL(), expected);
  }

private:
  // The designer's work area, which every test drives.
  TVnWorkArea* wa() const { return m_designer->WorkArea(); }

  std::unique_ptr<FieldSupplier> m_supplier;
  std::unique_ptr<TMySQLVantor> m_designer;
  std::unique_ptr<TAnsweredBoxes> m_boxes;
};

// Creates the application and runs each private slot between init and cleanup. The moc include is
// needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(LinksTest)
#include "links_test.moc"
