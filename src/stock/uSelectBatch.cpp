/*
 * Runs the stock batch picker over the dialog's own query m_qry. Typing and the zero-stock box
 * rerun RunSearch. The first show copies FilterText into the search box and searches once. Each
 * search refreshes the grid and then the detail boxes, which also follow every row change.
 * Choosing hands the current row to the opener, which is found by walking up the parent chain to
 * the widget named as Caller, or it goes to OutLineHook. The dialog accepts only when that step
 * goes through.
 */
#include "stock/uSelectBatch.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "stock/BatchList.h"
#include "stock/uSale.h"
#include "stock/widgets/BatchRowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// MB_DEFBUTTON2: the second button (No) is the default of the question.

struct Detail {
    // name is the object name of a detail box, label its caption and field the m_qry column it
    // shows. showDetail finds each box again by name.
    const char* name;
    const char* label;
    const char* field;
};

// The boxes under the list, in rows of four; the last two hide behind the F5 panel.
const Detail details[] = {
    {"EditMedicineCode", "药品编码", "medicinecode"},
    {"EditUnits", "单    位", "units"},
    {"EditTNum", "数    量", "tnum"},
    {"EditSalePrice", "销 售 价", "saleprice"},
    {"EditMedicineName", "药品名称", "medicinename"},
    {"EditPosition", "货    位", "position"},
    {"EditEffectDate", "有 效 期", "EffectDate"},
    {"EditVipPrice", "会 员 价", "vipprice"},
    {"EditMedicineType", "药品类别", "medicinetype"},
    {"EditManufacturer", "生产厂家", "manufacturer"},
    {"EditBatchNo", "批    号", "BatchNo"},
    {"EditMemo", "备    注", "memo"},
    {"EditMedicineUnit", "药品规格", "medicineunit"},
    {"EditRkDate", "入库日期", "rkdate"},
    {"EditSupply", "供 应 商", "supply"},
    {"EditStockPrice", "入 库 价", "stockprice"},
};

} // namespace

TFrmSelectBatch::TFrmSelectBatch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelectBatch"));
    setWindowTitle(tr("选择库存商品"));
    m_qry.setDatabase(FrmData ? &FrmData->db() : nullptr);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("查询药品"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("EditFilter"));
    m_filter->setPlaceholderText(tr("编码、条码、拼音简码或名称"));
    label->setBuddy(m_filter);
    m_showZero = new QCheckBox(tr("显示库存为0"), this);
    m_showZero->setObjectName(QStringLiteral("CheckShowZero"));
    auto* select = new QPushButton(tr("选择"), this);
    select->setObjectName(QStringLiteral("BtnSelect"));
    select->setDefault(true);
    auto* exit = new QPushButton(tr("退出"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    exit->setAutoDefault(false);
    top->addWidget(label);
    top->addWidget(m_filter, 1);
    top->addWidget(m_showZero);
    top->addWidget(select);
    top->addWidget(exit);
    layout->addLayout(top);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);

    auto* boxes = new QGridLayout;
    const int count = int(sizeof(details) / sizeof(details[0]));
    // The first 14 entries fill rows of four pairs: entry i goes to row i/4, with its label in
    // column (i%4)*2. Entry 13 therefore sits in row 3, columns 2 and 3, which leaves columns 4 to
    // 7 of that row for the price holder below.
    for (int i = 0; i < count - 2; ++i) {
        auto* l = new QLabel(tr(details[i].label), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(details[i].name));
        e->setReadOnly(true);
        // The boxes take no focus, so the keyboard stays with the search box and the list.
        e->setFocusPolicy(Qt::NoFocus);
        boxes->addWidget(l, i / 4, (i % 4) * 2);
        boxes->addWidget(e, i / 4, (i % 4) * 2 + 1);
    }
    // The purchase price and supplier, covered by a panel until F5.
    auto* holder = new QWidget(this);
    auto* stack = new QStackedLayout(holder);
    m_pricePanel = new QLabel(tr("按F5显示入库价"), holder);
    m_pricePanel->setObjectName(QStringLiteral("Panel1"));
    m_pricePanel->setAlignment(Qt::AlignCenter);
    m_pricePanel->setFrameShape(QFrame::Panel);
    m_priceBoxes = new QWidget(holder);
    auto* priceRow = new QHBoxLayout(m_priceBoxes);
    priceRow->setContentsMargins(0, 0, 0, 0);
    for (int i = count - 2; i < count; ++i) {
        auto* l = new QLabel(tr(details[i].label), m_priceBoxes);
        auto* e = new QLineEdit(m_priceBoxes);
        e->setObjectName(QString::fromLatin1(details[i].name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        priceRow->addWidget(l);
        priceRow->addWidget(e, 1);
    }
    // The panel is page 0 and the price boxes page 1. The panel stays current until
    // ToggleStockPrice flips it.
    stack->addWidget(m_pricePanel);
    stack->addWidget(m_priceBoxes);
    stack->setCurrentWidget(m_pricePanel);
    boxes->addWidget(holder, 3, 4, 1, 4);
    layout->addLayout(boxes);
    resize(980, 600);

    m_filter->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &TFrmSelectBatch::RunSearch);
    connect(m_showZero, &QCheckBox::toggled, this, &TFrmSelectBatch::RunSearch);
    connect(select, &QPushButton::clicked, this, &TFrmSelectBatch::BtnSelectClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmSelectBatch::BtnSelectClick);
    connect(m_grid, &DataGrid::currentRowChanged, this, &TFrmSelectBatch::showDetail);
}

TFrmSelectBatch::~TFrmSelectBatch() = default;

void TFrmSelectBatch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSelectBatch::FormShow() {
    setWindowTitle(tr("选择库存商品"));
    {
        const QSignalBlocker block(m_filter);
        // Blocking textChanged keeps setText from starting a search of its own, so exactly one
        // RunSearch follows.
        m_filter->setText(FilterText.trimmed());
    }
    RunSearch();
    m_filter->setFocus();
    // The cursor goes to the end without a selection, so further typing adds to the handed-in
    // text.
    m_filter->end(false);
}

void TFrmSelectBatch::RunSearch() {
    try {
        // open returns the row to make current, or a negative number to leave the position alone.
        // Grid columns and row style are reapplied after every search.
        const int row = BatchList::open(m_qry, m_filter->text().trimmed(), m_showZero->isChecked());
        LoadGridColumns(m_grid, m_qry, QStringLiteral("selectbatch"));
        BatchRowStyle::install(m_grid);
        if (row >= 0)
            m_qry.setRecNo(row);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    // This runs even after a database error, so the boxes always match the current row or are
    // cleared.
    showDetail();
}

void TFrmSelectBatch::showDetail() {
    const bool row = m_qry.isOpen() && !m_qry.isEmpty() && m_qry.recNo() >= 0;
    for (const Detail& d : details) {
        auto* e = findChild<QLineEdit*>(QString::fromLatin1(d.name));
        if (!e)
            continue;
        if (!row) {
            e->clear();
            continue;
        }
        const QString field = QString::fromLatin1(d.field);
        const int f = m_qry.fieldIndex(field);
        // Currency columns use the price decimals. tnum uses up to 12 significant digits, so 10
        // shows as "10". Every other column, and any field missing from the query, falls back to
        // text().
        if (f >= 0 && m_qry.fieldKind(f) == DataSet::Kind::Currency)
            e->setText(m_qry.currency(field).toString(g_decimals.price));
        else if (field == QLatin1String("tnum"))
            e->setText(QString::number(m_qry.toDouble(field), 'g', 12));
        else
            e->setText(m_qry.text(field));
    }
}

void TFrmSelectBatch::ToggleStockPrice() {
    // The holder's layout is the stacked layout made in the constructor, so this cast relies on
    // the panel staying in that holder. If the price boxes are showing, the panel comes back;
    // otherwise the boxes come up.
    auto* stack = static_cast<QStackedLayout*>(m_pricePanel->parentWidget()->layout());
    stack->setCurrentWidget(stockPriceShown() ? static_cast<QWidget*>(m_pricePanel) : m_priceBoxes);
}

bool TFrmSelectBatch::stockPriceShown() const {
    return m_priceBoxes->isVisibleTo(this);
}

QWidget* TFrmSelectBatch::callerWindow() const {
    // Returns the nearest ancestor whose object name equals Caller, ignoring case, or null when
    // there is none.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->objectName().compare(Caller, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void TFrmSelectBatch::BtnSelectClick() {
    if (!m_qry.isOpen() || m_qry.isEmpty() || m_qry.recNo() < 0)
        return;
    const QString effect = m_qry.text(QStringLiteral("EffectDate"));
    // Only a sale asks about an expired batch: outbound bills are how expired stock leaves.
    const bool forOut = Caller.compare(QStringLiteral("FrmOut"), Qt::CaseInsensitive) == 0;
    // The expiry question is skipped only for Caller "FrmOut". For every other caller an expired
    // batch needs a Yes, and any other answer leaves the dialog open.
    if (!forOut &&
        BatchList::expiryState(effect, QDate::currentDate(), BatchList::alarmDays()) ==
            BatchList::Expiry::Expired &&
        MsgBox(tr("该批号已过期（有效期至 %1），确定要销售吗？").arg(effect),
               Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2, tr("提示")) != Msg::IdYes)
        return;
    if (Caller.compare(QStringLiteral("FrmSale"), Qt::CaseInsensitive) == 0) {
        auto* sale = qobject_cast<TFrmSale*>(callerWindow());
        // A missing sale window or a refused line returns before accept, so the picker stays open
        // for another choice.
        if (!sale || !sale->AddWholePack(m_qry))
            return;
    } else if (Caller.compare(QStringLiteral("FrmOut"), Qt::CaseInsensitive) == 0) {
        // For "FrmOut" without a hook, and for any other caller, the dialog still accepts with
        // chose() true.
        if (OutLineHook)
            OutLineHook(m_qry);
    }
    m_chose = true;
    accept();
}

void TFrmSelectBatch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        ToggleStockPrice();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmSelectBatch::eventFilter(QObject* watched, QEvent* event) {
    // F5 toggles the price panel from both the search box and the list. Returning true stops the
    // press from going any further.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            ToggleStockPrice();
            return true;
        }
        // Arrow and page keys in the search box move through the list.
        if (watched == m_filter) {
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The original event is forwarded with its modifiers. Enter is not caught here and
                // reaches the dialog, whose default button is 选择.
                QApplication::sendEvent(m_grid->view(), event);
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
