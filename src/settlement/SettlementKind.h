#pragma once

#include <QString>
#include <QStringList>

// What differs between the payables window (stock-in bills against the payments to suppliers in
// tFK) and the receivables window (outbound bills against the receipts in tSK). Everything else
// of the two is one window and one set of rules.
struct SettlementKind {
    QString windowName; // objectName, the picker's Caller and the quick dates' target
    QString caption;    // 采购结账 / 出库结账
    QString dateLabel;  // 入库时间 / 出库时间
    QString partyLabel; // 采购单位 / 出库单位
    QString thirdLabel; // 发 票 号 / 出库类型
    QString billLabel;  // 入库单号 / 出库单号
    QString billTable;  // tStock / tOut
    QString payTable;   // tFK / tSK
    QString dateField;  // rkdate / adddate
    QString partyField; // supply / custname (as the summary names it: supply / Custname)
    QString thirdField; // fapiao / billtype
    QString moneyField; // stockmoney / money
    QString summarySet; // fk / sk
    QString linesSet;   // stockbill / outbill
    QString paymentsSet = QStringLiteral("fkdetail");
    // The third filter is a choice of these with the first shown at opening (receivables), or
    // free text when empty (payables).
    QStringList thirdChoices;
    bool withSales = false;         // the summary shows what the bill's batches sold (salemon)
    bool paymentsPageFirst = false; // the page shown first: payment history, else the lines

    static const SettlementKind& Payables();
    static const SettlementKind& Receivables();
};
