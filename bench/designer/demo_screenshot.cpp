// Pictures of the demo window with a design over Sakila, its options dialog and its about box,
// taken on the sandbox server: demo_screenshot /tmp/demo (writes /tmp/demo-window.png,
// /tmp/demo-options.png and /tmp/demo-about.png). Run it with QT_SCALE_FACTOR=2 for 200 %.

#include "dataaccess/sql_connection.h"
#include "demo/about_dialog.h"
#include "demo/main_window.h"
#include "demo/options_dialog.h"
#include "designer/vantor.h"

#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace vantor;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/demo");
  TfmMain window;
  window.resize(1100, 720);
  window.show();
  window.SQLConnection->Params().SetValue(QStringLiteral("Database"), QStringLiteral("sakila"));
  window.SQLConnection->SetConnected(true);
  window.Pages->setCurrentIndex(TfmMain::pgSQL);
  window.mmSQL->setPlainText(
      QStringLiteral("SELECT f.title, f.rating, COUNT(a.actor_id) AS films\n"
                     "FROM film f INNER JOIN film_actor fa ON (f.film_id = fa.film_id)\n"
                     "LEFT OUTER JOIN actor a ON (fa.actor_id = a.actor_id)\n"
                     "WHERE (f.length > 120)\nGROUP BY f.title, f.rating\nORDER BY films DESC"));
  window.mmSQL->document()->setModified(true);
  window.Pages->setCurrentIndex(TfmMain::pgBuilder);
  QApplication::processEvents();
  window.grab().save(base + QStringLiteral("-window.png"));

  TfmVnOptions options(&window);
  options.SetEditedDesigner(window.Vantor);
  options.show();
  QApplication::processEvents();
  options.grab().save(base + QStringLiteral("-options.png"));
  options.hide();

  TfmAbout about(window.Vantor->Version(), &window);
  about.show();
  QApplication::processEvents();
  about.grab().save(base + QStringLiteral("-about.png"));
  std::printf("%s-window.png %s-options.png %s-about.png\n", qPrintable(base), qPrintable(base),
              qPrintable(base));
  return 0;
}
