/*
 * Runs the price-change window. The first tab fills m_qryCount1 with batches through one of
 * several search kinds and remembers the last kind used. Changing a row opens the action dialog. A
 * change reruns that search, puts the cursor back at the same index and reloads the history. The
 * second tab lists the change history, held in the data module's QryChangePrice, between two
 * dates. It can be exported.
 */
#include "stock/uChangePrice.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/DateTarget.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/uChangePriceAction.h"
#include "stock/widgets/BatchRowStyle.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmChangePrice::TFrmChangePrice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmChangePrice"));
    setWindowTitle(tr("药品调价"));
    // The minimise and maximise buttons are added to the dialog's default flags.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_qryCount1.setDatabase(&FrmData->db());

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("价格调整"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);
    // Buttons made here are never auto-default. Pressing Enter in a search box then fires only its
    // returnPressed and does not also click a button.
    auto button = [](QWidget* parent, QHBoxLayout* row, const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };

    // Page "调价".
    auto* changePage = new QWidget(m_pages);
    changePage->setObjectName(QStringLiteral("TabSheet1"));
    auto* cl = new QVBoxLayout(changePage);
    auto* top = new QHBoxLayout;
    auto* keyLabel = new QLabel(tr("查询"), changePage);
    m_key = new QLineEdit(changePage);
    m_key->setObjectName(QStringLiteral("EditKey"));
    m_key->setPlaceholderText(tr("编码、条码、拼音简码或名称"));
    keyLabel->setBuddy(m_key);
    top->addWidget(keyLabel);
    top->addWidget(m_key, 1);
    QPushButton* search = button(changePage, top, QStringLiteral("BtnSearch"), tr("查询"));
    QPushButton* all = button(changePage, top, QStringLiteral("BtnAll"), tr("显示全部"));
    QPushButton* saleZero = button(changePage, top, QStringLiteral("BtnSalePriceZero"), tr("查销售价是0"));
    QPushButton* vipZero = button(changePage, top, QStringLiteral("BtnVipPriceZero"), tr("查会员价是0"));
    QPushButton* below =
        button(changePage, top, QStringLiteral("BtnSaleBelowStock"), tr("查销售价小于采购价"));
    m_showZero = new QCheckBox(tr("显示库存为0"), changePage);
    m_showZero->setObjectName(QStringLiteral("CheckShowZero"));
    top->addWidget(m_showZero);
    QPushButton* change = button(changePage, top, QStringLiteral("BtnChange"), tr("调价"));
    cl->addLayout(top);
    m_grid = new DataGrid(changePage);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    cl->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* exit = button(changePage, bottom, QStringLiteral("BtnExit"), tr("退出"));
    cl->addLayout(bottom);
    m_pages->addTab(changePage, tr("调价"));

    // Page "调价历史记录".
    auto* recordPage = new QWidget(m_pages);
    recordPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* rl = new QVBoxLayout(recordPage);
    auto* range = new QHBoxLayout;
    m_from = new QDateEdit(recordPage);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(recordPage);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* rangeLabel = new QLabel(tr("调价时间"), recordPage);
    rangeLabel->setBuddy(m_from);
    range->addWidget(rangeLabel);
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("~"), recordPage));
    range->addWidget(m_to);
    auto* quick = new QToolButton(recordPage);
    quick->setObjectName(QStringLiteral("BtnQuickDate"));
    quick->setText(QStringLiteral("…"));
    quick->setToolTip(tr("快速选择日期"));
    range->addWidget(quick);
    auto* key1Label = new QLabel(tr("查    询"), recordPage);
    m_key1 = new QLineEdit(recordPage);
    m_key1->setObjectName(QStringLiteral("EditKey1"));
    m_key1->setPlaceholderText(tr("药品编码或名称"));
    key1Label->setBuddy(m_key1);
    range->addWidget(key1Label);
    range->addWidget(m_key1, 1);
    QPushButton* records = button(recordPage, range, QStringLiteral("BtnSearch1"), tr("查询"));
    QPushButton* exportButton = button(recordPage, range, QStringLiteral("BtnExport"), tr("导出Excel"));
    rl->addLayout(range);
    m_recordGrid = new DataGrid(recordPage);
    m_recordGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_recordGrid->setReadOnly(true);
    rl->addWidget(m_recordGrid, 1);
    m_pages->addTab(recordPage, tr("调价历史记录"));
    resize(1000, 620);

    connect(search, &QPushButton::clicked, this, [this]() { RunBatchSearch(PriceChange::Search::Key); });
    connect(m_key, &QLineEdit::returnPressed, this, [this]() { RunBatchSearch(PriceChange::Search::Key); });
    // Toggling the check box reruns the search only when the last search was a key search. After
    // the other kinds, the new state applies only to the next search.
    connect(m_showZero, &QCheckBox::toggled, this, [this]() {
        if (m_searched && m_lastSearch == PriceChange::Search::Key)
            RunBatchSearch(PriceChange::Search::Key);
    });
    connect(all, &QPushButton::clicked, this, [this]() { RunBatchSearch(PriceChange::Search::All); });
    connect(saleZero, &QPushButton::clicked, this,
            [this]() { RunBatchSearch(PriceChange::Search::SalePriceZero); });
    connect(vipZero, &QPushButton::clicked, this,
            [this]() { RunBatchSearch(PriceChange::Search::VipPriceZero); });
    connect(below, &QPushButton::clicked, this,
            [this]() { RunBatchSearch(PriceChange::Search::SaleBelowStock); });
    connect(change, &QPushButton::clicked, this, &TFrmChangePrice::BtnChangeClick);
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmChangePrice::BtnChangeClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(quick, &QToolButton::clicked, this, &TFrmChangePrice::BtnQuickDateClick);
    connect(records, &QPushButton::clicked, this, &TFrmChangePrice::BtnRecordsClick);
    connect(m_key1, &QLineEdit::returnPressed, this, &TFrmChangePrice::BtnRecordsClick);
    connect(exportButton, &QPushButton::clicked, this, &TFrmChangePrice::BtnExportClick);
}

TFrmChangePrice::~TFrmChangePrice() = default;

DataSet& TFrmChangePrice::records() {
    // The history set belongs to the shared data module. Its rows therefore stay in that module
    // after the window closes.
    return FrmData->QryChangePrice;
}

void TFrmChangePrice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmChangePrice::FormShow() {
    setWindowTitle(tr("药品调价"));
    const QDate today = QDate::currentDate();
    // The range runs from the first of the current month to today. On the 20th, for example, it
    // covers the 1st to the 20th.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    // The history loads when the window opens. The batch grid stays empty until a search is run.
    BtnRecordsClick();
    m_key->setFocus();
}

void TFrmChangePrice::RunBatchSearch(PriceChange::Search kind) {
    // The kind and the searched flag are set before the query runs, so they hold even when the
    // open fails. A change or a toggle of the check box then reruns that same kind.
    m_lastSearch = kind;
    m_searched = true;
    try {
        PriceChange::OpenBatches(m_qryCount1, kind, m_key->text(), m_showZero->isChecked());
        LoadGridColumns(m_grid, m_qryCount1, QStringLiteral("selectbatch"));
        BatchRowStyle::install(m_grid);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmChangePrice::BtnChangeClick() {
    // With no open, non-empty list and no current row, there is no batch to change.
    if (!m_qryCount1.isOpen() || m_qryCount1.isEmpty() || m_qryCount1.recNo() < 0)
        return;
    // The row is kept by index, not by id. After the rerun the cursor returns to that position
    // only if the list still has that many rows. If the order changed, it can land on a different
    // batch.
    const int row = m_qryCount1.recNo();
    // The dialog receives the query itself, and the changed batch is read from its current row.
    TFrmChangePriceAction dlg(m_qryCount1, this);
    dlg.exec();
    // If nothing was changed, neither list is reloaded and the cursor stays where it was.
    if (!dlg.changed())
        return;
    RunBatchSearch(m_lastSearch);
    if (row < m_qryCount1.recordCount())
        m_qryCount1.setRecNo(row);
    // The history is reloaded so that the new change shows up, as long as it falls inside the date
    // range and matches the key.
    BtnRecordsClick();
    m_grid->view()->setFocus();
}

void TFrmChangePrice::BtnRecordsClick() {
    try {
        PriceChange::OpenRecords(records(), m_from->date(), m_to->date(), m_key1->text());
        LoadGridColumns(m_recordGrid, records(), QStringLiteral("changeprice"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmChangePrice::BtnExportClick() {
    // The history grid is exported as it is shown, under the window title.
    ExportGridToExcel(m_recordGrid, windowTitle());
}

void TFrmChangePrice::BtnQuickDateClick() {
    // The quick-date popup sets both date boxes. The history is not reloaded until 查询 is pressed.
    DateTarget::popup(m_from, m_to);
}

void OpenChangePrice(QWidget* parent) {
    // With no parent given, the main window becomes the parent, so the modal dialog is still owned
    // by a window.
    TFrmChangePrice w(parent ? parent : Commands::mainWindow());
    w.exec();
}
