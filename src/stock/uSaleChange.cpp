/*
 * Edits the current row of the sale lines it is given. The constructor builds a grid of labelled
 * boxes. The first show fills them from that row and from a stock lookup for its batch. The OK
 * button passes the typed quantity and price to SaleLineChange::apply. The dialog keeps only a
 * reference to the lines, so they must outlive it, and apply works on whichever row is current
 * when OK is pressed.
 */
#include "stock/uSaleChange.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/SaleLineChange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSaleChange::TFrmSaleChange(DataSet& lines, QWidget* parent) : QDialog(parent), m_lines(lines) {
    setObjectName(QStringLiteral("FrmSaleChange"));
    setWindowTitle(tr("更改销售数量、单价"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Each call adds one label and box pair: the label goes in column col*2 and the box in
    // col*2+1, so col 1 lands in columns 2 and 3. A span of 3 lets the name and supplier boxes
    // stretch over both pairs, columns 1 to 3.
    auto box = [this, grid](const char* name, const QString& label, int row, int col, bool readOnly,
                            int span = 1) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        l->setBuddy(e);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(e, row, col * 2 + 1, 1, span);
        return e;
    };
    m_name = box("EditMedicineName", tr("药品名称"), 0, 0, true, 3);
    m_number = box("EditNumber", tr("销售数量"), 1, 0, false);
    m_stock = box("EditStockNumber", tr("库存数量"), 1, 1, true);
    m_price = box("EditPrice", tr("销售单价"), 2, 0, false);
    m_stockPrice = box("EditStockPrice", tr("采购单价"), 2, 1, true);
    m_supply = box("EditSupply", tr("供货单位"), 3, 0, true, 3);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("确定(&Y)"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消(&N)"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmSaleChange::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTabOrderByPosition(this);
}

TFrmSaleChange::~TFrmSaleChange() = default;

void TFrmSaleChange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The boxes are filled only on the first show, so a later show keeps what was typed.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSaleChange::FormShow() {
    m_name->setText(m_lines.text(QStringLiteral("medicinename")));
    try {
        // A lookup that finds nothing leaves the stock, purchase price and supplier boxes blank. A
        // database error is reported, and the quantity and price below are still filled.
        const SaleLineChange::Stock s = SaleLineChange::stockOf(FrmData->db(), m_lines);
        if (s.found) {
            m_stock->setText(QString::number(s.onHand, 'f', g_decimals.number));
            m_stockPrice->setText(s.stockPrice.toString(g_decimals.price));
            m_supply->setText(s.supply);
        }
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    // Up to 12 significant digits with 'g' shows 2 as "2" and 1.5 as "1.5", with no padded
    // decimals.
    m_number->setText(QString::number(m_lines.toDouble(QStringLiteral("number")), 'g', 12));
    m_price->setText(m_lines.currency(QStringLiteral("price")).toPlainString());
    m_number->setFocus();
    m_number->selectAll();
}

void TFrmSaleChange::Btn_okClick() {
    SaleLineChange::Field bad = SaleLineChange::Field::None;
    QString problem;
    try {
        // apply returns an empty string on success and the reason otherwise, naming the refused
        // box through bad. A database error becomes the same kind of message.
        problem = SaleLineChange::apply(m_lines, m_number->text(), m_price->text(), &bad);
    } catch (const DbError& e) {
        problem = e.message();
    }
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        // Anything but Field::Price sends the focus back to the quantity box. The box is selected
        // so the next typing replaces it, and the dialog stays open until apply succeeds.
        QLineEdit* box = bad == SaleLineChange::Field::Price ? m_price : m_number;
        box->setFocus();
        box->selectAll();
        return;
    }
    accept();
}
