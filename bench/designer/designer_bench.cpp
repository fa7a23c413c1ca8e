// SetSQL of 100 tables x 20 fields with 99 joins and 500 select items, diagram included
// (target < 150 ms); a full repaint of that diagram into a QImage (target < 10 ms); the area
// that moving one table repaints; hit-testing the mouse over 100 tables and 200 links
// (target < 0.2 ms); dragging a table with 30 attached links, each mouse move with the
// repaint of what changed (target < 4 ms); the Selection tab refreshed with 1,000 select
// items (target < 30 ms) and one cell commit of a 100-item statement with its SQL (< 2 ms).

#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_select_grid.h"
#include "mouse_events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace vantor;

namespace {
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A hub table joined to 30 others around it; the hub is dragged in a circle, and every mouse
// move is timed with the repaint of what it changed.
void DragWithLinks(const TMemoryDataSet& dataSet) {
  constexpr int kSpokes = 30;
  QString from = QStringLiteral("hub");
  for (int i = 0; i < kSpokes; ++i)
    from += QStringLiteral(" INNER JOIN s%1 ON (hub.f0 = s%1.f1)").arg(i);
  TMySQLVantor designer;
  designer.resize(1280, 800);
  designer.show();
  designer.OnGetTableFields = [&](const QString&, TDataSet*& ds, TParams*&) {
    ds = const_cast<TMemoryDataSet*>(&dataSet);
  };
  designer.SetSQL(QStringLiteral("SELECT hub.f0 FROM ") + from);
  TVnWorkArea* wa = designer.WorkArea();
  for (int i = 0; i < wa->TableCount(); ++i) {
    TVnTable* t = wa->TableAt(i);
    if (t->Name() == QLatin1String("hub")) {
      t->SetLeft(560);
      t->SetTop(330);
      continue;
    }
    // Ten spokes along the top, ten along the bottom, five down each side.
    const int n = t->Name().mid(1).toInt();
    if (n < 20) {
      t->SetLeft(20 + (n % 10) * 125);
      t->SetTop(n < 10 ? 20 : 620);
    } else {
      t->SetLeft(n % 2 ? 1120 : 20);
      t->SetTop(180 + (n - 20) / 2 * 85);
    }
  }
  QApplication::processEvents();
  TVnTable* hub = wa->FindTable(QStringLiteral("hub"));
  const QPoint grab = hub->GetCaptionTextRect().center() - wa->ScrollOffset();
  SendMouse(wa, QEvent::MouseMove, grab, Qt::NoButton);
  SendMouse(wa, QEvent::MouseButtonPress, grab, Qt::LeftButton);
  std::vector<double> moves;
  for (int step = 1; step <= 200; ++step) {
    const QPoint to = grab + QPoint(static_cast<int>(60 * std::cos(step / 10.0)),
                                    static_cast<int>(60 * std::sin(step / 10.0)));
    QElapsedTimer timer;
    timer.start();
    SendMouse(wa, QEvent::MouseMove, to, Qt::LeftButton);
    QApplication::processEvents(); // paints what the move invalidated
    moves.push_back(timer.nsecsElapsed() / 1e6);
  }
  SendMouse(wa, QEvent::MouseButtonRelease, grab, Qt::NoButton);
  std::printf("Dragging a table with %zu attached links: median %.2f ms per mouse move with its "
              "repaint (max %.2f)\n",
              wa->Links().size(), Median(moves), *std::max_element(moves.begin(), moves.end()));

  // A break point dragged on one link: what the drag and the release repaint.
  TVnLink* link = wa->Links().front().get();
  link->DragPoint = (link->GetPoint(1) + link->GetPoint(2)) / 2;
  link->InsertPoint();
  QApplication::processEvents();
  const QRect linkBefore = link->GetBounds().translated(-wa->ScrollOffset());
  const QPoint point = link->GetPoint(2);
  SendMouse(wa, QEvent::MouseMove, point, Qt::NoButton);
  SendMouse(wa, QEvent::MouseButtonPress, point, Qt::LeftButton); // selects the link
  wa->TakeInvalidated();
  SendMouse(wa, QEvent::MouseMove, point + QPoint(40, 30), Qt::LeftButton);
  SendMouse(wa, QEvent::MouseButtonRelease, point + QPoint(40, 30), Qt::NoButton);
  const QRegion touched = wa->TakeInvalidated();
  const QRect linkAfter = link->GetBounds().translated(-wa->ScrollOffset());
  const QRegion outside =
      touched - linkBefore.adjusted(-4, -4, 4, 4) - linkAfter.adjusted(-4, -4, 4, 4);
  std::printf("Dragging a break point repaints %d rectangles; %s outside the link's bounds\n",
              touched.rectCount(), outside.isEmpty() ? "nothing" : "something");
}
// The Selection tab over a statement of many items: a full refresh, and one cell commit with
// the model write and the rendering of the SQL that follows it.
void SelectionTab(const TMemoryDataSet& dataSet) {
  TMySQLVantor designer;
  designer.resize(1280, 800);
  designer.show();
  designer.OnGetTableFields = [&](const QString&, TDataSet*& ds, TParams*&) {
    ds = const_cast<TMemoryDataSet*>(&dataSet);
  };
  const auto statement = [](int items) {
    QString select;
    for (int i = 0; i < items; ++i)
      select +=
          QStringLiteral("%1t%2.f%3 AS c%4").arg(i ? ", " : "").arg(i % 50).arg(i % 20).arg(i);
    QString from = QStringLiteral("t0");
    for (int t = 1; t < 50; ++t)
      from += QStringLiteral(", t%1").arg(t);
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from;
  };
  designer.SetSQL(statement(1000));
  designer.PageControl()->setCurrentIndex(1);
  QApplication::processEvents();
  std::vector<double> refresh;
  for (int run = 0; run < 7; ++run) {
    QElapsedTimer timer;
    timer.start();
    designer.SelectPanel()->RefreshFromModel();
    refresh.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("Selection tab refresh with %d select items: median %.2f ms\n",
              designer.SelectPanel()->Grid()->RowCount() - 1, Median(refresh));

  designer.SetSQL(statement(100));
  designer.PageControl()->setCurrentIndex(1);
  QApplication::processEvents();
  TVnSelectGrid* grid = designer.SelectPanel()->Grid();
  std::vector<double> commits;
  for (int run = 0; run < 21; ++run) {
    QElapsedTimer timer;
    timer.start();
    grid->CommitCell(TVnSelectGrid::colAggregate, 50, run % 2 ? QString() : QStringLiteral("MAX"));
    const QString sql = designer.GetSQL();
    commits.push_back(timer.nsecsElapsed() / 1e6);
    if (sql.isEmpty())
      std::printf("no SQL\n");
  }
  std::printf("One Selection cell commit with the SQL of a 100-item statement: median %.3f ms\n",
              Median(commits));
}
} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  constexpr int kTables = 100, kFields = 20, kSelected = 5;

  TFields fields;
  for (int f = 0; f < kFields; ++f)
    fields.Add(TField(QStringLiteral("f%1").arg(f), ftInteger));
  TMemoryDataSet dataSet(fields);

  QString select, from;
  for (int t = 0; t < kTables; ++t)
    for (int f = 0; f < kSelected; ++f)
      select += QStringLiteral("%1t%2.f%3").arg(select.isEmpty() ? "" : ", ").arg(t).arg(f * 3);
  from = QStringLiteral("t0");
  for (int t = 1; t < kTables; ++t)
    from += QStringLiteral(" INNER JOIN t%1 ON (t%2.f0 = t%1.f1)").arg(t).arg(t - 1);
  const QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from;

  TMySQLVantor designer;
  designer.resize(1280, 800);
  designer.show();
  QApplication::processEvents();
  designer.OnGetTableFields = [&](const QString&, TDataSet*& ds, TParams*&) { ds = &dataSet; };

  std::vector<double> setSql;
  for (int run = 0; run < 7; ++run) {
    QElapsedTimer timer;
    timer.start();
    designer.SetSQL(sql);
    setSql.push_back(timer.nsecsElapsed() / 1e6);
    QApplication::processEvents();
  }
  TVnWorkArea* wa = designer.WorkArea();
  std::printf(
      "SetSQL: %d tables, %zu links, %d select items: median %.1f ms (min %.1f, max %.1f)\n",
      wa->TableCount(), wa->Links().size(), designer.Parser()->TableDefs().FieldCount(),
      Median(setSql), *std::min_element(setSql.begin(), setSql.end()),
      *std::max_element(setSql.begin(), setSql.end()));

  // Full repaint of the whole diagram (every table and link) into one image.
  QRect all;
  for (const auto& t : wa->Tables())
    all |= t->GetBounds();
  all.adjust(-20, -20, 20, 20);
  QImage image(all.size(), QImage::Format_ARGB32_Premultiplied);
  const QPoint scroll = wa->ScrollOffset();
  std::vector<double> paint;
  for (int run = 0; run < 15; ++run) {
    QElapsedTimer timer;
    timer.start();
    QPainter p(&image);
    p.translate(scroll - all.topLeft());
    wa->PaintDiagram(p, QRegion(all.translated(-scroll)));
    p.end();
    paint.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("Full repaint into a %dx%d QImage: median %.2f ms (min %.2f)\n", all.width(),
              all.height(), Median(paint), *std::min_element(paint.begin(), paint.end()));

  // Rearranged into a 10 x 10 grid (as a host would place them) and painted again.
  for (int i = 0; i < wa->TableCount(); ++i) {
    TVnTable* t = wa->TableAt(i);
    const int n = t->Name().mid(1).toInt();
    t->SetLeft(20 + (n % 10) * 140);
    t->SetTop(20 + (n / 10) * 150);
  }
  all = QRect();
  for (const auto& t : wa->Tables())
    all |= t->GetBounds();
  all.adjust(-20, -20, 20, 20);
  QImage grid(all.size(), QImage::Format_ARGB32_Premultiplied);
  paint.clear();
  for (int run = 0; run < 15; ++run) {
    QElapsedTimer timer;
    timer.start();
    QPainter p(&grid);
    p.translate(scroll - all.topLeft());
    wa->PaintDiagram(p, QRegion(all.translated(-scroll)));
    p.end();
    paint.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("Full repaint of the 10x10 grid into a %dx%d QImage: median %.2f ms\n", all.width(),
              all.height(), Median(paint));

  // Moving one table: what is invalidated.
  QApplication::processEvents();
  wa->TakeInvalidated();
  TVnTable* moved = wa->FindTable("t12");
  moved->MoveBy(25, 40);
  const QRegion region = wa->TakeInvalidated();
  long area = 0;
  for (const QRect& r : region)
    area += static_cast<long>(r.width()) * r.height();
  const QSize vp = wa->viewport()->size();
  std::printf(
      "Moving one table (2 links) invalidates %d rectangles, %ld px = %.1f%% of the %dx%d view\n",
      region.rectCount(), area, 100.0 * area / (vp.width() * vp.height()), vp.width(), vp.height());

  // Hit-testing the mouse over 100 tables and 200 links: a second link between each pair.
  for (int i = 0; i + 1 < kTables; ++i) {
    TVnTable* a = wa->FindTable(QStringLiteral("t%1").arg(i));
    TVnTable* b = wa->FindTable(QStringLiteral("t%1").arg(i + 1));
    wa->AddLink(a, b, a->FindItem(QStringLiteral("f2")), b->FindItem(QStringLiteral("f3")));
  }
  wa->AddLink(wa->FindTable("t0"), wa->FindTable("t99"), wa->FindTable("t0")->FindItem("f4"),
              wa->FindTable("t99")->FindItem("f5"));
  wa->AddLink(wa->FindTable("t1"), wa->FindTable("t98"), wa->FindTable("t1")->FindItem("f4"),
              wa->FindTable("t98")->FindItem("f5"));
  std::mt19937 random(5);
  std::uniform_int_distribution<int> xs(0, vp.width() - 1), ys(0, vp.height() - 1);
  std::vector<QPoint> points(10000);
  for (QPoint& p : points)
    p = QPoint(xs(random), ys(random));
  std::vector<double> hits;
  int found = 0;
  for (int run = 0; run < 7; ++run) {
    QElapsedTimer timer;
    timer.start();
    for (const QPoint& p : points) {
      TVnHitZone zone = hzNone;
      found += wa->ObjectAt(p, zone) != nullptr;
    }
    hits.push_back(timer.nsecsElapsed() / 1e6 / static_cast<double>(points.size()));
  }
  std::printf("Hit-testing over %d tables and %zu links: median %.4f ms per mouse position "
              "(%d hits)\n",
              wa->TableCount(), wa->Links().size(), Median(hits), found / 7);

  // Dragging a field over the 100 tables: each drag-over step.
  TVnTable* source = wa->FindTable(QStringLiteral("t0"));
  wa->MakeCurrent(source);
  source->FocusedItem = source->Items(7);
  std::vector<double> overs;
  int accepted = 0;
  for (int run = 0; run < 7; ++run) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 2000; ++i)
      accepted += wa->FieldDragOver(points[static_cast<std::size_t>(i)]);
    overs.push_back(timer.nsecsElapsed() / 1e6 / 2000.0);
  }
  wa->EndFieldDrag();
  std::printf("Field drag-over step over %d tables: median %.4f ms (%d accepted)\n",
              wa->TableCount(), Median(overs), accepted / 7);

  DragWithLinks(dataSet);
  SelectionTab(dataSet);
  return 0;
}
