// The WHERE and HAVING editors: the rows read from the model and laid out (with a fixed fake
// font, so that the figures are exact), and the panels through the designer: commands,
// menus, keys, the operand editor, the field picker and drops keep rows and SQL in step.

#include "../designer/diagram_events.h"
#include "../designer/field_supplier.h"
#include "core/mysql_parser.h"
#include "designer/vantor.h"
#include "designer/vn_model_writer.h"
#include "diagram/vn_table.h"
#include "diagram/vn_work_area.h"
#include "editors/vn_criterion_rows.h"
#include "editors/vn_where_panel.h"
#include "resources/vn_strings.h"

#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

using namespace vantor;

namespace {

// Every character 7 pixels wide in bold, 4 in the normal style.
class FakeMeasure : public TVnTextMeasure {
public:
  // Widths depend only on character count and style, so every left and width the layout tests
  // expect can be worked out by hand: "All" in bold is 3 × 7 = 21, "AND" in the normal style is 3
  // × 4 = 12.
  int TextWidth(const QString& text, bool bold) const override {
    return static_cast<int>(text.size()) * (bold ? 7 : 4);
  }
};

// A model with its writer and rows, without any window.
struct RowsFixture {
  // The members are built in declaration order (root, writer, measure, host, rows), so the writer
  // can take *root and rows can take &host. The host is filled in only here, after rows already
  // holds its address. Reordering the members would hand out references to objects not yet built.
  explicit RowsFixture(bool having) {
    root->Scanner().SetQuoteIdentifiers(false);
    host.parser = root.get();
    host.writer = &writer;
    host.measure = &measure;
    host.isHaving = having;
  }
  // The model is replaced by the given SQL and the rows are rebuilt from scratch. A single top row
  // captioned "All" is added, and the HAVING or WHERE items are read into its children depending
  // on the fixture's mode. Callers reach the conditions through the returned top row's Rows().
  TVnCriterionRow& Read(const std::string& sql) {
    root->SetSQL(sql);
    rows.Clear();
    TVnCriterionRow& top = rows.Add();
    top.SetGroupCaption("All");
    if (host.isHaving)
      ReadHavingCriteria(top.Rows(), root->HavingItems());
    else
      ReadWhereCriteria(top.Rows(), root->WhereItems());
    return top;
  }
  // The text comes from the model's item list rather than from the rows, so it shows what the row
  // setters actually wrote through. simplified() folds line breaks and runs of blanks, so
  // comparisons don't depend on how the script is spaced. An empty list gives an empty string.
  QString Clause() const {
    const std::string text =
        host.isHaving ? root->HavingItems().GetScript() : root->WhereItems().GetScript();
    return QString::fromStdString(text).simplified();
  }

  // The writer is also given a factory that returns a fresh MySQL select parser on each call.
  std::unique_ptr<TVnMySelectParser> root = NewParser<TVnMySelectParser>();
  TVnModelWriter writer{
      *root, [] { return std::unique_ptr<TVnSelectParser>(NewParser<TVnMySelectParser>()); }};
  FakeMeasure measure;
  TVnRowsHost host;
  // The null second argument leaves the rows without a widget, so these tests check reading,
  // numbering and layout only.
  TVnCriterionRows rows{&host, nullptr};
};

// One laid-out part of a row: its x position and width in the fake font's pixels.
struct Part {
  int left;
  int width;
};

// Collects each control's Left and Width in control index order, so one QCOMPARE checks a whole
// row's layout.
QList<Part> Parts(const TVnCriterionRow& row) {
  QList<Part> parts;
  for (int i = 0; i < row.ControlCount(); ++i)
    parts.append({row.Control(i).Left, row.Control(i).Width});
  return parts;
}

// Lets QCOMPARE compare QList<Part> values. Both fields must match.
bool operator==(const Part& a, const Part& b) {
  return a.left == b.left && a.width == b.width;
}

} // namespace

namespace QTest {
// Makes a failing QCOMPARE print a part as "left+width". qstrdup is used because QTest frees the
// returned string with delete[].
template <> char* toString(const Part& p) {
  return qstrdup(QByteArray::number(p.left) + "+" + QByteArray::number(p.width));
}
} // namespace QTest

class CriteriaTest : public QObject {
  Q_OBJECT

private slots:
  // Each test gets a fresh designer shown at 900×700 over two tables: a with x and id, and b with
  // y, z and a_id. Quoting is turned off, so expected SQL and captions use bare names unless a
  // test turns it back on.
  void init() {
    m_supplier = std::make_unique<FieldSupplier>();
    m_supplier->Add("a", Fields({"x", "id"}));
    m_supplier->Add("b", Fields({"y", "z", "a_id"}));
    m_designer = ShownDesigner(*m_supplier, QSize(900, 700));
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    m_designer->SetQuoteIdentifiers(false);
    // TAnsweredBoxes records the text of each message box in Texts and replies with Answer. The
    // tests below read and set these.
    m_boxes = std::make_unique<TAnsweredBoxes>();
  }
  // The designer is destroyed before the answered boxes, so anything it shows while closing still
  // gets an answer.
  void cleanup() {
    m_designer.reset();
    m_boxes.reset();
  }

  // ------------------------------------------------------------------------------------------
  // The rows model, without a window.

  void rowsReadTheConditionTreeWithNumbersAndLayout() {
    // false selects WHERE mode: the aggregate parts are laid out with no width.
    RowsFixture f(false);
    TVnCriterionRow& top =
        f.Read("SELECT * FROM t WHERE ((a = 1) OR (b = 2)) AND (c BETWEEN 1 AND 5)");
    // NextRow walks the rows in display order, depth first: the root, the OR group, its two
    // conditions, then the BETWEEN condition.
    QStringList numbers;
    for (const TVnCriterionRow* r = &top; r; r = r->NextRow())
      numbers << r->NumberText();
    QCOMPARE(numbers, QStringList({" ", "1.", "1.1.", "1.2.", "2."}));
    // The OR group reads as kind "Any", while the top row keeps the "All" set by Read.
    QCOMPARE(top.Rows()[0].GroupCaption(), QString("Any"));
    // The root at 15, one indent (15) per level; bubble 20 + text, gap 5.
    QCOMPARE(Parts(top).mid(0, 2), QList<Part>({{15, 27}, {47, 21}}));
    // Row 1.1. sits two levels down at 15 + 2·15 = 45. Its bubble is 20 + 4·7 = 48 wide. 45 + 48 +
    // 5 = 98 gives the empty aggregate. Because that part has zero width, no gap follows it, so
    // the field "a" also starts at 98 and is 7 wide. The operator starts at 98 + 7 + 5 = 110, and
    // the value at 110 + 7 + 5 = 122.
    const TVnCriterionRow& a = top.Rows()[0].Rows()[0];
    // WHERE: the aggregate parts take no room.
    QCOMPARE(Parts(a), QList<Part>({{45, 48}, {98, 0}, {98, 7}, {110, 7}, {122, 0}, {122, 7}}));
    const TVnCriterionRow& c = top.Rows()[1];
    // Between BETWEEN's operands: the width of AND in the normal style, + 5.
    QCOMPARE(Parts(c),
             QList<Part>({{30, 34}, {69, 0}, {69, 7}, {81, 49}, {135, 0}, {135, 7}, {159, 7}}));
    // The two BETWEEN operands are separate values, one per operand control.
    QCOMPARE(c.Values(), QStringList({"1", "5"}));
    // The group row's parts after its kind have no width, whatever they held.
    const TVnCriterionRow& group = top.Rows()[0];
    // ciField is the first part after the group's kind, so the loop covers the field, operator and
    // operand parts of the group row.
    for (int i = ciField; i < group.ControlCount(); ++i)
      QCOMPARE(group.Control(i).Width, 0);
    // Display order both ways.
    QCOMPARE(c.PriorRow(), &top.Rows()[0].Rows()[1]);
    // NextRow and PriorRow cross levels: the last child of group 1. is followed by row 2.
    QCOMPARE(top.Rows()[0].Rows()[1].NextRow(), &c);
    QCOMPARE(c.NextRow(), nullptr);
  }

  void rowsOfHavingShowAggregateParts() {
    // true selects HAVING mode: the aggregate part before the field and the one before the value
    // are given room.
    RowsFixture f(true);
    TVnCriterionRow& top =
        f.Read("SELECT t.a FROM t GROUP BY t.a HAVING (SUM(t.x) > 10) AND (COUNT(t.a) > MAX(t.b))");
    TVnCriterionRow& sum = top.Rows()[0];
    QCOMPARE(sum.Aggregate(), QString("SUM"));
    QCOMPARE(sum.Field(), QString("t.x"));
    QCOMPARE(sum.Operator()->Caption(), std::string(">"));
    QCOMPARE(sum.Values(), QStringList({"10"}));
    QCOMPARE(sum.ValueAggregate(), BlankText());
    // The aggregate part shows "SUM" in bold: 3 × 7 = 21.
    QCOMPARE(sum.Control(ciAggregate).Width, 21);
    // An empty value aggregate still shows BlankText, which is nine blanks, so it keeps a
    // clickable width of 9 × 7 = 63.
    QCOMPARE(sum.Control(ciValueAggregate).Width, 63); // nine blanks
    const TVnCriterionRow& count = top.Rows()[1];
    QCOMPARE(count.ValueAggregate(), QString("MAX"));
    QCOMPARE(count.Values(), QStringList({"t.b"}));
    // Unwrapping and wrapping again write through to the model.
    sum.SetAggregate(BlankText());
    QCOMPARE(f.Clause(), QString("HAVING (t.x > 10) AND (COUNT(t.a) > MAX(t.b))"));
    sum.SetAggregate("AVG");
    QCOMPARE(f.Clause(), QString("HAVING (AVG(t.x) > 10) AND (COUNT(t.a) > MAX(t.b))"));
    // A new field goes inside the aggregate.
    QVERIFY(sum.SetField("t.y"));
    sum.SetValueAggregate("MIN");
    QVERIFY(sum.SetValue(0, "t.z"));
    QCOMPARE(f.Clause(), QString("HAVING (AVG(t.y) > MIN(t.z)) AND (COUNT(t.a) > MAX(t.b))"));
    // In WHERE the same parts have no width.
    RowsFixture w(false);
    // The same SUM(x) read in WHERE mode lays its aggregate part out with no width.
    QCOMPARE(w.Read("SELECT * FROM t WHERE SUM(x) > 1").Rows()[0].Control(ciAggregate).Width, 0);
  }

  void captionsAreNormalised_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // An empty text becomes nine blanks, the same BlankText that empty operands show.
    QTest::newRow("empty") << QString() << QString(9, ' ');
    // Each CR and each LF becomes one blank, so "\r\n" turns into two blanks.
    QTest::newRow("line breaks") << "a\r\nb\nc"
                                 << "a  b c";
    QTest::newRow("30 kept") << QString(30, 'x') << QString(30, 'x');
    // Over 30 characters, the text is cut to its first 30 and "..." is added. Exactly 30 is kept
    // as it is.
    QTest::newRow("40 cut") << QString(40, 'x') << QString(30, 'x') + "...";
  }
  void captionsAreNormalised() {
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(NormalizedCaption(text), caption);
  }

  // Parts show names bare where they read the same bare; strings and odd names stay as written.
  void captionsShowPlainNamesBare_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Backquotes are dropped only where every part of the name reads the same bare, as in
    // f.rating. This also applies inside a function call.
    QTest::newRow("qualified") << "`f`.`rating`"
                               << "f.rating";
    QTest::newRow("in a call") << "UPPER(`f`.`title`)"
                               << "UPPER(f.title)";
    QTest::newRow("string kept") << "'`f`'"
                                 << "'`f`'";
    // A name with a blank or a doubled backquote keeps its quotes, while the plain parts beside it
    // are still shown bare.
    QTest::newRow("blank kept") << "`a b`.`c`"
                                << "`a b`.c";
    QTest::newRow("doubled quote kept") << "`a``b`"
                                        << "`a``b`";
  }
  void captionsShowPlainNamesBare() {
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(ReadableCaption(text), caption);
  }

  // The group caption sits in the aggregate part. It is measured whole, at 40 × 7 = 280, not cut
  // like a caption to 33 characters (which would be 231).
  void aGroupCaptionIsMeasuredWhole() {
    RowsFixture f(false);
    TVnCriterionRow& top = f.rows.Add();
    top.SetGroupCaption(QString(40, 'k'));
    QCOMPARE(top.Control(ciAggregate).Width, 280);
  }

  void listOperandsRoundTrip() {
    RowsFixture f(false);
    // An IN list is shown as one operand holding the whole list text, so the row has a single
    // operand control.
    TVnCriterionRow& top = f.Read("SELECT * FROM t WHERE a IN (1, 2, 3)");
    TVnCriterionRow& in = top.Rows()[0];
    QCOMPARE(in.Values(), QStringList({"1, 2, 3"}));
    QCOMPARE(in.ControlCount(), ciFirstValue + 1);
    // The list text is parsed back into separate model arguments: "4, 5" becomes two args.
    QVERIFY(in.SetValue(0, "4, 5"));
    QCOMPARE(f.Clause(), QString("WHERE (a IN (4, 5))"));
    QCOMPARE(f.root->WhereItems().Items(0)->ArgCount(), 2);
    // Another list operator keeps the list; a plain one keeps its one operand.
    in.SetOperator(f.root->Operators().FindByName("NOT IN"));
    QCOMPARE(f.Clause(), QString("WHERE (a NOT IN (4, 5))"));
  }

  void operandsThatDoNotParseLeaveTheModelAlone() {
    // A failed parse returns false, fills the error text and leaves both the row's values and the
    // model unchanged.
    RowsFixture f(false);
    TVnCriterionRow& top = f.Read("SELECT * FROM t WHERE a = 1");
    TVnCriterionRow& row = top.Rows()[0];
    QString error;
    QVERIFY(!row.SetValue(0, "1 +", &error));
    QVERIFY(!error.isEmpty());
    // The field part is refused here as well: the comparison text "a = 2" is not taken as a field.
    QVERIFY(!row.SetField("a = 2", &error));
    QCOMPARE(row.Values(), QStringList({"1"}));
    QCOMPARE(f.Clause(), QString("WHERE (a = 1)"));
    // A blank operand is empty in the model, and the condition leaves the SQL until filled.
    QVERIFY(row.SetValue(0, BlankText()));
    QCOMPARE(f.Clause(), QString());
    // A doubled quote inside a string literal goes to the SQL exactly as typed.
    QVERIFY(row.SetValue(0, "'it''s'"));
    QCOMPARE(f.Clause(), QString("WHERE (a = 'it''s')"));
  }

  void rebindingKeepsEveryOperand() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x BETWEEN 1 AND 5");
    ShowTab(0);
    // The copy is a different operator set, so after SetOperators the row must find BETWEEN again
    // in the new set. It has to keep both operands and leave the SQL unchanged.
    TVnOperators copy;
    copy.Assign(*m_designer->Operators());
    const QString before = Sql();
    m_designer->SetOperators(&copy);
    const TVnCriterionRow& row = Where()->RootRow()->Rows()[0];
    QCOMPARE(row.Values(), QStringList({"1", "5"}));
    QCOMPARE(row.ControlCount(), ciFirstValue + 2);
    QCOMPARE(QString::fromStdString(row.Operator()->Name()), QString("BETWEEN"));
    QCOMPARE(Sql(), before);
  }

  // ------------------------------------------------------------------------------------------
  // The panels through the designer.

  void anAliasRenameReachesWhereAndHavingOnAnyTab() {
    // The string literal 'a.id' must survive the rename. Only real references to alias a change.
    m_designer->SetSQL("SELECT a.x FROM a WHERE (a.id = 1) AND (a.x = 'a.id') GROUP BY a.x "
                       "HAVING COUNT(a.id) > 1");
    ShowTab(0);
    // Tab 0 holds the WHERE panel and tab 2 holds the HAVING panel. Tab 3 is neither, so the
    // rename has to reach the model without either panel being shown.
    ShowTab(3); // neither criteria tab is shown while the alias changes
    TVnTable* t = m_designer->WorkArea()->FindTable("a");
    t->SetAlias("q");
    // AliasChanged receives the old alias "a" after the table already carries "q". References are
    // then rewritten in the model, and the HAVING condition comes back in parentheses.
    m_designer->AliasChanged(t, "a");
    QVERIFY2(Sql().contains("WHERE (q.id = 1) AND (q.x = 'a.id')"), qPrintable(Sql()));
    QVERIFY2(Sql().contains("HAVING (COUNT(q.id) > 1)"), qPrintable(Sql()));
    // Showing each criteria tab again rebuilds its rows from the renamed model.
    ShowTab(0);
    QCOMPARE(Where()->RootRow()->Rows()[0].Field(), QString("q.id"));
    ShowTab(2);
    QCOMPARE(Having()->RootRow()->Rows()[0].Field(), QString("q.id"));
  }

  void paintingShowsBubbleStylesAndTheActiveRow() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    m_designer->Palette()->SetActiveCondition(0x00FFFF); // yellow
    TVnCriterionPanel* p = Where();
    const TVnCriterionRow& row = p->RootRow()->Rows()[0];
    const int top = p->RowTop(&row);
    const int x0 = row.Control(ciBubble).Left;
    const int x1 = row.Control(ciBubble).Right();
    // The vertical middle of the condition row, where the bubble's outline is crossed.
    const int mid = top + p->RowHeight() / 2;
    // The first pixel of the bubble's outline from the left and from the right.
    const auto colors = [&](TVnButtonStyle style) {
      m_designer->Style()->SetButtonStyle(style);
      const QImage image = p->viewport()->grab().toImage();
      const QColor back = image.pixelColor(x0, mid);
      int left = x0;
      while (left < x1 && image.pixelColor(left, mid) == back)
        ++left;
      int right = x1;
      while (right > x0 && image.pixelColor(right, mid) == back)
        --right;
      return std::make_pair(image.pixelColor(left, mid), image.pixelColor(right, mid));
    };
    // 3D look gives a white left and black right edge, raise gives the reverse, and flat gives a
    // grey outline on both sides.
    QCOMPARE(colors(vns3DLook), std::make_pair(QColor(Qt::white), QColor(Qt::black)));
    QCOMPARE(colors(vnsRaise), std::make_pair(QColor(Qt::black), QColor(Qt::white)));
    QCOMPARE(colors(vnsFlat), std::make_pair(QColor(128, 128, 128), QColor(128, 128, 128)));
    // A flat bubble looks raised under the mouse and sunk while pressed.
    const QPoint bubble(x0 + 5, mid);
    // The mouse is only moved, with no button held, so the bubble is hot and a flat bubble draws
    // like the 3D look.
    Send(p, QEvent::MouseMove, bubble, Qt::NoButton);
    QCOMPARE(colors(vnsFlat), std::make_pair(QColor(Qt::white), QColor(Qt::black)));
    Send(p, QEvent::MouseButtonPress, bubble, Qt::LeftButton);
    QCOMPARE(colors(vnsFlat), std::make_pair(QColor(Qt::black), QColor(Qt::white)));
    // Releasing over the bubble opens the condition menu, so it is hidden before the next click.
    Release(p, bubble);
    p->ConditionMenu()->hide();
    // Clicking a part of the row makes it the active row: its band, outlined in black.
    Click(p, CenterOf(p, row.Control(ciField)));
    QCOMPARE(p->FocusedControl(), &row.Control(ciField));
    const QImage image = p->viewport()->grab().toImage();
    // Column 1 is inside the active row's band, drawn in the colour set by SetActiveCondition, and
    // column 0 is its black outline. The root row, not being active, has no band.
    QCOMPARE(image.pixelColor(1, mid), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(0, mid), QColor(Qt::black));
    QVERIFY(image.pixelColor(1, p->RowTop(p->RootRow()) + 5) != QColor(Qt::yellow));
  }

  void collapsedRowsAreNeitherShownNorCounted() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE ((a.x = 1) OR (a.x = 2)) AND (a.id = 3)");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    // Five rows are shown: the root, the group, its two conditions, and the last condition.
    QCOMPARE(p->ContentSize().height(), 5 * p->RowHeight());
    TVnCriterionRow& group = p->RootRow()->Rows()[0];
    // The toggle acts on the hot part. On a group this is the aggregate part, which holds the
    // group's kind.
    p->SetHotControl(&group.Control(ciAggregate));
    p->ToggleExpanded();
    QCOMPARE(p->ContentSize().height(), 3 * p->RowHeight());
    // With the group collapsed, the third row shown (y = 2 × RowHeight) is the root's second
    // condition.
    QCOMPARE(p->FindRowAt(2 * p->RowHeight()), &p->RootRow()->Rows()[1]);
    QCOMPARE(group.Control(ciAggregate).Caption, QString(" "));
  }

  void aReleaseAwayFromThePressedBubbleOpensNothing() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    const TVnCriterionRow& row = p->RootRow()->Rows()[0];
    const QPoint bubble = CenterOf(p, row.Control(ciBubble));
    // Press and release at different places: the bubble only opens its menu when the release lands
    // on the part that was pressed.
    Press(p, bubble);
    Release(p, CenterOf(p, row.Control(ciField)));
    QVERIFY(!p->ConditionMenu()->isVisible());
    Click(p, bubble);
    QVERIFY(p->ConditionMenu()->isVisible());
    p->ConditionMenu()->hide();
    // The blank area right of the row: nothing happens and the focus stays.
    TVnControl* focused = p->FocusedControl();
    // 40 pixels right of the row's last part there is no control, so the click must change neither
    // the focus nor open the editor.
    Click(p, QPoint(row.LastControl().Right() + 40, bubble.y()));
    QCOMPARE(p->FocusedControl(), focused);
    QVERIFY(!p->OperandEditor()->isVisible());
  }

  void commandsKeepRowsAndSqlInStep() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& first = p->RootRow()->Rows()[0];
    // Add on a simple row: a sibling at the end of its level, out of the SQL until filled.
    p->SetHotControl(&first.Control(ciBubble));
    p->AddCondition();
    QCOMPARE(p->RootRow()->Rows().Count(), 2);
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 1)"));
    TVnCriterionRow& second = p->RootRow()->Rows()[1];
    // InStatement tells whether the row's condition appears in the SQL. The new empty row stays
    // out until both its field and its operand are filled.
    QVERIFY(!TVnCriterionPanel::InStatement(second));
    Type(p, second.Control(ciField), "a.id");
    QVERIFY(!TVnCriterionPanel::InStatement(second));
    Type(p, second.Control(ciFirstValue), "2");
    QVERIFY(TVnCriterionPanel::InStatement(second));
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 1) AND (a.id = 2)"));
    // Make compose: a group of kind All around a copy.
    p->SetHotControl(&first.Control(ciBubble));
    // The row object itself becomes the group, so the first reference stays valid. A copy of its
    // condition becomes the group's only child, which adds one more pair of parentheses.
    p->MakeComposeCondition();
    QVERIFY(first.IsGroup());
    QCOMPARE(first.Rows()[0].Field(), QString("a.x"));
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE ((a.x = 1)) AND (a.id = 2)"));
    p->SetHotControl(&first.Control(ciAggregate));
    // Activating a group's kind part opens the group kind menu. The gkAny entry switches the group
    // from All to Any.
    p->ActivateControl(&first.Control(ciAggregate), 0);
    QVERIFY(p->GroupKindMenu()->isVisible());
    p->GroupKindMenu()->actions()[gkAny]->trigger();
    p->GroupKindMenu()->hide();
    QCOMPARE(first.GroupCaption(), QString("Any"));
    // Deleting the group's last condition leaves an empty group: nothing of it in the SQL.
    p->SetHotControl(&first.Rows()[0].Control(ciBubble));
    // The confirmation question is shown. The answered boxes reply with Answer, which is unchanged
    // here. The emptied group stays as a row but writes nothing to the SQL.
    p->DeleteCondition();
    QCOMPARE(m_boxes->Texts.last(), VnText(sDeleteConditionQuestion));
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.id = 2)"));
    QVERIFY(first.IsGroup());
    // No answers no.
    m_boxes->Answer = QMessageBox::No;
    p->SetHotControl(&second.Control(ciBubble));
    p->DeleteCondition();
    QCOMPARE(p->RootRow()->Rows().Count(), 2);
  }

  void commandErrorsReachTheUser_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("message");
    // Ctrl+Delete and Ctrl+Left act on the root, which can be neither deleted nor collapsed.
    QTest::newRow("delete root") << int(Qt::Key_Delete) << int(Qt::ControlModifier)
                                 << VnText(sCantDeleteFirstRow);
    QTest::newRow("collapse root")
        << int(Qt::Key_Left) << int(Qt::ControlModifier) << VnText(sCantCollapseFirst);
  }
  void commandErrorsReachTheUser() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, message);
    // No SQL is set, so the root has no conditions and the focus starts on the root's kind.
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    p->setFocus();
    QTest::keyClick(p, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The error is shown as a message on its own, with no delete question first, and nothing is
    // removed.
    QCOMPARE(m_boxes->Texts, QStringList({message})); // without a question first
    QCOMPARE(p->RootRow()->Rows().Count(), 0);
  }

  void commandsWithoutAPartOrOnTheWrongRowAreRefused() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    // Runs a command and returns the message of any std::exception it throws, or an empty string.
    // Called directly, these commands report refusals by throwing, while the key path of the
    // previous test shows them in a box.
    const auto message = [&](auto command) {
      try {
        command();
      } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
      }
      return QString();
    };
    p->SetHotControl(nullptr);
    QCOMPARE(message([&] { p->AddCondition(); }), VnText(sNoActiveButton));
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    p->SetHotControl(&row.Control(ciField));
    QCOMPARE(message([&] { p->ToggleExpanded(); }), VnText(sCantToggleSimple));
    QCOMPARE(message([&] { p->SetOperatorClick(0); }), VnText(sNoActiveButton));
    p->SetHotControl(&p->RootRow()->Control(ciAggregate));
    QCOMPARE(message([&] { p->MakeComposeCondition(); }), VnText(sAlreadyComposed));
    // A criterion panel built without a designer as its parent throws from its constructor.
    QCOMPARE(message([&] { TVnWherePanel orphan(nullptr); }), VnText(sInvalidCriterionPanelParent));
  }

  void theConditionMenuFollowsTheRow() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE ((a.x = 1) OR (a.x = 2))");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    // Opens the condition menu on the row's bubble and encodes each action as '-' for a separator,
    // '1' for enabled or '0' for disabled. The fifth action's text is appended, which names
    // collapse or expand.
    const auto states = [&](TVnCriterionRow& row) {
      p->ShowConditionMenu(&row.Control(ciBubble), 0);
      QString s;
      for (QAction* a : p->ConditionMenu()->actions())
        s += a->isSeparator() ? QChar('-') : a->isEnabled() ? QChar('1') : QChar('0');
      s += " " + p->ConditionMenu()->actions()[4]->text();
      p->ConditionMenu()->hide();
      return s;
    };
    QCOMPARE(states(*p->RootRow()), "100-0 " + VnText(sCollapseCondition));
    TVnCriterionRow& group = p->RootRow()->Rows()[0];
    QCOMPARE(states(group), "101-1 " + VnText(sCollapseCondition));
    QCOMPARE(states(group.Rows()[0]), "111-0 " + VnText(sCollapseCondition));
    group.SetExpanded(false);
    // After collapsing, the fifth entry switches to expand. The enabled states stay as they are.
    QCOMPARE(states(group), "101-1 " + VnText(sExpandCondition));
  }

  void theOperatorReshapesTheOperands() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x BETWEEN 1 AND 5");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    // Opens the operator menu from the operator part and triggers the action whose text matches.
    // The number of operand controls is then checked against the operator.
    const auto choose = [&](const char* name) {
      p->SetHotControl(&row.Control(ciOperator));
      p->ActivateControl(&row.Control(ciOperator), 0);
      QMenu* menu = p->OperatorMenu();
      QVERIFY(menu->isVisible());
      for (QAction* a : menu->actions())
        if (a->text() == name)
          a->trigger();
      menu->hide();
    };
    choose("=");
    QCOMPARE(row.ControlCount(), ciFirstValue + 1);
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 1)"));
    choose("IS NULL");
    // IS NULL takes no operands, so the row ends at ciFirstValue.
    QCOMPARE(row.ControlCount(), ciFirstValue);
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x IS NULL)"));
    // Back to BETWEEN: the operands are empty, and the condition waits for them.
    choose("BETWEEN");
    QCOMPARE(row.Values(), QStringList({BlankText(), BlankText()}));
    QCOMPARE(Sql(), QString("SELECT a.x FROM a"));
  }

  void havingAggregatesFromTheMenu() {
    // HAVING starts without an aggregate, yet its aggregate part still gets room in the layout.
    m_designer->SetSQL("SELECT a.x FROM a GROUP BY a.x HAVING a.id > 1");
    ShowTab(2);
    TVnCriterionPanel* p = Having();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    QVERIFY(row.Control(ciAggregate).Width > 0);
    p->SetHotControl(&row.Control(ciAggregate));
    p->ActivateControl(&row.Control(ciAggregate), 0);
    QMenu* menu = p->AggregateMenu();
    QVERIFY(menu->isVisible());
    // The first menu entry has empty text and stands for no aggregate.
    QCOMPARE(menu->actions()[0]->text(), QString());
    for (QAction* a : menu->actions())
      if (a->text() == "SUM")
        a->trigger();
    menu->hide();
    QCOMPARE(Sql(), QString("SELECT a.x FROM a GROUP BY a.x HAVING (SUM(a.id) > 1)"));
    // The hot part is set again before the empty entry is triggered, so that entry acts on this
    // row's aggregate part.
    p->SetHotControl(&row.Control(ciAggregate));
    menu->actions()[0]->trigger();
    QCOMPARE(Sql(), QString("SELECT a.x FROM a GROUP BY a.x HAVING (a.id > 1)"));
  }

  // The other ways in and out of the picker: the editor's menu entry, Escape back to the editor,
  // a double click on a field; Alt+Enter breaks the line as Ctrl+Enter does.
  void thePickerOpensFromTheMenuAndTakesADoubleClick() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    Click(p, CenterOf(p, row.Control(ciFirstValue)));
    TMemoEx* editor = p->OperandEditor();
    QTest::keyClicks(editor, "2");
    // Alt+Return adds a line break to the operand instead of committing it.
    QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("2\n"));
    QTest::keyClicks(editor, "+ ");
    QAction* insertField = nullptr;
    for (QAction* a : p->EditorMenu()->actions())
      if (a->text() == "Insert field")
        insertField = a;
    QVERIFY(insertField);
    insertField->trigger();
    TTreeViewEx* tree = p->FieldTree();
    QVERIFY(tree->isVisible());
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(!tree->isVisible());
    QVERIFY(editor->isVisible());
    insertField->trigger();
    // The field picker lists the fields under their tables. The search is recursive so it can
    // reach "id" under table a.
    QTreeWidgetItem* id = tree->findItems("id", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(id);
    tree->scrollToItem(id);
    const QPoint at = tree->visualItemRect(id).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    // A single click only selects. The double click inserts the field qualified by its table,
    // closes the picker and leaves the editor open.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!tree->isVisible());
    QCOMPARE(editor->toPlainText(), QString("2\n+ a.id"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY2(!editor->isVisible(), qPrintable(editor->property("error").toString()));
    QVERIFY2(Sql().contains("(a.x = 2 + a.id)"), qPrintable(Sql()));
  }

  void typingWidensTheEditorAndEscapePutsItBack() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    const int operatorLeft = row.Control(ciOperator).Left;
    Click(p, CenterOf(p, row.Control(ciField)));
    TMemoEx* editor = p->OperandEditor();
    QVERIFY(editor->isVisible());
    // The editor opens with the part's whole text selected, so typing replaces it.
    QCOMPARE(editor->textCursor().selectedText(), QString("a.x"));
    QTest::keyClicks(editor, "a.x + 1000000");
    // The row is laid out again while typing, so the wider field pushes the operator right. Escape
    // drops the text and restores the old layout.
    QVERIFY(row.Control(ciOperator).Left > operatorLeft);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(row.Control(ciOperator).Left, operatorLeft);
    QCOMPARE(row.Field(), QString("a.x"));
    // Typed line breaks are dropped; Ctrl+Enter makes one, shown as a blank.
    Click(p, CenterOf(p, row.Control(ciFirstValue)));
    QTest::keyClicks(editor, "2");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(editor, "+ 3");
    QCOMPARE(editor->toPlainText(), QString("2\n+ 3"));
    // The editor grows to show the second line.
    QVERIFY(editor->height() > 2 * editor->fontMetrics().height());
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY2(!editor->isVisible(), qPrintable(editor->property("error").toString()));
    QCOMPARE(row.Control(ciFirstValue).Caption, QString("2  + 3")); // CR and LF: two blanks
    QVERIFY2(Sql().contains("(a.x = 2 + 3)"), qPrintable(Sql()));
  }

  void aTextThatDoesNotParseKeepsTheEditorOpen() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE a.x = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    Click(p, CenterOf(p, row.Control(ciFirstValue)));
    // An unclosed parenthesis fails to parse. Enter keeps the editor open, puts the reason in its
    // "error" property and leaves the SQL unchanged.
    QTest::keyClicks(p->OperandEditor(), "(1");
    QTest::keyClick(p->OperandEditor(), Qt::Key_Return);
    QVERIFY(p->OperandEditor()->isVisible());
    QVERIFY(!p->OperandEditor()->property("error").toString().isEmpty());
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 1)"));
    // A rebuild closes the editor first; what cannot be read is dropped, the model stays.
    m_designer->RefreshActivePage();
    QVERIFY(!p->OperandEditor()->isVisible());
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 1)"));
    // A rebuild keeps what can be read.
    TVnCriterionRow& again = p->RootRow()->Rows()[0];
    p->OpenEditor(&again.Control(ciFirstValue), 0);
    p->OperandEditor()->setPlainText("7");
    m_designer->RefreshActivePage();
    QCOMPARE(Sql(), QString("SELECT a.x FROM a WHERE (a.x = 7)"));
  }

  void thePickerInsertsAQuotedReferenceAtTheCaret() {
    // The field name "my.f" contains a dot, so with quoting on its reference has to be quoted for
    // the SQL to read it as a single name.
    m_supplier->Add("c", Fields({"my.f", "g"}));
    m_designer->SetQuoteIdentifiers(true);
    m_designer->SetSQL("SELECT `a`.`x` FROM `a`, `c` WHERE `a`.`x` = 1");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    Click(p, CenterOf(p, row.Control(ciFirstValue)));
    TMemoEx* editor = p->OperandEditor();
    // The long run of blanks after the caret lets the check below confirm the reference goes at
    // the caret, not at the end of the text.
    editor->setPlainText("1 + " + QString(2000, ' ') + "+ 2");
    QTextCursor caret = editor->textCursor();
    caret.setPosition(4);
    editor->setTextCursor(caret);
    // Shift+Return opens the field picker from the editor.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    TTreeViewEx* tree = p->FieldTree();
    QVERIFY(tree->isVisible());
    // The picker shows one top-level item per table in FROM: a and c.
    QCOMPARE(tree->topLevelItemCount(), 2);
    // A tab change is refused while the picker is open, and closes it.
    bool allow = true;
    // HideFieldList is given a flag that allows the tab change. With the picker open it clears the
    // flag and closes the picker.
    p->HideFieldList(allow);
    QVERIFY(!allow);
    QVERIFY(!tree->isVisible());
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTreeWidgetItem* c = tree->findItems("c", Qt::MatchExactly)[0];
    tree->setCurrentItem(c->child(
        c->indexOfChild(tree->findItems("my.f", Qt::MatchExactly | Qt::MatchRecursive)[0])));
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(!tree->isVisible());
    const QString reference = "`c`.`my.f`";
    // "`c`.`my.f`" is 10 characters long, so the caret ends at 4 + 10 = 14, just after the
    // inserted reference.
    QCOMPARE(editor->toPlainText(), "1 + " + reference + QString(2000, ' ') + "+ 2");
    QCOMPARE(editor->textCursor().position(), 4 + reference.size());
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY2(!editor->isVisible(), qPrintable(editor->property("error").toString()));
    QVERIFY2(Sql().contains("`a`.`x` = 1 + `c`.`my.f`"), qPrintable(Sql()));
  }

  void aDroppedFieldFillsAnOperandAndTheDropTargetIsCleared() {
    m_designer->SetSQL("SELECT a.x FROM a, b WHERE a.x BETWEEN 1 AND 5");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    TVnCriterionRow& row = p->RootRow()->Rows()[0];
    TVnTable* b = m_designer->WorkArea()->FindTable("b");
    // The dragged field is also made the work area's active object and focused item, as happens
    // when dragging from a table.
    m_designer->WorkArea()->ActiveObject = b;
    b->FocusedItem = b->FindItem("z");
    QMimeData data;
    data.setData(TVnWorkArea::FieldMimeType(), "b.z");
    const QPoint second = CenterOf(p, row.Control(ciFirstValue + 1));
    // Qt passes moves on only after an entry.
    QDragEnterEvent enter(second, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->viewport(), &enter);
    QDragMoveEvent over(second, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->viewport(), &over);
    // A link drag over an operand is accepted, and that operand becomes the drop target the panel
    // shows.
    QVERIFY(over.isAccepted());
    QCOMPARE(p->DropTarget(), &row.Control(ciFirstValue + 1));
    // Leaving clears it; so does a drop.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(p->viewport(), &leave);
    QCOMPARE(p->DropTarget(), nullptr);
    QCoreApplication::sendEvent(p->viewport(), &enter);
    QCoreApplication::sendEvent(p->viewport(), &over);
    QDropEvent drop(second, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop replaces the second BETWEEN operand, 5, with b.z and clears the target.
    QCoreApplication::sendEvent(p->viewport(), &drop);
    QCOMPARE(p->DropTarget(), nullptr);
    QCOMPARE(Sql(), QString("SELECT a.x FROM a, b WHERE (a.x BETWEEN 1 AND b.z)"));
    // Not on the operator, and the target goes with a deleted row.
    QDragMoveEvent onOperator(CenterOf(p, row.Control(ciOperator)), Qt::LinkAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p->viewport(), &onOperator);
    // The operator part does not take a dropped field.
    QVERIFY(!onOperator.isAccepted());
    QCoreApplication::sendEvent(p->viewport(), &enter);
    QCoreApplication::sendEvent(p->viewport(), &over);
    QCOMPARE(p->DropTarget(), &row.Control(ciFirstValue + 1));
    p->SetHotControl(&row.Control(ciBubble));
    // Deleting the row that owns the drop target clears the target. Row must not be used after
    // this point.
    p->DeleteCondition();
    QCOMPARE(p->DropTarget(), nullptr);
    QCoreApplication::sendEvent(p->viewport(), &over); // no freed part is touched
    p->viewport()->repaint();
  }

  void keysMoveTheFocusOverPartsThatCannotHoldIt() {
    m_designer->SetSQL("SELECT a.x FROM a WHERE (a.x = 1) AND (a.id IS NULL)");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    p->setFocus();
    TVnCriterionRow& first = p->RootRow()->Rows()[0];
    TVnCriterionRow& second = p->RootRow()->Rows()[1];
    // With the panel focused, the focus starts on the root's kind part.
    QCOMPARE(p->FocusedControl(), &p->RootRow()->Control(ciAggregate));
    // Right from the root's kind passes its empty parts and lands on the next row's field.
    QTest::keyClick(p, Qt::Key_Right);
    QCOMPARE(p->FocusedControl(), &first.Control(ciField));
    // Left from a field skips the hidden aggregate to the last part of the row before.
    QTest::keyClick(p, Qt::Key_Left);
    QCOMPARE(p->FocusedControl(), &p->RootRow()->Control(ciAggregate));
    QTest::keyClick(p, Qt::Key_Down);
    QCOMPARE(p->FocusedControl(), &first.Control(ciField));
    // Two Right presses move past the operator to the first operand; the empty value aggregate in
    // between is skipped.
    QTest::keyClick(p, Qt::Key_Right);
    QTest::keyClick(p, Qt::Key_Right);
    QCOMPARE(p->FocusedControl(), &first.Control(ciFirstValue));
    // Down to a row without operands: its last part.
    QTest::keyClick(p, Qt::Key_Down);
    QCOMPARE(p->FocusedControl(), &second.Control(ciOperator));
    // Down from the last row and Tab leave the focus where it is.
    QTest::keyClick(p, Qt::Key_Down);
    QCOMPARE(p->FocusedControl(), &second.Control(ciOperator));
    // Tab is kept by the panel, so the focus does not leave the panel.
    QTest::keyClick(p, Qt::Key_Tab);
    QCOMPARE(p->FocusedControl(), &second.Control(ciOperator));
    QVERIFY(p->hasFocus());
    // Ctrl+Insert on the root (a group) adds a condition.
    QTest::keyClick(p, Qt::Key_Up);
    QTest::keyClick(p, Qt::Key_Up);
    QTest::keyClick(p, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(p->RootRow()->Rows().Count(), 3);
    QVERIFY(m_boxes->Texts.isEmpty());
  }

  void theFocusScrollsIntoViewAndLeavesWithItsRow() {
    QString where = "(a.x = 0)";
    // Thirty OR terms plus (a.id = 1) give the group 31 conditions, more than fit in the panel.
    for (int i = 1; i < 30; ++i)
      where += QString(" OR (a.x = %1)").arg(i);
    m_designer->SetSQL("SELECT a.x FROM a WHERE ((a.id = 1) OR " + where + ")");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    p->setFocus();
    TVnCriterionRow& group = p->RootRow()->Rows()[0];
    // The first Down press goes from the root's kind to the group, and the next 31 go through its
    // conditions.
    for (int i = 0; i < 32; ++i) // the group, then its 31 conditions
      QTest::keyClick(p, Qt::Key_Down);
    TVnControl* focused = p->FocusedControl();
    QCOMPARE(focused->Row, &group.Rows().Last());
    const QRect shown = p->ControlRect(*focused);
    QVERIFY(p->verticalScrollBar()->value() > 0);
    // The focused part is scrolled fully into the viewport.
    QVERIFY(shown.top() >= 0 && shown.bottom() < p->viewport()->height());
    // Deleting the group takes the focus back to the root's kind.
    p->SetHotControl(&group.Control(ciBubble));
    p->DeleteCondition();
    // When the focused row goes away, the focus moves back to the root's kind. The group was the
    // only condition, so WHERE leaves the SQL.
    QCOMPARE(p->FocusedControl(), &p->RootRow()->Control(ciAggregate));
    QCOMPARE(Sql(), QString("SELECT a.x FROM a"));
  }

  void theKeyboardAloneBuildsAConditionTree() {
    m_designer->SetSQL("SELECT a.x FROM a, b");
    ShowTab(0);
    TVnCriterionPanel* p = Where();
    p->setFocus();
    // Keys go to whichever widget has the focus, so Return and Escape reach the operand editor
    // while it is open and reach the panel otherwise.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
      QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    const auto type = [&](const char* text) {
      key(Qt::Key_Return); // opens the editor on the focused part
      QVERIFY(p->OperandEditor()->isVisible());
      QTest::keyClicks(p->OperandEditor(), text);
      key(Qt::Key_Return);
    };
    // Return on the operator part opens the operator menu. The panel gets the focus back
    // afterwards so the next keys drive it again.
    const auto chooseOperator = [&](const char* caption) {
      key(Qt::Key_Return);
      QMenu* menu = p->OperatorMenu();
      QVERIFY(menu->isVisible());
      for (QAction* a : menu->actions())
        if (a->text() == caption)
          a->trigger();
      menu->hide();
      p->setFocus();
    };
    // Insert on the focused root adds condition 1. The Right presses then move through its parts,
    // skipping those with no width.
    key(Qt::Key_Insert); // 1.
    key(Qt::Key_Right);
    type("a.x");
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    type("1");
    key(Qt::Key_Insert); // 2.
    key(Qt::Key_Down);   // its first operand, the part below
    key(Qt::Key_Left);   // the operator, passing the hidden aggregate
    key(Qt::Key_Left);
    type("b.y");
    key(Qt::Key_Right);
    chooseOperator(">");
    key(Qt::Key_Right);
    type("2");
    // On a simple row, Ctrl+Insert makes it a group around a copy of itself. Insert on that copy
    // then adds 2.2. beside it.
    key(Qt::Key_Insert, Qt::ControlModifier); // 2. becomes a group with 2.1.
    key(Qt::Key_Insert);                      // 2.2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    type("b.z");
    key(Qt::Key_Right);
    chooseOperator("IS NULL");
    // The group's kind: Any.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    // Two Up presses from 2.2. reach group 2's kind part.
    QCOMPARE(p->FocusedControl(), &p->RootRow()->Rows()[1].Control(ciAggregate));
    key(Qt::Key_Return);
    QVERIFY(p->GroupKindMenu()->isVisible());
    p->GroupKindMenu()->actions()[gkAny]->trigger();
    p->GroupKindMenu()->hide();
    // The final SQL is built from keys alone: each condition is complete, so every one appears,
    // and group 2's kind Any gives the OR.
    QCOMPARE(Sql(),
             QString("SELECT a.x FROM a, b WHERE (a.x = 1) AND ((b.y > 2) OR (b.z IS NULL))"));
  }

private:
  TVnWherePanel* Where() const { return m_designer->WherePanel(); }
  TVnHavingPanel* Having() const { return m_designer->HavingPanel(); }
  QString Sql() const { return m_designer->GetSQL().simplified(); }
  // processEvents lets the tab change take effect, so the panel on that tab is rebuilt before the
  // test reads it.
  void ShowTab(int index) {
    m_designer->PageControl()->setCurrentIndex(index);
    QCoreApplication::processEvents();
  }
  static QPoint CenterOf(TVnCriterionPanel* p, const TVnControl& c) {
    return p->ControlRect(c).center();
  }
  // A press or release names LeftButton as its button, and a move names none. held gives the
  // buttons down after the event, so a release passes NoButton.
  static void Send(TVnCriterionPanel* p, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
    QWidget* port = p->viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, port->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &event);
  }
  // The move before the press sets the hot part under the pointer, as a real mouse would.
  static void Press(TVnCriterionPanel* p, QPoint pos) {
    Send(p, QEvent::MouseMove, pos, Qt::NoButton);
    Send(p, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  }
  // The move is sent with the left button still held, so the panel sees a drag to the release
  // point before the button comes up.
  static void Release(TVnCriterionPanel* p, QPoint pos) {
    Send(p, QEvent::MouseMove, pos, Qt::LeftButton);
    Send(p, QEvent::MouseButtonRelease, pos, Qt::NoButton);
  }
  static void Click(TVnCriterionPanel* p, QPoint pos) {
    Press(p, pos);
    Release(p, pos);
  }
  // Opens the editor on part, types text and commits it with Enter.
  static void Type(TVnCriterionPanel* p, TVnControl& part, const QString& text) {
    // The hot part is set first so that ActivateControl opens the editor on that part, placed at
    // its row's top.
    p->SetHotControl(&part);
    p->ActivateControl(&part, p->RowTop(part.Row));
    QTest::keyClicks(p->OperandEditor(), text);
    QTest::keyClick(p->OperandEditor(), Qt::Key_Return);
  }

  // The supplier gives the designer its table fields, and tests may add tables before setting SQL.
  std::unique_ptr<FieldSupplier> m_supplier;
  std::unique_ptr<TMySQLVantor> m_designer;
  std::unique_ptr<TAnsweredBoxes> m_boxes;
};

// QTEST_MAIN creates the QApplication the widget tests need and runs each slot of CriteriaTest,
// wrapping each in init and cleanup.
QTEST_MAIN(CriteriaTest)
#include "criteria_test.moc"
