#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DataSet;
class Database;

// Collecting a retail sale at the till: the total of the cached sale lines, the discount and
// rounding-off, the change, the lines that exceed their batch's stock on hand, and writing the
// lines (tSale) with their collection row (tCash) in one transaction.
//
// The amount due is always worked out from the lines' total, never from the amount shown
// before, so confirming a box twice never discounts twice:
//     due = round4(total x discount / 100) - rounding-off
class Checkout {
public:
    struct Request {
        QString cashType;
        Currency received;
        int discount = 100;
        Currency moling;
        QString maker;
        QDate day = QDate::currentDate();
    };
    struct Result {
        QString billCode; // the XS code written into every line
        QString cashCode; // the SK code of the collection row
        Currency due;
    };

    // Sum of the lines' money (exact).
    static Currency linesTotal(const DataSet& lines);
    // total x discount / 100, rounded to four decimals, ties to even.
    static Currency discounted(Currency total, int discount);
    static Currency amountDue(Currency total, int discount, Currency moling);
    static Currency change(Currency received, Currency due) { return received - due; }

    // Checks of the typed boxes: an empty text when the box is good (the value is stored in
    // *out), else the message for the user.
    static QString checkDiscount(const QString& text, int* out);
    // Rounding-off: an amount from 0 up to the discounted total; an empty box is 0.
    static QString checkMoling(const QString& text, Currency discountedTotal, Currency* out);
    static QString checkReceived(const QString& text, Currency* out);
    // Everything checked before a collection: lines present, discount, rounding-off, received.
    // Returns the first problem, or an empty text.
    static QString checkRequest(const DataSet& lines, const Request& request);

    // The lines that sell more than their batch holds, one text each: whole-pack lines summed
    // per stock-in line (bill, medicine, batch) against vDepot, split-unit lines summed per
    // medicine and batch against vDepotChaiLing.
    static QStringList overStock(Database& db, const DataSet& lines);

    // Writes the lines and the collection row in one BEGIN IMMEDIATE transaction; the final
    // XS and SK codes are drawn inside it. Throws DbError (after checking the request, with
    // the message of checkRequest) and then nothing is written and the lines stay in the
    // cache as they were, ready for another try. On success the lines carry the XS code.
    static Result collect(Database& db, DataSet& lines, const Request& request);
};
