#pragma once

#include <QString>

// A date as a user types it into a document: 2028-11-30, 2028/11/30, 2028.11.30 or 20281130
// (month and day may have one digit when separated). Returns the date as "yyyy-MM-dd"; an
// empty text or one that names no calendar day gives an empty text and *ok false.
QString ParseTypedDate(const QString& text, bool* ok = nullptr);
