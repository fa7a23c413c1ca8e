// The designer's steps of the Sakila journey, without the server: each step (what one user
// gesture sets off, repaint included) is timed over repeated journeys, and the slowest step's
// median is reported against one frame at 60 Hz (16 ms). Run offscreen:
// QT_QPA_PLATFORM=offscreen bench_journey

#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"
#include "diagram/vn_link_prop.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_criterion_rows.h"
#include "editors/vn_order_panel.h"
#include "editors/vn_select_grid.h"
#include "editors/vn_where_panel.h"
#include "mouse_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vantor;

namespace {

// Every field is typed ftString whatever its real column type; only the names matter to the
// journey.
TFields FieldsOf(std::initializer_list<const char*> names) {
  TFields fields;
  for (const char* n : names)
    fields.Add(TField(QString::fromLatin1(n), ftString));
  return fields;
}

// The field's row rectangle is moved from content to viewport coordinates. The point is x pixels
// from the row's left edge at its vertical centre. The field must exist, because FindItem's result
// is used without a check.
QPoint RowPoint(const TVnTable* t, const char* field, int x) {
  const TVnListItem* item = t->FindItem(QString::fromLatin1(field));
  const QRect r = t->Geometry().RowRect(item->Index()).translated(-t->WorkArea()->ScrollOffset());
  return {r.left() + x, r.center().y()};
}

// A press and a release at the same point, with no move between them.
void Click(TVnWorkArea* wa, QPoint pos) {
  SendMouse(wa, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  SendMouse(wa, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// Runs the journey once; step(name, action) times each gesture.
void Journey(TMySQLVantor& designer, std::map<QString, std::unique_ptr<TMemoryDataSet>>& sets,
             const std::function<void(const char*, const std::function<void()>&)>& step) {
  TVnWorkArea* wa = designer.WorkArea();
  // Each journey starts from an empty statement, so all 30 journeys run on the same designer from
  // the same state.
  step("clear", [&] { designer.SetSQL(QString()); });
  for (const char* name : {"film", "film_actor", "actor"})
    step("add a table",
         [&] { designer.TableList()->Add(QString::fromLatin1(name), sets[name].get()); });
  // The tables are found by their table names, since they were added without aliases.
  TVnTable* film = wa->FindTable(QStringLiteral("film"));
  TVnTable* filmActor = wa->FindTable(QStringLiteral("film_actor"));
  TVnTable* actor = wa->FindTable(QStringLiteral("actor"));
  step("move a table (one mouse move)", [&] {
    const QPoint c = film->GetCaptionTextRect().center() - wa->ScrollOffset();
    DragMouse(wa, c, c + QPoint(4, 4));
  });
  // Clicking 40 px into the source row starts the field drag. FieldDragOver and FieldDrop are then
  // called directly on the target row, with no mouse move between them.
  const auto link = [&](TVnTable* a, const char* fa, TVnTable* b, const char* fb) {
    step("draw a link", [&] {
      Click(wa, RowPoint(a, fa, 40));
      wa->FieldDragOver(RowPoint(b, fb, 40));
      wa->FieldDrop(RowPoint(b, fb, 40));
    });
  };
  link(film, "film_id", filmActor, "film_id");
  link(filmActor, "actor_id", actor, "actor_id");
  // The link dialog is answered without being shown: Left outer is ticked and applied. The
  // journey's second link, film_actor to actor, is the one it edits.
  wa->ExecLinkDialog = [](TfmLinkProp& d) {
    d.chLeftOuter->setChecked(true);
    return d.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  step("link dialog OK", [&] { wa->ShowLinkProperties(wa->Links().back().get()); });
  // Clicks 5 px into a row, unlike the 40 px used to start a link drag.
  step("tick a field", [&] { Click(wa, RowPoint(actor, "last_name", 5)); });
  step("tick a field", [&] { Click(wa, RowPoint(film, "title", 5)); });
  step("show a tab", [&] { designer.PageControl()->setCurrentIndex(1); });
  TVnSelectGrid* grid = designer.SelectPanel()->Grid();
  // Row 2 gets film.film_id, COUNT and the name films in three separate commits. The sort step
  // later adds films by that name.
  step("commit a Selection cell",
       [&] { grid->CommitCell(TVnSelectGrid::colSource, 2, QStringLiteral("film.film_id")); });
  step("commit a Selection cell",
       [&] { grid->CommitCell(TVnSelectGrid::colAggregate, 2, QStringLiteral("COUNT")); });
  step("commit a Selection cell",
       [&] { grid->CommitCell(TVnSelectGrid::colOutputName, 2, QStringLiteral("films")); });
  step("toggle DISTINCT", [&] { designer.SelectPanel()->DistinctBox()->click(); });
  step("show a tab", [&] { designer.PageControl()->setCurrentIndex(3); });
  // Criterions and Grouping criterions: a condition added by its key, its parts committed.
  const auto key = [](TVnCriterionPanel* p, Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &press);
  };
  // The panel's last top-level row is edited, which is the condition the Insert key has just
  // added. The editor is opened on the given part, filled and committed.
  const auto commit = [](TVnCriterionPanel* p, int part, const char* text) {
    TVnCriterionRow& row = p->RootRow()->Rows()[p->RootRow()->Rows().Count() - 1];
    p->OpenEditor(&row.Control(part), 0);
    p->OperandEditor()->setPlainText(QString::fromLatin1(text));
    p->CommitEdit();
  };
  // Tab 0 is the WHERE panel and tab 2 the HAVING panel, each reached through the common criterion
  // panel type.
  for (int tab : {0, 2}) {
    TVnCriterionPanel* p =
        tab == 0 ? static_cast<TVnCriterionPanel*>(designer.WherePanel()) : designer.HavingPanel();
    step("show a tab", [&] { designer.PageControl()->setCurrentIndex(tab); });
    // The panel gets focus before the Insert key is sent.
    p->setFocus();
    step("add a condition (Insert)", [&] { key(p, Qt::Key_Insert); });
    // On the Grouping tab only, row 0's aggregate is set to COUNT before its operands are
    // committed.
    if (tab == 2)
      step("choose an aggregate", [&] {
        TVnCriterionRow& row = p->RootRow()->Rows()[0];
        p->SetHotControl(&row.Control(ciAggregate));
        p->SetAggregateClick(QStringLiteral("COUNT"));
      });
    step("commit an operand",
         [&] { commit(p, ciField, tab == 0 ? "film.rating" : "film.film_id"); });
    step("commit an operand", [&] { commit(p, ciFirstValue, tab == 0 ? "'PG'" : "1"); });
  }
  TVnOrderPanel* order = designer.OrderPanel();
  for (const char* name : {"films", "actor.last_name", "film.title"})
    step("add a sort entry", [&] {
      // The entry is found by exact text. If nothing matches, value(0) yields a null item.
      order->lbAvailable->setCurrentItem(
          order->lbAvailable->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
      order->buAdd->click();
    });
  // The first sorted entry, films, is selected so that the order toggle acts on it.
  order->lvSorted->setCurrentItem(order->lvSorted->topLevelItem(0));
  step("toggle a sort order", [&] { order->buOrder->click(); });
  QString text;
  // Only rendering is timed here; the rewrite below is not.
  step("switch to SQL (render)", [&] { text = designer.GetSQL(); });
  // The text is rewritten to alias film as f. Qualifiers `film`. become `f`. first, so that the
  // second replace matches only `film` followed by a space, as in FROM `film` INNER JOIN, which
  // becomes `film` `f`. `film_actor` is left alone because its backtick does not follow "film".
  text.replace(QStringLiteral("`film`."), QStringLiteral("`f`."));
  text.replace(QStringLiteral("`film` "), QStringLiteral("`film` `f` "));
  step("switch to Builder (parse, diagram, tabs)", [&] { designer.SetSQL(text); });
  // Leftover events are handled outside any step, so their cost does not fall into the next
  // journey's first step.
  QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::map<QString, std::unique_ptr<TMemoryDataSet>> sets;
  sets["film"] = std::make_unique<TMemoryDataSet>(
      FieldsOf({"film_id", "title", "description", "release_year", "language_id",
                "original_language_id", "rental_duration", "rental_rate", "length",
                "replacement_cost", "rating", "special_features", "last_update"}));
  sets["film_actor"] =
      std::make_unique<TMemoryDataSet>(FieldsOf({"actor_id", "film_id", "last_update"}));
  sets["actor"] = std::make_unique<TMemoryDataSet>(
      FieldsOf({"actor_id", "first_name", "last_name", "last_update"}));
  TMySQLVantor designer;
  designer.OnGetTableFields = [&sets](const QString& name, TDataSet*& ds, TParams*&) {
    auto it = sets.find(name);
    ds = it == sets.end() ? nullptr : it->second.get();
  };
  designer.resize(1100, 700);
  designer.show();
  QCoreApplication::processEvents();

  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  // Each step times its action plus a synchronous repaint. Names keep their first-seen order in
  // order, because the map sorts them alphabetically. Steps sharing a name are pooled: "show a
  // tab" runs four times per journey, so it has 120 samples.
  const auto step = [&](const char* name, const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    // The gesture's repaint belongs to it.
    designer.repaint();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!times.count(name))
      order.emplace_back(name);
    times[name].push_back(ms);
  };
  constexpr int kJourneys = 30;
  for (int i = 0; i < kJourneys; ++i)
    Journey(designer, sets, step);

  std::printf("Designer steps of the journey, %d journeys (median and slowest run per step):\n",
              kJourneys);
  std::string slowestName;
  double slowest = 0;
  for (const std::string& name : order) {
    // The median is the element at size/2 of a sorted copy; with 30 samples, that is index 15, the
    // sixteenth smallest.
    std::vector<double> v = times[name];
    std::sort(v.begin(), v.end());
    const double median = v[v.size() / 2];
    std::printf("  %-42s median %7.3f ms   max %7.3f ms\n", name.c_str(), median, v.back());
    // Steps are ranked by median. The strict comparison keeps the earlier step on a tie.
    if (median > slowest) {
      slowest = median;
      slowestName = name;
    }
  }
  std::printf("Slowest step: %s, median %.3f ms (target < 16 ms: %s)\n", slowestName.c_str(),
              slowest, slowest < 16.0 ? "met" : "MISSED");
  return 0;
}
