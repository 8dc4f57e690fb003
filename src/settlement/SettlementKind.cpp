/*
 * Builds the two fixed kinds, each once on its first call, as function-local statics; callers such
 * as Settlement keep a reference, which stays valid for the rest of the program. The labels go
 * through tr at that first call, so they use the translation installed at that moment. Both kinds
 * leave paymentsSet at its default, so their payment grids share one column set.
 */
#include "settlement/SettlementKind.h"

#include <QObject>

const SettlementKind& SettlementKind::Payables() {
    static const SettlementKind k = [] {
        SettlementKind s;
        s.windowName = QStringLiteral("FrmFK");
        s.caption = QObject::tr("采购结账");
        s.dateLabel = QObject::tr("入库时间");
        s.partyLabel = QObject::tr("采购单位");
        s.thirdLabel = QObject::tr("发 票 号");
        s.billLabel = QObject::tr("入库单号");
        s.billTable = QStringLiteral("tStock");
        s.payTable = QStringLiteral("tFK");
        s.dateField = QStringLiteral("rkdate");
        s.partyField = QStringLiteral("supply");
        s.thirdField = QStringLiteral("fapiao");
        s.moneyField = QStringLiteral("stockmoney");
        s.summarySet = QStringLiteral("fk");
        s.linesSet = QStringLiteral("stockbill");
        // Only payables add salemon to the summary and open on the payment history page; with no
        // thirdChoices their third filter is free text for the invoice number.
        s.withSales = true;
        s.paymentsPageFirst = true;
        return s;
    }();
    return k;
}

const SettlementKind& SettlementKind::Receivables() {
    static const SettlementKind k = [] {
        SettlementKind s;
        s.windowName = QStringLiteral("FrmSK");
        s.caption = QObject::tr("出库结账");
        s.dateLabel = QObject::tr("出库时间");
        s.partyLabel = QObject::tr("出库单位");
        s.thirdLabel = QObject::tr("出库类型");
        s.billLabel = QObject::tr("出库单号");
        s.billTable = QStringLiteral("tOut");
        s.payTable = QStringLiteral("tSK");
        s.dateField = QStringLiteral("adddate");
        s.partyField = QStringLiteral("Custname");
        s.thirdField = QStringLiteral("billtype");
        s.moneyField = QStringLiteral("money");
        s.summarySet = QStringLiteral("sk");
        s.linesSet = QStringLiteral("outbill");
        s.thirdChoices = {QObject::tr("采购退货"), QObject::tr("库存报损"), QObject::tr("其他原因")};
        s.withSales = false;
        s.paymentsPageFirst = false;
        return s;
    }();
    return k;
}
