/*
 * Runs the stock care window, which has two tabs. The first lists batches in m_qrySelect, filtered
 * by text, position, category, zero stock and nearness of expiry. Saving there writes care records
 * for the selected rows. The second lists the care records of a date range from
 * FrmData->QryNursing, with delete and Excel export. The first show sets the range to the current
 * month, fills the position combo and loads both grids. Saving reloads the record tab, and the
 * filter boxes send Enter, F2 and Down through eventFilter.
 */
#include "stock/uNursing.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/DateTarget.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/WidgetRoutines.h"
#include "core/widgets/uTree.h"
#include "core/widgets/SaveWithRetry.h"
#include "stock/BatchList.h"
#include "stock/StockCare.h"
#include "stock/widgets/BatchRowStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every push button is made here with autoDefault off, so Enter typed in a filter box reaches
// eventFilter instead of pressing a default button.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmNursing::TFrmNursing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNursing"));
    setWindowTitle(tr("库存养护"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The batch query is owned by this window but runs on the data module's database connection.
    m_qrySelect.setDatabase(&FrmData->db());
    // The alarm days are read once, so the checkbox caption and the expiry filter use the same
    // number for the window's lifetime. With 30, for example, the caption reads "只看30天内到期".
    m_alarmDays = BatchList::alarmDays();

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    // 养护管理: the batches.
    auto* carePage = new QWidget(m_pages);
    carePage->setObjectName(QStringLiteral("TabSheet1"));
    auto* careLayout = new QVBoxLayout(carePage);
    auto* filters = new QHBoxLayout;
    auto* searchLabel = new QLabel(tr("查询"), carePage);
    m_search = new QLineEdit(carePage);
    m_search->setObjectName(QStringLiteral("EditSearch"));
    m_search->setPlaceholderText(tr("编码、名称、条码或助记码"));
    searchLabel->setBuddy(m_search);
    auto* positionLabel = new QLabel(tr("货位"), carePage);
    m_position = new QComboBox(carePage);
    m_position->setObjectName(QStringLiteral("ComboPosition"));
    m_position->setEditable(true);
    m_position->setInsertPolicy(QComboBox::NoInsert);
    m_position->setMinimumWidth(100);
    positionLabel->setBuddy(m_position);
    auto* typeLabel = new QLabel(tr("类别"), carePage);
    m_type = new QLineEdit(carePage);
    m_type->setObjectName(QStringLiteral("EditType"));
    m_type->setToolTip(tr("F2 选择药品类别"));
    typeLabel->setBuddy(m_type);
    auto* typeButton = new QToolButton(carePage);
    typeButton->setObjectName(QStringLiteral("BtnType"));
    typeButton->setText(QStringLiteral("…"));
    typeButton->setFocusPolicy(Qt::NoFocus);
    auto* search = button(tr("查询"), QStringLiteral("BtnSearch"), carePage);
    filters->addWidget(searchLabel);
    filters->addWidget(m_search, 2);
    filters->addWidget(positionLabel);
    filters->addWidget(m_position, 1);
    filters->addWidget(typeLabel);
    filters->addWidget(m_type, 1);
    filters->addWidget(typeButton);
    filters->addWidget(search);
    careLayout->addLayout(filters);
    auto* options = new QHBoxLayout;
    m_showZero = new QCheckBox(tr("显示库存为0"), carePage);
    m_showZero->setObjectName(QStringLiteral("CheckShowZero"));
    m_expiring = new QCheckBox(tr("只看%1天内到期").arg(m_alarmDays), carePage);
    m_expiring->setObjectName(QStringLiteral("CheckExpiring"));
    m_expiring->setToolTip(tr("近效期和已过期的批次，应优先养护检查"));
    auto* selectAll = button(tr("全选"), QStringLiteral("BtnSelectAll"), carePage);
    auto* save = button(tr("保存"), QStringLiteral("BtnSave"), carePage);
    options->addWidget(m_showZero);
    options->addWidget(m_expiring);
    options->addStretch(1);
    options->addWidget(selectAll);
    options->addWidget(save);
    careLayout->addLayout(options);
    m_batchGrid = new DataGrid(carePage);
    m_batchGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_batchGrid->setReadOnly(true);
    careLayout->addWidget(m_batchGrid, 1);
    m_pages->addTab(carePage, tr("养护管理"));

    // 养护记录查询: the records.
    auto* recordPage = new QWidget(m_pages);
    recordPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* recordLayout = new QVBoxLayout(recordPage);
    auto* range = new QHBoxLayout;
    m_from = new QDateEdit(recordPage);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(recordPage);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* rangeLabel = new QLabel(tr("时间"), recordPage);
    rangeLabel->setBuddy(m_from);
    auto* quickDates = new QToolButton(recordPage);
    quickDates->setObjectName(QStringLiteral("BtnDate"));
    quickDates->setText(QStringLiteral("…"));
    quickDates->setToolTip(tr("今天、本月、上月……"));
    auto* query = button(tr("查询"), QStringLiteral("BtnQuery"), recordPage);
    auto* remove = button(tr("删除养护记录"), QStringLiteral("BtnDelete"), recordPage);
    auto* exportButton = button(tr("导出Excel"), QStringLiteral("BtnExport"), recordPage);
    range->addWidget(rangeLabel);
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("~"), recordPage));
    range->addWidget(m_to);
    range->addWidget(quickDates);
    range->addWidget(query);
    range->addStretch(1);
    range->addWidget(remove);
    range->addWidget(exportButton);
    recordLayout->addLayout(range);
    m_recordGrid = new DataGrid(recordPage);
    m_recordGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_recordGrid->setReadOnly(true);
    recordLayout->addWidget(m_recordGrid, 1);
    m_pages->addTab(recordPage, tr("养护记录查询"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* exit = button(tr("退出"), QStringLiteral("BtnExit"), this);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    resize(1100, 650);
    SetTabOrderByPosition(this);

    m_search->installEventFilter(this);
    // The position combo is editable, so typed keys go to its inner line edit, and that is where
    // the filter sits.
    m_position->lineEdit()->installEventFilter(this);
    m_type->installEventFilter(this);
    connect(search, &QPushButton::clicked, this, &TFrmNursing::BtnSearchClick);
    connect(typeButton, &QToolButton::clicked, this, &TFrmNursing::BtnTypeClick);
    // Toggling either checkbox requeries at once. The text boxes requery only on Enter or the
    // search button.
    connect(m_showZero, &QCheckBox::toggled, this, &TFrmNursing::BtnSearchClick);
    connect(m_expiring, &QCheckBox::toggled, this, &TFrmNursing::BtnSearchClick);
    connect(selectAll, &QPushButton::clicked, this, &TFrmNursing::BtnSelectAllClick);
    connect(save, &QPushButton::clicked, this, &TFrmNursing::BtnSaveClick);
    connect(quickDates, &QToolButton::clicked, this, [this, quickDates]() {
        // The quick-date menu opens just under the button and fills both ends of the range.
        DateTarget::popup(m_from, m_to, quickDates->mapToGlobal(QPoint(0, quickDates->height())));
    });
    connect(query, &QPushButton::clicked, this, &TFrmNursing::BtnQueryClick);
    connect(remove, &QPushButton::clicked, this, &TFrmNursing::BtnDeleteClick);
    connect(exportButton, &QPushButton::clicked, this, &TFrmNursing::BtnExportClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmNursing::~TFrmNursing() = default;

// FormShow runs only on the first show, so reshowing the window keeps the user's filters and
// range.
void TFrmNursing::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmNursing::FormShow() {
    const QDate today = QDate::currentDate();
    // The range runs from the first of the current month to today; on the 17th of a month, for
    // example, it spans the 1st to the 17th.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    // BtnExportClick names the workbook after the window title, so the title is set here before
    // any export.
    setWindowTitle(tr("库存养护"));
    try {
        // A failed combo fill is reported, but both grids are still loaded below.
        FillCombo(m_position, QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("position"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    // The combo starts with no position, so the first batch search is not limited by position.
    m_position->setCurrentIndex(-1);
    m_position->setEditText(QString());
    BtnQueryClick();
    BtnSearchClick();
    m_pages->setCurrentIndex(0);
    m_search->setFocus();
}

// Each search reopens the batch query from the current filter state, then reloads the
// "selectbatch" columns and reinstalls the row style on the fresh result.
void TFrmNursing::BtnSearchClick() {
    StockCare::Filter f;
    f.text = m_search->text();
    f.position = m_position->currentText();
    f.category = m_type->text();
    f.showZero = m_showZero->isChecked();
    f.expiringOnly = m_expiring->isChecked();
    f.expiringDays = m_alarmDays;
    try {
        StockCare::openBatches(m_qrySelect, f);
        LoadGridColumns(m_batchGrid, m_qrySelect, QStringLiteral("selectbatch"));
        BatchRowStyle::install(m_batchGrid);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

// The category changes only when Pick returns true; a cancelled pick keeps the old text and runs
// no search.
void TFrmNursing::BtnTypeClick() {
    QString name;
    try {
        if (TFrmTree::Pick(this, QStringLiteral("Medicine"), tr("药品分类"), QStringLiteral("FrmNursing"),
                           nullptr, &name)) {
            m_type->setText(name);
            BtnSearchClick();
        }
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

// Selects rows 0 through recordCount minus one, and an empty result selects none. Focus moves to
// the grid so the selection is shown and the next key acts on it.
void TFrmNursing::BtnSelectAllClick() {
    QVector<int> rows;
    rows.reserve(m_qrySelect.recordCount());
    for (int r = 0; r < m_qrySelect.recordCount(); ++r)
        rows << r;
    m_batchGrid->selectRows(rows);
    m_batchGrid->view()->setFocus();
}

// Selection is kept as bookmarks, each mapped back to its current row to read the id column. A
// bookmark with no row (-1) is skipped, and with no ids nothing is written.
void TFrmNursing::BtnSaveClick() {
    if (!m_qrySelect.isOpen())
        return;
    QVector<qint64> ids;
    const int idField = m_qrySelect.fieldIndex(QStringLiteral("id"));
    for (DataSet::Bookmark b : m_batchGrid->selectedBookmarks()) {
        const int row = m_qrySelect.rowOfBookmark(b);
        if (row >= 0)
            ids << m_qrySelect.value(row, idField).toLongLong();
    }
    if (ids.isEmpty())
        return;
    int written = 0;
    // The written count comes from StockCare::save, with the operator's name. If the retries are
    // given up, the record tab is left as it was.
    if (!SaveWithRetry([&] { written = StockCare::save(FrmData->db(), ids, Commands::operatorName()); }))
        return;
    // An end date before today is moved to today before the record tab is requeried.
    if (m_to->date() < QDate::currentDate())
        m_to->setDate(QDate::currentDate());
    BtnQueryClick();
    MsgInfo(tr("已保存 %1 条养护记录").arg(written));
}

void TFrmNursing::BtnQueryClick() {
    try {
        // The range is passed as the two boxes hold it, with no check that from precedes to.
        StockCare::openRecords(FrmData->QryNursing, m_from->date(), m_to->date());
        LoadGridColumns(m_recordGrid, FrmData->QryNursing, QStringLiteral("nursing"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmNursing::BtnDeleteClick() {
    DataSet& records = FrmData->QryNursing;
    // A current record is required (recNo 0 or above), since its id column names the row to
    // delete.
    if (!records.isOpen() || records.isEmpty() || records.recNo() < 0)
        return;
    if (!MsgAsk(tr("确认删除此条记录?")))
        return;
    try {
        StockCare::deleteRecord(FrmData->db(), records.toInt(QStringLiteral("id")));
    } catch (const DbError& e) {
        MsgError(SaveFailedText(e));
    }
    // The records are requeried after a failed delete as well, so the grid shows what the database
    // holds.
    BtnQueryClick();
}

void TFrmNursing::BtnExportClick() {
    ExportGridToExcel(m_recordGrid, windowTitle());
}

bool TFrmNursing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == m_search || watched == m_position->lineEdit() || watched == m_type)) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BtnSearchClick();
            return true;
        case Qt::Key_F2:
            if (watched == m_type) {
                BtnTypeClick();
                return true;
            }
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            // Down and PageDown move into the batch grid from the search and category boxes. In
            // the position combo they keep their usual list stepping.
            if (watched != m_position->lineEdit()) {
                m_batchGrid->view()->setFocus();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenNursing(QWidget* parent) {
    // The dialog lives on the stack and runs modally, so it is freed when exec returns.
    TFrmNursing dlg(parent);
    dlg.exec();
}
