#pragma once

#include <QString>

// Numbers as the boxes take them and as lists show them: plain decimal text, never the exponent
// form, and typed or pasted text read the way a shop writes numbers.

// The largest price, quantity limit or other amount a master-data box takes.
constexpr double MaxBoxNumber = 99999999.0;

// d as plain decimal text with at most fifteen significant digits (what was typed or computed;
// the rest is binary noise): 1e20 gives "100000000000000000000", 1e-5 gives "0.00001". Empty for
// a value that is not finite.
QString PlainNumber(double d);

// Reads a typed or pasted number: blanks around it are ignored, full-width digits, point and
// minus are read as their plain forms, and thousands separators are taken when they group the
// digits properly ("1,000.5"). The exponent form, a second point and any other character make
// it no number. On success *plain receives the number as plain text ("1000.5") and *value its
// value. An empty text is no number either.
bool ParseNumberText(const QString& text, QString* plain = nullptr, double* value = nullptr);
