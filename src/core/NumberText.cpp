/*
 * Writes doubles as plain decimal text and reads typed numbers, accepting full-width characters
 * and properly grouped thousands. Both functions refuse values that are not finite.
 */
#include "core/NumberText.h"

#include <QRegularExpression>

#include <cmath>

QString PlainNumber(double d) {
    if (!std::isfinite(d))
        return QString();
    const QString text = QString::number(d, 'g', 15);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // Fifteen significant digits written out in full, trailing zeros of the fraction dropped.
    const int exponent = int(std::floor(std::log10(std::fabs(d))));
    // The decimals keep fifteen significant digits. 1e-5 has exponent -5 and so gets 19 decimals,
    // which trailing zeros then reduce to "0.00001"; 1e20 gets 0 decimals.
    const int decimals = qBound(0, 14 - exponent, 330);
    QString plain = QString::number(d, 'f', decimals);
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    return plain;
}

bool ParseNumberText(const QString& text, QString* plain, double* value) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text.trimmed()) {
        const ushort u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
            t += QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0E || u == 0x3002) // full-width point, ideographic full stop
            t += QLatin1Char('.');
        else if (u == 0xFF0C) // full-width comma
            t += QLatin1Char(',');
        else if (u == 0xFF0D || u == 0x2212) // full-width hyphen-minus, minus sign
            t += QLatin1Char('-');
        else
            t += c;
    }
    static const QRegularExpression plainForm(QStringLiteral("^[-+]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    static const QRegularExpression grouped(QStringLiteral("^[-+]?[0-9]{1,3}(,[0-9]{3})+([.][0-9]*)?$"));
    // Grouping is tested first because plainForm allows no commas: "1,000.5" loses its commas,
    // while "1,00" matches neither pattern and is refused.
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    else if (!plainForm.match(t).hasMatch())
        return false;
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Digits that overflow a double are refused as well.
    if (!ok || !std::isfinite(d))
        return false;
    // The plain text is tidied: "5." becomes "5", ".5" becomes "0.5", and "-.5" becomes "-0.5".
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    else if (t.startsWith(QStringLiteral("-.")))
        t.insert(1, QLatin1Char('0'));
    if (plain)
        *plain = t;
    if (value)
        *value = d;
    return true;
}
