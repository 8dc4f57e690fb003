#pragma once

#include "masterdata/EditorField.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class DataSet;
class Database;

// The texts of an editor's boxes by column, loaded from and written into the current row of a
// list dataset. The write stores every column in the editor's order, trimmed, inside one
// transaction; a text that a numeric column cannot take (no number, below 0 or above
// MaxBoxNumber) stops it before anything is written, an empty number box stores 0, and any
// failure leaves neither a row nor a change behind.
class RecordEditor {
public:
    explicit RecordEditor(const QVector<EditorField>& fields);
    virtual ~RecordEditor() = default;

    const QVector<EditorField>& fields() const { return m_fields; }
    const EditorField* field(const QString& column) const;

    void setText(const QString& column, const QString& text);
    QString text(const QString& column) const;
    // Every box to the text a new entry starts with.
    void clearToDefaults();
    // Every box from the text of its column in the list's current row.
    void loadCurrent(const DataSet& list);

    // The last input check refused the input.
    bool InputRejected = false;
    // Why text cannot go into a number box captioned caption: not a number (whole: with a
    // fraction), or outside 0 to MaxBoxNumber. Empty when it can (an empty text means 0).
    static QString NumberProblem(const QString& caption, const QString& text, bool whole = false);

    // The control the last message was about (the window moves the focus there).
    QString focusControl() const { return m_focus; }

protected:
    // Writes the columns into a new row (adding) or the current row; extra sets further fields
    // of the row before it is posted. Returns false with the reason when nothing was stored.
    bool write(DataSet& list, bool adding, const QStringList& columns, QString* reason,
               const std::function<void(DataSet&)>& extra = {});
    // write(); held up by another workstation, it asks whether to try again. Declined, it returns
    // false with an empty reason (the user has seen the cause).
    bool writeRetrying(DataSet& list, bool adding, const QStringList& columns, QString* reason,
                       const std::function<void(DataSet&)>& extra = {});
    // True when a row of table has value in column; a row with the id except is not counted.
    static bool exists(Database& db, const QString& table, const QString& column, const QString& value,
                       const QVariant& except = QVariant());
    // A refused input: the message (warning icon), the focus, InputRejected.
    bool reject(const QString& message, const QString& column, int flags);
    QString controlOf(const QString& column) const;

    QString m_focus;
    QVariant m_id; // id of the row loadCurrent() read

    // The text a column is stored with: trimmed; a number box as plain number text, 0 when empty.
    QString storedText(const DataSet& list, const QString& column) const;
    // True for the number and money boxes, and for columns that hold numbers.
    bool isNumeric(const DataSet& list, const QString& column) const;
    // True when the box holds nothing but blanks.
    bool isBlank(const QString& column) const { return text(column).trimmed().isEmpty(); }

private:
    QString numberProblem(const DataSet& list, const QStringList& columns) const;

    QVector<EditorField> m_fields;
    QHash<QString, QString> m_texts; // by column, lower case
};
