/*
 * Runs the split-stock window, which has two tabs: the split stock in m_qryCount1 and the whole
 * packs on hand in m_qryCount2. FormShow runs once, on the first show, and opens both lists. Every
 * reopen puts the cursor back on the row with the same id. Setting the split parameters or opening
 * a pack reloads the lists that the change affects. Choosing a split row appends a line to the
 * sale only when Caller is "FrmSale". In that case the window records the price and detail and
 * closes with Accepted.
 */
#include "stock/uChaiLing.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SaveWithRetry.h"
#include "stock/BatchList.h"
#include "stock/SplitStock.h"
#include "stock/uChaiLingOption.h"
#include "stock/widgets/BatchRowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The second button (No) is the default of the question.

QLabel* header(const QString& text, const QString& colour, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // The colour is put into the style sheet with arg, so any CSS colour text works, such as
    // "#d32f2f" for the red split header.
    label->setStyleSheet(
        QStringLiteral(
            "background-color: %1; color: white; font-weight: bold; font-size: 14pt; padding: 4px;")
            .arg(colour));
    return label;
}

// The row of the list whose field id holds the value, or -1.
int rowOfId(const DataSet& ds, const QVariant& id) {
    // This is a linear scan that returns the first matching row, so duplicate ids resolve to the
    // earliest. An invalid id means no row was current before the reopen. Any missing id field
    // also gives -1, and callers then leave the cursor where the open put it.
    const int f = ds.fieldIndex(QStringLiteral("id"));
    if (f < 0 || !id.isValid())
        return -1;
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.value(r, f) == id)
            return r;
    return -1;
}

} // namespace

// Both queries are bound to the shared data module's database here. Neither is opened until
// FormShow runs on the first show.
TFrmChaiLing::TFrmChaiLing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmChaiLing"));
    setWindowTitle(tr("药品拆零"));
    m_qryCount1.setDatabase(&FrmData->db());
    m_qryCount2.setDatabase(&FrmData->db());

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    // Split stock.
    auto* splitPage = new QWidget(m_pages);
    splitPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* splitLayout = new QVBoxLayout(splitPage);
    splitLayout->addWidget(
        header(tr("拆零库"), QStringLiteral("#d32f2f"), splitPage, QStringLiteral("Panel1")));
    m_splitGrid = new DataGrid(splitPage);
    m_splitGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_splitGrid->setReadOnly(true);
    splitLayout->addWidget(m_splitGrid, 1);
    auto* splitButtons = new QHBoxLayout;
    splitButtons->addStretch(1);
    m_btnSelect = new QPushButton(tr("选择"), splitPage);
    m_btnSelect->setObjectName(QStringLiteral("BtnSelect"));
    auto* exit1 = new QPushButton(tr("退出"), splitPage);
    exit1->setObjectName(QStringLiteral("BtnExit1"));
    splitButtons->addWidget(m_btnSelect);
    splitButtons->addWidget(exit1);
    splitLayout->addLayout(splitButtons);
    m_pages->addTab(splitPage, tr("拆零药品库存"));

    // Whole packs on hand.
    auto* wholePage = new QWidget(m_pages);
    wholePage->setObjectName(QStringLiteral("TabSheet2"));
    auto* wholeLayout = new QVBoxLayout(wholePage);
    wholeLayout->addWidget(
        header(tr("整盒库"), QStringLiteral("#1565c0"), wholePage, QStringLiteral("Panel2")));
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("查询药品"), wholePage);
    m_filter = new QLineEdit(wholePage);
    m_filter->setObjectName(QStringLiteral("EditFilter"));
    m_filter->setPlaceholderText(tr("编码、条码、助记码或名称"));
    filterLabel->setBuddy(m_filter);
    m_showZero = new QCheckBox(tr("显示库存为0"), wholePage);
    m_showZero->setObjectName(QStringLiteral("CheckShowZero"));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_showZero);
    wholeLayout->addLayout(filterRow);
    m_wholeGrid = new DataGrid(wholePage);
    m_wholeGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_wholeGrid->setReadOnly(true);
    wholeLayout->addWidget(m_wholeGrid, 1);
    auto* wholeButtons = new QHBoxLayout;
    wholeButtons->addStretch(1);
    m_btnOption = new QPushButton(tr("拆零参数"), wholePage);
    m_btnOption->setObjectName(QStringLiteral("BtnOption"));
    m_btnOpen = new QPushButton(tr("将此药拆零"), wholePage);
    m_btnOpen->setObjectName(QStringLiteral("BtnChaiLing"));
    auto* exit2 = new QPushButton(tr("退出"), wholePage);
    exit2->setObjectName(QStringLiteral("BtnExit2"));
    wholeButtons->addWidget(m_btnOption);
    wholeButtons->addWidget(m_btnOpen);
    wholeButtons->addWidget(exit2);
    wholeLayout->addLayout(wholeButtons);
    m_pages->addTab(wholePage, tr("整盒药品库存"));
    resize(1000, 600);

    // Buttons never take Enter from the lists and boxes.
    for (QPushButton* b : {m_btnSelect, exit1, m_btnOption, m_btnOpen, exit2})
        b->setAutoDefault(false);
    // The filter box's keys go through eventFilter, so the arrow and page keys can drive the
    // whole-pack grid while the text stays in the box.
    m_filter->installEventFilter(this);
    // Each keystroke and each toggle of the check box reopens the whole-pack query. OpenWholeList
    // reads the box and the check box itself, so the signal arguments are ignored.
    connect(m_filter, &QLineEdit::textChanged, this, &TFrmChaiLing::OpenWholeList);
    connect(m_showZero, &QCheckBox::toggled, this, &TFrmChaiLing::OpenWholeList);
    connect(m_btnSelect, &QPushButton::clicked, this, &TFrmChaiLing::BtnSelectClick);
    // Activating a split row, by double-click or Enter, has the same effect as pressing 选择. It
    // also has the same Caller guard.
    connect(m_splitGrid, &DataGrid::rowActivated, this, &TFrmChaiLing::BtnSelectClick);
    connect(m_btnOption, &QPushButton::clicked, this, &TFrmChaiLing::BtnOptionClick);
    connect(m_btnOpen, &QPushButton::clicked, this, &TFrmChaiLing::BtnChaiLingClick);
    connect(exit1, &QPushButton::clicked, this, &QDialog::reject);
    connect(exit2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmChaiLing::~TFrmChaiLing() = default;

// The m_shown guard makes FormShow run only on the first show. Later shows keep the lists and the
// cursor as they were.
void TFrmChaiLing::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmChaiLing::FormShow() {
    setWindowTitle(tr("药品拆零"));
    OpenSplitList();
    OpenWholeList();
    // The split tab and its grid get focus, so Enter on a row picks it at once when the till
    // opened the window.
    m_pages->setCurrentIndex(0);
    m_splitGrid->view()->setFocus();
}

void TFrmChaiLing::OpenSplitList() {
    // The current row's id is captured before the reopen so the cursor can return to the same
    // record. A closed or empty list gives an invalid id, and no row is restored.
    const QVariant id = hasRow(m_qryCount1) ? m_qryCount1.value(QStringLiteral("id")) : QVariant();
    try {
        SplitStock::openSplitList(m_qryCount1);
        LoadGridColumns(m_splitGrid, m_qryCount1, QStringLiteral("chailing"));
        const int row = rowOfId(m_qryCount1, id);
        if (row >= 0)
            m_qryCount1.setRecNo(row);
    } catch (const DbError& e) {
        // On a database error the message is shown and the method returns normally. The grid keeps
        // whatever state the failed open left.
        MsgError(e.message());
    }
}

void TFrmChaiLing::OpenWholeList() {
    const QVariant id = hasRow(m_qryCount2) ? m_qryCount2.value(QStringLiteral("id")) : QVariant();
    try {
        // The statement carries its SQL and its bound values separately. The filter text reaches
        // the query as a value, not as part of the SQL text.
        const BatchList::Statement st = BatchList::statement(m_filter->text(), m_showZero->isChecked());
        OpenSQL(m_qryCount2, st.sql, st.values);
        LoadGridColumns(m_wholeGrid, m_qryCount2, QStringLiteral("zhenghe"));
        // The row style is installed again after every open, right after the columns are reloaded
        // for that open.
        BatchRowStyle::install(m_wholeGrid);
        const int row = rowOfId(m_qryCount2, id);
        if (row >= 0)
            m_qryCount2.setRecNo(row);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmChaiLing::BtnOptionClick() {
    // With no current whole-pack row there is nothing to configure, so the click does nothing.
    if (!hasRow(m_qryCount2))
        return;
    TFrmChaiLingOption dlg(m_qryCount2.text(QStringLiteral("medicinecode")),
                           m_qryCount2.text(QStringLiteral("BatchNo")),
                           m_qryCount2.text(QStringLiteral("medicinename")), this);
    // The list is reopened only on Accepted, which the option dialog returns after a successful
    // save. Cancel leaves the list untouched.
    if (dlg.exec() == QDialog::Accepted)
        OpenWholeList();
}

void TFrmChaiLing::BtnChaiLingClick() {
    if (!hasRow(m_qryCount2)) {
        // With no row selected, the same NoStock text is shown that openPack's NoStock result
        // produces.
        MsgWarn(SplitStock::message(SplitStock::OpenResult::NoStock));
        return;
    }
    // The result starts as NoStock and is overwritten by openPack inside the retry wrapper. When
    // the wrapper returns false, the method returns before the switch.
    SplitStock::OpenResult result = SplitStock::OpenResult::NoStock;
    if (!SaveWithRetry([&] { result = SplitStock::openPack(FrmData->db(), m_qryCount2.toInt(QStringLiteral("id"))); }))
        return;
    switch (result) {
    case SplitStock::OpenResult::Opened:
        MsgInfo(SplitStock::message(result));
        // Both lists are reopened after a pack is opened. Each list keeps its current row by id.
        OpenSplitList();
        OpenWholeList();
        break;
    case SplitStock::OpenResult::NoStock:
        MsgWarn(SplitStock::message(result));
        break;
    case SplitStock::OpenResult::NoParams:
        MsgWarn(SplitStock::message(result));
        // When split parameters are missing, focus moves to 拆零参数 so that the next key press can
        // open the parameter dialog.
        m_btnOption->setFocus();
        break;
    }
}

void TFrmChaiLing::BtnSelectClick() {
    // The comparison ignores case. When the window is opened from the main window (Caller is
    // empty), 选择 and row activation do nothing.
    if (Caller.compare(QStringLiteral("FrmSale"), Qt::CaseInsensitive) != 0 || !hasRow(m_qryCount1))
        return;
    const QString effect = m_qryCount1.text(QStringLiteral("effectdate"));
    // With a warning period of 0, only a batch that is already Expired triggers the question. Any
    // answer other than Yes leaves the window open and appends nothing.
    if (BatchList::expiryState(effect, QDate::currentDate(), 0) == BatchList::Expiry::Expired &&
        MsgBox(tr("该批号已过期（有效期至 %1），确定要销售吗？").arg(effect),
               Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2, tr("提示")) != Msg::IdYes)
        return;
    // The line goes to the till's own set when one was given, and to the data module's QrySale
    // otherwise.
    DataSet& target = SaleLinesSet ? *SaleLinesSet : FrmData->QrySale;
    // Member is copied, so overriding the type for this sale leaves the Member field unchanged.
    SaleMember member = Member;
    if (!SaleMemberType.isEmpty())
        member.type = SaleMemberType;
    try {
        // If appending fails, the window stays open and m_chose and ChosenDetail keep their
        // earlier values.
        ChosenPrice =
            SaleLines::appendSplitUnit(target, m_qryCount1, SaleBillCode, member, Commands::operatorName());
    } catch (const DbError& e) {
        MsgError(e.message());
        return;
    }
    QStringList parts;
    for (const char* f : {"medicinecode", "medicinename", "clunit", "clunits", "manufacturer"})
        parts << m_qryCount1.text(QString::fromLatin1(f));
    // The five fields are joined in order with '/', so values A, B, C, D and E become "A/B/C/D/E".
    ChosenDetail = parts.join(QLatin1Char('/'));
    // m_chose is set only after the append succeeds. The till can therefore tell a real choice
    // from a plain close.
    m_chose = true;
    accept();
}

bool TFrmChaiLing::eventFilter(QObject* watched, QEvent* event) {
    // Arrow and page keys in the search box move through the whole-pack list.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The key press is passed on to the whole-pack grid's view so its current row moves.
            // Returning true keeps the line edit from handling the key as well.
            QApplication::sendEvent(m_wholeGrid->view(), event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the search box only moves focus to the grid. It does not open a pack or
            // choose a row.
            m_wholeGrid->view()->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Caller is left empty, so in this window the split list cannot append sale lines.
void OpenSplitStock(QWidget* parent) {
    TFrmChaiLing dlg(parent);
    dlg.exec();
}
