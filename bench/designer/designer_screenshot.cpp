// The designer after SetSQL of a three-table statement over Sakila's film, film_actor and
// actor (an in-memory field supplier with Sakila's columns), grabbed offscreen.
// With --interact, actor is then moved and resized with the mouse, selected, and the mouse
// rests on its close button until the hint shows:
//   designer_screenshot /tmp/designer.png --interact
// With --links, the link to actor becomes LEFT OUTER, gets a break point and is selected; a
// second picture, named after the first with "-dialog", shows its properties dialog.
// With --tabs, COUNT(a.actor_id) AS films joins the select list, the statement is sorted by
// films and title, gets nested WHERE and HAVING conditions, and four pictures show the
// Criterions, Selection, Grouping criterions and Sorting tabs.
// With --criteria, three pictures of the Criterions tab: its operator menu open, an operand
// editor open over a typed text, and the field picker open below that editor.

#include "dataaccess/memory_dataset.h"
#include "designer/vantor.h"
#include "diagram/vn_link_prop.h"
#include "diagram/vn_links.h"
#include "diagram/vn_table.h"
#include "editors/vn_where_panel.h"
#include "mouse_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <map>
#include <memory>

using namespace vantor;

namespace {
// The designer as shown, with an open popup menu painted where it stands on the screen.
QPixmap GrabWithMenu(QWidget& designer, QMenu* menu) {
  // grab() renders only the designer's own widget tree and not a top-level popup. The menu is
  // therefore grabbed on its own and drawn at its screen position minus the designer's screen
  // origin; a menu at (300, 200) over a designer whose origin is at (100, 50) lands at (200, 150)
  // in the picture.
  QPixmap picture = designer.grab();
  if (menu && menu->isVisible()) {
    QPainter painter(&picture);
    painter.drawPixmap(menu->pos() - designer.mapToGlobal(QPoint(0, 0)), menu->grab());
  }
  return picture;
}

// Every ".png" in out is replaced by the suffix, so /tmp/designer.png with "-where.png" gives
// /tmp/designer-where.png. If out has no ".png", the result is out itself.
QString Named(const QString& out, const char* suffix) {
  return QString(out).replace(QStringLiteral(".png"), QString::fromLatin1(suffix));
}

// The --criteria index paths below follow this WHERE. Top-level row 0 is the OR group; inside it,
// row 1 is rating = 'G', and row 2 is the nested AND group whose row 0 is the BETWEEN condition.
const char* kCriteriaStatement =
    "SELECT f.title, f.rating, COUNT(a.actor_id) AS films "
    "FROM film f INNER JOIN film_actor fa ON (f.film_id = fa.film_id) "
    "INNER JOIN actor a ON (fa.actor_id = a.actor_id) "
    "WHERE ((f.rating = 'PG') OR (f.rating = 'G') OR ((f.length BETWEEN 60 AND 90) AND "
    "(f.rental_rate < 2.99))) AND (a.last_name IS NOT NULL) AND "
    "(f.special_features IN ('Trailers', 'Deleted Scenes')) "
    "GROUP BY f.title, f.rating "
    "HAVING (COUNT(a.actor_id) > 2) AND ((MAX(f.length) < 150) OR (SUM(f.rental_rate) >= 10)) "
    "ORDER BY films DESC, f.title";
} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/designer.png");
  // The in-memory tables are keyed by real table names, not aliases; the lookup below returns
  // nullptr for any other name.
  std::map<QString, std::unique_ptr<TMemoryDataSet>> tables;
  tables["film"] = std::make_unique<TMemoryDataSet>(TFields{{"film_id", ftSmallint},
                                                            {"title", ftString},
                                                            {"description", ftMemo},
                                                            {"release_year", ftSmallint},
                                                            {"language_id", ftSmallint},
                                                            {"original_language_id", ftSmallint},
                                                            {"rental_duration", ftSmallint},
                                                            {"rental_rate", ftBCD},
                                                            {"length", ftSmallint},
                                                            {"replacement_cost", ftBCD},
                                                            {"rating", ftString},
                                                            {"special_features", ftString},
                                                            {"last_update", ftDateTime}});
  tables["film_actor"] = std::make_unique<TMemoryDataSet>(
      TFields{{"actor_id", ftSmallint}, {"film_id", ftSmallint}, {"last_update", ftDateTime}});
  tables["actor"] = std::make_unique<TMemoryDataSet>(TFields{{"actor_id", ftSmallint},
                                                             {"first_name", ftString},
                                                             {"last_name", ftString},
                                                             {"last_update", ftDateTime}});

  TMySQLVantor designer;
  designer.setWindowTitle(QStringLiteral("Vantor"));
  designer.resize(820, 520);
  designer.OnGetTableFields = [&](const QString& name, TDataSet*& ds, TParams*&) {
    auto it = tables.find(name);
    ds = it == tables.end() ? nullptr : it->second.get();
  };
  designer.show();
  // The --interact and --links modes and the plain run all start from this three-table statement.
  designer.SetSQL("SELECT f.title, f.release_year, f.rating, a.first_name, a.last_name "
                  "FROM film f INNER JOIN film_actor fa ON (f.film_id = fa.film_id) "
                  "INNER JOIN actor a ON (fa.actor_id = a.actor_id)");
  QApplication::processEvents();
  // Only argv[2] is examined, and it is compared with each mode's exact text, so at most one mode
  // runs per call.
  if (argc > 2 && QByteArray(argv[2]) == "--interact") {
    TVnWorkArea* wa = designer.WorkArea();
    TVnTable* actor = wa->FindTable(QStringLiteral("a"));
    // Table geometry is in content coordinates. Subtracting the scroll offset gives the viewport
    // position that the mouse events need.
    const QPoint caption = actor->GetCaptionTextRect().center() - wa->ScrollOffset();
    DragMouse(wa, caption, caption + QPoint(-60, 110));
    // The bounds are read after the move. The drag starts one pixel inside the bottom-right
    // corner, which widens the table by 50 and shortens it by 40.
    const QRect bounds = actor->GetBounds().translated(-wa->ScrollOffset());
    DragMouse(wa, bounds.bottomRight() - QPoint(1, 1), bounds.bottomRight() + QPoint(50, -40));
    const QRect buttons = actor->GetButtonsRect().translated(-wa->ScrollOffset());
    // The point 6 px left of the buttons area's right edge, at its vertical centre, is used as the
    // close button.
    const QPoint close(buttons.right() - 6, buttons.center().y());
    // The cursor query is replaced so that the hint logic sees the mouse at the close button in an
    // offscreen run. HintDelayElapsed is then called directly instead of waiting for a delay.
    wa->CursorPosition = [close] { return close; };
    SendMouse(wa, QEvent::MouseMove, close, Qt::NoButton);
    wa->HintDelayElapsed();
    QApplication::processEvents();
  }
  if (argc > 2 && QByteArray(argv[2]) == "--links") {
    TVnWorkArea* wa = designer.WorkArea();
    wa->FindTable(QStringLiteral("a"))->SetTop(200);
    wa->FindTable(QStringLiteral("a"))->SetLeft(470);
    TVnLink* link = nullptr;
    // The last link with actor on either side is kept; link stays null if none is found.
    for (const auto& l : wa->Links())
      if (l->Join()->GetTableName(1) == QLatin1String("actor") ||
          l->Join()->GetTableName(0) == QLatin1String("actor"))
        link = l.get();
    // A break point is inserted at the midpoint of points 1 and 2. Point 2 is then shifted 90 px
    // left and 30 px down, and the path is recomputed.
    link->DragPoint = (link->GetPoint(1) + link->GetPoint(2)) / 2;
    link->InsertPoint();
    link->SetPoint(2, link->Points()[2] + QPoint(-90, 30));
    link->UpdatePath();
    const QString dialogOut =
        QString(out).replace(QStringLiteral(".png"), QStringLiteral("-dialog.png"));
    // The modal run of the dialog is replaced. Left or right outer is ticked on whichever side
    // film_actor stands, and the dialog is grabbed before Apply. Accepted is returned only if
    // Apply succeeds.
    wa->ExecLinkDialog = [&](TfmLinkProp& dialog) {
      dialog.chLeftOuter->setChecked(link->Join()->GetTableName(0) == QLatin1String("film_actor"));
      dialog.chRightOuter->setChecked(link->Join()->GetTableName(1) == QLatin1String("film_actor"));
      dialog.show();
      QApplication::processEvents();
      dialog.grab().save(dialogOut);
      dialog.hide();
      return dialog.Apply() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    wa->ShowLinkProperties(link);
    // Clicking the middle of the segment between points 2 and 3 selects the link for the final
    // picture.
    const QPoint onLine = (link->GetPoint(2) + link->GetPoint(3)) / 2;
    SendMouse(wa, QEvent::MouseMove, onLine, Qt::NoButton);
    SendMouse(wa, QEvent::MouseButtonPress, onLine, Qt::LeftButton);
    SendMouse(wa, QEvent::MouseButtonRelease, onLine, Qt::NoButton);
    QApplication::processEvents();
    std::printf("%s\n", qPrintable(dialogOut));
  }
  if (argc > 2 && QByteArray(argv[2]) == "--tabs") {
    designer.SetSQL(kCriteriaStatement);
    designer.SetTabHeight(240);
    const char* suffixes[] = {"-where.png", "-selection.png", "-having.png", "-sorting.png"};
    // The page index also picks the suffix: 0 where, 1 selection, 2 having, 3 sorting.
    for (int page : {0, 1, 2, 3}) {
      designer.PageControl()->setCurrentIndex(page);
      QApplication::processEvents();
      const QString name = Named(out, suffixes[page]);
      designer.grab().save(name);
      std::printf("%s\n", qPrintable(name));
    }
  }
  if (argc > 2 && QByteArray(argv[2]) == "--criteria") {
    designer.SetSQL(kCriteriaStatement);
    designer.SetTabHeight(260);
    designer.PageControl()->setCurrentIndex(0);
    QApplication::processEvents();
    TVnWherePanel* panel = designer.WherePanel();
    TVnCriterionRow& between = panel->RootRow()->Rows()[0].Rows()[2].Rows()[0];
    const auto rowY = [&](const TVnCriterionRow& row) { return panel->RowTop(&row); };
    TVnControl& op = between.Control(ciOperator);
    // The operator control is made hot, then activated with its row's top so that its menu opens
    // at that row.
    panel->SetHotControl(&op);
    panel->ActivateControl(&op, rowY(between));
    QApplication::processEvents();
    // The open menu would be missing from a plain grab, hence GrabWithMenu. The menu is hidden
    // before the operand editor is opened.
    GrabWithMenu(designer, panel->OperatorMenu()).save(Named(out, "-operator-menu.png"));
    panel->OperatorMenu()->hide();
    TVnCriterionRow& rating = panel->RootRow()->Rows()[0].Rows()[1];
    TVnControl& value = rating.Control(ciFirstValue);
    panel->SetHotControl(&value);
    panel->ActivateControl(&value, rowY(rating));
    // The typed text is left uncommitted; the picture shows the editor open over it.
    panel->OperandEditor()->setPlainText(QStringLiteral("'G' OR f.rating = 'NC-17'"));
    QApplication::processEvents();
    designer.grab().save(Named(out, "-operand-editor.png"));
    panel->OperandEditor()->setPlainText(QStringLiteral("UPPER()"));
    QTextCursor caret = panel->OperandEditor()->textCursor();
    // Position 6 lies between "(" and ")" of "UPPER()", where a field picked from the tree would
    // go.
    caret.setPosition(6);
    panel->OperandEditor()->setTextCursor(caret);
    panel->ShowFieldTree();
    QApplication::processEvents();
    designer.grab().save(Named(out, "-field-picker.png"));
    // The names are printed only after all three pictures are saved.
    for (const char* suffix : {"-operator-menu.png", "-operand-editor.png", "-field-picker.png"})
      std::printf("%s\n", qPrintable(Named(out, suffix)));
  }
  // The final state is always saved to out, after any mode, and the rendered SQL is printed under
  // its path.
  designer.grab().save(out);
  std::printf("%s\n%s\n", qPrintable(out), qPrintable(designer.GetSQL()));
  return 0;
}
