/*
 * Runs the counter sale window: one member, then medicine picked by whole pack or split units,
 * then payment. All lines live in the data module's QrySale, which this window, the batch picker,
 * the split picker, the change dialog and the checkout share. The member boxes feed member() and
 * the code label feeds billCode(); both are passed to the pickers and the checkout. SplitMode
 * chooses which picker opens on Enter. An application-wide event filter turns F2, F10 and Delete
 * into commands for this window, and the filter is removed again in the destructor.
 */
#include "stock/uSale.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/uCash.h"
#include "stock/uChaiLing.h"
#include "stock/uSaleChange.h"
#include "stock/uSelectBatch.h"
#include "stock/uSelectMember.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // ClickFocus keeps these boxes out of Tab order, while a click can still select their text.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

TFrmSale::TFrmSale(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSale"));
    setWindowTitle(tr("药品销售出库"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(tr("药品销售出库"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("lblUsername"));
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("lblDate"));
    m_billCode = new QLabel(this);
    m_billCode->setObjectName(QStringLiteral("lblBillCode"));
    m_billCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(title);
    head->addStretch();
    head->addWidget(new QLabel(tr("操作员:"), this));
    head->addWidget(m_user);
    head->addSpacing(16);
    head->addWidget(m_date);
    head->addSpacing(16);
    head->addWidget(new QLabel(tr("单号:"), this));
    head->addWidget(m_billCode);
    layout->addLayout(head);

    auto* boxes = new QGridLayout;
    // Member row.
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("EditKey"));
    m_key->setPlaceholderText(tr("卡号或姓名，回车选择"));
    // The trailing icon acts as a button that opens the same picker as pressing Enter.
    QAction* keyButton = m_key->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
    keyButton->setObjectName(QStringLiteral("BtnKey"));
    m_memberName = readOnlyBox(this, "EditMemberName");
    m_memberCode = readOnlyBox(this, "EditMemberCode");
    m_point = readOnlyBox(this, "EditPoint");
    m_memberType = readOnlyBox(this, "EditMemberType");
    boxes->addWidget(new QLabel(tr("查询会员"), this), 0, 0);
    boxes->addWidget(m_key, 0, 1);
    boxes->addWidget(new QLabel(tr("会员"), this), 0, 2);
    boxes->addWidget(m_memberName, 0, 3);
    boxes->addWidget(new QLabel(tr("卡号："), this), 0, 4);
    boxes->addWidget(m_memberCode, 0, 5);
    boxes->addWidget(new QLabel(tr("积分："), this), 0, 6);
    boxes->addWidget(m_point, 0, 7);
    boxes->addWidget(new QLabel(tr("类别"), this), 0, 8);
    boxes->addWidget(m_memberType, 0, 9);
    // Medicine row.
    m_medicine = new QLineEdit(this);
    m_medicine->setObjectName(QStringLiteral("EditSelectMedicine"));
    m_medicine->setPlaceholderText(tr("编码、条码、拼音简码或名称，回车选择"));
    QAction* medicineButton = m_medicine->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                    QLineEdit::TrailingPosition);
    medicineButton->setObjectName(QStringLiteral("BtnSelectMedicine"));
    m_flag = new QLabel(this);
    m_flag->setObjectName(QStringLiteral("PanelFlag"));
    m_flag->setAlignment(Qt::AlignCenter);
    m_flag->setMinimumWidth(56);
    m_changeFlag = new QAction(tr("整零"), this);
    m_changeFlag->setObjectName(QStringLiteral("ChangeFlag"));
    auto* flagButton = new QToolButton(this);
    flagButton->setObjectName(QStringLiteral("BtnChangeFlag"));
    flagButton->setDefaultAction(m_changeFlag);
    m_detail = readOnlyBox(this, "EditMeidcineDetail");
    m_salePrice = readOnlyBox(this, "EditSalePrice");
    boxes->addWidget(new QLabel(tr("查询药品"), this), 1, 0);
    boxes->addWidget(m_medicine, 1, 1);
    auto* flagRow = new QHBoxLayout;
    flagRow->addWidget(m_flag);
    flagRow->addWidget(flagButton);
    boxes->addLayout(flagRow, 1, 2);
    boxes->addWidget(new QLabel(tr("药品信息"), this), 1, 2 + 1);
    boxes->addWidget(m_detail, 1, 4, 1, 4);
    boxes->addWidget(new QLabel(tr("销售单价"), this), 1, 8);
    boxes->addWidget(m_salePrice, 1, 9);
    boxes->setColumnStretch(1, 2);
    boxes->setColumnStretch(3, 1);
    boxes->setColumnStretch(5, 1);
    layout->addLayout(boxes);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* cash = new QPushButton(tr("收银"), this);
    cash->setObjectName(QStringLiteral("BtnCash"));
    auto* exit = new QPushButton(tr("退出"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    // With autoDefault off, no button becomes the default, so Enter in the search boxes only opens
    // the pickers.
    for (QPushButton* b : {cash, exit})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cash);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->showMessage(tr("按Delete删除，按F10收银"));
    layout->addWidget(status);
    resize(1000, 620);

    connect(m_key, &QLineEdit::returnPressed, this, &TFrmSale::EditKeyEnter);
    connect(keyButton, &QAction::triggered, this, &TFrmSale::EditKeyEnter);
    connect(m_medicine, &QLineEdit::returnPressed, this, &TFrmSale::EditSelectMedicineEnter);
    connect(medicineButton, &QAction::triggered, this, &TFrmSale::EditSelectMedicineEnter);
    connect(m_changeFlag, &QAction::triggered, this, &TFrmSale::ChangeFlagExecute);
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmSale::ChangeLine);
    connect(cash, &QPushButton::clicked, this, &TFrmSale::BtnCashClick);
    connect(exit, &QPushButton::clicked, this, &TFrmSale::reject);
    SetTabOrderByPosition(this);
    // The window previews keys (F2, F10, Delete) wherever the focus is inside it.
    qApp->installEventFilter(this);
}

TFrmSale::~TFrmSale() {
    // Removed here so that the application does not call the filter on a destroyed window.
    qApp->removeEventFilter(this);
}

DataSet& TFrmSale::lines() {
    // Every reader of lines() works on this one shared set, so lines added by the pickers appear
    // in this window's grid.
    return FrmData->QrySale;
}

QString TFrmSale::billCode() const {
    return m_billCode->text();
}

SaleMember TFrmSale::member() const {
    SaleMember m;
    m.code = m_memberCode->text();
    m.name = m_memberName->text();
    m.type = m_memberType->text();
    // An empty or non-numeric points box gives 0.
    m.point = m_point->text().toDouble();
    return m;
}

void TFrmSale::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Guards FormShow as in other windows: a later show event must not draw a new code or empty
    // the lines.
    m_shown = true;
    FormShow();
}

void TFrmSale::FormShow() {
    const QDate today = QDate::currentDate();
    setWindowTitle(tr("销售单 ") + today.toString(Qt::ISODate));
    // Each new sale starts in whole-pack mode, and the flag label is painted to match.
    SplitMode = false;
    showMode();
    m_user->setText(Commands::operatorName());
    m_date->setText(today.toString(Qt::ISODate) + QLatin1Char(' ') + WeekdayName(today));
    try {
        // Provisional: the checkout draws the final code when it stores the sale.
        m_billCode->setText(NewBillCode(QStringLiteral("XS"), QStringLiteral("tSale")));
        // The sale starts with an empty line set, so lines left by an earlier sale do not carry
        // over.
        SaleLines::openEmpty(lines());
        LoadGridColumns(m_grid, lines(), QStringLiteral("salebill"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    backToMedicineBox(true);
}

void TFrmSale::backToMedicineBox(bool clear) {
    if (clear)
        m_medicine->clear();
    m_medicine->setFocus();
}

void TFrmSale::showMode() {
    m_flag->setText(SplitMode ? tr("拆零") : tr("整盒"));
    m_flag->setStyleSheet(
        SplitMode ? QStringLiteral("background-color: #d32f2f; color: white; font-weight: bold;")
                  : QStringLiteral("background-color: #1565c0; color: white; font-weight: bold;"));
}

void TFrmSale::ChangeFlagExecute() {
    SplitMode = !SplitMode;
    showMode();
    backToMedicineBox(false);
}

void TFrmSale::EditKeyEnter() {
    TFrmSelectMember picker(this);
    picker.Caller = objectName();
    picker.SearchKey = m_key->text().trimmed();
    // Focus goes back to the medicine box only when a member was chosen; the member boxes are not
    // filled in this file.
    if (picker.exec() == QDialog::Accepted)
        backToMedicineBox(false);
}

bool TFrmSale::AddWholePack(const DataSet& depotRow) {
    try {
        // Adds one whole-pack line for the batch row and returns its sale price, which is shown in
        // the price box.
        const Currency price =
            SaleLines::appendWholePack(lines(), depotRow, billCode(), member(), Commands::operatorName());
        QStringList parts;
        for (const char* f : {"MedicineCode", "MedicineName", "MedicineUnit", "Units", "Manufacturer"})
            parts << depotRow.text(QString::fromLatin1(f));
        m_detail->setText(parts.join(QLatin1Char('/')));
        m_detail->setCursorPosition(0); // the code and name first, not the text's end
        m_detail->setCursorPosition(0); // the code and name first, not the text's end
        m_salePrice->setText(price.toString(g_decimals.price));
        return true;
    } catch (const DbError& e) {
        MsgError(e.message());
        return false;
    }
}

void TFrmSale::EditSelectMedicineEnter() {
    bool added = false;
    if (SplitMode) {
        // In split mode the split picker adds the line itself and fills the info boxes.
        added = OpenSplitPicker();
    } else {
        TFrmSelectBatch picker(this);
        picker.Caller = QStringLiteral("FrmSale");
        picker.SaleMemberType = m_memberType->text();
        picker.FilterText = m_medicine->text();
        // A line counts as added only when the picker was accepted and reports a choice.
        added = picker.exec() == QDialog::Accepted && picker.chose();
    }
    // The search text is cleared only after a line was added, so a failed search can be edited and
    // tried again.
    backToMedicineBox(added);
}

bool TFrmSale::OpenSplitPicker() {
    TFrmChaiLing picker(this);
    picker.Caller = QStringLiteral("FrmSale");
    picker.SaleMemberType = m_memberType->text();
    picker.SaleBillCode = billCode();
    picker.Member = member();
    // The split picker gets the shared line set itself and appends to it directly.
    picker.SaleLinesSet = &lines();
    if (picker.exec() != QDialog::Accepted || !picker.chose())
        return false;
    m_detail->setText(picker.ChosenDetail);
    m_detail->setCursorPosition(0); // the code and name first, not the text's end
    m_detail->setCursorPosition(0); // the code and name first, not the text's end
    m_salePrice->setText(picker.ChosenPrice.toString(g_decimals.price));
    return true;
}

void TFrmSale::ChangeLine() {
    // A current row is needed because the change dialog edits that row; F2 and a row activation
    // both come here.
    if (!lines().isOpen() || lines().isEmpty() || lines().recNo() < 0)
        return;
    TFrmSaleChange dlg(lines(), this);
    dlg.exec();
    backToMedicineBox(false);
}

void TFrmSale::DeleteLine() {
    if (!lines().isOpen() || lines().isEmpty() || lines().recNo() < 0)
        return;
    // Removes the current line of the shared set; the grid shows the same set.
    lines().remove();
}

void TFrmSale::BtnCashClick() {
    TFrmCash cash(lines(), billCode(), this);
    if (cash.exec() == QDialog::Accepted) {
        // Marks the sale as paid so reject() does not ask about losing lines on the way out.
        m_collected = true;
        accept();
        return;
    }
    backToMedicineBox(false);
}

void TFrmSale::reject() {
    // Lines that were not collected are lost when the window closes: ask first.
    if (!m_collected && lines().isOpen() && !lines().isEmpty() &&
        !MsgAsk(tr("本单还有%1条药品没有收款，确定要退出吗？").arg(lines().recordCount())))
        return;
    QDialog::reject();
}

bool TFrmSale::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only keys aimed at this window are handled; a picker or checkout dialog is its own window,
    // so its keys pass untouched.
    if (!w || w->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with Ctrl or Alt keep their usual meaning.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_F10:
        BtnCashClick();
        return true;
    case Qt::Key_F2:
        ChangeLine();
        return true;
    case Qt::Key_Delete: {
        // Delete keeps its meaning in a box that holds text to delete.
        auto* edit = qobject_cast<QLineEdit*>(w);
        // Example: Delete in the medicine box while it holds text edits that text; in an empty
        // box, or a read-only one, it removes the current line.
        if (edit && !edit->isReadOnly() && !edit->text().isEmpty())
            return false;
        DeleteLine();
        return true;
    }
    default:
        return false;
    }
}

void OpenSale(QWidget* parent) {
    // Each command opens a fresh sale window that is destroyed when exec() returns.
    TFrmSale w(parent ? parent : Commands::mainWindow());
    w.exec();
}
