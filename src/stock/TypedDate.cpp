/*
 * Recognises a typed date in separated or eight-digit form and turns it into yyyy-MM-dd, with
 * QDate deciding whether that day exists.
 */
#include "stock/TypedDate.h"

#include <QDate>
#include <QRegularExpression>

QString ParseTypedDate(const QString& text, bool* ok) {
    // The back-reference \2 requires the same separator twice, so "2028-11/30" does not match.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QDate date;
    QRegularExpressionMatch m = separated.match(t);
    if (m.hasMatch()) {
        // QDate(2028, 2, 30) is invalid, so such a date gives an empty text and ok false.
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    } else {
        m = compact.match(t);
        if (m.hasMatch())
            date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    if (ok)
        *ok = date.isValid();
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
