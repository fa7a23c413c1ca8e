// Tests of the designer control, the work area and the table windows.

#include "core/mysql_parser.h"
#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "diagram_events.h"
#include "editors/vn_order_panel.h"
#include "editors/vn_select_grid.h"
#include "editors/vn_where_panel.h"
#include "field_supplier.h"
#include "gui/vn_message_box.h"

#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

#include <map>
#include <memory>

using namespace vantor;

namespace {

// Counts the fields held in the parser's table definitions, so it measures the statement's model
// rather than the check marks in the table windows; the tests set it beside the ticks to show that
// both move together.
int SelectCount(TCustomVantor& d) {
  return d.Parser()->TableDefs().FieldCount();
}

} // namespace

// Each slot builds its own designer on the stack, and the work area, links and parser are reached
// through it, so nothing carries over from one slot to the next except the field supplier, which
// init replaces.
class DesignerTest : public QObject {
  Q_OBJECT

private slots:
  // QtTest runs init before every test function, so a fresh supplier is built each time, and a
  // table added in one slot, such as ten in tableGeometryFigures, is gone for the next.
  void init() {
    m_supplier = std::make_unique<FieldSupplier>();
    // The four tables the statements below name: t with three fields, and a, b and c chained by
    // b.a_id to a.id and c.b_id to b.id, which the join and link tests rely on.
    m_supplier->Add("t", Fields({"x", "y", "z"}));
    m_supplier->Add("a", Fields({"id", "name"}));
    m_supplier->Add("b", Fields({"id", "a_id", "label"}));
    m_supplier->Add("c", Fields({"id", "b_id"}));
  }

  void emptySqlEmptiesEverything() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT x FROM t");
    QCOMPARE(d.TableList()->Count(), 1);
    // An empty statement has to clear the windows and the model together and still leave the
    // parser valid, so the designer can start again from nothing.
    d.SetSQL("");
    QCOMPARE(d.TableList()->Count(), 0);
    QCOMPARE(d.GetSQL(), QString());
    QVERIFY(d.Parser()->Valid());
  }

  void aliasedTableGetsWindowAndCheck() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    // The window's reference name becomes the alias a, and its caption joins the table name and
    // the alias as "t (a)".
    d.SetSQL("SELECT a.x FROM t a");
    QCOMPARE(d.TableList()->Count(), 1);
    TVnTable* w = d.TableList()->Items(0);
    QCOMPARE(w->RefName(), QString("a"));
    QCOMPARE(w->GetCaptionText(), QString("t (a)"));
    QVERIFY(w->FindItem("x")->Checked());
    QVERIFY(!w->FindItem("y")->Checked());
    // CheckState reads 0 when no row is ticked, 1 when some are and 2 when all are, as
    // checkAndUncheckWriteTheModel confirms; here one of three rows gives 1.
    QCOMPARE(w->CheckState(), 1);
    QCOMPARE(SelectCount(d), 1);
    const QString sql = d.GetSQL();
    // Quoting is left on here, so either spelling of the aliased table is accepted.
    QVERIFY2(sql.contains("t a") || sql.contains("`t` `a`"), qPrintable(sql));
  }

  void missingDatasetStopsWindowsButKeepsModel() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetQuoteIdentifiers(false);
    // q has no fields in the supplier. The single window shows that t, listed before q, gets its
    // window while a, listed after it, does not, yet all three table definitions stay in the model
    // and every column stays in the text.
    d.SetSQL("SELECT t.x, q.v, a.id FROM t, q, a");
    QCOMPARE(d.TableList()->Count(), 1);
    QCOMPARE(d.Parser()->TableDefs().Count(), 3);
    const QString sql = d.GetSQL();
    QVERIFY2(sql.contains("q.v") && sql.contains("a.id") && sql.contains("t.x"), qPrintable(sql));
  }

  // An unqualified column among several tables belongs to the one table that has it; one
  // that several tables have stays unqualified.
  void unqualifiedColumnsGoToTheTableThatHasThem() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetQuoteIdentifiers(false);
    // label exists only in b and name only in a, so both are qualified; id is in both tables, so
    // it stays bare, giving "SELECT b.label, a.name, id FROM".
    d.SetSQL("SELECT label, name, id FROM a INNER JOIN b ON (a.id = b.a_id)");
    const QString sql = d.GetSQL().simplified();
    QVERIFY2(sql.startsWith("SELECT b.label, a.name, id FROM"), qPrintable(sql));
    QVERIFY(d.WorkArea()->FindTable("b")->FindItem("label")->Checked());
  }

  // A column the table does not have stays in the statement, and the user is told.
  void unknownSelectFieldIsKeptAndReported() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetQuoteIdentifiers(false);
    // shown collects the text of every message box raised while boxes is alive; the final
    // comparison reads it.
    TAnsweredBoxes boxes;
    const QStringList& shown = boxes.Texts;
    // Neither the unknown column nor the star is dropped; only nothere raises a message, and
    // exactly one.
    d.SetSQL("SELECT t.x, t.nothere, t.* FROM t");
    const QString sql = d.GetSQL();
    QVERIFY2(sql.contains("t.nothere"), qPrintable(sql));
    QVERIFY2(sql.contains("t.x"), qPrintable(sql));
    QVERIFY2(sql.contains("t.*"), qPrintable(sql));
    QCOMPARE(shown, QStringList{"The table t has no column nothere; it stays in the statement."});
  }

  void joinsBecomeLinks() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetQuoteIdentifiers(false);
    const QString text = "SELECT a.name, b.label FROM a INNER JOIN b ON (a.id = b.a_id) "
                         "LEFT OUTER JOIN c ON (b.id = c.b_id)";
    // The expected text comes from a bare parser given the same statement with quoting also off,
    // so the designer's round trip through windows and links must reproduce the parser's own
    // script exactly.
    auto plain = NewParser<TVnMySelectParser>();
    plain->Scanner().SetQuoteIdentifiers(false);
    plain->SetSQL(text.toStdString());
    const QString expected = QString::fromStdString(plain->GetScript());
    d.SetSQL(text);
    TVnWorkArea* wa = d.WorkArea();
    QCOMPARE(wa->TableCount(), 3);
    QCOMPARE(int(wa->Links().size()), 2);
    QCOMPARE(int(wa->Joins().size()), 2);
    // reversed starts out true, so its reset to false proves that FindJoin saw b to c in the
    // join's own orientation.
    bool reversed = true;
    TVnJoin* bc = wa->FindJoin(wa->FindTable("b"), wa->FindTable("c"), reversed);
    QVERIFY(bc);
    QVERIFY(!reversed);
    QCOMPARE(bc->Kind, jkLeftOuter);
    QVERIFY(wa->LinkExists(wa->FindTable("a"), wa->FindTable("b"),
                           wa->FindTable("a")->FindItem("id"),
                           wa->FindTable("b")->FindItem("a_id")));
    QCOMPARE(d.GetSQL(), expected);
  }

  void checkAndUncheckWriteTheModel() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT t.x FROM t");
    TVnTable* w = d.TableList()->Items(0);
    QCOMPARE(SelectCount(d), 1);
    w->FindItem("y")->SetChecked(true);
    QCOMPARE(SelectCount(d), 2);
    // Ticking a row that is already ticked must not add a second copy of the field to the model.
    w->FindItem("y")->SetChecked(true); // already there: nothing added
    QCOMPARE(SelectCount(d), 2);
    w->FindItem("y")->SetChecked(false);
    QCOMPARE(SelectCount(d), 1);
    w->FindItem("z")->SetChecked(true);
    w->FindItem("y")->SetChecked(true);
    QCOMPARE(w->CheckState(), 2);
    w->FindItem("z")->SetChecked(false);
    QCOMPARE(w->CheckState(), 1);
    // The wrapper counts each call and then passes it to the original handler, which keeps the
    // model in step.
    int fired = 0;
    auto old = d.WorkArea()->OnFieldCheck;
    d.WorkArea()->OnFieldCheck = [&](TVnTable* t, TVnListItem* i) {
      ++fired;
      old(t, i);
    };
    // Only z is unticked at this point, yet the handler fires 3 times, once for each row, and the
    // model ends up with all 3 fields.
    w->SetAllChecked(2);
    QCOMPARE(fired, 3);
    QCOMPARE(SelectCount(d), 3);
    w->SetAllChecked(0);
    QCOMPARE(w->CheckState(), 0);
    QCOMPARE(SelectCount(d), 0);
  }

  void closingTableRemovesEntriesAndJoins() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT a.name, b.label FROM a INNER JOIN b ON (a.id = b.a_id)");
    TVnWorkArea* wa = d.WorkArea();
    // Closing a window takes its link, its join and its table definition with it, and its column
    // leaves the text.
    wa->FindTable("a")->CloseTable();
    QCOMPARE(wa->TableCount(), 1);
    QCOMPARE(int(wa->Links().size()), 0);
    QCOMPARE(int(wa->Joins().size()), 0);
    QCOMPARE(d.Parser()->TableDefs().Count(), 1);
    QVERIFY(!d.GetSQL().contains("name"));
    QVERIFY(d.GetSQL().contains("label"));
  }

  void refusedCloseKeepsModelInStep() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT a.name, b.label FROM a INNER JOIN b ON (a.id = b.a_id)");
    // Only removal is refused, so the table survives the close below, while additions made through
    // SetSQL are unaffected.
    d.OnAddRemoveTable = [](TCustomVantor*, TVnTable*, TVnAction action, bool& accept) {
      if (action == vnaRemove)
        accept = false;
    };
    TVnWorkArea* wa = d.WorkArea();
    TVnTable* a = wa->FindTable("a");
    const int before = a->CheckState();
    a->CloseTable();
    QCOMPARE(wa->TableCount(), 2);
    // The checked fields come back with the table, in the model too.
    QVERIFY(a->FindItem("name")->Checked());
    QCOMPARE(a->CheckState(), before);
    // Quoting is on by default, so the column comes back in its quoted form.
    QVERIFY2(d.GetSQL().contains("`a`.`name`"), qPrintable(d.GetSQL()));
    QCOMPARE(d.Parser()->TableDefs().Count(), 2);
    TVnTableDef* def = d.Parser()->TableDefs().FindByAlias("a");
    QVERIFY(def);
    QCOMPARE(def->Joins().Count(), 1);
    QCOMPARE(int(wa->Links().size()), 1);
  }

  void tabHeightRules() {
    TMySQLVantor d;
    // 170 is both the default and the floor. 150 leaves it at 170, and the later 170 leaves 200 in
    // place, so a value at or under 170 has no effect, and the property counts as stored only once
    // the height has moved off the default.
    QCOMPARE(d.TabHeight(), 170);
    QVERIFY(!d.IsPropertyStored("TabHeight"));
    d.SetTabHeight(150);
    QCOMPARE(d.TabHeight(), 170);
    d.SetTabHeight(170);
    QCOMPARE(d.TabHeight(), 170);
    d.SetTabHeight(200);
    QCOMPARE(d.TabHeight(), 200);
    QVERIFY(d.IsPropertyStored("TabHeight"));
    d.SetTabHeight(170);
    QCOMPARE(d.TabHeight(), 200);
    QCOMPARE(d.property("TabHeight").toInt(), 200);
  }

  void visibleTabsRules() {
    TMySQLVantor d;
    TVnPageControl* pc = d.PageControl();
    QCOMPARE(pc->count(), 4);
    QCOMPARE(pc->tabText(0), QString("Criterions"));
    QCOMPARE(pc->tabText(1), QString("Selection"));
    QCOMPARE(pc->tabText(2), QString("Grouping criterions"));
    QCOMPARE(pc->tabText(3), QString("Sorting"));
    QCOMPARE(pc->objectName(), QString("PageCtrl"));
    QCOMPARE(pc->ActivePageIndex(), 0);
    QVERIFY(!d.IsPropertyStored("VisibleTabs"));
    // With Criterions hidden, the active page moves to index 1, the first page still shown.
    d.SetVisibleTabs(TVnVisibleTabs{vntSelection, vntGroupCriterions, vntSorting});
    QCOMPARE(pc->ActivePageIndex(), 1);
    QVERIFY(d.IsPropertyStored("VisibleTabs"));
    // With no tabs at all, both the page control and its splitter are hidden; restoring every tab
    // shows them again.
    d.SetVisibleTabs(TVnVisibleTabs{});
    QVERIFY(pc->isHidden());
    QVERIFY(d.Splitter()->isHidden());
    d.SetVisibleTabs(AllVisibleTabs);
    QVERIFY(!pc->isHidden());
    QVERIFY(!d.Splitter()->isHidden());
    // Hiding the last page's tab wraps around to the first shown page.
    pc->setCurrentIndex(3);
    d.SetVisibleTabs(TVnVisibleTabs{vntSelection, vntGroupCriterions});
    QCOMPARE(pc->ActivePageIndex(), 1);
  }

  // With Criterions hidden, Selection is the active page. Ticking y must refresh that panel once
  // and leave the hidden Where panel's count unchanged, and the grid's source list then offers
  // every field of t, qualified by table.
  void onlyTheActiveEditorIsRefreshed() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetVisibleTabs(TVnVisibleTabs{vntSelection, vntGroupCriterions, vntSorting});
    QCOMPARE(d.PageControl()->ActivePageIndex(), 1);
    d.SetSQL("SELECT t.x FROM t");
    const int where = d.WherePanel()->RefreshCount();
    const int select = d.SelectPanel()->RefreshCount();
    d.TableList()->Items(0)->FindItem("y")->SetChecked(true);
    QCOMPARE(d.WherePanel()->RefreshCount(), where);
    QCOMPARE(d.SelectPanel()->RefreshCount(), select + 1);
    QCOMPARE(d.SelectPanel()->Grid()->SourceFields, QStringList({"t.x", "t.y", "t.z"}));
  }

  void storedRulesAndConstants() {
    TMySQLVantor d;
    // Defaults are not stored. Operators, Palette, Style and ScriptFormat are always stored, and
    // the rest become stored once they are set or differ from the default.
    QVERIFY(!d.IsPropertyStored("Options"));
    QVERIFY(!d.IsPropertyStored("Aggregates"));
    QVERIFY(!d.IsPropertyStored("Functions"));
    QVERIFY(!d.IsPropertyStored("Keywords"));
    QVERIFY(!d.IsPropertyStored("QuoteIdentifiers"));
    QVERIFY(!d.IsPropertyStored("About"));
    QVERIFY(!d.IsPropertyStored("_Version"));
    QVERIFY(d.IsPropertyStored("Operators"));
    QVERIFY(d.IsPropertyStored("Palette"));
    QVERIFY(d.IsPropertyStored("Style"));
    QVERIFY(d.IsPropertyStored("ScriptFormat"));
    d.SetOptions(TVnOptions{});
    QVERIFY(d.IsPropertyStored("Options"));
    d.SetQuoteIdentifiers(false);
    QVERIFY(d.IsPropertyStored("QuoteIdentifiers"));
    QStringList aggregates = d.Aggregates();
    // Dropping one aggregate makes the list differ from the default, so it counts as stored.
    aggregates.removeLast();
    d.setProperty("Aggregates", aggregates);
    QVERIFY(d.IsPropertyStored("Aggregates"));
    QStringList keywords = d.Keywords();
    keywords << "FROBNICATE";
    d.SetKeywords(keywords);
    QVERIFY(d.IsPropertyStored("Keywords"));
    QCOMPARE(d.property("_Version").toString(), QString("2.01"));
    // _Version and About ignore writes: the version stays 2.01 and About stays empty.
    d.setProperty("_Version", "9");
    d.setProperty("About", "x");
    QCOMPARE(d.property("_Version").toString(), QString("2.01"));
    QCOMPARE(d.property("About").toString(), QString());
    // Palette colours are stored only when changed.
    QVERIFY(!d.Palette()->IsPropertyStored("TableClient"));
    d.Palette()->SetTableClient(0x00F0F0F0);
    QVERIFY(d.Palette()->IsPropertyStored("TableClient"));
    TVnPalette other;
    // Assigning a default palette resets the changed colour, while assigning a style object raises
    // EVnAssignError.
    d.Palette()->Assign(&other);
    QCOMPARE(d.Palette()->TableClient(), TVnPalette::DefTableClient);
    QVERIFY_THROWS_EXCEPTION(EVnAssignError, d.Palette()->Assign(d.Style()));
  }

  void addTableNamesAndPlacement() {
    TMySQLVantor d;
    TVnWorkArea* wa = d.WorkArea();
    TVnTable* t0 = wa->AddTable("t", m_supplier->Get("t"));
    // A table added again gets the next free name: t, then t1 and t2, which become their aliases
    // too.
    TVnTable* t1 = wa->AddTable("t", m_supplier->Get("t"));
    TVnTable* t2 = wa->AddTable("t", m_supplier->Get("t"));
    QCOMPARE(t0->RefName(), QString("t"));
    QCOMPARE(t1->RefName(), QString("t1"));
    QCOMPARE(t2->RefName(), QString("t2"));
    QCOMPARE(t1->Alias(), QString("t1"));
    // The newest table comes first in the z-order and is the selected, active object.
    QCOMPARE(wa->TableAt(0), t2); // the newest in front, selected
    QVERIFY(t2->Selected());
    QVERIFY(!t1->Selected());
    QCOMPARE(wa->ActiveObject, t2);
    // The first table sits at 50, 20 and each next one to its right, 40 pixels past the previous
    // window's right edge.
    QCOMPARE(t0->Left(), 50);
    QCOMPARE(t0->Top(), 20);
    // Side by side, with room for the links between them.
    QCOMPARE(t1->Left(), t0->Left() + t0->Width() + 40);
    QCOMPARE(t1->Top(), 20);
    QCOMPARE(t2->Left(), t1->Left() + t1->Width() + 40);
    QVERIFY(t0->Width() >= t0->GetNeededWidth());
    QVERIFY(t0->Width() >= t0->ItemsNeededWidth()); // short field names show whole
    QCOMPARE(d.Parser()->TableDefs().Count(), 3);
    QCOMPARE(wa->FindTable("t1"), t1);
    // FindTable matches case-sensitively, and a blank name finds nothing.
    QCOMPARE(wa->FindTable("T1"), nullptr);
    QCOMPARE(wa->FindTable(" "), nullptr);
    // The host may refuse a table.
    d.OnAddRemoveTable = [](TCustomVantor*, TVnTable*, TVnAction, bool& accept) { accept = false; };
    // A refused table returns null and leaves the count at 3.
    QCOMPARE(wa->AddTable("t", m_supplier->Get("t")), nullptr);
    QCOMPARE(wa->TableCount(), 3);
  }

  void linksShareOneJoin() {
    TMySQLVantor d;
    TVnWorkArea* wa = d.WorkArea();
    TVnTable* a = wa->AddTable("a", m_supplier->Get("a"));
    TVnTable* b = wa->AddTable("b", m_supplier->Get("b"));
    TVnLink* l1 = wa->AddLink(a, b, a->FindItem("id"), b->FindItem("a_id"));
    // Drawn from b to a, this link joins the existing a–b join, and its ends are flipped so that
    // LeftItem is a's id, in the join's orientation.
    TVnLink* l2 = wa->AddLink(b, a, b->FindItem("id"), a->FindItem("id")); // against the join
    QVERIFY(l1 && l2);
    QCOMPARE(int(wa->Joins().size()), 1);
    QCOMPARE(l1->Join(), l2->Join());
    QCOMPARE(l2->LeftItem(), a->FindItem("id")); // in the join's orientation
    TVnTableDef* da = d.Parser()->TableDefs().FindByAlias("a");
    // Each link adds one entry to a's joins, so two links give 2 even though the work area holds a
    // single join.
    QCOMPARE(da->Joins().Count(), 2);
    wa->RemoveLink(l1, 0, true);
    QCOMPARE(int(wa->Joins().size()), 1);
    QCOMPARE(da->Joins().Count(), 1);
    // Removing the last link of a join also removes the join from both the work area and the
    // model.
    wa->RemoveLink(l2, 0, true);
    QCOMPARE(int(wa->Joins().size()), 0);
    QCOMPARE(da->Joins().Count(), 0);
    QCOMPARE(d.Parser()->TableDefs().FindByAlias("b")->Joins().Count(), 0);
    // A refused link leaves neither link nor join.
    d.OnAddRemoveLink = [](TCustomVantor*, TVnLink*, TVnAction, bool& accept) { accept = false; };
    // A refused link creates neither a link nor a join in the model.
    QCOMPARE(wa->AddLink(a, b, a->FindItem("id"), b->FindItem("a_id")), nullptr);
    QCOMPARE(int(wa->Joins().size()), 0);
    QCOMPARE(da->Joins().Count(), 0);
  }

  void reversedModelJoinIsRemovedWithItsLink() {
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    TVnWorkArea* wa = d.WorkArea();
    TVnTable* a = wa->FindTable("a");
    TVnTable* b = wa->FindTable("b");
    // The statement's join runs from a to b; this link runs from b to a. It still shares that
    // single join, and the two table definitions then hold two join entries between them.
    TVnLink* l = wa->AddLink(b, a, b->FindItem("label"), a->FindItem("name"));
    QVERIFY(l);
    QCOMPARE(int(wa->Joins().size()), 1);
    const int total = d.Parser()->TableDefs().FindByAlias("a")->Joins().Count() +
                      d.Parser()->TableDefs().FindByAlias("b")->Joins().Count();
    QCOMPARE(total, 2);
    // The delete is posted, so both links stay until the event loop runs; the model then drops one
    // of the two join entries.
    wa->PostDeleteLink(l);
    QCOMPARE(int(wa->Links().size()), 2); // posted: still there
    QCoreApplication::processEvents();
    QCOMPARE(int(wa->Links().size()), 1);
    QCOMPARE(d.Parser()->TableDefs().FindByAlias("a")->Joins().Count() +
                 d.Parser()->TableDefs().FindByAlias("b")->Joins().Count(),
             1);
  }

  void tableGeometryFigures() {
    TMySQLVantor d;
    TVnWorkArea* wa = d.WorkArea();
    m_supplier->Add("ten", Fields({"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}));
    TVnTable three(wa, "t", m_supplier->Get("t"));
    // A three-row table: a caption of 20, rows of 16, all 3 rows visible, 77 high and 100 wide.
    QCOMPARE(three.CaptionHeight(), 20);
    QCOMPARE(three.ItemHeight(), 16);
    QCOMPARE(three.VisibleItems(), 3);
    QCOMPARE(three.Height(), 77);
    QCOMPARE(three.Width(), 100);
    // A table window needs a work area; null raises EVnDesignerError.
    QVERIFY_THROWS_EXCEPTION(EVnDesignerError, TVnTable(nullptr, "x", nullptr));
    TVnTable* ten = wa->AddTable("ten", m_supplier->Get("ten"));
    // Ten rows show only 6 in a height of 128, so the shared item scroll bar appears for the
    // selected table, with a maximum of 10 − 6 = 4.
    QCOMPARE(ten->VisibleItems(), 6);
    QCOMPARE(ten->Height(), 128);
    QVERIFY(ten->Selected());
    QVERIFY(!wa->ItemScrollBar()->isHidden());
    QCOMPARE(wa->ItemScrollBar()->maximum(), 4);
    QCOMPARE(wa->ItemScrollBar()->pageStep(), 5);
    // ScrollTo clamps its target: -3 gives 0 and 100 gives 4, the last top row that still fills
    // the window.
    ten->ScrollTo(-3);
    QCOMPARE(ten->TopItem(), 0);
    ten->ScrollTo(100);
    QCOMPARE(ten->TopItem(), 4);
    QCOMPARE(wa->ItemScrollBar()->value(), 4);
    // Anchors: scrolled above -> caption band; below -> bottom strip.
    QCOMPARE(ten->GetItemAnchorRect(ten->FindItem("f0")), ten->Geometry().CaptionBand());
    ten->ScrollTo(0);
    const TVnTableGeometry& g = ten->Geometry();
    QCOMPARE(ten->GetItemAnchorRect(ten->FindItem("f9")),
             VnRect(g.Left, g.Top + g.Height - 2, g.Left + g.Width, g.Top + g.Height));
    // A collapsed table shows only its 20-pixel caption, so every row anchors on the whole bounds.
    ten->SetExpanded(false);
    QCOMPARE(ten->GetItemAnchorRect(ten->FindItem("f2")), ten->GetBounds());
    QCOMPARE(ten->GetBounds().height(), 20);
    ten->SetExpanded(true);
    // Sizes are clamped from below: a height of 10 becomes 56 with one visible row, and a width of
    // 10 becomes 80.
    ten->SetHeight(10);
    QCOMPARE(ten->Height(), 56);
    QCOMPARE(ten->VisibleItems(), 1);
    ten->SetWidth(10);
    QCOMPARE(ten->Width(), 80);
    TVnTable* small = wa->AddTable("t", m_supplier->Get("t"));
    // Three rows fit in a height of 128, so 5 rows could show; no scrolling is possible, and the
    // bar hides for this newly selected table.
    small->SetHeight(128);
    QCOMPARE(small->VisibleItems(), 5);
    small->ScrollTo(2);
    QCOMPARE(small->TopItem(), 0);
    QVERIFY(wa->ItemScrollBar()->isHidden());
    // Geometry without any window.
    TVnTableGeometry free;
    // A geometry can be computed with no window at all. Row 0 runs from y 21 to 37, 16 high; y 36
    // still belongs to row 0 while 37 starts row 1, and 200 lies below every row, giving -1.
    free.Height = 77;
    free.ItemCount = 3;
    free.VisibleItems = 3;
    QCOMPARE(free.RowRect(0), VnRect(4, 21, 96, 37));
    QCOMPARE(free.ItemAreaRect(), VnRect(4, 22, 96, 73));
    QCOMPARE(free.ItemIndexAt(36), 0);
    QCOMPARE(free.ItemIndexAt(37), 1);
    QCOMPARE(free.ItemIndexAt(200), -1);
  }

  void itemsNamesAndTypes() {
    TMySQLVantor d;
    TFields f;
    f.Add(TField("id", ftInteger));
    f.Add(TField("price", ftCurrency));
    f.Add(TField("stamp", ftTimeStamp));
    TMemoryDataSet ds(f);
    TVnTable* t = d.WorkArea()->AddTable("goods", &ds);
    // Currency is shown as Float, and a timestamp has no type name.
    QCOMPARE(t->FindItem("id")->GetTypeName(), QString("Integer"));
    QCOMPARE(t->FindItem("price")->GetTypeName(), QString("Float"));
    QCOMPARE(t->FindItem("stamp")->GetTypeName(), QString());
    QCOMPARE(t->FindItem("ID"), nullptr);
    QCOMPARE(FieldTypeCaption(ftTypedBinary), QString("Typed binary"));
    // Integer and currency don't match, while integer and large integer do; date and date-time
    // differ, while memo and fixed char match.
    QVERIFY(!FieldTypesCompatible(ftInteger, ftCurrency));
    QVERIFY(FieldTypesCompatible(ftInteger, ftLargeint));
    QVERIFY(FieldTypesCompatible(ftDate, ftDate));
    QVERIFY(!FieldTypesCompatible(ftDate, ftDateTime));
    QVERIFY(FieldTypesCompatible(ftMemo, ftFixedChar));
    QCOMPARE(t->GetCaptionText(), QString("goods"));
    // A blank alias falls back to the table name.
    t->SetAlias("  ");
    QCOMPARE(t->RefName(), QString("goods"));
  }

  // QTEST_MAIN's plain QApplication has no catching notify(): a host like any other.
  void errorsOfHandlersNeverCrossTheEventLoop() {
    TAnsweredBoxes boxes;
    const QStringList& shown = boxes.Texts;
    TMySQLVantor d;
    m_supplier->Attach(d);
    d.SetSQL("SELECT a.name FROM a INNER JOIN b ON (a.id = b.a_id)");
    QCOMPARE(d.WorkArea()->Links().size(), std::size_t{1});

    // The link delete is posted: the host's handler runs inside the event loop.
    d.OnAddRemoveLink = [](TCustomVantor*, TVnLink*, TVnAction, bool&) {
      throw EVnDesignerError("the host refused");
    };
    d.WorkArea()->PostDeleteLink(d.WorkArea()->Links().front().get());
    QCoreApplication::processEvents();
    QCOMPARE(shown, QStringList{"the host refused"});
    QCOMPARE(d.WorkArea()->Links().size(), std::size_t{1});

    // A click on a tab whose change handler raises.
    d.resize(600, 400);
    d.show();
    // A throw from the page control's change handler is likewise caught and shown as the second
    // message.
    d.PageControl()->OnChange = [] { throw EVnDesignerError("the page failed"); };
    QTabBar* tabs = d.PageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.back(), QString("the page failed"));
  }

  void workAreaNeedsADesigner() {
    QWidget plain;
    // A work area needs a designer as its parent; a plain widget raises EVnDesignerError.
    QVERIFY_THROWS_EXCEPTION(EVnDesignerError, TVnWorkArea area(&plain));
  }

  // 64 tables wrap into rows: every one lies inside the document, none over another.
  void manyTablesAllFitInTheDocument() {
    TMySQLVantor d;
    TVnWorkArea* wa = d.WorkArea();
    // Each b after the first gets a new numbered name and a place of its own, wrapping into new
    // rows so that all 64 stay inside the VnDocumentSize square.
    for (int i = 0; i < 64; ++i)
      QVERIFY(wa->AddTable("b", m_supplier->Get("b")));
    const QRect document(0, 0, VnDocumentSize, VnDocumentSize);
    for (int i = 0; i < wa->TableCount(); ++i) {
      const QRect r = wa->TableAt(i)->GetBounds();
      QVERIFY2(document.contains(r), qPrintable(wa->TableAt(i)->RefName()));
      for (int k = i + 1; k < wa->TableCount(); ++k)
        QVERIFY(!r.intersects(wa->TableAt(k)->GetBounds()));
    }
  }

  void movingRepaintsOnlyItsRegion() {
    TMySQLVantor d;
    d.resize(900, 700);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    m_supplier->Attach(d);
    d.SetSQL("SELECT a.name, b.label, c.id FROM a INNER JOIN b ON (a.id = b.a_id) "
             "INNER JOIN c ON (b.id = c.b_id)");
    TVnWorkArea* wa = d.WorkArea();
    TVnTable* c = wa->FindTable("c");
    // The call empties what the setup invalidated, so the region read after the move holds only
    // the move's own repaints.
    wa->TakeInvalidated();
    const QRect before = c->GetBounds();
    // c moves by 30, 200. Its old and new bounds are repainted, along with the b–c link that
    // follows it, but table a is not.
    c->MoveBy(30, 200);
    const QRegion r = wa->TakeInvalidated();
    QVERIFY(r.contains(before));
    QVERIFY(r.contains(c->GetBounds()));
    // Table a, which no moved link touches, is not repainted.
    QVERIFY(!r.intersects(wa->FindTable("a")->GetBounds().adjusted(0, 0, -0, -0)));
    // Far less than the visible diagram is repainted.
    int area = 0;
    for (const QRect& part : r)
      area += part.width() * part.height();
    // The repainted area must stay under a quarter of the viewport.
    QVERIFY2(area * 4 < wa->viewport()->width() * wa->viewport()->height(),
             qPrintable(QString::number(area)));
  }

  // The picture is the behaviour: a table drawn in place with its caption and its rows.
  void grabbedTablePicture() {
    TMySQLVantor d;
    d.resize(400, 400);
    m_supplier->Attach(d);
    d.SetSQL("SELECT t.x, t.z FROM t");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    TVnWorkArea* wa = d.WorkArea();
    const QImage img = wa->viewport()->grab().toImage();
    // The grab is saved to the temporary folder so the picture can be looked at when a check
    // fails.
    img.save(QDir::temp().filePath("vantor-designer-table.png"));
    TVnTable* t = wa->TableAt(0);
    const TVnTableGeometry& g = t->Geometry();
    // In place: background left of the table, caption colour (selected: silver) inside it.
    QCOMPARE(img.pixelColor(g.Left - 5, g.Top + 5), wa->BackgroundColor());
    // The table is selected, so its caption is silver, 192, 192, 192.
    QCOMPARE(img.pixelColor(g.Left + g.Width - 2 - 45, g.Top + 10), QColor(192, 192, 192));
    // The caption text is drawn (dark pixels in the caption text rectangle).
    auto darkPixels = [&](const QRect& r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          n += img.pixelColor(x, y).lightness() < 100;
      return n;
    };
    QVERIFY(darkPixels(g.CaptionTextRect()) > 10);
    // Checked rows show the tick; the unchecked one an empty box.
    auto glyph = [&](int i) {
      QRect r = g.RowRect(i);
      return QRect(r.left() + 3, r.top() + 4, 10, 10);
    };
    // x and z are ticked, rows 0 and 2, and show the tick; y, row 1, has an empty box with no dark
    // pixels.
    QVERIFY(darkPixels(glyph(0)) > 3);
    QCOMPARE(darkPixels(glyph(1)), 0);
    QVERIFY(darkPixels(glyph(2)) > 3);
    // Each row carries its field name.
    for (int i = 0; i < 3; ++i) {
      QRect r = g.RowRect(i);
      QVERIFY(darkPixels(QRect(r.left() + 18, r.top() + 2, 30, r.height() - 3)) > 3);
    }
    // The same picture as a paint into an image.
    QImage direct(wa->viewport()->size(), QImage::Format_RGB32);
    QPainter p(&direct);
    // Painting the diagram straight into an image must give the same pixels as the widget's own
    // grab.
    wa->PaintDiagram(p, QRegion(direct.rect()));
    p.end();
    QCOMPARE(direct.convertToFormat(QImage::Format_RGB32),
             img.convertToFormat(QImage::Format_RGB32));
  }

private:
  // Rebuilt by init before each test.
  std::unique_ptr<FieldSupplier> m_supplier;
};

// QTEST_MAIN builds a plain QApplication, whose notify() catches nothing, so
// errorsOfHandlersNeverCrossTheEventLoop exercises the designer's own catching.
QTEST_MAIN(DesignerTest)
#include "designer_test.moc"
