// The whole journey of a database developer on Sakila, through the application's widgets and
// their events only: connect, add three tables three ways, draw two links and make one an
// outer join, tick fields, add a count with its own output name, sort, execute and compare
// with the same statement written by hand, edit the text and come back, save, clear and load.

#include "../designer/diagram_events.h"
#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_connection.h"
#include "dataaccess/sql_query.h"
#include "designer/vantor.h"
#include "diagram/vn_link_prop.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_criterion_rows.h"
#include "editors/vn_order_panel.h"
#include "editors/vn_select_grid.h"
#include "editors/vn_where_panel.h"
#include "gui/data_grid.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace vantor;

namespace {

// The same query written by hand: the rows the design must return, in this order.
const QString HandWritten =
    QStringLiteral("SELECT DISTINCT a.last_name, f.title, COUNT(f.film_id) AS films "
                   "FROM film f JOIN film_actor fa ON f.film_id = fa.film_id "
                   "LEFT JOIN actor a ON fa.actor_id = a.actor_id "
                   "WHERE f.rating = 'PG' AND (f.length > 120 OR f.length IS NULL) "
                   "GROUP BY a.last_name, f.title HAVING COUNT(f.film_id) > 1 "
                   "ORDER BY films DESC, a.last_name, f.title");

// Chooses fileName in the next file dialog.
void AnswerNextFileDialog(const QString& fileName) {
  QTimer::singleShot(0, [fileName] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(fileName);
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
}

QPoint RowPoint(const TVnTable* t, const QString& field, int x) {
  const TVnListItem* item = t->FindItem(field);
  const QRect r = t->Geometry().RowRect(item->Index()).translated(-t->WorkArea()->ScrollOffset());
  return QPoint(r.left() + x, r.center().y());
}

QPoint CaptionPoint(const TVnTable* t) {
  return t->GetCaptionTextRect().center() - t->WorkArea()->ScrollOffset();
}

// A point on the link's first segment, in client coordinates.
QPoint OnLink(const TVnLink* link) {
  const std::vector<QPoint>& points = link->Points();
  return (points[0] + points[1]) / 2 - link->WorkArea()->ScrollOffset();
}

// Every cell of every row, fetching page after page as the user would by scrolling.
QStringList AllGridRows(TfmMain& window) {
  for (int pages = 0; pages < 1000; ++pages) {
    const int before = window.ResultSet->RecordCount();
    window.DBGrid->scrollToBottom();
    QCoreApplication::processEvents();
    if (!QTest::qWaitFor([&] { return !window.ResultSet->Running(); }, 30000))
      break;
    if (window.ResultSet->RecordCount() == before)
      break;
  }
  return GridRows(window.DBGrid->model());
}

// The same statement run directly, beside the window.
QStringList RowsOf(const QString& sql) {
  TSQLConnection connection;
  connection.Params().SetValue(QStringLiteral("HostName"), QStringLiteral("localhost"));
  connection.Params().SetValue(QStringLiteral("User_Name"), QStringLiteral("root"));
  connection.Params().SetValue(QStringLiteral("Database"), QStringLiteral("sakila"));
  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SetSQL(sql);
  query.Open();
  QStringList rows;
  for (; !query.Eof(); query.Next()) {
    QStringList cells;
    for (int c = 0; c < query.Fields().Count(); ++c)
      cells << query.FieldValue(c).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// What a design is made of, as the user sees it: tables, links, checks, the Selection rows,
// the Sorting list and the text.
QStringList Design(TfmMain& window) {
  TMySQLVantor* v = window.Vantor;
  QStringList parts;
  QStringList tables;
  for (const auto& t : v->WorkArea()->Tables()) {
    QStringList checked;
    for (int i = 0; i < t->ItemCount(); ++i)
      if (t->Items(i)->Checked())
        checked << t->Items(i)->Name();
    tables << t->Name() + QLatin1Char(' ') + t->RefName() + QLatin1Char(':') + checked.join(',');
  }
  tables.sort();
  parts << tables;
  QStringList links;
  for (const auto& l : v->WorkArea()->Links())
    links << l->Join()->GetTable(0)->RefName() + QLatin1Char('.') + l->LeftItem()->Name() +
                 QLatin1Char(' ') + QString::number(int(l->Join()->Kind)) + QLatin1Char(' ') +
                 l->Join()->GetTable(1)->RefName() + QLatin1Char('.') + l->RightItem()->Name();
  links.sort();
  parts << links;
  TVnSelectGrid* grid = v->SelectPanel()->Grid();
  for (int r = 0; r < grid->RowCount(); ++r)
    parts << grid->Cell(TVnSelectGrid::colOutputName, r) + QLatin1Char('|') +
                 grid->Cell(TVnSelectGrid::colAggregate, r) + QLatin1Char('|') +
                 grid->Cell(TVnSelectGrid::colSource, r);
  QTreeWidget* sorted = v->OrderPanel()->lvSorted;
  for (int i = 0; i < sorted->topLevelItemCount(); ++i)
    parts << sorted->topLevelItem(i)->text(0) + QLatin1Char(' ') + sorted->topLevelItem(i)->text(1);
  parts << v->GetSQL();
  return parts;
}

} // namespace

class JourneyTest : public QObject {
  Q_OBJECT

private:
  TVnWorkArea* wa(TWindowFixture& f) const { return f.window.Vantor->WorkArea(); }
  TVnTable* Table(TWindowFixture& f, const char* ref) const {
    return wa(f)->FindTable(QString::fromLatin1(ref));
  }

  static void ClickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
  }

  static void Trigger(TfmMain& window, const char* action) {
    QAction* a = window.findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
  }

  static QRect Bounds(const TVnTable* t) { return {t->Left(), t->Top(), t->Width(), t->Height()}; }

  void MoveTable(TWindowFixture& f, TVnTable* t, QPoint topLeft) {
    const QPoint from = CaptionPoint(t);
    const QPoint to = from + topLeft - QPoint(t->Left(), t->Top());
    Drag(wa(f), from, {from + QPoint(6, 6), to});
    QCOMPARE(QPoint(t->Left(), t->Top()), topLeft);
  }

  // A field of one table dragged onto a field of another: the drag's own steps.
  void DrawLink(TWindowFixture& f, TVnTable* from, const char* field, TVnTable* to,
                const char* target) {
    Click(wa(f), RowPoint(from, QString::fromLatin1(field), 40));
    QVERIFY(wa(f)->FieldDragOver(RowPoint(to, QString::fromLatin1(target), 40)));
    QVERIFY(wa(f)->FieldDrop(RowPoint(to, QString::fromLatin1(target), 40)));
  }

  // Types text into the Selection grid's cell through its editor, committed by Enter.
  static void TypeCell(TVnSelectGrid* grid, int column, int row, const QString& text) {
    grid->EditCell(column, row);
    QWidget* editor = grid->viewport()->focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
      edit->setText(text);
    else
      QFAIL("no editor");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the item view commits queued
  }

  // The criteria panel from the keyboard: keys go where the focus is.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  // Enter on the focused operand or field opens the editor; Enter again commits.
  static void Type(TVnCriterionPanel* p, const char* text) {
    Key(Qt::Key_Return);
    QVERIFY(p->OperandEditor()->isVisible());
    QTest::keyClicks(p->OperandEditor(), QString::fromLatin1(text));
    Key(Qt::Key_Return);
  }
  // Enter on the focused part opens its menu; the entry captioned caption is chosen.
  static void Choose(TVnCriterionPanel* p, QMenu* menu, const char* caption) {
    Key(Qt::Key_Return);
    QVERIFY(menu->isVisible());
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == QString::fromLatin1(caption))
        chosen = a;
    QVERIFY2(chosen, caption);
    chosen->trigger();
    menu->hide();
    p->setFocus();
  }

  // Keys reach the focused widget of the active window.
  static void FocusPanel(TVnCriterionPanel* p) {
    p->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p->window()));
    p->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p));
  }

  // WHERE (film.rating = 'PG') AND ((film.length > 120) OR (film.length IS NULL)).
  static void BuildWhere(TMySQLVantor* v) {
    ClickTab(v->PageControl(), 0);
    TVnCriterionPanel* p = v->WherePanel();
    FocusPanel(p);
    Key(Qt::Key_Insert); // 1.
    Key(Qt::Key_Right);
    Type(p, "film.rating");
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Type(p, "'PG'");
    Key(Qt::Key_Insert); // 2.
    Key(Qt::Key_Down);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Type(p, "film.length");
    Key(Qt::Key_Right);
    Choose(p, p->OperatorMenu(), ">");
    Key(Qt::Key_Right);
    Type(p, "120");
    Key(Qt::Key_Insert, Qt::ControlModifier); // 2. becomes a group of 2.1.
    Key(Qt::Key_Insert);                      // 2.2.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Type(p, "film.length");
    Key(Qt::Key_Right);
    Choose(p, p->OperatorMenu(), "IS NULL");
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    QCOMPARE(p->FocusedControl(), &p->RootRow()->Rows()[1].Control(ciAggregate));
    Key(Qt::Key_Return);
    QVERIFY(p->GroupKindMenu()->isVisible());
    p->GroupKindMenu()->actions()[gkAny]->trigger();
    p->GroupKindMenu()->hide();
  }

  // HAVING (COUNT(film.film_id) > 1).
  static void BuildHaving(TMySQLVantor* v) {
    ClickTab(v->PageControl(), 2);
    TVnCriterionPanel* p = v->HavingPanel();
    FocusPanel(p);
    Key(Qt::Key_Insert);
    QCOMPARE(p->RootRow()->Rows().Count(), 1);
    Key(Qt::Key_Right);
    const TVnCriterionRow& row = p->RootRow()->Rows()[0];
    QCOMPARE(p->FocusedControl(), &row.Control(ciAggregate));
    Choose(p, p->AggregateMenu(), "COUNT");
    Key(Qt::Key_Right);
    Type(p, "film.film_id");
    Key(Qt::Key_Right);
    Choose(p, p->OperatorMenu(), ">");
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    QCOMPARE(p->FocusedControl(), &row.Control(ciFirstValue));
    Type(p, "1");
  }

private slots:
  void initTestCase() {
    QVERIFY2(ServerReachable(),
             "the sandbox server is not reachable: run the tests through scripts/test");
  }

  void theWholeJourney() {
    TWindowFixture f;
    f.window.resize(1200, 800);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    TMySQLVantor* v = f.window.Vantor;

    // Connect to "sakila" through the connection dialog.
    AnswerNextDialog({{"edDBName", "sakila"}}, "buOk");
    Trigger(f.window, "tbConnect");
    QVERIFY(f.window.SQLConnection->Connected());
    QTreeWidget* list = f.window.lvTables;

    // film by a double click, film_actor by a drop, actor by Enter.
    const QRect filmRow =
        list->visualItemRect(list->findItems(QStringLiteral("film"), Qt::MatchExactly).value(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, filmRow.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, filmRow.center());
    list->setCurrentItem(list->findItems(QStringLiteral("film_actor"), Qt::MatchExactly).value(0));
    bool accept = false;
    v->OnDragOver(v, list->viewport(), nullptr, QPoint(10, 10), accept);
    QVERIFY(accept);
    v->OnDragDrop(v, list->viewport(), nullptr,
                  v->WorkArea()->viewport()->mapTo(v, QPoint(320, 30)));
    list->setCurrentItem(list->findItems(QStringLiteral("actor"), Qt::MatchExactly).value(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(v->TableList()->Count(), 3);
    TVnTable* film = Table(f, "film");
    TVnTable* filmActor = Table(f, "film_actor");
    TVnTable* actor = Table(f, "actor");
    QVERIFY(film && filmActor && actor);
    // Laid out side by side, each dragged by its caption.
    MoveTable(f, film, QPoint(10, 10));
    MoveTable(f, filmActor, QPoint(330, 10));
    MoveTable(f, actor, QPoint(650, 10));
    QVERIFY(!Bounds(film).intersects(Bounds(filmActor)));
    QVERIFY(!Bounds(actor).intersects(Bounds(filmActor)));

    // The two links, the second a LEFT OUTER join keeping every row of film_actor.
    DrawLink(f, film, "film_id", filmActor, "film_id");
    DrawLink(f, filmActor, "actor_id", actor, "actor_id");
    QCOMPARE(wa(f)->Links().size(), std::size_t{2});
    TVnLink* second = wa(f)->Links().back().get();
    QString caption;
    wa(f)->ExecLinkDialog = [&caption](TfmLinkProp& d) {
      caption = d.chLeftOuter->text();
      d.chLeftOuter->setChecked(true);
      return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    DoubleClick(wa(f), OnLink(second));
    QCOMPARE(caption, QStringLiteral("Include all from film_actor"));

    // The fields: two ticks, and a count over film.film_id named films.
    Click(wa(f), RowPoint(actor, QStringLiteral("last_name"), 5));
    Click(wa(f), RowPoint(film, QStringLiteral("title"), 5));
    ClickTab(v->PageControl(), 1);
    TVnSelectGrid* grid = v->SelectPanel()->Grid();
    QCOMPARE(grid->RowCount(), 3);
    TypeCell(grid, TVnSelectGrid::colSource, 2, QStringLiteral("film.film_id"));
    TypeCell(grid, TVnSelectGrid::colAggregate, 2, QStringLiteral("COUNT"));
    TypeCell(grid, TVnSelectGrid::colOutputName, 2, QStringLiteral("films"));
    QCheckBox* distinct = v->SelectPanel()->DistinctBox();
    QTest::mouseClick(distinct, Qt::LeftButton, {}, QPoint(5, distinct->height() / 2));
    QTest::mouseClick(distinct, Qt::LeftButton, {}, QPoint(5, distinct->height() / 2));
    QVERIFY(!v->GetSQL().contains(QStringLiteral("DISTINCT")));
    QTest::mouseClick(distinct, Qt::LeftButton, {}, QPoint(5, distinct->height() / 2));
    QVERIFY(v->GetSQL().contains(QStringLiteral("DISTINCT")));

    // Criterions and Grouping criterions, from the keyboard.
    BuildWhere(v);
    QVERIFY2(v->GetSQL().simplified().contains(
                 QStringLiteral("WHERE (`film`.`rating` = 'PG') AND ((`film`.`length` > 120) OR "
                                "(`film`.`length` IS NULL))")),
             qPrintable(v->GetSQL()));
    BuildHaving(v);
    QVERIFY2(
        v->GetSQL().simplified().contains(QStringLiteral("HAVING (COUNT(`film`.`film_id`) > 1)")),
        qPrintable(v->GetSQL()));

    // Sorting: films descending, then actor.last_name, then film.title.
    ClickTab(v->PageControl(), 3);
    TVnOrderPanel* order = v->OrderPanel();
    for (const char* name : {"films", "actor.last_name", "film.title"}) {
      QListWidgetItem* item =
          order->lbAvailable->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0);
      QVERIFY2(item, name);
      const QRect r = order->lbAvailable->visualItemRect(item);
      QTest::mouseClick(order->lbAvailable->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(order->lbAvailable->viewport(), Qt::LeftButton, {}, r.center());
    }
    order->lvSorted->setCurrentItem(order->lvSorted->topLevelItem(0));
    QTest::mouseClick(order->buOrder, Qt::LeftButton);
    QCOMPARE(order->lvSorted->topLevelItem(0)->text(1), QStringLiteral("Descending"));

    // Execute: the rows of the statement written by hand, in its order.
    const QStringList expected = RowsOf(HandWritten);
    QVERIFY(expected.size() > 1);
    Trigger(f.window, "tbExecute");
    QTRY_VERIFY_WITH_TIMEOUT(!f.window.ResultSet->Running(), 30000);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(AllGridRows(f.window), expected);

    // The text: an alias for film and one more condition; back on Builder the design follows.
    ClickTab(f.window.Pages, TfmMain::pgSQL);
    QString text = f.window.mmSQL->toPlainText();
    text.replace(QStringLiteral("`film`."), QStringLiteral("`f`."));
    text.replace(QStringLiteral("`film` "), QStringLiteral("`film` `f` "));
    text.replace(QStringLiteral("\nGROUP BY"),
                 QStringLiteral(" AND\n  (`f`.`rental_rate` < 4)\nGROUP BY"));
    f.window.mmSQL->setPlainText(text);
    f.window.mmSQL->document()->setModified(true);
    ClickTab(f.window.Pages, TfmMain::pgBuilder);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(f.window.Pages->currentIndex(), int(TfmMain::pgBuilder));
    QVERIFY(wa(f)->FindTable(QStringLiteral("f")));
    QCOMPARE(wa(f)->Links().size(), std::size_t{2});
    QVERIFY(wa(f)->FindTable(QStringLiteral("f"))->FindItem(QStringLiteral("title"))->Checked());
    QCOMPARE(grid->Cell(TVnSelectGrid::colSource, 1), QStringLiteral("f.title"));
    QCOMPARE(order->lvSorted->topLevelItem(2)->text(0), QStringLiteral("f.title"));
    QVERIFY(v->GetSQL().contains(QStringLiteral("(`f`.`rental_rate` < 4)")));
    QVERIFY(v->GetSQL().contains(QStringLiteral("(`f`.`rating` = 'PG')")));
    QVERIFY(v->GetSQL().contains(QStringLiteral("HAVING\r\n  (COUNT(`f`.`film_id`) > 1)")));
    // Both criteria tabs follow the renamed alias and the new condition.
    ClickTab(v->PageControl(), 0);
    QCOMPARE(v->WherePanel()->RootRow()->Rows().Count(), 3);
    ClickTab(v->PageControl(), 2);
    QCOMPARE(v->HavingPanel()->RootRow()->Rows().Count(), 1);
    QVERIFY(v->GetSQL().contains(QStringLiteral("`film` `f`")));

    // Save, clear and load: the same design comes back (positions are not in the file).
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("journey.sql"));
    const QStringList design = Design(f.window);
    AnswerNextFileDialog(file);
    Trigger(f.window, "tbSave");
    QVERIFY(QFile::exists(file));
    Trigger(f.window, "tbClear");
    QCOMPARE(v->TableList()->Count(), 0);
    AnswerNextFileDialog(file);
    Trigger(f.window, "tbLoad");
    ClickTab(f.window.Pages, TfmMain::pgBuilder);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QCOMPARE(Design(f.window), design);
  }
};

QTEST_MAIN(JourneyTest)
#include "journey_test.moc"
