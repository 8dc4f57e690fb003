/*
 * A modal dialog that lists one kind's bills with what is paid and open, shows the current bill's
 * lines and payments, and records single or bulk payments. 查找 snapshots the filters into
 * m_lastFilter, then researchKeeping reruns the search into m_qryCount1 and ShowDetailExecute
 * loads m_qryCount2 and m_qryCount3 for the current bill, skipping the reload when the bill has
 * not changed. After a payment the search reruns with that same snapshot and the cursor returns to
 * the paid bill. An event filter fills the amount from the open amount on focus and turns Enter
 * into a search or a move to the pay button.
 */
#include "settlement/uSettlement.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/DateTarget.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/SaveWithRetry.h"
#include "core/widgets/WidgetRoutines.h"
#include "masterdata/uSelectCust.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFrmSettlement::TFrmSettlement(const SettlementKind& kind, QWidget* parent)
    : QDialog(parent), m_logic(FrmData->db(), kind) {
    setObjectName(kind.windowName);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // All three datasets use the data module's database; lines and payments bind m_qryCount2 and
    // m_qryCount3 again before each load.
    for (DataSet* ds : {&m_qryCount1, &m_qryCount2, &m_qryCount3})
        ds->setDatabase(&FrmData->db());

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(kind.caption, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* exit = new QPushButton(tr("退出"), this);
    exit->setObjectName(QStringLiteral("RzToolbarButton1"));
    // No button is auto-default, so Enter in a field never clicks one; Enter is handled in
    // eventFilter instead.
    exit->setAutoDefault(false);
    titleRow->addWidget(exit);
    layout->addLayout(titleRow);

    // Filters.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelFilter"));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* range = new QHBoxLayout;
    m_from = new QDateEdit(panel);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(panel);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* quick = new QToolButton(panel);
    quick->setObjectName(QStringLiteral("sbDate"));
    quick->setText(QStringLiteral("…"));
    quick->setToolTip(tr("快速选择日期"));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("~"), panel));
    range->addWidget(m_to);
    range->addWidget(quick);
    auto* custRow = new QHBoxLayout;
    custRow->setSpacing(2);
    m_cust = new QLineEdit(panel);
    m_cust->setObjectName(QStringLiteral("EditCust"));
    m_cust->setPlaceholderText(tr("F4选择单位"));
    auto* custButton = new QToolButton(panel);
    custButton->setObjectName(QStringLiteral("BtnSelectCust"));
    custButton->setText(QStringLiteral("…"));
    custButton->setToolTip(tr("选择单位"));
    custButton->setFocusPolicy(Qt::NoFocus);
    custRow->addWidget(m_cust, 1);
    custRow->addWidget(custButton);
    QWidget* third = nullptr;
    // Exactly one of m_fapiao and m_type is created, and filter() chooses between them by testing
    // m_fapiao.
    if (kind.thirdChoices.isEmpty()) {
        m_fapiao = new QLineEdit(panel);
        m_fapiao->setObjectName(QStringLiteral("EditFapiao"));
        third = m_fapiao;
    } else {
        m_type = new QComboBox(panel);
        m_type->setObjectName(QStringLiteral("ComboType"));
        // Editable, so a type outside the listed choices can be typed; the filter reads the
        // current text.
        m_type->setEditable(true);
        m_type->addItems(kind.thirdChoices);
        third = m_type;
    }
    m_billCode = new QLineEdit(panel);
    m_billCode->setObjectName(QStringLiteral("EditBillCode"));
    m_clear = new QCheckBox(tr("已结清"), panel);
    m_clear->setObjectName(QStringLiteral("CBClear"));
    m_unclear = new QCheckBox(tr("未结清"), panel);
    m_unclear->setObjectName(QStringLiteral("CBUnClear"));
    auto* search = new QPushButton(tr("查找"), panel);
    search->setObjectName(QStringLiteral("BtnSearch"));
    auto* excel = new QPushButton(tr("导出Excel"), panel);
    excel->setObjectName(QStringLiteral("BtnExcel"));
    auto label = [&](const QString& caption, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(caption, panel);
        l->setBuddy(buddy);
        g->addWidget(l, row, col);
    };
    label(kind.dateLabel, m_from, 0, 0);
    g->addLayout(range, 0, 1);
    label(kind.partyLabel, m_cust, 0, 2);
    g->addLayout(custRow, 0, 3);
    auto* states = new QHBoxLayout;
    states->addWidget(m_clear);
    states->addWidget(m_unclear);
    g->addLayout(states, 0, 4);
    label(kind.thirdLabel, third, 1, 0);
    g->addWidget(third, 1, 1);
    label(kind.billLabel, m_billCode, 1, 2);
    g->addWidget(m_billCode, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search);
    buttons->addWidget(excel);
    g->addLayout(buttons, 1, 4);
    g->setColumnStretch(3, 1);
    layout->addWidget(panel);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_grid1 = new DataGrid(split);
    m_grid1->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid1->setReadOnly(true);

    // Payment panel and the two pages of the current bill.
    auto* lower = new QWidget(split);
    auto* ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    auto* pay = new QHBoxLayout;
    // Starts at 0, which CheckAmount rejects; focusing the field replaces it with the current
    // bill's open amount.
    m_money = new QLineEdit(QStringLiteral("0"), lower);
    m_money->setObjectName(QStringLiteral("EditMoney"));
    auto* moneyLabel = new QLabel(tr("结算金额"), lower);
    moneyLabel->setBuddy(m_money);
    auto* saveOne = new QPushButton(tr("单笔付款"), lower);
    saveOne->setObjectName(QStringLiteral("BtnSaveFK"));
    auto* saveAll = new QPushButton(tr("全部结账"), lower);
    saveAll->setObjectName(QStringLiteral("BtnSaveAllFK"));
    pay->addWidget(moneyLabel);
    pay->addWidget(m_money);
    pay->addWidget(saveOne);
    pay->addWidget(saveAll);
    pay->addStretch(1);
    ll->addLayout(pay);
    m_pages = new QTabWidget(lower);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_grid2 = new DataGrid(m_pages);
    m_grid2->setObjectName(QStringLiteral("DBGridEh2"));
    m_grid2->setReadOnly(true);
    m_grid3 = new DataGrid(m_pages);
    m_grid3->setObjectName(QStringLiteral("DBGridEh3"));
    m_grid3->setReadOnly(true);
    m_pages->addTab(m_grid2, tr("此单药品明细"));
    m_pages->addTab(m_grid3, tr("此单历史结账情况"));
    ll->addWidget(m_pages, 1);
    split->addWidget(m_grid1);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    for (QPushButton* b : {search, excel, saveOne, saveAll})
        b->setAutoDefault(false);
    resize(1000, 680);

    // The commands as actions of the window, with the captions the buttons show.
    auto action = [this](const QString& name, const QString& caption, QPushButton* button, auto slot) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        if (button)
            connect(button, &QPushButton::clicked, a, &QAction::trigger);
        return a;
    };
    action(QStringLiteral("Search"), tr("查找"), search, &TFrmSettlement::SearchExecute);
    action(QStringLiteral("SaveFK"), tr("单笔付款"), saveOne, &TFrmSettlement::SaveFKExecute);
    action(QStringLiteral("SaveAllFK"), tr("全部结账"), saveAll, &TFrmSettlement::SaveAllFKExecute);
    action(QStringLiteral("Excel"), tr("导出Excel"), excel, &TFrmSettlement::ExcelExecute);
    QAction* pick =
        action(QStringLiteral("SelectCust"), tr("选择单位"), nullptr, &TFrmSettlement::SelectCustExecute);
    // WidgetWithChildrenShortcut makes F4 work while focus is anywhere inside the dialog.
    pick->setShortcut(Qt::Key_F4);
    pick->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    custButton->setToolTip(tr("选择单位 (F4)"));
    connect(custButton, &QToolButton::clicked, this, &TFrmSettlement::SelectCustExecute);
    connect(quick, &QToolButton::clicked, this, &TFrmSettlement::sbDateClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The grid tells of a new row before its dataset moves there: follow the row it names.
    connect(m_grid1, &DataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_qryCount1.recordCount() && m_qryCount1.recNo() != row)
            m_qryCount1.setRecNo(row);
        ShowDetailExecute();
    });
    // The amount field is watched for focus-in and Enter, the filter fields for Enter.
    m_money->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to),
                       static_cast<QWidget*>(m_cust), third, static_cast<QWidget*>(m_billCode)})
        w->installEventFilter(this);

    SetTabOrderByPosition(this);
}

TFrmSettlement::~TFrmSettlement() = default;

void TFrmSettlement::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again after the window is minimized and restored; the flag keeps FormShow to
    // the first showing, so dates and typed filters are not reset.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSettlement::FormShow() {
    const QDate today = QDate::currentDate();
    // From the first of the current month to today: on the 17th the range is the 1st to the 17th.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    setWindowTitle(m_logic.kind().caption);
    // Only receivables have m_type; left unchanged, it filters the search by the first choice.
    if (m_type)
        m_type->setCurrentIndex(0);
    // Page 1 is the payment history, page 0 the bill's lines.
    m_pages->setCurrentIndex(m_logic.kind().paymentsPageFirst ? 1 : 0);
    // Nothing is listed until 查找.
    m_from->setFocus();
}

SettlementFilter TFrmSettlement::filter() const {
    SettlementFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.party = m_cust->text();
    // One of the two widgets always exists, as the constructor creates one or the other.
    f.third = m_fapiao ? m_fapiao->text() : m_type->currentText();
    f.billCode = m_billCode->text();
    f.settled = m_clear->isChecked();
    f.open = m_unclear->isChecked();
    return f;
}

void TFrmSettlement::SearchExecute() {
    // The snapshot is what re-searches after a payment use, so filters edited but not yet searched
    // do not change the list under the user.
    m_lastFilter = filter();
    m_searched = true;
    researchKeeping(QString());
}

// With a code, the cursor moves to that bill's row if the new result still holds it, else it stays
// on the first row where search leaves it. The row is noted before LoadGridColumns and set again
// after it, so the grid setup leaves the cursor on the chosen bill.
void TFrmSettlement::researchKeeping(const QString& billCode) {
    try {
        m_logic.search(m_qryCount1, m_lastFilter);
        if (!billCode.isEmpty()) {
            const int code = m_qryCount1.fieldIndex(QStringLiteral("billcode"));
            for (int r = 0; r < m_qryCount1.recordCount(); ++r)
                if (m_qryCount1.text(r, code) == billCode) {
                    m_qryCount1.setRecNo(r);
                    break;
                }
        }
        const int row = m_qryCount1.recNo();
        LoadGridColumns(m_grid1, m_qryCount1, m_logic.kind().summarySet);
        if (row >= 0)
            m_qryCount1.setRecNo(row);
    } catch (const DbError& e) {
        // On a failed search the detail below is still refreshed for whatever row is current.
        MsgError(e.message());
    }
    // No bill code equals this marker, so the check in ShowDetailExecute cannot skip and the
    // detail reloads even when the same bill stays current, showing a payment just made.
    m_shownBill = QStringLiteral("\x01"); // the detail follows whatever the cursor is on now
    ShowDetailExecute();
}

QString TFrmSettlement::currentBill() const {
    // Empty when nothing has been searched, the list is empty or there is no current record.
    if (!m_qryCount1.isOpen() || m_qryCount1.isEmpty() || m_qryCount1.recNo() < 0)
        return QString();
    return m_qryCount1.text(QStringLiteral("billcode"));
}

void TFrmSettlement::ShowDetailExecute() {
    const QString code = currentBill();
    // An empty code is loaded too, which empties both pages when the list has no current bill.
    if (code == m_shownBill)
        return;
    m_shownBill = code;
    try {
        m_logic.lines(m_qryCount2, code);
        LoadGridColumns(m_grid2, m_qryCount2, m_logic.kind().linesSet);
        m_logic.payments(m_qryCount3, code);
        LoadGridColumns(m_grid3, m_qryCount3, m_logic.kind().paymentsSet);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmSettlement::EditMoneyEnter() {
    if (currentBill().isEmpty())
        return;
    // The amount becomes the bill's open amount on every focus-in; with no current bill the text
    // is left as it is.
    m_money->setText(m_qryCount1.currency(QStringLiteral("wmon")).toPlainString());
    // Deferred until the focus event has been handled, so the line edit's own focus handling does
    // not undo the selection.
    QTimer::singleShot(0, m_money, &QLineEdit::selectAll);
}

void TFrmSettlement::SaveFKExecute() {
    const QString bill = currentBill();
    if (bill.isEmpty())
        return;
    Currency amount;
    const QString problem = Settlement::CheckAmount(m_money->text(), &amount);
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_money->setFocus();
        return;
    }
    // SaveWithRetry returning false means nothing was stored, and the list is left as it was.
    if (!SaveWithRetry([&] { m_logic.pay(bill, amount, Commands::operatorName()); }))
        return;
    // The list is rebuilt so ymon and wmon show the payment: a bill with tmon 100 and ymon 30 paid
    // 70 shows ymon 100 and wmon 0; under 未结清 it then drops out and the cursor falls back to the
    // first row.
    researchKeeping(bill);
}

void TFrmSettlement::SaveAllFKExecute() {
    if (currentBill().isEmpty())
        return;
    // The run starts at the cursor row and goes down to the end of the list.
    const SettlementRun run = Settlement::PlanAll(m_qryCount1, m_qryCount1.recNo());
    if (run.count() == 0) {
        MsgInfo(tr("从当前单据起没有未结清的单据。"));
        return;
    }
    // DefaultButton2 makes No the default, so Enter in the question does not pay everything.
    if (MsgBox(Settlement::AllQuestion(run), Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2,
               tr("提示")) != Msg::IdYes)
        return;
    // Noted so the cursor returns to this bill once the list is rebuilt.
    const QString bill = currentBill();
    if (!SaveWithRetry([&] { m_logic.payAll(run, Commands::operatorName()); }))
        return;
    researchKeeping(bill);
}

void TFrmSettlement::ExcelExecute() {
    ExportGridToExcel(m_grid1, windowTitle());
}

void TFrmSettlement::SelectCustExecute() {
    QString name;
    if (TFrmSelectCust::Choose(this, &name)) {
        m_cust->setText(name);
        m_cust->setFocus();
    }
}

void TFrmSettlement::sbDateClick() {
    DateTarget::popup(m_from, m_to);
}

bool TFrmSettlement::eventFilter(QObject* watched, QEvent* event) {
    // The focus-in is not consumed: it falls through to the key check and then to QDialog's
    // filter.
    if (watched == m_money && event->type() == QEvent::FocusIn)
        EditMoneyEnter();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter in the amount moves to 单笔付款 (a payment never goes off by a stray Enter); in the
    // filters it searches.
    if (watched == m_money) {
        if (auto* b = findChild<QPushButton*>(QStringLiteral("BtnSaveFK")))
            b->setFocus();
        return true;
    }
    // Enter in the start date only moves on to the next field; in every other watched filter field
    // it searches.
    if (watched == m_from) {
        focusNextChild();
        return true;
    }
    SearchExecute();
    // Focus goes to the summary only when the search listed rows; returning true keeps the Enter
    // from reaching the field or the dialog.
    if (!m_qryCount1.isEmpty())
        m_grid1->view()->setFocus();
    return true;
}
