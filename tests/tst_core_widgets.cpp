#include "core/Routines.h"
#include "core/widgets/WidgetRoutines.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// The next widget the Tab key reaches (widgets that take no tab focus are passed over).
QWidget* nextTabStop(QWidget* w) {
    QWidget* n = w->nextInFocusChain();
    while (n != w && !(n->focusPolicy() & Qt::TabFocus))
        n = n->nextInFocusChain();
    return n;
}

} // namespace

class TestWidgetRoutines : public QObject {
    Q_OBJECT
private slots:
    void tabOrderFollowsReadingOrder();
    void tabOrderAfterLayout();
    void qtDialogsInChinese();
    void findActionIgnoresCase();
    void longEntriesKeepWindowsNarrow_data();
    void longEntriesKeepWindowsNarrow();
};

void TestWidgetRoutines::tabOrderFollowsReadingOrder() {
    QWidget form;
    auto* right = new QLineEdit(&form);
    right->setGeometry(200, 40, 100, 24);
    auto* left = new QLineEdit(&form);
    left->setGeometry(10, 40, 100, 24);
    auto* panel = new QWidget(&form); // a container: its children take their place in the order
    panel->setGeometry(0, 80, 400, 100);
    auto* inner = new QLineEdit(panel);
    inner->setGeometry(10, 10, 100, 24);
    auto* top = new QLineEdit(&form); // created last, placed highest
    top->setGeometry(10, 5, 100, 24);
    SetTabOrderByPosition(&form, true);
    QCOMPARE(nextTabStop(top), left);
    QCOMPARE(nextTabStop(left), right);
    QCOMPARE(nextTabStop(right), inner);
}

void TestWidgetRoutines::tabOrderAfterLayout() {
    // Ordered before the layout has placed anything (every box still at 0,0): the order is set
    // again when the window shows.
    QWidget form;
    auto* grid = new QGridLayout(&form);
    auto* second = new QLineEdit(&form);
    auto* first = new QLineEdit(&form);
    auto* third = new QLineEdit(&form);
    grid->addWidget(first, 0, 0);
    grid->addWidget(second, 0, 1);
    grid->addWidget(third, 1, 0);
    SetTabOrderByPosition(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(nextTabStop(first), second);
    QCOMPARE(nextTabStop(second), third);
}

void TestWidgetRoutines::qtDialogsInChinese() {
    QVERIFY(InstallQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QVERIFY(InstallQtTranslations()); // once is enough; again does no harm
}

void TestWidgetRoutines::findActionIgnoresCase() {
    QWidget owner;
    auto* a = new QAction(&owner);
    a->setObjectName(QStringLiteral("SetSale"));
    const QList<QAction*> actions{a};
    QCOMPARE(FindAction(actions, QStringLiteral("setsale")), a);
    QCOMPARE(FindAction(actions, QStringLiteral("SetSales")), nullptr);
}

void TestWidgetRoutines::longEntriesKeepWindowsNarrow_data() {
    QTest::addColumn<bool>("editable");
    QTest::newRow("choice") << false;
    QTest::newRow("typed or chosen") << true;
}

// A 200-character name in a lookup list: the window stays as wide as with short names, the list
// that drops down shows more of it, and the whole name is at hand as a tooltip.
void TestWidgetRoutines::longEntriesKeepWindowsNarrow() {
    QFETCH(bool, editable);
    TestDatabase t;
    // A window filling its box from the list before it shows, as the document windows do.
    struct Window {
        QWidget w;
        QComboBox* box = new QComboBox(&w);
        explicit Window(bool editable) {
            box->setEditable(editable);
            (new QFormLayout(&w))->addRow(QStringLiteral("货位"), box);
            FillCombo(box, QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("shelf"));
            box->setCurrentIndex(box->count() - 1);
        }
    };
    auto add = [](const QString& name) {
        RunSQL(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('shelf', ?)"), {name});
    };
    add(QStringLiteral("A1"));
    const int narrow = Window(editable).w.sizeHint().width();
    QVERIFY2(narrow < 400, qPrintable(QString::number(narrow)));

    const QString longName =
        QString(QStringLiteral("北")).repeated(100) + QString(QLatin1Char('x')).repeated(100);
    add(longName);
    Window wide(editable);
    QCOMPARE(wide.w.sizeHint().width(), narrow);
    wide.w.show();
    QVERIFY(wide.w.width() < 400);
    QComboBox* box = wide.box;
    const int list = box->view()->minimumWidth();
    QVERIFY2(list > box->width() && list <= box->screen()->availableGeometry().width(),
             qPrintable(QString::number(list)));
    QCOMPARE(box->itemData(1, Qt::ToolTipRole).toString(), longName);
    QCOMPARE(box->toolTip(), longName);
}

QTEST_MAIN(TestWidgetRoutines)
#include "tst_core_widgets.moc"
