/*
 * Runs the stock-in bill window. The constructor builds the header, the line editor, the lines
 * grid and the command bar, and the first show loads the combos, opens the bill and issues a bill
 * code. Adding a line packs the header boxes and the line editor's texts into StockInHeader and
 * StockInLineInput and passes them to StockInBill::addLine. The line lands in FrmData->QryStock,
 * or a check comes back naming the message and the box to focus. Saving runs m_bill->save() inside
 * SaveWithRetry. One event filter on the boxes, buttons and grid view turns Enter into moving on,
 * opening a picker or pressing a button, and Delete into removing a line.
 */
#include "stock/uIn.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SaveWithRetry.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/WidgetRoutines.h"
#include "masterdata/uSelectCust.h"
#include "stock/StockInBill.h"
#include "stock/StockInImport.h"
#include "stock/uEditIn.h"
#include "stock/uSelectMedicine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Object names matter beyond styling: focusControl finds boxes by name, and addLine's check names
// its focus target the same way, so renaming "EditNumber" for instance leaves that focus request
// doing nothing.
TFrmIn::TFrmIn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmIn"));
    setWindowTitle(tr("药品入库"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The bill works on FrmData->QryStock, the same data set the grid shows and that Button2Click
    // and the Delete key act on.
    m_bill = std::make_unique<StockInBill>(FrmData->db(), FrmData->QryStock);

    auto* layout = new QVBoxLayout(this);
    // Accepts digits with at most one point, such as "12.5", ".5" or an empty box; "1.2.3" and a
    // minus sign are refused while typing.
    auto* numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), this);
    auto lineEdit = [](QWidget* panel, const QString& name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        return e;
    };
    auto combo = [](QWidget* panel, const QString& name) {
        auto* c = new QComboBox(panel);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    // The edit is reparented into a row with a "…" tool button. The button takes no focus, so Tab
    // and Enter skip it. The pair gives the holder for the layout and the button for connecting.
    auto withButton = [](QWidget* panel, QLineEdit* edit, const QString& buttonName) {
        auto* holder = new QWidget(panel);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        edit->setParent(holder);
        auto* button = new QToolButton(holder);
        button->setObjectName(buttonName);
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(edit, 1);
        row->addWidget(button);
        return std::make_pair(holder, button);
    };
    // Boxes are placed at the top of their cells, so boxes of one row share their top edge and
    // the tab order follows the reading order.
    auto place = [](QGridLayout* grid, QWidget* panel, const QString& caption, QWidget* w, int row, int col,
                    int span = 1) {
        auto* label = new QLabel(caption, panel);
        grid->addWidget(label, row, col);
        grid->addWidget(w, row, col + 1, 1, span, Qt::AlignTop);
        // A holder's label buddies the edit inside it, so the label's mnemonic lands in the box
        // rather than on the holder widget.
        if (auto* box = w->findChild<QLineEdit*>())
            label->setBuddy(box);
        else
            label->setBuddy(w);
    };

    // Header.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto* hg = new QGridLayout(header);
    hg->setContentsMargins(0, 0, 0, 0);
    m_stockDate = new QDateEdit(header);
    m_stockDate->setObjectName(QStringLiteral("StockDate"));
    m_supply = lineEdit(header, QStringLiteral("EditSupply"));
    auto supplyHolder = withButton(header, m_supply, QStringLiteral("BtnSupply"));
    m_pjDate = new QDateEdit(header);
    m_pjDate->setObjectName(QStringLiteral("PJDate"));
    for (QDateEdit* d : {m_stockDate, m_pjDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_faPiao = lineEdit(header, QStringLiteral("EditFaPiao"));
    m_billCode = new QLabel(header);
    m_billCode->setObjectName(QStringLiteral("lblBillCode"));
    m_billCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(hg, header, tr("入库日期"), m_stockDate, 0, 0);
    place(hg, header, tr("供应商"), supplyHolder.first, 0, 2);
    place(hg, header, tr("票据日期"), m_pjDate, 0, 4);
    place(hg, header, tr("发票号"), m_faPiao, 0, 6);
    hg->addWidget(new QLabel(tr("单号:"), header), 0, 8);
    hg->addWidget(m_billCode, 0, 9);
    // The supplier box's column stretches twice as much as the invoice box's column when the
    // window widens.
    hg->setColumnStretch(3, 2);
    hg->setColumnStretch(7, 1);
    layout->addWidget(header);

    // Line editor.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLine"));
    auto* lg = new QGridLayout(panel);
    lg->setContentsMargins(0, 6, 0, 6);
    m_piaoJu = lineEdit(panel, QStringLiteral("EditPiaoJu"));
    m_search = lineEdit(panel, QStringLiteral("EditSelectMedicine"));
    m_search->setPlaceholderText(tr("编码、名称、拼音码或条形码，回车选择"));
    auto searchHolder = withButton(panel, m_search, QStringLiteral("BtnSelectMedicine"));
    m_detail = lineEdit(panel, QStringLiteral("EditMeidcineDetail"));
    m_detail->setReadOnly(true);
    m_detail->setFocusPolicy(Qt::NoFocus);
    place(lg, panel, tr("票据编号"), m_piaoJu, 0, 0);
    place(lg, panel, tr("查询药品"), searchHolder.first, 0, 2, 3);
    place(lg, panel, tr("药品信息"), m_detail, 0, 6, 5);

    m_number = lineEdit(panel, QStringLiteral("EditNumber"));
    m_stockPrice = lineEdit(panel, QStringLiteral("EditStockPrice"));
    m_stockMoney = lineEdit(panel, QStringLiteral("EditStockMoney"));
    m_stockMoney->setReadOnly(true);
    m_stockMoney->setFocusPolicy(Qt::NoFocus);
    m_salePrice = lineEdit(panel, QStringLiteral("EditSalePrice"));
    m_vipPrice = lineEdit(panel, QStringLiteral("EditVIPPrice"));
    m_percentage = lineEdit(panel, QStringLiteral("EditPercentage"));
    for (QLineEdit* e : {m_number, m_stockPrice, m_stockMoney, m_salePrice, m_vipPrice})
        e->setValidator(numbers);
    place(lg, panel, tr("入库数量"), m_number, 1, 0);
    place(lg, panel, tr("入库单价"), m_stockPrice, 1, 2);
    place(lg, panel, tr("入库金额"), m_stockMoney, 1, 4);
    place(lg, panel, tr("销 售 价"), m_salePrice, 1, 6);
    place(lg, panel, tr("会 员 价"), m_vipPrice, 1, 8);
    place(lg, panel, tr("促销提成"), m_percentage, 1, 10);

    m_batchNo = lineEdit(panel, QStringLiteral("EditBatchNo"));
    m_effectDate = lineEdit(panel, QStringLiteral("EditEffectDate"));
    m_madeDate = lineEdit(panel, QStringLiteral("EditMadeDate"));
    m_effectDate->setPlaceholderText(QStringLiteral("2010-01-01"));
    m_madeDate->setPlaceholderText(QStringLiteral("2010-01-01"));
    m_position = combo(panel, QStringLiteral("ComboPosition"));
    m_inspector = combo(panel, QStringLiteral("ComboInspector"));
    m_buyer = combo(panel, QStringLiteral("ComboBuyer"));
    place(lg, panel, tr("批    号"), m_batchNo, 2, 0);
    place(lg, panel, tr("有 效 期"), m_effectDate, 2, 2);
    place(lg, panel, tr("生产日期"), m_madeDate, 2, 4);
    place(lg, panel, tr("货    位"), m_position, 2, 6);
    place(lg, panel, tr("验 收 人"), m_inspector, 2, 8);
    place(lg, panel, tr("采 购 员"), m_buyer, 2, 10);

    m_memo = lineEdit(panel, QStringLiteral("EditMemo"));
    place(lg, panel, tr("备    注"), m_memo, 3, 0, 5);
    m_notice = new QLabel(panel);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setStyleSheet(QStringLiteral("color: red;"));
    // This red label shows only checks that addLine marks as a notice; other failed checks go to a
    // message box instead.
    lg->addWidget(m_notice, 3, 6, 1, 3);
    auto* add = new QPushButton(tr("将此药加入入库单"), panel);
    add->setObjectName(QStringLiteral("Button5"));
    lg->addWidget(add, 3, 9, 1, 3, Qt::AlignTop);
    layout->addWidget(panel);

    // Lines.
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    QAction* exportAction = m_grid->contextMenu()->addAction(tr("导出Excel"));
    exportAction->setObjectName(QStringLiteral("ExportExcel"));
    connect(exportAction, &QAction::triggered, this, [this]() { ExportGridToExcel(m_grid, tr("入库单")); });
    layout->addWidget(m_grid, 1);

    // Commands.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelButtons"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* del = button(QStringLiteral("Button2"), tr("删除"));
    QPushButton* save = button(QStringLiteral("Button6"), tr("保存入库单"));
    QPushButton* excel = button(QStringLiteral("BtnExcel"), tr("数据导入"));
    QPushButton* calc = button(QStringLiteral("BtnCalc"), tr("计算器"));
    QPushButton* medicine = button(QStringLiteral("BtnOpenMedicine"), tr("药品管理"));
    buttons->addStretch(1);
    QPushButton* exit = button(QStringLiteral("BtnExit"), tr("退出"));
    layout->addWidget(bar);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    auto* hint =
        new QLabel(tr("提示：为了入库快捷方便，整个操作过程只需回车，有效期格式如2010-01-01"), m_status);
    hint->setObjectName(QStringLiteral("StatusPanel1"));
    m_status->addWidget(hint, 1);
    layout->addWidget(m_status);

    // Every box and button takes part in the keyboard flow.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) ||
            qobject_cast<QPushButton*>(w)) {
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue; // the date boxes' own editors
            // Editable combos are filtered on the combo itself, not on their inner line edit.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            w->installEventFilter(this);
        }
        // With autoDefault off, no button becomes the dialog's default, so Enter in a box is left
        // to eventFilter and never presses a focused-default button.
        if (auto* b = qobject_cast<QPushButton*>(w))
            b->setAutoDefault(false);
    }
    // The grid's view is filtered only so that Delete removes the current line.
    m_grid->view()->installEventFilter(this);

    connect(supplyHolder.second, &QToolButton::clicked, this, &TFrmIn::EditSupplyButtonClick);
    connect(searchHolder.second, &QToolButton::clicked, this, &TFrmIn::EditSelectMedicineButtonClick);
    // Both quantity and unit price feed the amount, so each change recomputes the read-only amount
    // box.
    connect(m_number, &QLineEdit::textChanged, this, &TFrmIn::refreshPreview);
    connect(m_stockPrice, &QLineEdit::textChanged, this, &TFrmIn::refreshPreview);
    connect(add, &QPushButton::clicked, this, &TFrmIn::Button5Click);
    connect(del, &QPushButton::clicked, this, &TFrmIn::Button2Click);
    connect(save, &QPushButton::clicked, this, &TFrmIn::Button6Click);
    connect(excel, &QPushButton::clicked, this, &TFrmIn::ExcelExecute);
    connect(calc, &QPushButton::clicked, this, &TFrmIn::CalculatorClick);
    connect(medicine, &QPushButton::clicked, this, &TFrmIn::OpenMedicineClick);
    connect(exit, &QPushButton::clicked, this, &TFrmIn::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmIn::DBGridEh1DblClick);

    // This runs after the textChanged connections, so setting the quantity and price to "0"
    // already drives refreshPreview once before the amount is set.
    ClearLineEditor();
    resize(1100, 680);
    // The layout is activated first, so the widget positions are settled when
    // SetTabOrderByPosition orders the tab chain.
    layout->activate();
    SetTabOrderByPosition(this);
}

TFrmIn::~TFrmIn() = default;

QString TFrmIn::billCode() const {
    return m_billCode->text();
}

// m_shown limits FormShow to the first show. Restoring or reshowing the window must not refill the
// combos, reopen the bill or issue another bill code.
void TFrmIn::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// A DbError skips the rest of the try block. If m_bill->open() fails, for example, the grid
// columns stay unloaded and no bill code is issued, but the dates are still set and focus still
// goes to the supplier.
void TFrmIn::FormShow() {
    m_stockDate->setDate(QDate::currentDate());
    m_pjDate->setDate(QDate::currentDate());
    try {
        FillCombo(m_position, QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("position"));
        FillCombo(m_inspector, QStringLiteral("tEmployee"), QStringLiteral("employeename"));
        FillCombo(m_buyer, QStringLiteral("tEmployee"), QStringLiteral("employeename"));
        for (QComboBox* c : {m_position, m_inspector, m_buyer})
            c->setCurrentIndex(-1);
        m_bill->open();
        LoadGridColumns(m_grid, FrmData->QryStock, QStringLiteral("stockbill"));
        // NewBillFlag is read here, at the first show, so OpenStockIn sets it before calling
        // show(). The code uses the "RK" prefix against tStock.
        if (NewBillFlag)
            m_billCode->setText(NewBillCode(QStringLiteral("RK"), QStringLiteral("tStock")));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    m_supply->setFocus();
}

// Only the line editor is reset: the header boxes and the bill code keep their values for the next
// line.
void TFrmIn::ClearLineEditor() {
    for (QLineEdit* e : {m_piaoJu, m_search, m_detail, m_batchNo, m_effectDate, m_madeDate, m_memo})
        e->clear();
    for (QComboBox* c : {m_position, m_inspector, m_buyer}) {
        // The index and the edit text are both reset, so no item is selected and no typed text is
        // left behind.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // The order makes the amount end as "0". Quantity and price each trigger refreshPreview, then
    // the amount box is overwritten with "0" directly.
    for (QLineEdit* e : {m_number, m_stockPrice, m_stockMoney, m_salePrice, m_vipPrice, m_percentage})
        e->setText(QStringLiteral("0"));
}

// The amount box is read-only and takes no focus, so it changes only here and in ClearLineEditor.
// Its digits follow g_decimals.money.
void TFrmIn::refreshPreview() {
    m_stockMoney->setText(
        StockInBill::AmountPreview(m_number->text(), m_stockPrice->text(), g_decimals.money));
}

// An unknown name does nothing. A found line edit is fully selected so that typing replaces its
// text.
void TFrmIn::focusControl(const QString& name) {
    if (QWidget* w = findChild<QWidget*>(name)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
    }
}

// On a pick the name fills the box and focus moves to the bill date. On cancel the box and the
// focus stay as they were.
void TFrmIn::EditSupplyButtonClick() {
    QString name;
    if (TFrmSelectCust::Choose(this, &name)) {
        m_supply->setText(name);
        m_pjDate->setFocus();
    }
}

// The picker opens with an empty filter. The chosen detail text is what Button5Click later passes
// as medicineDetail.
void TFrmIn::EditSelectMedicineButtonClick() {
    QString detail;
    if (TFrmSelectMedicine::Choose(this, QString(), &detail)) {
        m_detail->setText(detail);
        m_detail->setCursorPosition(0); // the code and name first, not the text's end
        focusControl(QStringLiteral("EditNumber"));
    }
}

// Same flow as the button, but the picker starts filtered by whatever is in the search box,
// including an empty text.
void TFrmIn::OpenFilteredPicker() {
    QString detail;
    if (TFrmSelectMedicine::Choose(this, m_search->text(), &detail)) {
        m_detail->setText(detail);
        m_detail->setCursorPosition(0); // the code and name first, not the text's end
        focusControl(QStringLiteral("EditNumber"));
    }
}

// The header is re-read from its boxes on every add, so edits to the supplier or dates between
// lines reach each new line.
void TFrmIn::Button5Click() {
    StockInHeader header;
    header.stockDate = m_stockDate->date();
    header.supply = m_supply->text();
    header.billDate = m_pjDate->date();
    header.invoice = m_faPiao->text();
    header.billCode = m_billCode->text();
    StockInLineInput in;
    in.piaoju = m_piaoJu->text();
    in.medicineDetail = m_detail->text();
    in.number = m_number->text();
    in.stockPrice = m_stockPrice->text();
    in.salePrice = m_salePrice->text();
    in.vipPrice = m_vipPrice->text();
    in.percentage = m_percentage->text();
    in.batchNo = m_batchNo->text();
    in.effectDate = m_effectDate->text();
    in.madeDate = m_madeDate->text();
    in.position = m_position->currentText();
    in.inspector = m_inspector->currentText();
    in.buyer = m_buyer->currentText();
    in.memo = m_memo->text();
    try {
        const StockInCheck c = m_bill->addLine(header, in);
        // On a failed check the line editor keeps all its text so only the named box needs
        // correcting. A notice check clears any message box path; other checks clear the notice
        // and show a message instead.
        if (!c.ok()) {
            // The notice speaks of the batch number only while that is what is missing.
            m_notice->setText(c.notice ? c.text : QString());
            if (!c.notice)
                MsgInfo(c.text);
            focusControl(c.focus);
            return;
        }
    } catch (const DbError& e) {
        // A database error leaves the notice and the line editor untouched.
        MsgError(e.message());
        return;
    }
    // After a successful add, the notice and editor are cleared and focus returns to the medicine
    // search for the next line.
    m_notice->clear();
    ClearLineEditor();
    m_search->setFocus();
}

void TFrmIn::Button2Click() {
    // Deletes the current record of the lines data set, the row the grid points at.
    DeleteRecord(FrmData->QryStock);
}

// If SaveWithRetry gives up, the window stays open and m_saved stays false, so closing still asks
// about the lines.
void TFrmIn::Button6Click() {
    QString code;
    if (!SaveWithRetry([&] { code = m_bill->save(); }))
        return;
    // m_saved lets reject skip the lost-lines question.
    m_saved = true;
    // An empty code from save keeps the label as it is. A code different from the label's replaces
    // it and is named in the message.
    if (!code.isEmpty() && code != m_billCode->text()) {
        // Another workstation saved a bill under the code shown meanwhile.
        m_billCode->setText(code);
        MsgInfo(tr("保存成功！") + QLatin1Char('\n') + tr("入库单号：%1").arg(code));
    } else {
        MsgInfo(tr("保存成功！"));
    }
    accept();
}

void TFrmIn::ExcelExecute() {
    const QString path = QFileDialog::getOpenFileName(this, tr("导入单据"), MyDocumentsPath(),
                                                      tr("Excel文件 (*.xls *.xlsx);;所有文件 (*)"));
    // A cancelled file dialog returns an empty path, and nothing is imported.
    if (path.isEmpty())
        return;
    ImportFile(path);
}

// The header is built from the boxes exactly as in Button5Click, so imported lines carry the same
// stock date, supplier, dates, invoice and code.
void TFrmIn::ImportFile(const QString& path) {
    StockInHeader header;
    header.stockDate = m_stockDate->date();
    header.supply = m_supply->text();
    header.billDate = m_pjDate->date();
    header.invoice = m_faPiao->text();
    header.billCode = m_billCode->text();
    QString message;
    try {
        const int added = StockInImport::importFile(path, header, FrmData->QryStock, &message);
        // A negative count means the import failed with its reason in message. Zero or more is
        // shown in the status bar for 8 seconds, for example "导入了12条入库记录".
        if (added < 0)
            MsgError(message);
        else
            m_status->showMessage(tr("导入了%1条入库记录").arg(added), 8000);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmIn::CalculatorClick() {
    // The main window's calculator command finds the desktop's calculator or says it is missing.
    Commands::run(QStringLiteral("Calculator"));
}

void TFrmIn::OpenMedicineClick() {
    // The bill window does not block the main window: the list opens in the frame beside it.
    if (Commands::run(QStringLiteral("OpenMedicine")))
        if (QWidget* main = Commands::mainWindow()) {
            main->raise();
            main->activateWindow();
        }
}

void TFrmIn::DBGridEh1DblClick() {
    // A closed or empty lines set opens no editor, so TFrmEditIn always starts on an existing
    // line.
    if (!FrmData->QryStock.isOpen() || FrmData->QryStock.isEmpty())
        return;
    // The editor works on the same bill and runs modally over this window until closed.
    TFrmEditIn dlg(*m_bill, this);
    dlg.exec();
}

void TFrmIn::reject() {
    const DataSet& lines = FrmData->QryStock;
    // The question is asked only when the bill is unsaved and has lines. With 3 lines it names 3,
    // and answering no keeps the window open.
    if (!m_saved && lines.isOpen() && !lines.isEmpty() &&
        !MsgAsk(tr("入库单还没有保存，退出后录入的%1条记录将丢失。确定要退出吗？").arg(lines.recordCount())))
        return;
    QDialog::reject();
}

// Non-key events and keys the filter does not handle fall through to QDialog's filter.
bool TFrmIn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_grid->view()) {
        // Delete removes the grid's current line at once, with no question; on a closed or empty
        // set the key passes on.
        if (key->key() == Qt::Key_Delete && FrmData->QryStock.isOpen() && !FrmData->QryStock.isEmpty()) {
            FrmData->QryStock.remove();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Only Return and Enter are handled from here on, for the boxes and buttons.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == m_search) {
        OpenFilteredPicker();
    } else if (watched == m_supply && m_supply->text().trimmed().isEmpty()) {
        EditSupplyButtonClick();
    } else if (auto* b = qobject_cast<QPushButton*>(watched)) {
        b->click();
    } else if (auto* w = qobject_cast<QWidget*>(watched)) {
        // The next box in tab order that takes the focus.
        for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(this) && next->isEnabled() &&
                next->window() == this && !next->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                if (auto* e = qobject_cast<QLineEdit*>(next))
                    e->selectAll();
                break;
            }
        }
    }
    // Every Enter that reaches this point is consumed, so no box or button ever sees Return
    // itself.
    return true;
}

// Keeps one bill window at a time. The static QPointer turns null when that window is destroyed,
// so a later call opens a fresh bill.
void OpenStockIn(QWidget* parent) {
    static QPointer<TFrmIn> open;
    if (open) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    QPointer<TFrmIn> w = new TFrmIn(parent);
    // Set before show(), since the first show is when FormShow reads it to issue a bill code.
    w->NewBillFlag = true;
    w->setWindowModality(Qt::NonModal);
    open = w;
    // The caller waits in this local loop while the window stays non-modal, so other windows keep
    // working. A second call made meanwhile only raises this window and returns.
    QEventLoop loop;
    QObject::connect(w, &QDialog::finished, &loop, &QEventLoop::quit);
    // Also when the main window takes the bill window with it.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
    // If the window was already destroyed, w is null here and the delete does nothing.
    delete w.data();
}
