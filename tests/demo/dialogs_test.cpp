// The options dialog applies each setting to the designer and Cancel applies none; the about
// box opens its web address through the seam.

#include "core/mysql_parser.h"
#include "demo/about_dialog.h"
#include "demo/options_dialog.h"
#include "demo/sql_highlighter.h"
#include "designer/vantor.h"
#include "gui/vn_palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <functional>

using namespace vantor;

using TChange = std::function<void(TfmVnOptions&)>;
using TCheck = std::function<bool(const TMySQLVantor&)>;
// QTest::addColumn and QFETCH carry cell values in QVariant, so both std::function types must be
// declared as metatypes before the data rows below can hold them.
Q_DECLARE_METATYPE(TChange)
Q_DECLARE_METATYPE(TCheck)

class DialogsTest : public QObject {
  Q_OBJECT

private slots:
  // Each row pairs an edit of one dialog control with a check of the designer; a fresh designer
  // must fail that check, otherwise the first QVERIFY in the test would fail before ApplySettings
  // is reached.
  void eachSettingReachesTheDesigner_data() {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<TCheck>("applied");
    QTest::newRow("drag field name on")
        << TChange([](TfmVnOptions& d) { d.chDragFieldName->setChecked(true); })
        << TCheck([](const TMySQLVantor& v) { return v.Options().Contains(vnoDragFieldName); });
    QTest::newRow("field types on")
        << TChange([](TfmVnOptions& d) { d.chShowFieldTypes->setChecked(true); })
        << TCheck([](const TMySQLVantor& v) { return v.Options().Contains(vnoShowFieldTypes); });
    QTest::newRow("a palette colour") << TChange([](TfmVnOptions& d) {
      d.pbColors[TfmVnOptions::pbTableClient]->SetColor(0x00FF00);
    }) << TCheck([](const TMySQLVantor& v) { return v.Palette()->TableClient() == 0x00FF00; });
    // The combo's entries are chosen by index: here index 2 is the raised style, and index 0 in
    // the next row is "3D-look".
    QTest::newRow("raised buttons")
        << TChange([](TfmVnOptions& d) { d.cbConditionButton->setCurrentIndex(2); })
        << TCheck([](const TMySQLVantor& v) { return v.Style()->ButtonStyle() == vnsRaise; });
    QTest::newRow("\"3D-look\" means the 3D button style")
        << TChange([](TfmVnOptions& d) { d.cbConditionButton->setCurrentIndex(0); })
        << TCheck([](const TMySQLVantor& v) { return v.Style()->ButtonStyle() == vns3DLook; });
    QTest::newRow("sunken borders")
        << TChange([](TfmVnOptions& d) { d.cbObjectBorderKind->setCurrentIndex(3); })
        << TCheck([](const TMySQLVantor& v) {
             return v.Style()->ObjectStyle()->BorderKind() == vnkSunken;
           });
    QTest::newRow("3D objects") << TChange([](TfmVnOptions& d) {
      d.chFlatObjects->setChecked(false);
    }) << TCheck([](const TMySQLVantor& v) { return !v.Style()->ObjectStyle()->Flat(); });
    // Clearing every tab check box must leave the designer with no visible tabs and also hide its
    // page control, not merely show an empty one.
    QTest::newRow("no tabs hide the tab control") << TChange([](TfmVnOptions& d) {
      for (QCheckBox* tab : d.chTabs)
        tab->setChecked(false);
    }) << TCheck([](const TMySQLVantor& v) {
      return v.VisibleTabs().Empty() && v.PageControl()->isHidden();
    });
    QTest::newRow("lower-case keywords")
        << TChange([](TfmVnOptions& d) { d.cbKeywordsFormat->setCurrentIndex(2); })
        << TCheck([](const TMySQLVantor& v) {
             return v.ScriptFormat().KeywordsFormat() == qfmLowerCase;
           });
  }
  // The same change runs twice: first in a dialog that is destroyed without ApplySettings, then in
  // one that applies it, so a setting that leaks out early fails the first check.
  void eachSettingReachesTheDesigner() {
    QFETCH(TChange, change);
    QFETCH(TCheck, applied);
    TMySQLVantor designer;
    designer.show();
    {
      TfmVnOptions cancelled;
      cancelled.SetEditedDesigner(&designer);
      change(cancelled);
      // Closing without OK applies nothing.
    }
    QVERIFY(!applied(designer));
    TfmVnOptions dialog;
    dialog.SetEditedDesigner(&designer);
    change(dialog);
    // Editing the controls alone changes nothing; only ApplySettings copies the dialog's state
    // into the designer.
    dialog.ApplySettings();
    QVERIFY(applied(designer));
  }

  // The style combo pairs captions with styles by meaning: the designer's flat default shows
  // as "Flat".
  void theButtonStyleShowsAsWhatItIs() {
    TMySQLVantor designer;
    QCOMPARE(designer.Style()->ButtonStyle(), vnsFlat);
    TfmVnOptions dialog;
    dialog.SetEditedDesigner(&designer);
    QCOMPARE(dialog.cbConditionButton->currentText(), QString("Flat"));
  }

  void aSystemColourStaysOneUntilChanged() {
    TMySQLVantor designer;
    // InactiveCaption starts with the clSystemColor flag set; opening the dialog and applying it
    // unchanged must keep that flag rather than turning it into a fixed colour.
    QVERIFY(designer.Palette()->InactiveCaption() & clSystemColor);
    TfmVnOptions dialog;
    dialog.SetEditedDesigner(&designer);
    dialog.ApplySettings();
    QVERIFY(designer.Palette()->InactiveCaption() & clSystemColor);
  }

  // A column named like a function is no call: f.length stays plain, LENGTH(x) is coloured.
  void theHighlighterTellsColumnsFromCalls() {
    auto root = NewParser<TVnMySelectParser>();
    QTextDocument document;
    TSqlHighlighter highlighter(&document, &root->Scanner());
    // The offsets in this text are 9 for the column after "f.", 17 for the call LENGTH( and 34 for
    // the bare length.
    document.setPlainText(QStringLiteral("SELECT f.length, LENGTH(f.title), length FROM film f"));
    QSet<int> coloured;
    highlighter.rehighlight();
    // Every format range whose foreground equals the colour compared here records its start
    // offset, so the set holds one entry per coloured word.
    for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats())
      if (range.format.foreground().color() == QColor(0x7a, 0x2e, 0x9e))
        coloured.insert(range.start);
    // Only offset 17, the call, may carry that colour; neither the qualified column at 9 nor the
    // bare column at 34 may.
    QCOMPARE(coloured, (QSet<int>{17}));
  }

  void theAboutBoxOpensItsAddress() {
    QUrl opened;
    // OpenUrl is a static seam, so the test swaps in a recorder and restores the saved function at
    // the end for any later test.
    const auto old = TfmAbout::OpenUrl;
    TfmAbout::OpenUrl = [&](const QUrl& url) { opened = url; };
    TfmAbout box(QStringLiteral("2.01"));
    QCOMPARE(box.windowTitle(), QString("About Orbek Vantor"));
    QVERIFY(box.laTitle->text().contains("Demo Application"));
    QCOMPARE(box.laInfo->text(), QString("You can visit Orbek Vantor site by the following URL:"));
    // Emitting linkActivated stands in for a click and must route the address through OpenUrl.
    emit box.laURL->linkActivated(QStringLiteral("https://orbek.example/vantor"));
    QCOMPARE(opened, QUrl("https://orbek.example/vantor"));
    TfmAbout::OpenUrl = old;
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
