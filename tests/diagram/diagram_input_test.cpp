// The diagram answers real mouse and key events: hit zones, moving and resizing, selection,
// Tab and Delete, caption buttons, hints, renaming and incremental search.

#include "../designer/diagram_events.h"
#include "../designer/field_supplier.h"
#include "designer/vantor.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "gui/vn_message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

using namespace vantor;

namespace {

// Client points of a table's parts.
QPoint CaptionPoint(const TVnTable* t) {
  // Table rects are in document coordinates; subtracting the scroll offset gives the viewport
  // point SendMouse expects.
  return t->GetCaptionTextRect().center() - t->WorkArea()->ScrollOffset();
}
QPoint ButtonPoint(const TVnTable* t, int index) {
  const QRect r = t->GetButtonsRect().translated(-t->WorkArea()->ScrollOffset());
  // Buttons are 13 pixels apart from the rect's left, as buttonAndItemUnderAPoint checks, so +6
  // lands inside one: index 2 is left + 32.
  return QPoint(r.left() + index * 13 + 6, r.center().y());
}
QPoint RowPoint(const TVnTable* t, int index, int x) {
  const QRect r = t->Geometry().RowRect(index).translated(-t->WorkArea()->ScrollOffset());
  return QPoint(r.left() + x, r.center().y());
}

} // namespace

class DiagramInputTest : public QObject {
  Q_OBJECT

private slots:
  // Every test starts with a new supplier and a new shown designer; film has twelve integer
  // fields, with customer_id before cupboard for the search test.
  void init() {
    m_supplier = std::make_unique<FieldSupplier>();
    m_supplier->Add("a", Fields({"id", "name"}));
    m_supplier->Add("b", Fields({"id", "a_id", "label"}));
    m_supplier->Add("c", Fields({"id", "b_id"}));
    m_supplier->Add("film", Fields({"film_id", "title", "description", "release_year",
                                    "language_id", "rental_duration", "rental_rate", "length",
                                    "replacement_cost", "rating", "customer_id", "cupboard"}));
    m_designer = ShownDesigner(*m_supplier, QSize(900, 700));
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    // Installed after the designer; boxes are answered Yes unless a test changes Answer, and their
    // texts are kept.
    m_boxes = std::make_unique<TAnsweredBoxes>();
  }
  void cleanup() {
    // The designer goes first, while the answerer is still installed and the supplier its field
    // callback points to still lives; the previous answerer is restored after.
    m_designer.reset();
    m_boxes.reset();
  }

  void hitZones_data() {
    // Offsets inside a 120 by 120 table at (100, 100): the left band is four pixels wide, the
    // right band three, x 120 is outside, and the check box spans x 4 to 15.
    QTest::addColumn<QPoint>("point"); // relative to the table's top-left corner
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<int>("zone");
    QTest::newRow("left band from its first pixel") << QPoint(0, 50) << false << int(hzLeft);
    QTest::newRow("left band to its fourth") << QPoint(3, 50) << false << int(hzLeft);
    QTest::newRow("right band, three pixels") << QPoint(117, 50) << false << int(hzRight);
    QTest::newRow("right band's last pixel") << QPoint(119, 50) << false << int(hzRight);
    QTest::newRow("past the right edge") << QPoint(120, 50) << false << int(hzNone);
    QTest::newRow("top-left corner") << QPoint(1, 1) << false << int(hzTopLeft);
    QTest::newRow("bottom-right corner") << QPoint(118, 118) << false << int(hzBottomRight);
    QTest::newRow("top band") << QPoint(60, 2) << false << int(hzTop);
    QTest::newRow("body below the caption") << QPoint(60, 40) << false << int(hzBody);
    QTest::newRow("check box reacts from L + 4") << QPoint(4, 8) << false << int(hzCheckBox);
    QTest::newRow("check box to L + 15") << QPoint(15, 13) << false << int(hzCheckBox);
    QTest::newRow("caption") << QPoint(40, 10) << false << int(hzCaption);
    QTest::newRow("buttons") << QPoint(100, 10) << false << int(hzButtons);
    // Collapsed, the caption reaches the left edge and the former body is no zone.
    QTest::newRow("collapsed: no left band") << QPoint(1, 10) << true << int(hzCaption);
    QTest::newRow("collapsed: nothing below the caption") << QPoint(60, 40) << true << int(hzNone);
  }
  void hitZones() {
    QFETCH(QPoint, point);
    QFETCH(bool, collapsed);
    QFETCH(int, zone);
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    t->SetLeft(100);
    t->SetTop(100);
    t->SetWidth(120);
    t->SetHeight(120);
    t->SetExpanded(!collapsed);
    // HitTest takes the same document coordinates as Left and Top; zones compare as int because
    // the column is int.
    QCOMPARE(int(t->HitTest(QPoint(100, 100) + point)), zone);
  }

  void buttonAndItemUnderAPoint() {
    TVnTable* t = wa()->AddTable("film", m_supplier->Get("film"));
    const QRect r = t->GetButtonsRect().translated(-wa()->ScrollOffset());
    // Buttons are 13 pixels wide from the left: offset 12 is still button 0, offset 13 button 1;
    // from the right, the last 13 pixels are button 2.
    QCOMPARE(t->ButtonAt(QPoint(r.left() + 12, r.center().y()), false), 0);
    QCOMPARE(t->ButtonAt(QPoint(r.left() + 13, r.center().y()), false), 1);
    QCOMPARE(t->ButtonAt(QPoint(r.right() + 1 - 14, r.center().y()), false), 1);
    QCOMPARE(t->ButtonAt(QPoint(r.right() + 1 - 13, r.center().y()), false), 2);
    // With false a point below the rect hits nothing; with true x alone decides.
    QCOMPARE(t->ButtonAt(QPoint(r.right() + 1 - 13, r.bottom() + 40), false), -1);
    QCOMPARE(t->ButtonAt(QPoint(r.right() + 1 - 13, r.bottom() + 40), true), 2);
    // The partly visible row under the last whole one counts: three whole rows and 8 pixels
    // of the fourth.
    const TVnTableGeometry& g = t->Geometry();
    // Caption, border, two margins and one pixel, then three rows of ItemHeight plus one, then 8
    // pixels more.
    t->SetHeight(g.CaptionHeight + g.BorderWidth + 2 * g.Margin + 1 + 3 * (g.ItemHeight + 1) + 8);
    QCOMPARE(t->VisibleItems(), 3);
    const int partial = t->TopItem() + t->VisibleItems();
    QVERIFY(partial < t->ItemCount());
    const int rowTop = t->Geometry().RowRect(partial).top() - wa()->ScrollY();
    const int areaBottom = t->GetItemAreaRect().bottom() - wa()->ScrollY();
    QVERIFY(rowTop < areaBottom);
    // ItemUnder takes a client y: the item area's last pixel still hits the partial row, the next
    // one nothing.
    QCOMPARE(t->ItemUnder(areaBottom), t->Items(partial));
    QCOMPARE(t->ItemUnder(areaBottom + 1), nullptr);
  }

  void moveIsClampedToTheDocumentAndTheViewFollows() {
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    const QPoint grab = CaptionPoint(t);
    Drag(wa(), grab, {grab + QPoint(-400, -300)});
    QCOMPARE(t->Left(), 0);
    QCOMPARE(t->Top(), 0);

    // Far right and down: the view follows the mouse out of the window, the table stops
    // with its edges at 5000.
    for (int step = 0; step < 12; ++step) {
      // Each drag restarts from the caption's current client point, since the view scrolls; twelve
      // drags of 700 by 600 add up to 8400 by 7200.
      const QPoint from = CaptionPoint(t);
      Drag(wa(), from, {from + QPoint(700, 600)});
    }
    QCOMPARE(t->Left() + t->Width(), VnDocumentSize);
    QCOMPARE(t->Top() + t->Height(), VnDocumentSize);
    QVERIFY(wa()->ScrollX() > 0);
    QVERIFY(wa()->ScrollY() > 0);
  }

  void resizeFollowsEachEdgeAndStaysInTheDocument() {
    TVnTable* t = wa()->AddTable("film", m_supplier->Get("film"));
    t->SetLeft(200);
    t->SetTop(100);
    // These points are used as client points without the scroll offset, so they hit the table only
    // while the view is unscrolled.
    const QRect before = t->GetBounds();
    // The bottom-right corner, 40 to the right and 60 down.
    // The edges go where the mouse is, relative to the table.
    const QPoint corner(before.right() - 1, before.bottom() - 1);
    // QRect::right() is left + width - 1, so right() - 1 grabs two pixels inside the corner; the
    // new width runs to the release point, corner.x + 40 - Left.
    Drag(wa(), corner, {corner + QPoint(40, 60)});
    QCOMPARE(t->Width(), corner.x() + 40 - t->Left());
    QCOMPARE(t->Height(), corner.y() + 60 - t->Top());
    const int right = t->Left() + t->Width();
    // The left edge, dragged past the document's left edge, stops at 0.
    const QPoint left(t->Left() + 1, t->Top() + 50);
    // The left edge is dragged to x -300 but stops at 0 while the right edge stays.
    Drag(wa(), left, {QPoint(-300, left.y())});
    QCOMPARE(t->Left(), 0);
    QCOMPARE(t->Left() + t->Width(), right);
    // The top edge cannot make the table shorter than its minimum.
    const QPoint top(t->Left() + 60, t->Top() + 1);
    // Dragging the top edge 2000 down stops at the minimum height.
    Drag(wa(), top, {top + QPoint(0, 2000)});
    QCOMPARE(t->Height(), t->Geometry().MinHeight());
  }

  void aMoveRepaintsTheOldAndNewPlaceAndItsLinksOnly() {
    m_designer->SetSQL("SELECT a.name, b.label, c.id FROM a INNER JOIN b ON (a.id = b.a_id) "
                       "INNER JOIN c ON (b.id = c.b_id)");
    TVnTable* c = wa()->FindTable("c");
    TVnTable* a = wa()->FindTable("a");
    c->SetTop(300);
    const QRect before = c->GetBounds().translated(-wa()->ScrollOffset());
    const QPoint grab = CaptionPoint(c);
    // The press starts the drag; link regions are read before the move so old link paths may be
    // repainted too.
    Press(wa(), grab);
    QRegion linksBefore;
    for (const auto& l : wa()->Links())
      linksBefore += l->GetRepaintRegion(ppWhole);
    // Discards what setup and the press invalidated, so r holds only the move's repaint.
    wa()->TakeInvalidated();
    Move(wa(), grab + QPoint(30, 40), Qt::LeftButton);
    const QRegion r = wa()->TakeInvalidated();
    Release(wa(), grab + QPoint(30, 40));
    const QRect after = c->GetBounds().translated(-wa()->ScrollOffset());
    QVERIFY(r.contains(before));
    QVERIFY(r.contains(after));
    QRegion expected = QRegion(before) + after + linksBefore;
    for (const auto& l : wa()->Links())
      expected += l->GetRepaintRegion(ppWhole);
    // Nothing outside c's two places and its links' whole regions may be repainted, and a, linked
    // only to b, stays untouched.
    QVERIFY(r.subtracted(expected).isEmpty());
    QVERIFY(!r.intersects(a->GetBounds().translated(-wa()->ScrollOffset())));
  }

  void selectionFollowsPresses() {
    TVnTable* a = wa()->AddTable("a", m_supplier->Get("a"));
    TVnTable* b = wa()->AddTable("b", m_supplier->Get("b"));
    // The press selects a and raises it to index 0, the front, though b was added later.
    Click(wa(), CaptionPoint(a));
    QCOMPARE(wa()->ActiveObject, a);
    QVERIFY(a->Selected());
    QVERIFY(!b->Selected());
    QCOMPARE(wa()->TableAt(0), a);
    // A right click on empty space shows nothing and keeps the selection.
    int menus = 0;
    // The hook replaces showing the menu, so counting calls tells whether one would appear.
    wa()->ShowPopupMenu = [&](QMenu&, QPoint) { ++menus; };
    Click(wa(), QPoint(800, 600), Qt::RightButton);
    QCOMPARE(menus, 0);
    QCOMPARE(wa()->ActiveObject, a);
    // A left press on empty space clears it.
    Click(wa(), QPoint(800, 600));
    QCOMPARE(wa()->ActiveObject, nullptr);
    QVERIFY(!a->Selected());
  }

  void tabTakesTheBackMostTableAndShiftTabTheOneBehindTheFront() {
    TVnTable* c = wa()->AddTable("c", m_supplier->Get("c"));
    TVnTable* b = wa()->AddTable("b", m_supplier->Get("b"));
    TVnTable* a = wa()->AddTable("a", m_supplier->Get("a")); // A front, B, C back
    wa()->setFocus();
    // With no active table Tab picks the back-most, c, and raises it to the front.
    QTest::keyClick(wa(), Qt::Key_Tab);
    QCOMPARE(wa()->ActiveObject, c);
    QCOMPARE(wa()->TableAt(0), c);
    QTest::keyClick(wa(), Qt::Key_Tab);
    QCOMPARE(wa()->ActiveObject, b);
    QTest::keyClick(wa(), Qt::Key_Tab);
    QCOMPARE(wa()->ActiveObject, a);
    // Read before Backtab, because activating a table reorders them.
    TVnTable* behindFront = wa()->TableAt(1);
    QTest::keyClick(wa(), Qt::Key_Backtab);
    QCOMPARE(wa()->ActiveObject, behindFront);
    QVERIFY(wa()->hasFocus()); // Tab never leaves the diagram
  }

  void deleteKeepsTheTableCurrentUntilItIsGone() {
    m_designer->SetSQL("SELECT a.name FROM a");
    TVnTable* a = wa()->FindTable("a");
    Click(wa(), CaptionPoint(a));
    bool accept = false;
    // ok decides whether the removal goes ahead; false vetoes the first Delete, leaving table,
    // selection and SQL as they were.
    m_designer->OnAddRemoveTable = [&](TCustomVantor*, TVnTable*, TVnAction, bool& ok) {
      ok = accept;
    };
    QTest::keyClick(wa(), Qt::Key_Delete);
    QCOMPARE(wa()->TableCount(), 1);
    QCOMPARE(wa()->ActiveObject, a);
    QVERIFY(a->Selected());
    QCOMPARE(m_designer->GetSQL().simplified(), QString("SELECT `a`.`name` FROM `a`"));
    accept = true;
    QTest::keyClick(wa(), Qt::Key_Delete);
    QCOMPARE(wa()->TableCount(), 0);
    QCOMPARE(wa()->ActiveObject, nullptr);
    QCOMPARE(m_designer->GetSQL(), QString());
  }

  void hintsAppearAfterRestAndGo() {
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    QPoint cursor = CaptionPoint(t);
    // The hook stands in for the real cursor, so placement and the moved-on check use a point the
    // test controls; the timers are fired by calling their handlers.
    wa()->CursorPosition = [&] { return cursor; };
    Move(wa(), cursor);
    QVERIFY(wa()->HintDelayTimer()->isActive());
    QCOMPARE(wa()->HintDelayTimer()->interval(), 500);
    wa()->HintDelayElapsed();
    QLabel* hint = wa()->HintWindow();
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString("Double click for edit alias"));
    QCOMPARE(hint->pos(), cursor + QPoint(10, 20));
    QVERIFY(hint->width() <= 200);
    QCOMPARE(wa()->HintDurationTimer()->interval(), 2000);
    wa()->HintDurationElapsed();
    QVERIFY(!hint->isVisible());

    // An item row tells its name and type; the buttons only while the table is selected.
    cursor = RowPoint(t, 1, 30);
    Move(wa(), cursor);
    wa()->HintDelayElapsed();
    // Row 1 of a is name; it reads Integer because Fields defaults to ftInteger.
    QCOMPARE(hint->text(), QString("name (Integer)"));
    cursor = ButtonPoint(t, 2);
    Move(wa(), cursor);
    wa()->HintDelayElapsed();
    QCOMPARE(hint->text(), QString("Close table"));
    t->SetSelected(false);
    Move(wa(), cursor + QPoint(0, 1));
    // The cursor follows the event, so the hint is refused for the deselected table, not for a
    // moved mouse.
    cursor += QPoint(0, 1);
    wa()->HintDelayElapsed();
    QVERIFY(!hint->isVisible());

    // A mouse that moved on shows no hint; over empty space the timer stops.
    cursor = CaptionPoint(t);
    Move(wa(), cursor);
    // The cursor moves three pixels after the event, so when the delay ends the mouse is elsewhere
    // and no hint shows.
    cursor += QPoint(3, 0);
    wa()->HintDelayElapsed();
    QVERIFY(!hint->isVisible());
    Move(wa(), QPoint(850, 650));
    QVERIFY(!wa()->HintDelayTimer()->isActive());
  }

  void captionButtonsFireOnlyWhenReleasedOnThemselves() {
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    // Pressed on Close, dragged away and released below: nothing closes.
    Press(wa(), ButtonPoint(t, 2));
    // The press only records the button; it fires on a release over the same button.
    QCOMPARE(t->PressedButton, 2);
    Move(wa(), ButtonPoint(t, 2) + QPoint(0, 60), Qt::LeftButton);
    Release(wa(), ButtonPoint(t, 2) + QPoint(0, 60));
    QCOMPARE(wa()->TableCount(), 1);
    QCOMPARE(t->PressedButton, -1);
    // Collapse and expand.
    Click(wa(), ButtonPoint(t, 0));
    QVERIFY(!t->Expanded());
    Click(wa(), ButtonPoint(t, 0));
    QVERIFY(t->Expanded());
    // Close.
    Click(wa(), ButtonPoint(t, 2));
    QCOMPARE(wa()->TableCount(), 0);
  }

  void checkBoxAndGlyphClicksWriteTheModel() {
    m_designer->SetSQL("SELECT a.name FROM a");
    TVnTable* a = wa()->FindTable("a");
    Click(wa(), CaptionPoint(a));
    // The header box acts on all items: the first click checks id too, appended after name; the
    // second unchecks both, leaving SELECT *.
    const QRect box = a->Geometry().CheckBoxHitRect().translated(-wa()->ScrollOffset());
    Click(wa(), box.center());
    QCOMPARE(m_designer->GetSQL().simplified(), QString("SELECT `a`.`name`, `a`.`id` FROM `a`"));
    Click(wa(), box.center());
    QCOMPARE(m_designer->GetSQL().simplified(), QString("SELECT * FROM `a`"));
    // A click on a row focuses it; only a click in the glyph column toggles it.
    Click(wa(), RowPoint(a, 0, 40));
    QCOMPARE(a->FocusedItem, a->Items(0));
    QVERIFY(!a->Items(0)->Checked());
    Click(wa(), RowPoint(a, 0, 5));
    QVERIFY(a->Items(0)->Checked());
    QCOMPARE(m_designer->GetSQL().simplified(), QString("SELECT `a`.`id` FROM `a`"));
    // Enter and Space toggle the focused item too.
    QTest::keyClick(wa(), Qt::Key_Space);
    QVERIFY(!a->Items(0)->Checked());
  }

  void navigationKeys() {
    TVnTable* t = wa()->AddTable("film", m_supplier->Get("film"));
    wa()->setFocus();
    QTest::keyClick(wa(), Qt::Key_Down); // no focused item: the top one
    QCOMPARE(t->FocusedItem, t->Items(0));
    QTest::keyClick(wa(), Qt::Key_End);
    QCOMPARE(t->FocusedItem, t->Items(t->ItemCount() - 1));
    QVERIFY(t->TopItem() + t->VisibleItems() >= t->ItemCount());
    QTest::keyClick(wa(), Qt::Key_Home);
    QCOMPARE(t->FocusedItem, t->Items(0));
    QCOMPARE(t->TopItem(), 0);
    QTest::keyClick(wa(), Qt::Key_PageDown);
    // Page Down from the top lands on the last whole visible row.
    QCOMPARE(t->FocusedItem, t->Items(t->VisibleItems() - 1));
    // Page Down with one visible item does not move.
    t->SetHeight(t->Geometry().MinHeight());
    // Shrinks a pixel at a time until one row fits; if none fits the check is skipped.
    while (t->VisibleItems() > 1)
      t->SetHeight(t->Height() - 1);
    if (t->VisibleItems() == 1) {
      TVnListItem* before = t->FocusedItem;
      QTest::keyClick(wa(), Qt::Key_PageDown);
      QCOMPARE(t->FocusedItem, before);
    }
  }

  void keysOnATableWithoutItemsDoNothing() {
    m_supplier->Add("empty", TFields());
    TVnTable* t = wa()->AddTable("empty", m_supplier->Get("empty"));
    wa()->setFocus();
    // Key_C would start the incremental search; with no items none of these keys focuses anything
    // or shows a box.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_C})
      QTest::keyClick(wa(), key);
    QCOMPARE(t->FocusedItem, nullptr);
    QCOMPARE(m_boxes->Texts, QStringList());
  }

  void incrementalSearchFocusesTheFirstMatch() {
    TVnTable* t = wa()->AddTable("film", m_supplier->Get("film"));
    wa()->setFocus();
    // A letter opens the search edit and focuses the first item starting with it; customer_id
    // precedes cupboard in film's fields.
    QTest::keyClick(wa(), Qt::Key_C);
    QLineEdit* search = wa()->SearchEdit();
    QVERIFY(search->isVisible());
    QCOMPARE(t->FocusedItem->Name(), QString("customer_id"));
    // The edit's text grows to cu, still matching customer_id first; cup matches only cupboard.
    QTest::keyClicks(search, "u");
    QCOMPARE(t->FocusedItem->Name(), QString("customer_id"));
    QTest::keyClicks(search, "p");
    QCOMPARE(t->FocusedItem->Name(), QString("cupboard"));
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(!search->isVisible());
    QVERIFY(wa()->hasFocus());
  }

  void renameRules_data() {
    // Typed text, whether identifiers are quoted, the reference name expected after, and whether a
    // box refused it; b starts aliased bb beside table a.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("quoting");
    QTest::addColumn<QString>("refName");
    QTest::addColumn<bool>("refused");
    QTest::newRow("an alias") << "x" << true << "x" << false;
    QTest::newRow("the table's own name removes the alias") << "b" << true << "b" << false;
    QTest::newRow("nothing removes the alias") << "  " << true << "b" << false;
    QTest::newRow("dots are dropped") << "x.y" << true << "xy" << false;
    QTest::newRow("another table's name") << "a" << true << "bb" << true;
    // Dropping the dot leaves a, which is taken, so it is refused and bb stays.
    QTest::newRow("a name that becomes another table's") << "a." << true << "bb" << true;
    QTest::newRow("quoting off: a keyword") << "select" << false << "bb" << true;
    QTest::newRow("quoting off: a leading digit") << "1x" << false << "bb" << true;
    QTest::newRow("quoting off: a blank") << "x y" << false << "bb" << true;
    QTest::newRow("quoting off: a plain name") << "x_1" << false << "x_1" << false;
    QTest::newRow("quoting on: anything") << "x y" << true << "x y" << false;
  }
  void renameRules() {
    QFETCH(QString, typed);
    QFETCH(bool, quoting);
    QFETCH(QString, refName);
    QFETCH(bool, refused);
    // Quoting is set before the SQL is loaded.
    m_designer->SetQuoteIdentifiers(quoting);
    m_designer->SetSQL("SELECT a.name, bb.label FROM a, b bb");
    TVnTable* b = wa()->FindTable("bb");
    QVERIFY(b);
    // A double click on the caption opens the alias editor with the current reference name; Return
    // applies the text.
    DoubleClick(wa(), CaptionPoint(b));
    QLineEdit* edit = wa()->AliasEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->text(), QString("bb"));
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!edit->isVisible());
    QCOMPARE(b->RefName(), refName);
    QCOMPARE(m_boxes->Texts.size(), refused ? 1 : 0);
    // The model follows the diagram.
    QVERIFY(m_designer->Parser()->TableDefs().FindByAlias(refName.toStdString()));
  }

  void renameIsCancelledByEscapeAndAppliedOnFocusLoss() {
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    // BeginRename opens the same editor without a double click.
    t->BeginRename();
    QLineEdit* edit = wa()->AliasEdit();
    edit->setText("z");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(t->RefName(), QString("a"));
    t->BeginRename();
    edit->setText("z");
    // Focus moving to another widget applies the edited text.
    m_designer->PageControl()->setFocus();
    QCOMPARE(t->RefName(), QString("z"));
  }

  void contextMenuOfTheCaption() {
    TVnTable* t = wa()->AddTable("a", m_supplier->Get("a"));
    QStringList entries;
    QList<QAction*> actions;
    wa()->ShowPopupMenu = [&](QMenu& menu, QPoint) {
      entries.clear();
      actions = menu.actions();
      for (QAction* a : actions)
        entries << (a->isSeparator() ? QString("-") : a->text());
    };
    // Right clicks on a row or a caption button show no menu; the caption shows three entries,
    // separators written as -.
    Click(wa(), RowPoint(t, 0, 30), Qt::RightButton);
    QCOMPARE(entries, QStringList());
    Click(wa(), ButtonPoint(t, 1), Qt::RightButton);
    QCOMPARE(entries, QStringList());
    Click(wa(), CaptionPoint(t), Qt::RightButton);
    QCOMPARE(entries, (QStringList{"Delete table", "-", "Rename table"}));
    // Rename opens the alias editor, which Escape closes unchanged; Delete then removes the table.
    actions[2]->trigger();
    QVERIFY(wa()->AliasEdit()->isVisible());
    QTest::keyClick(wa()->AliasEdit(), Qt::Key_Escape);
    actions[0]->trigger();
    QCOMPARE(wa()->TableCount(), 0);
  }

private:
  // Valid only between init and cleanup, while m_designer exists.
  TVnWorkArea* wa() const { return m_designer->WorkArea(); }

  std::unique_ptr<FieldSupplier> m_supplier;
  std::unique_ptr<TMySQLVantor> m_designer;
  std::unique_ptr<TAnsweredBoxes> m_boxes;
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init and cleanup
// around it; the moc include is needed because this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(DiagramInputTest)
#include "diagram_input_test.moc"
