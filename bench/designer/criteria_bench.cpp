// The WHERE editor over a tree of 1,000 conditions in 100 groups: rebuilding its rows from
// the model (target < 50 ms), a repaint of the rows in view (target < 5 ms), and one operand
// commit with the model write, the row's layout and the SQL that follows (target < 5 ms).
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_criteria

#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"
#include "editors/vn_where_panel.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantor;

namespace {
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class TAction> std::vector<double> Timed(int runs, TAction action) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    action(run);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return times;
}
} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  constexpr int kGroups = 100, kPerGroup = 10;
  TFields fields;
  for (int f = 0; f < 10; ++f)
    fields.Add(TField(QStringLiteral("f%1").arg(f), ftInteger));
  TMemoryDataSet dataSet(fields);

  QString where;
  for (int g = 0; g < kGroups; ++g) {
    QString group;
    for (int c = 0; c < kPerGroup; ++c)
      group += QStringLiteral("%1(t.f%2 %3 %4)")
                   .arg(c ? " OR " : "")
                   .arg(c)
                   .arg(c % 3 ? "=" : "BETWEEN 1 AND")
                   .arg(g * kPerGroup + c);
    where += QStringLiteral("%1(%2)").arg(g ? " AND " : "", group);
  }

  TMySQLVantor designer;
  designer.resize(1280, 800);
  designer.show();
  designer.OnGetTableFields = [&](const QString&, TDataSet*& ds, TParams*&) { ds = &dataSet; };
  designer.SetSQL(QStringLiteral("SELECT t.f0 FROM t WHERE ") + where);
  designer.PageControl()->setCurrentIndex(0);
  QApplication::processEvents();
  TVnWherePanel* panel = designer.WherePanel();

  const std::vector<double> refresh = Timed(7, [&](int) { panel->RefreshFromModel(); });
  std::printf("RefreshFromModel of %d conditions in %d groups (%zu rows): median %.2f ms "
              "(max %.2f)\n",
              kGroups * kPerGroup, kGroups, panel->VisibleRows().size(), Median(refresh),
              *std::max_element(refresh.begin(), refresh.end()));

  QApplication::processEvents();
  const std::vector<double> repaint = Timed(21, [&](int) { panel->viewport()->repaint(); });
  std::printf("Repaint of the %d rows in view: median %.2f ms\n",
              panel->viewport()->height() / panel->RowHeight() + 1, Median(repaint));

  // The middle group's fifth condition: its one operand, typed and committed.
  TVnCriterionRow& row = panel->RootRow()->Rows()[kGroups / 2].Rows()[4];
  const std::vector<double> commit = Timed(21, [&](int run) {
    TVnControl& operand = row.Control(ciFirstValue);
    panel->OpenEditor(&operand, 0);
    panel->OperandEditor()->setPlainText(QString::number(run));
    panel->CommitEdit();
    if (designer.GetSQL().isEmpty())
      std::printf("no SQL\n");
  });
  std::printf("One operand commit (model write, row layout, SQL render): median %.2f ms\n",
              Median(commit));
  return 0;
}
