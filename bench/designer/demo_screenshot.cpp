// Pictures of every page, tab and dialog of a design over Sakila, taken on the sandbox server:
// demo_screenshot /tmp/demo writes /tmp/demo-connect.png, -sql, -criterions, -selection,
// -grouping, -sorting, -link, -result, -options and -about. Run it with QT_SCALE_FACTOR=2 for
// 200 %.

#include "dataaccess/result_dataset.h"
#include "dataaccess/sql_connection.h"
#include "demo/about_dialog.h"
#include "demo/connect_dialog.h"
#include "demo/main_window.h"
#include "demo/options_dialog.h"
#include "designer/vantor.h"
#include "diagram/vn_link_prop.h"
#include "diagram/vn_work_area.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace vantor;

namespace {

// Pending events are processed first so that a page switch or show requested just before has been
// laid out and painted when the widget is grabbed. The file name is base, a dash, the name and
// ".png"; for example, base /tmp/demo with name "sql" gives /tmp/demo-sql.png. The path is added
// to written whatever save returns.
void Shoot(QWidget& widget, const QString& base, const char* name, QStringList& written) {
  QApplication::processEvents();
  const QString file = base + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png");
  widget.grab().save(file);
  written << file;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The first argument is the prefix of every picture; without it, /tmp/demo is used.
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/demo");
  QStringList written;
  TfmMain window;
  window.resize(1100, 720);
  window.show();

  // The connect dialog is shown with the database field filled in, grabbed, then hidden so it does
  // not cover the later pictures of the main window.
  TfmConnect connect(&window);
  connect.edDBName->setText(QStringLiteral("sakila"));
  connect.show();
  Shoot(connect, base, "connect", written);
  connect.hide();

  window.SQLConnection->Params().SetValue(QStringLiteral("Database"), QStringLiteral("sakila"));
  window.SQLConnection->SetConnected(true);
  window.Pages->setCurrentIndex(TfmMain::pgSQL);
  window.mmSQL->setPlainText(
      QStringLiteral("SELECT DISTINCT a.last_name, f.title, COUNT(f.film_id) AS films\n"
                     "FROM film f INNER JOIN film_actor fa ON (f.film_id = fa.film_id)\n"
                     "LEFT OUTER JOIN actor a ON (fa.actor_id = a.actor_id)\n"
                     "WHERE (f.rating = 'PG') AND ((f.length > 120) OR (f.length IS NULL))\n"
                     "GROUP BY a.last_name, f.title\nHAVING (COUNT(f.film_id) > 1)\n"
                     "ORDER BY films DESC, a.last_name, f.title"));
  window.mmSQL->document()->setModified(true);
  Shoot(window, base, "sql", written);
  window.Pages->setCurrentIndex(TfmMain::pgBuilder);
  // Each tab of the designer under the diagram.
  const char* tabs[] = {"criterions", "selection", "grouping", "sorting"};
  // The loop index selects both the designer tab and the name in tabs[], so that array must follow
  // the page control's order: 0 criterions, 1 selection, 2 grouping, 3 sorting.
  for (int i = 0; i < 4; ++i) {
    window.Vantor->PageControl()->setCurrentIndex(i);
    Shoot(window, base, tabs[i], written);
  }
  // Tab 1 is left current for the link, result, options and about pictures.
  window.Vantor->PageControl()->setCurrentIndex(1);

  TVnWorkArea* wa = window.Vantor->WorkArea();
  // The link dialog is grabbed only when the parsed statement produced at least one link;
  // otherwise no -link file is written and none is listed.
  if (!wa->Links().empty()) {
    TfmLinkProp* dialog = wa->LinkDialog();
    // The dialog is set to the last link in the work area before FormShow and show are called.
    dialog->SetCurrentLink(wa->Links().back().get());
    dialog->FormShow();
    dialog->show();
    Shoot(*dialog, base, "link", written);
    dialog->hide();
  }

  // The loop waits, pumping events in slices of up to 50 ms, for as long as the result set reports
  // that it is running; the result picture is taken only after that.
  window.Execute();
  while (window.ResultSet->Running())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  Shoot(window, base, "result", written);

  TfmVnOptions options(&window);
  options.SetEditedDesigner(window.Vantor);
  options.show();
  Shoot(options, base, "options", written);
  options.hide();

  TfmAbout about(window.Vantor->Version(), &window);
  about.show();
  Shoot(about, base, "about", written);
  // Every file written is printed on one line, separated by spaces, in the order the pictures were
  // taken.
  std::printf("%s\n", qPrintable(written.join(QLatin1Char(' '))));
  return 0;
}
