/*
 * A Qt Test suite for the data grid layer. Each slot builds a fresh TestDatabase, fills tFieldShow
 * column sets and tMedicine rows through the helpers in the anonymous namespace, opens a DataSet
 * with OpenSQL and binds it to a DataGrid with LoadGridColumns. It then drives the grid with
 * mouse, keyboard or direct model calls. The column set rows decide captions, order, width,
 * decimals, sums, buttons and editability, and the slots check how formatting, saved layouts, the
 * column chooser, header sorting, edits, xlsx export and the main window's record count follow
 * from them. Message boxes and file dialogs are replaced by ScriptedAnswers and
 * SetExportFileNameProvider, and status text is caught through Commands::setStatusSink; slots that
 * install such hooks clear them again after use.
 */
#include "core/Currency.h"
#include "core/DataSet.h"
#include "core/DataSetModel.h"
#include "core/GridColumns.h"
#include "core/Routines.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/DataGridDelegate.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/GridHost.h"
#include "core/widgets/RecordCount.h"
#include "core/widgets/uFieldShow.h"
#include "sheet/Workbook.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// One tFieldShow row of a test set.
struct Col {
    // Brace lists fill these fields in declaration order, so {field, name, 1, 1, 1, 2} means
    // showId 1, show 1, sum 1 and dotSize 2. Reordering the fields would silently change every
    // such row in the tests below.
    QString field;
    QString name;
    // Written as ShowID; in these tests a column with a lower value comes earlier in the grid and
    // in the chooser lists.
    int showId = 0;
    // 1 shows the column and 0 hides it; the chooser lists hidden columns on its left and shown
    // ones on its right.
    int show = 1;
    // Nonzero asks for a footer total of the column, which formats checks against the stored
    // values.
    int sum = 0;
    // Written as DotSize. In formats, 1 follows DotPrice, 2 follows DotNumber, 3 follows DotMoney,
    // and 0 leaves values unformatted.
    int dotSize = 0;
    // Columns are read-only unless this is cleared, as editsGoThroughTheDataSet does for
    // SalePrice.
    int readOnly = 1;
    // Nonzero draws an edit button in the cell; clicking it raises editButtonClicked with the row
    // and field.
    int button = 0;
    // Rows with this flag appear in neither chooser list and keep their show flag when the chooser
    // saves.
    int showMoney = 0;
    // Written as Width; savedLayoutComesBack expects this 80 to survive a save of a one-column
    // grid.
    int width = 80;
};

// Inserts one tFieldShow row per Col under TableName set, in vector order. The values bind by
// position to the placeholders, so the value list must match the column list in the statement.
void addColumns(const QString& set, const QVector<Col>& cols) {
    for (const Col& c : cols)
        RunSQL(
            QStringLiteral(
                "INSERT INTO tFieldShow (TableName, Field, Name, Width, ShowID, show, showmoney, SumField, "
                "ShowButton, DotSize, ReadOnly) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {set, c.field, c.name, c.width, c.showId, c.show, c.showMoney, c.sum, c.button, c.dotSize,
             c.readOnly});
}

// SalePrice goes through Currency::fromDouble and is stored as its raw value, the same form
// formats uses when it inserts SalePrice directly.
void addMedicine(const QString& code, const QString& name, double salePrice, double rate,
                 const QString& remark1 = QString()) {
    RunSQL(QStringLiteral("INSERT INTO tMedicine (MedicineCode, MedicineName, SalePrice, Rate, Remark1) "
                          "VALUES (?,?,?,?,?)"),
           {code, name, Currency::fromDouble(salePrice).raw(), rate, remark1});
}

// Sets the decimal counts that DotSize 1, 2 and 3 select. The UPDATE has no WHERE clause, so it
// changes every tSoftInfo row, and tests reload the grid columns after calling it.
void setDecimals(int price, int number, int money) {
    RunSQL(QStringLiteral("UPDATE tSoftInfo SET DotPrice = ?, DotNumber = ?, DotMoney = ?"),
           {price, number, money});
}

// Collects the display text of one column for every model row, top to bottom.
QStringList columnTexts(const DataGrid& grid, int column) {
    QStringList l;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        l << grid.model()->index(r, column).data().toString();
    return l;
}

// Sorts a copy so two selections compare equal whatever order their rows come in.
QVector<DataSet::Bookmark> sorted(QVector<DataSet::Bookmark> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A list window of the frame: a grid over the first rows of tMedicine.
class ListWindow : public QWidget, public GridHost {
public:
    // The layout makes the grid a child of this widget, so QWidget owns and deletes it and m_grid
    // is only a pointer.
    ListWindow() : m_grid(new DataGrid(this)) { (new QVBoxLayout(this))->addWidget(m_grid); }
    // Reads the first rows of tMedicine by code and binds them with set "t". With a status sink
    // installed, this load is what updates the record count panel while the window is in front.
    void load(int rows) {
        OpenSQL(m_rows, QStringLiteral("SELECT * FROM tMedicine ORDER BY MedicineCode LIMIT ?"), {rows});
        LoadGridColumns(m_grid, m_rows, QStringLiteral("t"));
    }
    // Expose the grid and its set name through the GridHost interface.
    DataGrid* hostGrid() override { return m_grid; }
    QString hostGridName() const override { return QStringLiteral("t"); }

private:
    // Destroyed at the end of ListWindow's destructor, before QWidget deletes the child grid, so
    // the dataset goes first; dataSetMayGoFirst checks that the grid tolerates this.
    DataSet m_rows;
    DataGrid* m_grid;
};

// Gives the centre of a cell in viewport coordinates, which is the frame QTest mouse events on
// view()->viewport() use.
QPoint cellCenter(const DataGrid& grid, int row, int column) {
    return grid.view()->visualRect(grid.model()->index(row, column)).center();
}

// A shown grid over tMedicine with the three sample rows and the set "t".
struct GridFixture {
    // Members are built in order, so the test database exists before the constructor inserts rows
    // and opens ds. They are destroyed in reverse order, grid first.
    TestDatabase t;
    DataSet ds;
    DataGrid grid;
    // A1 and A3 share a price and A2 and A3 share Remark1 "a", so sorting by two columns gives an
    // order that neither column gives alone. The order argument is appended to the SQL text as is.
    explicit GridFixture(const QVector<Col>& cols, const QString& order = QStringLiteral("id")) {
        addColumns(QStringLiteral("t"), cols);
        addMedicine(QStringLiteral("A1"), QStringLiteral("乙药"), 12.5, 2, QStringLiteral("b"));
        addMedicine(QStringLiteral("A2"), QStringLiteral("甲药"), 3.25, 1, QStringLiteral("a"));
        addMedicine(QStringLiteral("A3"), QStringLiteral("丙药"), 12.5, 3, QStringLiteral("a"));
        OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine ORDER BY ") + order);
        LoadGridColumns(&grid, ds, QStringLiteral("t"));
        // The grid is shown at a fixed size before any test clicks its cells or headers.
        grid.resize(700, 300);
        grid.show();
    }
};

// Three visible read-only columns in ShowID order 0, 1, 2. Most slots copy and change this set.
const QVector<Col> kSortCols = {{QStringLiteral("MedicineName"), QStringLiteral("药品名称"), 0},
                                {QStringLiteral("SalePrice"), QStringLiteral("销售价"), 1},
                                {QStringLiteral("Remark1"), QStringLiteral("备注一"), 2}};

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows of the
// slot with the same name.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void savedLayoutComesBack();
    void chooserMovesAndStores();
    void sortText_data();
    void sortText();
    void rowsReplacedKeepLayoutInChineseOrder();
    void titleClicksSortAndKeepSelection();
    void editsGoThroughTheDataSet();
    void buttonsAndActivation();
    void dataSetMayGoFirst();
    void exportWritesWhatTheGridShows();
    void exportFileName_data();
    void exportFileName();
    void exportRefusesAndReportsFailure();
    void countOfTheWindowInFront();
};

// Each row gives DotPrice, DotNumber and DotMoney, the field shown in column 1 with its DotSize,
// the stored values, the expected cells and the expected footer total.
void TestGrid::formats_data() {
    QTest::addColumn<QVector<int>>("decimals"); // DotPrice, DotNumber, DotMoney
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("dotSize");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("footer");
    // DotSize 3 follows DotMoney (2 here), although DotPrice is 4: 12.5 shows as 12.50 and the
    // total 37.50.
    QTest::newRow("money 2, summed") << QVector<int>{4, 4, 2} << "SalePrice" << 3 << QVariantList{12.5, 25.0}
                                     << QStringList{"12.50", "25.00"} << "37.50";
    // The footer is taken from the raw sum, not from the rounded cells: 12.5 + 3.49 = 15.99 shows
    // as 16, while 13 + 3 would be 16 only by chance.
    QTest::newRow("price 0: whole numbers") << QVector<int>{0, 2, 2} << "SalePrice" << 1
                                            << QVariantList{12.5, 3.49} << QStringList{"13", "3"} << "16";
    QTest::newRow("price 11: unformatted")
        << QVector<int>{11, 2, 2} << "SalePrice" << 1 << QVariantList{12.5, 3.25}
        << QStringList{"12.5", "3.25"} << "15.75";
    // Exact halves round up. The footer reads 12.35 because 12.345 + 0.005 = 12.35; adding the
    // shown cells 12.35 + 0.01 would give 12.36.
    QTest::newRow("money: exact halves round up")
        << QVector<int>{2, 2, 2} << "SalePrice" << 3 << QVariantList{12.345, 0.005}
        << QStringList{"12.35", "0.01"} << "12.35";
    // As doubles, 2.675 and 1.005 lie just below their decimal halves, yet they are expected to
    // show rounded up, and their sum 3.68 gives the footer.
    QTest::newRow("number 2: decimal halves")
        << QVector<int>{2, 2, 2} << "Rate" << 2 << QVariantList{2.675, 1.005} << QStringList{"2.68", "1.01"}
        << "3.68";
    QTest::newRow("DotSize 0: unformatted")
        << QVector<int>{2, 2, 2} << "Rate" << 0 << QVariantList{2.5, 0.125} << QStringList{"2.5", "0.125"}
        << "2.625";
}

// Builds a two-column set (code, then the field under test with its sum turned on), inserts one
// row per value, and loads the grid while status output is captured.
void TestGrid::formats() {
    QFETCH(QVector<int>, decimals);
    QFETCH(QString, field);
    QFETCH(int, dotSize);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, cells);
    QFETCH(QString, footer);
    TestDatabase t;
    setDecimals(decimals[0], decimals[1], decimals[2]);
    addColumns(QStringLiteral("t"), {{QStringLiteral("MedicineCode"), QStringLiteral("编码"), 0},
                                     {field, QStringLiteral("值"), 1, 1, 1, dotSize}});
    // SalePrice is stored as a Currency raw value, as addMedicine does; other fields take the
    // value as given. The field name is put into the SQL text because a placeholder cannot name a
    // column.
    for (int i = 0; i < values.size(); ++i)
        RunSQL(QStringLiteral("INSERT INTO tMedicine (MedicineCode, %1) VALUES (?, ?)").arg(field),
               {QStringLiteral("M%1").arg(i), field == QLatin1String("SalePrice")
                                                  ? QVariant(Currency::fromDouble(values[i].toDouble()).raw())
                                                  : values[i]});
    QStringList status;
    // Loading the grid reports the record count on panel 2. The sink joins the panel number and
    // the text, so the check at the end sees both.
    Commands::setStatusSink([&](int panel, const QString& text) { status << QString::number(panel) + text; });
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine ORDER BY MedicineCode"));
    DataGrid grid;
    LoadGridColumns(&grid, ds, QStringLiteral("t"));
    // Cleared before the comparisons, so that a failing check cannot leave a sink that points into
    // this frame's list.
    Commands::setStatusSink(nullptr);
    QCOMPARE(columnTexts(grid, 1), cells);
    QVERIFY(grid.isFooterVisible());
    // Column 0 has no sum, so its footer is empty while column 1 shows the total.
    QCOMPARE(grid.footerText(0), QString());
    QCOMPARE(grid.footerText(1), footer);
    QCOMPARE(status, QStringList{QStringLiteral("2当前共有%1条记录").arg(values.size())});
}

// Uses the set "Medicine" that the test database already holds. The ShowID of its hidden
// WholesalePrice column is read first, so that the layout save can be shown to leave it alone.
void TestGrid::savedLayoutComesBack() {
    TestDatabase t;
    ScriptedAnswers answers;
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine"));
    const QString set = QStringLiteral("Medicine");
    const QVariant hiddenId = t.db().scalar(
        QStringLiteral("SELECT ShowID FROM tFieldShow WHERE TableName = ? AND Field = 'WholesalePrice'"),
        {set});
    {
        // This grid lives in its own block, so its layout is saved and the grid is gone before a
        // second grid reads the set.
        DataGrid grid;
        LoadGridColumns(&grid, ds, set);
        QCOMPARE(grid.model()->column(0).field, QStringLiteral("MedicineCode"));
        QHeaderView* h = grid.view()->horizontalHeader();
        const int agree = grid.model()->columnOfField(QStringLiteral("AgreeNo"));
        // Moving AgreeNo to visual position 0 and widening it to 222 is the layout the save action
        // must store.
        h->moveSection(h->visualIndex(agree), 0);
        h->resizeSection(agree, 222);
        // The save action confirms with a message, which ScriptedAnswers records instead of
        // showing a box.
        grid.findChild<QAction*>(QStringLiteral("actSaveFieldShow"))->trigger();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("列属性已成功保存!")});
    }
    DataGrid again;
    LoadGridColumns(&again, ds, set);
    // "设置列显示" opens the chooser on the grid's set.
    QString chooserSet;
    // The chooser is modal and blocks inside trigger(). A zero-time timer runs inside its event
    // loop, records the set name and the number of shown columns, and rejects the dialog so that
    // trigger returns.
    QTimer::singleShot(0, [&]() {
        if (auto* dlg = qobject_cast<TFrmFieldShow*>(QApplication::activeModalWidget())) {
            chooserSet = dlg->setName() + QLatin1Char('/') + QString::number(dlg->choice().shown.size());
            dlg->reject();
        }
    });
    again.findChild<QAction*>(QStringLiteral("actFieldShow"))->trigger();
    QCOMPARE(chooserSet, QStringLiteral("Medicine/12"));
    // The second grid restored the saved order and width: AgreeNo first at 222, then MedicineCode.
    const QVector<GridColumn> cols = again.visibleColumns();
    QCOMPARE(cols[0].field, QStringLiteral("AgreeNo"));
    QCOMPARE(cols[0].width, 222);
    QCOMPARE(cols[1].field, QStringLiteral("MedicineCode"));
    // Hidden columns keep their place.
    QCOMPARE(
        t.db().scalar(
            QStringLiteral("SELECT ShowID FROM tFieldShow WHERE TableName = ? AND Field = 'WholesalePrice'"),
            {set}),
        hiddenId);

    // A grid of one column stores nothing and says nothing.
    addColumns(QStringLiteral("one"), {{QStringLiteral("MedicineName"), QStringLiteral("名称"), 5}});
    answers.clear();
    DataGrid single;
    LoadGridColumns(&single, ds, QStringLiteral("one"));
    single.view()->horizontalHeader()->resizeSection(0, 300);
    // Saving a one-column set asks nothing and writes nothing, so the resize to 300 is not stored.
    SaveGridColumns(&single, QStringLiteral("one"), true);
    QCOMPARE(answers.texts(), QStringList());
    // ShowID and Width are joined into one string: "5/80" means both values written by addColumns
    // are still there.
    QCOMPARE(t.db().scalar(
                 QStringLiteral("SELECT ShowID || '/' || Width FROM tFieldShow WHERE TableName = 'one'")),
             QVariant(QStringLiteral("5/80")));
}

// Six rows: a and b are shown, c and d hidden, and m and n carry showmoney, with n sharing its
// caption with c.
void TestGrid::chooserMovesAndStores() {
    TestDatabase t;
    ScriptedAnswers answers;
    const QString set = QStringLiteral("c");
    // The showmoney rows appear in neither list and keep their flags, even under a listed caption.
    addColumns(set, {{QStringLiteral("a"), QStringLiteral("甲"), 0, 1},
                     {QStringLiteral("b"), QStringLiteral("乙"), 1, 1},
                     {QStringLiteral("c"), QStringLiteral("丙"), 2, 0},
                     {QStringLiteral("d"), QStringLiteral("丁"), 3, 0},
                     {QStringLiteral("m"), QStringLiteral("金额"), 4, 1, 0, 0, 1, 0, 1},
                     {QStringLiteral("n"), QStringLiteral("丙"), 5, 1, 0, 0, 1, 0, 1}});
    // Reads the captions of a list widget from top to bottom.
    auto listed = [](const QListWidget* l) {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    };
    TFrmFieldShow dlg;
    dlg.setSetName(set);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("设置列显示"));
    auto* left = dlg.findChild<QListWidget*>(QStringLiteral("lstHidden"));
    auto* right = dlg.findChild<QListWidget*>(QStringLiteral("lstShown"));
    auto* add = dlg.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    auto* addAll = dlg.findChild<QPushButton*>(QStringLiteral("btnAddAll"));
    auto* remove = dlg.findChild<QPushButton*>(QStringLiteral("btnRemove"));
    auto* removeAll = dlg.findChild<QPushButton*>(QStringLiteral("btnRemoveAll"));
    // Hidden entries are on the left and shown entries on the right, each in ShowID order.
    QCOMPARE(listed(left), (QStringList{"丙", "丁"}));
    QCOMPARE(listed(right), (QStringList{"甲", "乙"}));

    // Adding the selected row 1 appends it to the end of the shown list and selects row 0 of what
    // remains.
    left->setCurrentRow(1);
    add->click();
    QCOMPARE(listed(left), QStringList{"丙"});
    QCOMPARE(listed(right), (QStringList{"甲", "乙", "丁"}));
    QCOMPARE(left->currentRow(), 0);
    add->click(); // the first entry was selected by the move
    QCOMPARE(listed(left), QStringList());
    // With the left list empty, only the remove buttons stay enabled.
    QVERIFY(!add->isEnabled() && !addAll->isEnabled() && remove->isEnabled() && removeAll->isEnabled());

    removeAll->click();
    // Remove all moves every shown entry to the left in the right list's order, and add all brings
    // them back in the same order.
    QCOMPARE(listed(left), (QStringList{"甲", "乙", "丁", "丙"}));
    QVERIFY(add->isEnabled() && addAll->isEnabled() && !remove->isEnabled() && !removeAll->isEnabled());
    addAll->click();
    QCOMPARE(listed(right), (QStringList{"甲", "乙", "丁", "丙"}));
    // A double click moves an entry back.
    QListWidgetItem* yi = right->item(1);
    // The first click selects 乙, then the double click on the same item moves it back to the left
    // list.
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, right->visualItemRect(yi).center());
    QTest::mouseDClick(right->viewport(), Qt::LeftButton, {}, right->visualItemRect(yi).center());
    QCOMPARE(listed(left), QStringList{"乙"});
    QCOMPARE(listed(right), (QStringList{"甲", "丁", "丙"}));

    // OK stores the flags by field: a, c and d become shown and b hidden, while m and n keep 1
    // even though n's caption matches c.
    dlg.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("修改完成！")});
    // group_concat over the rows ordered by id gives field and flag pairs in insertion order, such
    // as "a1 b0".
    QSqlQuery q =
        t.db().exec(QStringLiteral("SELECT group_concat(Field || show, ' ') FROM "
                                   "(SELECT Field, show FROM tFieldShow WHERE TableName = ? ORDER BY id)"),
                    {set});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("a1 b0 c1 d1 m1 n1"));

    // "退出(&E)" stores nothing.
    TFrmFieldShow other;
    other.setSetName(set);
    other.show();
    // Adding everything and then exiting still leaves b at the 0 that OK stored above.
    other.findChild<QPushButton*>(QStringLiteral("btnAddAll"))->click();
    other.findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT show FROM tFieldShow WHERE TableName = ? AND Field = 'b'"),
                           {set}),
             QVariant(0));
}

void TestGrid::sortText_data() {
    QTest::addColumn<QStringList>("markers"); // field, "-" in front for descending
    QTest::addColumn<QString>("text");
    // The expected text keeps the function's spacing exactly: two leading spaces, ", " between
    // terms and " DESC " after a descending field, which becomes " DESC ," when another term
    // follows.
    QTest::newRow("two columns") << QStringList{"MedicineName", "-SalePrice"}
                                 << QStringLiteral("  MedicineName, SalePrice DESC ");
    QTest::newRow("a field name with a 1")
        << QStringList{"-Remark1", "Rate"} << QStringLiteral("  Remark1 DESC , Rate");
    // Names are checked against the dataset's fields. Unknown names are dropped, and a match
    // ignores case and is written in the field's own case, so salePRICE becomes SalePrice.
    QTest::newRow("unknown and unsafe names left out")
        << QStringList{"Nope", "-x; drop table tMedicine", "salePRICE"} << QStringLiteral("  SalePrice");
    // With no markers the result is an empty string, not just the leading spaces.
    QTest::newRow("no marker") << QStringList() << QString();
}

void TestGrid::sortText() {
    QFETCH(QStringList, markers);
    QFETCH(QString, text);
    TestDatabase t;
    DataSet ds;
    // The dataset is opened only so that SortTextFromMarkers can check marker names against its
    // fields.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine"));
    QVector<SortMarker> m;
    for (const QString& s : markers)
        m.push_back({s.startsWith(QLatin1Char('-')) ? s.mid(1) : s, s.startsWith(QLatin1Char('-'))});
    QCOMPARE(SortTextFromMarkers(m, ds), text);
}

// A filter, a sort and the same statement read again replace the rows: the columns stay as
// the user laid them out. Texts sort by pinyin, yes/no cells read 是/否.
void TestGrid::rowsReplacedKeepLayoutInChineseOrder() {
    TestDatabase t;
    addColumns(QStringLiteral("t"), {{QStringLiteral("MedicineName"), QStringLiteral("药品名称"), 0},
                                     {QStringLiteral("flag"), QStringLiteral("高价"), 1}});
    addMedicine(QStringLiteral("A1"), QStringLiteral("乙药"), 12.5, 2);
    addMedicine(QStringLiteral("A2"), QStringLiteral("甲药"), 3.25, 1);
    addMedicine(QStringLiteral("A3"), QStringLiteral("丙药"), 12.5, 3);
    // flag is a computed 0/1 column; the check below expects A1 and A3 to set it and A2 not, shown
    // as 是 and 否.
    const QString sql = QStringLiteral("SELECT *, SalePrice >= 100000 AS flag FROM tMedicine ORDER BY id");
    DataSet ds;
    DataGrid grid;
    OpenSQL(ds, sql);
    LoadGridColumns(&grid, ds, QStringLiteral("t"));
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Same as columnTexts, reading this grid.
    auto cells = [&](int column) {
        QStringList l;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            l << grid.model()->index(r, column).data().toString();
        return l;
    };
    QCOMPARE(cells(1), (QStringList{"是", "否", "是"}));
    QHeaderView* h = grid.view()->horizontalHeader();
    // Widening column 0 and moving logical column 1 to the front is the layout that must survive
    // each row replacement below.
    h->resizeSection(0, 211);
    h->moveSection(1, 0);

    // Filtering by row numbers 2 and 1 shows those records in the given order: 丙药, then 甲药.
    ds.setRowFilter({2, 1});
    QCOMPARE(cells(0), (QStringList{"丙药", "甲药"}));
    // Descending by pinyin puts 甲 (jia) before 丙 (bing).
    ds.setSort(QStringLiteral("MedicineName DESC"));
    QCOMPARE(cells(0), (QStringList{"甲药", "丙药"}));
    // Reopening with the same SQL drops the filter, so all three rows come back under the
    // descending sort that was kept.
    OpenSQL(ds, sql); // the sort stays
    QCOMPARE(cells(0), (QStringList{"乙药", "甲药", "丙药"})); // yi, jia, bing
    // Neither the header width nor the moved section is touched by the reload, and the cursor is
    // back on row 0.
    QCOMPARE(h->sectionSize(0), 211);
    QCOMPARE(h->visualIndex(1), 0);
    QCOMPARE(grid.currentRow(), 0);
}

void TestGrid::titleClicksSortAndKeepSelection() {
    GridFixture f(kSortCols);
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QHeaderView* h = f.grid.view()->horizontalHeader();
    auto codes = [&]() {
        QStringList l;
        for (int r = 0; r < f.ds.recordCount(); ++r)
            l << f.ds.text(r, f.ds.fieldIndex(QStringLiteral("MedicineCode")));
        return l;
    };
    // Rows 0 and 2 (A1, A3) chosen with the mouse: a click and a Ctrl+click.
    QTest::mouseClick(f.grid.view()->viewport(), Qt::LeftButton, {}, cellCenter(f.grid, 0, 0));
    QTest::mouseClick(f.grid.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      cellCenter(f.grid, 2, 0));
    // Bookmarks identify records rather than row positions, so they can still be compared after
    // sorting moves the rows.
    const QVector<DataSet::Bookmark> chosen{f.ds.bookmarkAt(0), f.ds.bookmarkAt(2)};
    QCOMPARE(sorted(f.grid.selectedBookmarks()), sorted(chosen));

    // Clicks the middle of a header section, using the header's own section positions.
    auto clickTitle = [&](int column) {
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    };
    clickTitle(2); // Remark1 ascending
    clickTitle(1); // SalePrice ascending,
    clickTitle(1); // then descending
    // A first click sorts ascending, a second sorts descending, and markers keep click order, so
    // Remark1 is the first key. Remark1 gives A2 and A3 (a) before A1 (b), and SalePrice
    // descending puts A3 (12.5) before A2 (3.25): A3, A2, A1.
    QCOMPARE(f.ds.sort(), QStringLiteral("  Remark1, SalePrice DESC "));
    QCOMPARE(codes(), (QStringList{"A3", "A2", "A1"}));
    // With more than one marker, each caption gets ▲ or ▼ followed by the marker's rank.
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("备注一 ▲1"));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("销售价 ▼2"));
    // The same records stay selected, now on other rows.
    QCOMPARE(sorted(f.ds.selectedBookmarks()), sorted(chosen));
    QCOMPARE(f.grid.view()->selectionModel()->selectedRows().size(), 2);
    for (const QModelIndex& i : f.grid.view()->selectionModel()->selectedRows())
        QVERIFY(chosen.contains(f.ds.bookmarkAt(i.row())));

    // A third click on the same title removes its marker, and the remaining single marker loses
    // its rank number.
    clickTitle(1); // SalePrice off
    QCOMPARE(f.ds.sort(), QStringLiteral("  Remark1"));
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("备注一 ▲"));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("销售价"));
    // Reloading after a new search shows the markers of the sort the dataset still applies.
    f.ds.refresh();
    LoadGridColumns(&f.grid, f.ds, QStringLiteral("t"));
    // LoadGridColumns rebuilt exactly one marker from the sort that refresh kept.
    QCOMPARE(f.grid.sortMarkers().size(), 1);
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("备注一 ▲"));
}

void TestGrid::editsGoThroughTheDataSet() {
    QVector<Col> cols = kSortCols;
    // Only SalePrice is made editable; the other columns stay read-only by Col's default.
    cols[1].readOnly = 0;
    cols << Col{QStringLiteral("WholesalePrice"), QStringLiteral("批发价"), 3};
    GridFixture f(cols);
    ScriptedAnswers answers;
    f.ds.setBatchMode(true);
    // A field event: the wholesale price follows the sale price.
    f.ds.setFieldHook([](DataSet& ds, int field) {
        // The name comparison ignores case, so the hook acts only for SalePrice. It writes 0.8 of
        // the sale price, computed with Currency, into WholesalePrice: a price of 10 gives 8.
        if (ds.fieldName(field).compare(QStringLiteral("SalePrice"), Qt::CaseInsensitive) == 0)
            ds.setValue(QStringLiteral("WholesalePrice"),
                        ds.currency(QStringLiteral("SalePrice")).times(0.8).toDouble());
    });
    DataSetModel* m = f.grid.model();
    QVERIFY(!(m->flags(m->index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    // The spies check that an edit updates only its own row and never resets the model.
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    // The text goes in through setData; the model converts it to a number, and the hook fills
    // column 3 for the same row.
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("10")));
    QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("8"));
    QCOMPARE(m->index(1, 1).data(Qt::EditRole), QVariant(10.0));
    QVERIFY(!changed.isEmpty());
    // Every dataChanged signal covers row 1 and nothing else.
    for (const QList<QVariant>& args : changed) {
        QCOMPARE(args[0].toModelIndex().row(), 1);
        QCOMPARE(args[1].toModelIndex().row(), 1);
    }
    QCOMPARE(reset.size(), 0);
    // Bad input is refused; the old value stays and the message is shown.
    QVERIFY(!m->setData(m->index(1, 1), QStringLiteral("abc")));
    QCOMPARE(m->index(1, 1).data(Qt::EditRole), QVariant(10.0));
    // QTRY_COMPARE keeps processing events until the message is recorded, since it need not be
    // recorded before setData returns.
    QTRY_COMPARE(answers.shown.size(), 1);
    QVERIFY(answers.shown[0].text.contains(QStringLiteral("abc")));
    // A read-only grid refuses every edit.
    f.grid.setReadOnly(true);
    QVERIFY(!m->setData(m->index(1, 1), QStringLiteral("11")));
    // The dataset still holds 10, so the refused edit never reached it.
    QCOMPARE(f.ds.value(1, f.ds.fieldIndex(QStringLiteral("SalePrice"))), QVariant(10.0));
}

void TestGrid::buttonsAndActivation() {
    QVector<Col> cols = kSortCols;
    // Remark1 gets an edit button and extra width, so both the button and a plain part of the cell
    // can be clicked.
    cols[2].button = 1;
    cols[2].width = 120;
    GridFixture f(cols);
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QSignalSpy button(&f.grid, &DataGrid::editButtonClicked);
    QSignalSpy activated(&f.grid, &DataGrid::rowActivated);
    QWidget* vp = f.grid.view()->viewport();
    const QRect cell = f.grid.view()->visualRect(f.grid.model()->index(1, 2));
    // buttonRect maps the cell rectangle to the button's rectangle, so this click hits the drawn
    // button. The signal carries row 1 and the field Remark1, and it moves both the grid's current
    // row and the dataset cursor there.
    QTest::mouseClick(vp, Qt::LeftButton, {}, DataGridDelegate::buttonRect(cell).center());
    QCOMPARE(button.size(), 1);
    QCOMPARE(button[0][0].toInt(), 1);
    QCOMPARE(button[0][1].toString(), QStringLiteral("Remark1"));
    QCOMPARE(f.grid.currentRow(), 1);
    QCOMPARE(f.grid.fieldValue(QStringLiteral("MedicineCode")).toString(), QStringLiteral("A2"));
    QCOMPARE(f.ds.recNo(), 1);
    // Double click and Enter give the row; the rest of the button column's cell does not press it.
    QTest::mouseClick(vp, Qt::LeftButton, {}, cellCenter(f.grid, 2, 0));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, cellCenter(f.grid, 2, 0));
    QTest::keyClick(f.grid.view(), Qt::Key_Return);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated[0][0].toInt(), 2);
    QCOMPARE(activated[1][0].toInt(), 2);
    // Five pixels from the cell's left edge lies outside the button, so the button count stays at
    // 1.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cell.left() + 5, cell.center().y()));
    QCOMPARE(button.size(), 1);
    // The grid follows the dataset's cursor moved by code.
    f.ds.setRecNo(0);
    QCOMPARE(f.grid.currentRow(), 0);
}

void TestGrid::dataSetMayGoFirst() {
    // A window's own query is destroyed before the window's child grid.
    TestDatabase t;
    addColumns(QStringLiteral("t"), kSortCols);
    // Held in a unique_ptr so that it can be destroyed on purpose after own has gone.
    auto grid = std::make_unique<DataGrid>();
    DataSet shared;
    {
        DataSet own;
        addMedicine(QStringLiteral("A1"), QStringLiteral("药"), 1, 1);
        OpenSQL(own, QStringLiteral("SELECT * FROM tMedicine"));
        LoadGridColumns(grid.get(), own, QStringLiteral("t"));
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    // Destroying the grid after its dataset must not touch the dataset that no longer exists.
    grid.reset();
    // A grid gone before its dataset leaves nothing behind that the dataset would call.
    {
        // This grid ends with the block while shared lives on, so the refresh and setSort calls
        // below must not reach it.
        DataGrid g;
        OpenSQL(shared, QStringLiteral("SELECT * FROM tMedicine"));
        LoadGridColumns(&g, shared, QStringLiteral("t"));
    }
    shared.refresh();
    shared.setSort(QStringLiteral("MedicineName"));
    // One record, as only A1 was added.
    QCOMPARE(shared.recordCount(), 1);
}

void TestGrid::exportWritesWhatTheGridShows() {
    QVector<Col> cols = kSortCols;
    // DotSize 1 ties SalePrice to DotPrice, which is set to 2 below.
    cols[1].dotSize = 1;
    cols << Col{QStringLiteral("Rate"), QStringLiteral("换算率"), 3};
    GridFixture f(cols);
    // DotPrice 2, DotNumber 3, DotMoney 4; the columns are reloaded afterwards so that these
    // counts apply.
    setDecimals(2, 3, 4);
    // A name that starts with '=' checks that the export writes it as text, not as a formula.
    RunSQL(QStringLiteral("UPDATE tMedicine SET MedicineName = '=1+1' WHERE MedicineCode = 'A2'"));
    f.ds.refresh();
    LoadGridColumns(&f.grid, f.ds, QStringLiteral("t"));
    ScriptedAnswers answers;
    // Answers the question that follows a successful export with No.
    answers.queue(Msg::IdNo);
    QHeaderView* h = f.grid.view()->horizontalHeader();
    h->moveSection(h->visualIndex(3), 0); // Rate first
    const QString path = QDir(f.t.dir()).filePath(QStringLiteral("stock"));
    QString offered;
    // The provider replaces the file dialog. It records the offered name and filter and returns a
    // path without an extension, to which the export adds .xlsx.
    SetExportFileNameProvider([&](QWidget*, const QString& name, const QString& filter) {
        offered = name + QLatin1Char('|') + filter;
        return path;
    });
    QVERIFY(ExportGridToExcel(&f.grid, QStringLiteral("药品信息")));
    SetExportFileNameProvider(nullptr);
    QCOMPARE(offered, QStringLiteral("药品信息|EXCEL文件(*.xlsx)"));
    QCOMPARE(answers.shown.size(), 1);
    QCOMPARE(answers.shown[0].text,
             QStringLiteral("文件\"") + path + QStringLiteral(".xlsx\"已建立，是否打开文件？"));
    QCOMPARE(answers.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(answers.shown[0].buttons(), int(Msg::YesNo));

    QString error;
    auto wb = Workbook::open(path + QStringLiteral(".xlsx"), &error);
    QVERIFY2(wb, qPrintable(error));
    // The sheet has the caption row plus three records, and four columns in on-screen order with
    // Rate first.
    QCOMPARE(wb->rowCount(), 4);
    QCOMPARE(wb->columnCount(), 4);
    QStringList captions;
    for (int c = 1; c <= 4; ++c)
        captions << wb->valueText(1, c);
    QCOMPARE(captions, (QStringList{"换算率", "药品名称", "销售价", "备注一"}));
    // The price keeps its number type and value 12.5, while its cell text follows the two decimals
    // that DotPrice gave the grid.
    QCOMPARE(wb->cell(2, 3).type, SheetCell::Type::Number);
    QCOMPARE(wb->value(2, 3), QVariant(12.5));
    QCOMPARE(wb->text(2, 3), QStringLiteral("12.50"));
    QCOMPARE(wb->cell(3, 1).type, SheetCell::Type::Number);
    // Row 3 is A2, whose Rate of 1 is written as a number.
    QCOMPARE(wb->value(3, 1), QVariant(1.0));
    QCOMPARE(wb->cell(3, 2).type, SheetCell::Type::Text);
    QCOMPARE(wb->value(3, 2), QVariant(QStringLiteral("=1+1")));
    // Row 4, column 4 is A3's Remark1.
    QCOMPARE(wb->value(4, 4), QVariant(QStringLiteral("a")));
}

void TestGrid::exportFileName_data() {
    // answer is what the file dialog returns and written is the file that must exist afterwards:
    // trailing space is trimmed, and .xlsx is added only when the name does not already contain
    // .xls.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension, trimmed") << "stock "
                                           << "stock.xlsx";
    QTest::newRow("xlsx kept") << "stock.xlsx"
                               << "stock.xlsx";
    QTest::newRow("contains .xls: kept") << "stock.xls.bak"
                                         << "stock.xls.bak";
}

void TestGrid::exportFileName() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    GridFixture f(kSortCols);
    ScriptedAnswers answers;
    answers.queue(Msg::IdNo);
    const QString dir = f.t.dir() + QLatin1Char('/');
    // Returns the scripted answer inside the test directory.
    SetExportFileNameProvider([&](QWidget*, const QString&, const QString&) { return dir + answer; });
    QVERIFY(ExportGridToExcel(&f.grid));
    SetExportFileNameProvider(nullptr);
    QVERIFY(QFileInfo::exists(dir + written));
    // The success message names the path that was actually written.
    QVERIFY(answers.texts().value(0).contains(dir + written + QStringLiteral("\"已建立")));
}

void TestGrid::exportRefusesAndReportsFailure() {
    TestDatabase t;
    ScriptedAnswers answers;
    int asked = 0;
    QString answer;
    SetExportFileNameProvider([&](QWidget*, const QString&, const QString&) {
        ++asked;
        return answer;
    });
    addColumns(QStringLiteral("t"), kSortCols);
    DataSet ds;
    DataGrid grid;
    // Export is refused twice, first while the dataset was never opened and then after it is
    // opened with no rows. Each refusal has its own message, and the file name provider is not
    // called either time.
    grid.setColumns(&ds, ReadGridColumns(QStringLiteral("t")));
    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("x")));
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine"));
    QVERIFY(!ExportGridToExcel(&grid, QStringLiteral("x")));
    QCOMPARE(answers.texts(), (QStringList{QStringLiteral("数据没有显示不能导出成Excel文件!"),
                                           QStringLiteral("没有数据,不能导出成Excel文件!")}));
    QCOMPARE(asked, 0);

    addMedicine(QStringLiteral("A1"), QStringLiteral("药"), 1, 1);
    ds.refresh();
    answers.clear();
    // An empty name counts as cancelled: no file is written and no message is shown.
    answer = QString(); // cancelled
    QVERIFY(!ExportGridToExcel(&grid));
    QCOMPARE(answers.texts(), QStringList());
    // A folder that does not exist: the error is shown, no success is claimed.
    answer = QDir(t.dir()).filePath(QStringLiteral("missing/out.xlsx"));
    QVERIFY(!ExportGridToExcel(&grid));
    SetExportFileNameProvider(nullptr);
    QCOMPARE(answers.shown.size(), 1);
    QCOMPARE(answers.shown[0].caption, QStringLiteral("错误"));
    QVERIFY(!answers.shown[0].text.contains(QStringLiteral("已建立")));
    // No file is left at the requested path.
    QVERIFY(!QFileInfo::exists(answer));
}

// The main window's record count speaks of the list in front: not of a list behind it, not of a
// picker or document over it; bringing a list forward shows its own count.
void TestGrid::countOfTheWindowInFront() {
    TestDatabase t;
    addColumns(QStringLiteral("t"), {{QStringLiteral("MedicineCode"), QStringLiteral("编码"), 0},
                                     {QStringLiteral("MedicineName"), QStringLiteral("名称"), 1}});
    for (int i = 0; i < 6; ++i)
        addMedicine(QStringLiteral("M%1").arg(i), QStringLiteral("药%1").arg(i), 1, 1);
    // Starts as "-" so that a cleared panel (empty text) can be told apart from no update at all.
    QString panel = QStringLiteral("-");
    // Only panel 2, the record count, is tracked.
    Commands::setStatusSink([&panel](int p, const QString& text) {
        if (p == 2)
            panel = text;
    });
    QMdiArea area;
    // Gives Commands the MDI area whose active sub-window the panel follows; it is reset to null
    // at the end.
    Commands::setMdiArea(&area);
    area.resize(800, 600);
    area.show();
    area.activateWindow();
    // The area must be the active window before sub-window activation can change the panel.
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // Adds the window as a sub-window, shows it and makes it active.
    auto open = [&area](ListWindow* w) {
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->show();
        area.setActiveSubWindow(sub);
        return sub;
    };
    auto* a = new ListWindow;
    QMdiSubWindow* subA = open(a);
    a->load(3);
    QCOMPARE(panel, QStringLiteral("当前共有3条记录"));
    auto* b = new ListWindow;
    open(b);
    QCOMPARE(panel, QString()); // no search yet
    b->load(5);
    QCOMPARE(panel, QStringLiteral("当前共有5条记录"));
    // Activating A again shows its own count without reloading it.
    area.setActiveSubWindow(subA);
    QCOMPARE(panel, QStringLiteral("当前共有3条记录"));
    b->load(1); // behind
    QCOMPARE(panel, QStringLiteral("当前共有3条记录"));

    // A picker over the list: its rows are its own.
    {
        // The dialog's grid loads all six rows, yet the panel keeps A's count both while the
        // dialog exists and after it is destroyed.
        QDialog picker(&area);
        DataGrid* grid = new DataGrid(&picker);
        DataSet rows;
        OpenSQL(rows, QStringLiteral("SELECT * FROM tMedicine"));
        picker.show();
        LoadGridColumns(grid, rows, QStringLiteral("t"));
        QCOMPARE(panel, QStringLiteral("当前共有3条记录"));
    }
    QCOMPARE(panel, QStringLiteral("当前共有3条记录"));
    area.closeAllSubWindows();
    // With no sub-window left, the panel is cleared.
    QCOMPARE(panel, QString());
    Commands::setMdiArea(nullptr);
    Commands::setStatusSink(nullptr);
}

// Creates the QApplication and runs every slot of TestGrid.
QTEST_MAIN(TestGrid)
#include "tst_core_grid.moc"
