// The Selection and Sorting tabs, through the designer: every edit reaches the model and
// the rendered SQL, and the diagram's check marks follow.

#include "../designer/diagram_events.h"
#include "../designer/field_supplier.h"
#include "designer/vantor.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_order_panel.h"
#include "editors/vn_select_grid.h"
#include "gui/vn_message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vantor;

// Each slot runs on a fresh designer whose diagram is fed by a supplier of two tables: a with id
// and name, and b with id, a_id and label. Grid cells are addressed column first and row second,
// and the grid always ends with one empty trailing row after the selected items.
class SelectOrderTest : public QObject {
  Q_OBJECT

private slots:
  // cleanup drops the designer before anything else, so the supplier is only replaced here after
  // the designer that was built on it is gone.
  void init() {
    m_supplier = std::make_unique<FieldSupplier>();
    m_supplier->Add("a", Fields({"id", "name"}));
    m_supplier->Add("b", Fields({"id", "a_id", "label"}));
    m_designer = ShownDesigner(*m_supplier, QSize(900, 700));
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    // The tests set Answer before a box appears and read Texts afterwards; a new instance for each
    // test makes Texts start empty, which the exact counts below rely on.
    m_boxes = std::make_unique<TAnsweredBoxes>();
  }
  void cleanup() {
    m_designer.reset();
    m_boxes.reset();
  }

  void aSourceInTheTrailingRowAddsAnItemAndARow() {
    m_designer->SetSQL("SELECT a.name FROM a");
    ShowTab(1);
    TVnSelectGrid* g = grid();
    // One item plus the trailing row gives 2 rows. Cell(0, 0) is row 0's output name and Cell(2,
    // 0) is its source.
    QCOMPARE(g->RowCount(), 2);
    QCOMPARE(g->Cell(0, 0), QString("name"));
    QCOMPARE(g->Cell(2, 0), QString("a.name"));
    // Through the real editor: a combo box, committed by Enter.
    g->EditCell(TVnSelectGrid::colSource, 1);
    auto* combo = g->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    // Only table a is in the diagram, so the editor offers just its two fields.
    QCOMPARE(combo->count(), 2); // the diagram's fields: a.id, a.name
    combo->setEditText("a.id");
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents(); // the item view commits queued
    // Filling the trailing row turns it into an item and appends a new empty trailing row, so 2
    // rows become 3.
    QCOMPARE(g->RowCount(), 3);
    QCOMPARE(g->Cell(0, 1), QString("id"));
    QCOMPARE(Sql(), QString("SELECT `a`.`name`, `a`.`id` FROM `a`"));
    // The diagram's check mark follows the new plain field.
    QVERIFY(Table("a")->FindItem("id")->Checked());
    // Escape leaves cell and model as they were.
    g->EditCell(TVnSelectGrid::colAggregate, 1);
    combo = g->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    combo->setEditText("COUNT");
    QTest::keyClick(combo, Qt::Key_Escape);
    // Cell(1, 1) is the aggregate column of row 1, which was never committed.
    QCOMPARE(g->Cell(1, 1), QString());
    QCOMPARE(Sql(), QString("SELECT `a`.`name`, `a`.`id` FROM `a`"));
    // Choosing only an aggregate in the trailing row adds no row.
    g->CommitCell(TVnSelectGrid::colAggregate, g->RowCount() - 1, "COUNT");
    // The count stays at 3: an aggregate alone does not make the trailing row an item.
    QCOMPARE(g->RowCount(), 3);
  }

  // An aggregate turns the item from a plain field into a computed one. The diagram unchecks it,
  // the alias defaults to the field name, and the remaining plain column a.name becomes the GROUP
  // BY.
  void anAggregateWrapsTheFieldAndUnchecksIt() {
    m_designer->SetSQL("SELECT a.name, a.id FROM a");
    ShowTab(1);
    grid()->CommitCell(TVnSelectGrid::colAggregate, 1, "COUNT");
    QVERIFY(!Table("a")->FindItem("id")->Checked());
    QCOMPARE(Sql(),
             QString("SELECT `a`.`name`, COUNT(`a`.`id`) AS `id` FROM `a` GROUP BY `a`.`name`"));
    // Renaming the output renames the alias.
    grid()->CommitCell(TVnSelectGrid::colOutputName, 1, "ids");
    QCOMPARE(Sql(),
             QString("SELECT `a`.`name`, COUNT(`a`.`id`) AS `ids` FROM `a` GROUP BY `a`.`name`"));
    // A name another column has is made unique, and the cell shows what the model took.
    grid()->CommitCell(TVnSelectGrid::colOutputName, 1, "name");
    // "name" is already row 0's output name, so the model takes "name1", and the grid shows that
    // value rather than what was typed.
    QCOMPARE(grid()->Cell(0, 1), QString("name1"));
  }

  // Replacing row 0's source must uncheck the old field, check the new one, and derive the output
  // name from the new field.
  void aChangedSourceLeavesNoStaleItem() {
    m_designer->SetSQL("SELECT a.name FROM a, b");
    ShowTab(1);
    grid()->CommitCell(TVnSelectGrid::colSource, 0, "b.label");
    QCOMPARE(Sql(), QString("SELECT `b`.`label` FROM `a`, `b`"));
    QVERIFY(!Table("a")->FindItem("name")->Checked());
    QVERIFY(Table("b")->FindItem("label")->Checked());
    QCOMPARE(grid()->Cell(0, 0), QString("label"));
  }

  // A source that is not a field name becomes an expression with a generated alias. Text that does
  // not parse is refused with one message box, and the grid and SQL stay exactly as they were.
  void typedSourcesAreExpressionsOrRefused() {
    m_designer->SetSQL("SELECT a.name FROM a");
    ShowTab(1);
    grid()->CommitCell(TVnSelectGrid::colSource, 1, "a.id * 2");
    QCOMPARE(Sql(), QString("SELECT `a`.`name`, `a`.`id` * 2 AS `FIELD_1` FROM `a`"));
    // The accepted expression filled the trailing row, so there are 3 rows, and row 2 is the new
    // trailing row.
    QCOMPARE(grid()->RowCount(), 3);
    grid()->CommitCell(TVnSelectGrid::colSource, 2, "a.id *");
    QCOMPARE(m_boxes->Texts.size(), 1);
    QCOMPARE(grid()->Cell(2, 2), QString());
    QCOMPARE(grid()->RowCount(), 3);
    QCOMPARE(Sql(), QString("SELECT `a`.`name`, `a`.`id` * 2 AS `FIELD_1` FROM `a`"));
  }

  // Ctrl+Delete asks before deleting. With two items and the trailing row there are 3 rows;
  // answering No keeps all 3, and answering Yes removes row 0.
  void deletingRows() {
    m_designer->SetSQL("SELECT a.name, a.id FROM a");
    ShowTab(1);
    TVnSelectGrid* g = grid();
    g->setFocus();
    g->SetCurrentCell(0, 0);
    m_boxes->Answer = QMessageBox::No;
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g->RowCount(), 3);
    m_boxes->Answer = QMessageBox::Yes;
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    // Both confirmations carry this text; the first one was recorded even though it was answered
    // No.
    QCOMPARE(m_boxes->Texts.value(0), QString("Are you sure you want to delete current row?"));
    QCOMPARE(Sql(), QString("SELECT `a`.`id` FROM `a`"));
    QVERIFY(!Table("a")->FindItem("name")->Checked());
    // The trailing row cannot go; the message comes through the seam, not the event loop.
    g->SetCurrentCell(0, g->RowCount() - 1);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_boxes->Texts.back(), QString("Can't delete last row!"));
    QCOMPARE(g->RowCount(), 2);
  }

  // A field dropped on the trailing row is appended: 2 items + 1 dropped + trailing = 4 rows.
  void diagramFieldsDropOnRowsAndRowsReorder() {
    m_designer->SetSQL("SELECT a.name, a.id FROM a, b");
    ShowTab(1);
    grid()->DropField(grid()->RowCount() - 1, "b.label", "label");
    QCOMPARE(grid()->RowCount(), 4);
    QCOMPARE(Sql(), QString("SELECT `a`.`name`, `a`.`id`, `b`.`label` FROM `a`, `b`"));
    // Dropped on a filled row, the field replaces it.
    grid()->DropField(0, "b.id", "id");
    // b.id replaces a.name in row 0; its name "id" clashes with a.id's, so it gets the alias id1.
    QCOMPARE(Sql(), QString("SELECT `b`.`id` AS `id1`, `a`.`id`, `b`.`label` FROM `a`, `b`"));
    // Reordering by drag reaches the SQL and survives a refresh.
    grid()->MoveRow(2, 0);
    // MoveRow(2, 0) takes b.label from the third position to the first and shifts the other two
    // down.
    QCOMPARE(Sql(), QString("SELECT `b`.`label`, `b`.`id` AS `id1`, `a`.`id` FROM `a`, `b`"));
    m_designer->SelectPanel()->RefreshFromModel();
    // RefreshFromModel rebuilds the grid from the model, so the new order must be in the model and
    // not only in the grid.
    QCOMPARE(grid()->Cell(2, 0), QString("b.label"));
  }

  void distinctToggles() {
    m_designer->SetSQL("SELECT a.name FROM a");
    ShowTab(1);
    QCheckBox* box = m_designer->SelectPanel()->DistinctBox();
    // The click lands 5 pixels in from the left at half the box's height; each click toggles
    // DISTINCT.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(Sql(), QString("SELECT DISTINCT `a`.`name` FROM `a`"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(Sql(), QString("SELECT `a`.`name` FROM `a`"));
  }

  // Tab 3 is Sorting. The sorted list shows the field in column 0 and the direction in column 1,
  // and the available list holds the diagram fields not yet sorted.
  void sortingShowsAndEditsOrderBy() {
    m_designer->SetSQL("SELECT a.name FROM a, b ORDER BY a.id DESC, b.label");
    ShowTab(3);
    TVnOrderPanel* p = m_designer->OrderPanel();
    QCOMPARE(p->lvSorted->topLevelItemCount(), 2);
    QCOMPARE(p->lvSorted->topLevelItem(0)->text(0), QString("a.id"));
    QCOMPARE(p->lvSorted->topLevelItem(0)->text(1), QString("Descending"));
    QCOMPARE(p->lvSorted->topLevelItem(1)->text(1), QString("Ascending"));
    // Five fields from a and b, minus the sorted a.id and b.label, leave 3.
    QCOMPARE(p->lbAvailable->count(), 3); // a.name, b.id, b.a_id
    // With no current item, every move and edit button starts disabled.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             p->buAdd, p->buRemove, p->buOrder, p->buUp, p->buDown})
      QVERIFY(!b->isEnabled());
    // Select the last sorted field: up yes, down no; the order button shows where it goes.
    p->lvSorted->setCurrentItem(p->lvSorted->topLevelItem(1));
    QVERIFY(p->buUp->isEnabled());
    QVERIFY(!p->buDown->isEnabled());
    // The entry is Ascending, so the button offers the other direction.
    QCOMPARE(p->buOrder->text(), QString("Z..A"));
    QTest::mouseClick(p->buOrder, Qt::LeftButton);
    QCOMPARE(Sql(),
             QString("SELECT `a`.`name` FROM `a`, `b` ORDER BY `a`.`id` DESC, `b`.`label` DESC"));
    QTest::mouseClick(p->buUp, Qt::LeftButton);
    QCOMPARE(Sql(),
             QString("SELECT `a`.`name` FROM `a`, `b` ORDER BY `b`.`label` DESC, `a`.`id` DESC"));
    QTest::mouseClick(p->buRemove, Qt::LeftButton);
    QCOMPARE(Sql(), QString("SELECT `a`.`name` FROM `a`, `b` ORDER BY `a`.`id` DESC"));
    // A removed entry goes back to the end of the available list.
    QCOMPARE(p->lbAvailable->item(p->lbAvailable->count() - 1)->text(), QString("b.label"));
    // A double click on an available field adds it.
    QListWidgetItem* name = p->lbAvailable->findItems("a.name", Qt::MatchExactly).value(0);
    const QRect r = p->lbAvailable->visualItemRect(name);
    // A single click comes first, then the double click at the same point.
    QTest::mouseClick(p->lbAvailable->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(p->lbAvailable->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(Sql(), QString("SELECT `a`.`name` FROM `a`, `b` ORDER BY `a`.`id` DESC, `a`.`name`"));
    // Drops are taken only from the other list.
    QVERIFY(!p->DropFrom(p->lbAvailable, p->lbAvailable->viewport()));
    QTest::mouseClick(p->buRemoveAll, Qt::LeftButton);
    QCOMPARE(Sql(), QString("SELECT `a`.`name` FROM `a`, `b`"));
  }

  // Renaming table a to x makes FROM read `a` `x`. Sort entries and the available list must switch
  // to x.* names, leaving no a.* entry behind.
  void renamingATableRenamesItsSortEntries() {
    m_designer->SetSQL("SELECT a.name FROM a, b ORDER BY a.id DESC, b.label");
    ShowTab(3);
    QVERIFY(Table("a")->ApplyRename("x"));
    QCOMPARE(Sql(),
             QString("SELECT `x`.`name` FROM `a` `x`, `b` ORDER BY `x`.`id` DESC, `b`.`label`"));
    TVnOrderPanel* p = m_designer->OrderPanel();
    QCOMPARE(p->lvSorted->topLevelItem(0)->text(0), QString("x.id"));
    QVERIFY(p->lbAvailable->findItems("a.id", Qt::MatchExactly).isEmpty());
  }

  void orderByAnOutputNameSurvivesEdits() {
    m_designer->SetSQL("SELECT a.name, COUNT(a.id) AS n FROM a GROUP BY a.name ORDER BY n DESC");
    ShowTab(3);
    TVnOrderPanel* p = m_designer->OrderPanel();
    QCOMPARE(p->lvSorted->topLevelItemCount(), 1);
    // A sort on an output name shows that name, not a table field.
    QCOMPARE(p->lvSorted->topLevelItem(0)->text(0), QString("n"));
    p->lbAvailable->setCurrentRow(0);
    p->AddField();
    // Row 0 of the available list is a.id; it is added as Ascending, so it carries no DESC.
    QVERIFY(Sql().contains("ORDER BY `n` DESC, `a`.`id`"));
    // The output names of computed items are offered too.
    m_designer->SetSQL("SELECT a.name, COUNT(a.id) AS films FROM a GROUP BY a.name");
    ShowTab(3);
    QVERIFY(!p->lbAvailable->findItems("films", Qt::MatchExactly).isEmpty());
  }

private:
  TVnSelectGrid* grid() const { return m_designer->SelectPanel()->Grid(); }
  TVnTable* Table(const char* ref) const { return m_designer->WorkArea()->FindTable(ref); }
  // simplified collapses line breaks and runs of spaces, so comparisons ignore how GetSQL lays out
  // the text.
  QString Sql() const { return m_designer->GetSQL().simplified(); }
  void ShowTab(int index) {
    m_designer->PageControl()->setCurrentIndex(index);
    // Lets queued events run so the page is switched before the test touches its widgets.
    QCoreApplication::processEvents();
  }

  std::unique_ptr<FieldSupplier> m_supplier;
  // Declared after m_supplier, so on destruction the designer goes before the supplier.
  std::unique_ptr<TMySQLVantor> m_designer;
  std::unique_ptr<TAnsweredBoxes> m_boxes;
};

QTEST_MAIN(SelectOrderTest)
#include "select_order_test.moc"
