/*
 * Runs the expiry alarm dialog. On its first show, FormShow runs a search and loads the start-up
 * flag. BtnSearchClick checks the day count, reopens m_qryCount through ExpiryAlarm::open with the
 * days, supplier text, zero-stock flag and Today, then reloads the grid columns and the summary.
 * expiryRowStyle colours each row from its CountDay value. done writes the start-up flag on every
 * path that closes the dialog.
 */
#include "stock/uExpired.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridExport.h"
#include "masterdata/uSelectCust.h"
#include "stock/ExpiryAlarm.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Expired rows red, urgent ones amber (the colours of the other batch lists), a batch whose
// expiry text is no date on grey with its day count marked.
QVariant expiryRowStyle(const DataSet& ds, int row, const QString& field, int role) {
    // Looked up on every call; if the result has no CountDay column, no row is styled.
    const int f = ds.fieldIndex(QStringLiteral("CountDay"));
    if (f < 0)
        return QVariant();
    const ExpiryAlarm::State s = ExpiryAlarm::state(ds.value(row, f));
    // The background depends only on the row's state, so it covers every cell of the row.
    if (role == Qt::BackgroundRole) {
        switch (s) {
        case ExpiryAlarm::State::Expired:
            return QBrush(QColor(255, 150, 150));
        case ExpiryAlarm::State::Urgent:
            return QBrush(QColor(255, 215, 120));
        case ExpiryAlarm::State::NotADate:
            return QBrush(QColor(200, 200, 200));
        case ExpiryAlarm::State::Normal:
            return QVariant();
        }
    }
    // Field names are matched without regard to case.
    const bool dayCell = field.compare(QStringLiteral("CountDay"), Qt::CaseInsensitive) == 0 ||
                         field.compare(QStringLiteral("effectdate"), Qt::CaseInsensitive) == 0;
    // Only a NotADate row gets the tooltip and the red text, and only in these two cells.
    if (s == ExpiryAlarm::State::NotADate && dayCell) {
        if (role == Qt::ToolTipRole)
            return QObject::tr("有效期不是日期，请在入库记录中更正");
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(Qt::red));
    }
    return QVariant();
}

} // namespace

TFrmExpired::TFrmExpired(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmExpired"));
    setWindowTitle(tr("效期报警"));
    // Adds minimize and maximize buttons to the dialog frame.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Binds the query to the shared database before any search opens it.
    m_qryCount.setDatabase(&FrmData->db());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* dayLabel = new QLabel(tr("报警提前"), this);
    // Any text can be typed here; it is checked only when a search runs.
    m_day = new QLineEdit(QString::number(ExpiryAlarm::DefaultDays), this);
    m_day->setObjectName(QStringLiteral("EditDay"));
    m_day->setMaximumWidth(60);
    dayLabel->setBuddy(m_day);
    top->addWidget(dayLabel);
    top->addWidget(m_day);
    top->addWidget(new QLabel(tr("天"), this));
    top->addSpacing(12);
    auto* custLabel = new QLabel(tr("供货单位"), this);
    m_cust = new QLineEdit(this);
    m_cust->setObjectName(QStringLiteral("EditCust"));
    custLabel->setBuddy(m_cust);
    auto* custButton = new QToolButton(this);
    custButton->setObjectName(QStringLiteral("BtnCust"));
    custButton->setText(QStringLiteral("…"));
    custButton->setFocusPolicy(Qt::NoFocus);
    custButton->setToolTip(tr("选择供应商 (F2)"));
    top->addWidget(custLabel);
    top->addWidget(m_cust, 1);
    top->addWidget(custButton);
    auto* search = new QPushButton(tr("查询"), this);
    search->setObjectName(QStringLiteral("BtnSearch"));
    top->addWidget(search);
    m_showZero = new QCheckBox(tr("显示库存为0"), this);
    m_showZero->setObjectName(QStringLiteral("CheckShowZero"));
    top->addWidget(m_showZero);
    m_showAtStart = new QCheckBox(tr("软件启动时显示"), this);
    m_showAtStart->setObjectName(QStringLiteral("CheckShowExpiry"));
    top->addWidget(m_showAtStart);
    layout->addLayout(top);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(m_summary);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    m_grid->setRowStyle(expiryRowStyle);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* exportButton = new QPushButton(tr("导出Excel"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    auto* exit = new QPushButton(tr("退出"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addWidget(exportButton);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(1000, 600);

    // Keeps Enter in the boxes from pressing a button; eventFilter handles it.
    for (QPushButton* b : {search, exportButton, exit})
        b->setAutoDefault(false);
    m_day->installEventFilter(this);
    m_cust->installEventFilter(this);
    connect(search, &QPushButton::clicked, this, &TFrmExpired::BtnSearchClick);
    connect(custButton, &QToolButton::clicked, this, &TFrmExpired::BtnCustClick);
    // Toggling the zero-stock box re-runs the search at once.
    connect(m_showZero, &QCheckBox::toggled, this, &TFrmExpired::BtnSearchClick);
    connect(exportButton, &QPushButton::clicked, this, &TFrmExpired::BtnExportClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmExpired::~TFrmExpired() = default;

void TFrmExpired::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent also fires when the window is shown again, for example after being minimized, so
    // the search and focus run only once.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmExpired::FormShow() {
    setWindowTitle(tr("效期报警"));
    BtnSearchClick();
    // The start-up check box has no connection, so setting it here triggers nothing.
    m_showAtStart->setChecked(ExpiryAlarm::showAtStart(FrmData->ini()));
    m_day->setFocus();
    m_day->selectAll();
}

void TFrmExpired::BtnSearchClick() {
    int days = 0;
    if (!ExpiryAlarm::parseDays(m_day->text(), &days)) {
        // The list shown stays as it was.
        MsgWarn(ExpiryAlarm::badDaysText());
        m_day->setFocus();
        m_day->selectAll();
        return;
    }
    try {
        // Counts from the Today field rather than the clock.
        ExpiryAlarm::open(m_qryCount, days, m_cust->text(), m_showZero->isChecked(), Today);
        LoadGridColumns(m_grid, m_qryCount, QStringLiteral("expiry"));
        // summarize queries the database separately, so it must get the same days, supplier,
        // zero-stock flag and date as open.
        m_summary->setText(ExpiryAlarm::summaryText(
            ExpiryAlarm::summarize(FrmData->db(), days, m_cust->text(), m_showZero->isChecked(), Today), days));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmExpired::BtnCustClick() {
    QString name;
    // If the choice is cancelled, the box and the list stay unchanged.
    if (TFrmSelectCust::Choose(this, &name)) {
        m_cust->setText(name);
        BtnSearchClick();
    }
}

void TFrmExpired::BtnExportClick() {
    // Exports what the grid shows, under the window title.
    ExportGridToExcel(m_grid, windowTitle());
}

void TFrmExpired::done(int result) {
    // The flag is written however the window closes.
    if (FrmData && !ExpiryAlarm::setShowAtStart(FrmData->ini(), m_showAtStart->isChecked()))
        MsgWarn(tr("无法写入设置文件 %1，“软件启动时显示”未能保存").arg(FrmData->ini().path()));
    QDialog::done(result);
}

bool TFrmExpired::eventFilter(QObject* watched, QEvent* event) {
    // Filters only the day and supplier boxes.
    if ((watched == m_day || watched == m_cust) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BtnSearchClick();
            return true;
        }
        if (watched == m_cust && key->key() == Qt::Key_F2) {
            BtnCustClick();
            return true;
        }
        // Down or PageDown moves focus into the list.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) {
            m_grid->view()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenExpired(QWidget* parent) {
    // Lives on the stack, so it is destroyed when exec returns.
    TFrmExpired dlg(parent);
    dlg.exec();
}
