/*
 * Holds the text of each editor box by column and moves it between a form and a dataset row. The
 * texts start as the field defaults or come from the list's current row. write() first checks
 * every numeric column. Inside one transaction it then appends a row or edits the current one,
 * sets each column to its stored text, lets the caller set more fields, posts and commits. On a
 * DbError it puts the dataset back. writeRetrying() wraps write() and offers a retry when the
 * database reports it is busy.
 */
#include "masterdata/RecordEditor.h"

#include "core/Currency.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/NumberText.h"
#include "core/Routines.h"
#include "core/Transaction.h"

// Starts from the defaults so text() has an answer for every field before any row is loaded.
RecordEditor::RecordEditor(const QVector<EditorField>& fields) : m_fields(fields) {
    clearToDefaults();
}

// Linear search that ignores case. Returns null for a column that is not one of the editor's
// fields.
const EditorField* RecordEditor::field(const QString& column) const {
    for (const EditorField& f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

void RecordEditor::setText(const QString& column, const QString& text) {
    // The key is lowercased, so "SupplyName" and "supplyname" share one entry. text() of a column
    // that was never set returns an empty string.
    m_texts.insert(column.toLower(), text);
}

QString RecordEditor::text(const QString& column) const {
    return m_texts.value(column.toLower());
}

void RecordEditor::clearToDefaults() {
    // Cleared first, so texts set for columns outside the field list do not survive.
    m_texts.clear();
    for (const EditorField& f : m_fields)
        setText(f.column, f.defaultText);
}

void RecordEditor::loadCurrent(const DataSet& list) {
    // Keeps the id of the row just read, next to the texts of its columns.
    m_id = list.value(QStringLiteral("id"));
    for (const EditorField& f : m_fields)
        setText(f.column, list.text(f.column));
}

QString RecordEditor::controlOf(const QString& column) const {
    const EditorField* f = field(column);
    return f ? f->control : QString();
}

bool RecordEditor::reject(const QString& message, const QString& column, int flags) {
    // The message box gets the title 警告 only when the bits of flags under 0xF0 equal
    // Msg::IconWarning; otherwise it gets no title.
    MsgBox(message, flags, (flags & 0xF0) == Msg::IconWarning ? QObject::tr("警告") : QString());
    // The focus target is the field's control name, or empty when the column is not a field.
    m_focus = controlOf(column);
    InputRejected = true;
    return false;
}

bool RecordEditor::exists(Database& db, const QString& table, const QString& column, const QString& value,
                          const QVariant& except) {
    // The table and column names are spliced into the SQL text, so both must pass IsIdentifier.
    // Otherwise a DbError is thrown before any query runs.
    if (!IsIdentifier(table) || !IsIdentifier(column))
        throw DbError(QObject::tr("无效的表名或列名"));
    // Without except, any row counts. A valid scalar means a row with that value was found.
    if (except.isNull())
        return db.scalar(QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(table, column), {value})
            .isValid();
    return db
        .scalar(QStringLiteral("select 1 from %1 where %2 = ? and id <> ? limit 1").arg(table, column),
                {value, except})
        .isValid();
}

bool RecordEditor::isNumeric(const DataSet& list, const QString& column) const {
    const EditorField* f = field(column);
    // The field's own kind decides first. Only then is the dataset column's type consulted, and a
    // column missing from the dataset counts as not numeric.
    if (f && (f->kind == EditorField::Number || f->kind == EditorField::Money))
        return true;
    const int index = list.fieldIndex(column);
    if (index < 0)
        return false;
    const DataSet::Kind kind = list.fieldKind(index);
    return kind == DataSet::Kind::Real || kind == DataSet::Kind::Integer || kind == DataSet::Kind::Currency;
}

QString RecordEditor::storedText(const DataSet& list, const QString& column) const {
    const QString t = text(column).trimmed();
    if (!isNumeric(list, column))
        return t;
    // An empty number box means 0, never a missing value.
    QString plain;
    // Three outcomes. An empty box stores "0". Text that ParseNumberText accepts stores the plain
    // text it returns. Anything else stores the trimmed text as typed.
    return t.isEmpty() ? QStringLiteral("0") : ParseNumberText(t, &plain) ? plain : t;
}

QString RecordEditor::NumberProblem(const QString& caption, const QString& text, bool whole) {
    const QString t = text.trimmed();
    // Spaces are removed from the caption before it appears in a message.
    const QString name = QString(caption).remove(QLatin1Char(' '));
    // Empty means 0, so there is nothing to report.
    if (t.isEmpty())
        return QString();
    QString plain;
    double value = 0;
    // With whole set, a parsed value whose plain text has a '.' is refused; for example, "2.5" in
    // an Integer column.
    if (!ParseNumberText(t, &plain, &value) || (whole && plain.contains(QLatin1Char('.'))))
        return QObject::tr("%1：“%2”不是有效的数字").arg(name, t);
    // The accepted range includes both ends: 0 and MaxBoxNumber pass, -1 does not.
    if (value < 0 || value > MaxBoxNumber)
        return QObject::tr("%1：“%2”超出范围，应在0至%3之间").arg(name, t, PlainNumber(MaxBoxNumber));
    return QString();
}

// Reports only the first problem, in the order of columns. Columns that are not numeric are
// skipped.
QString RecordEditor::numberProblem(const DataSet& list, const QStringList& columns) const {
    for (const QString& column : columns) {
        if (!isNumeric(list, column))
            continue;
        const int index = list.fieldIndex(column);
        // Fractions are refused only when the dataset column is Integer. A Number box over a Real
        // column accepts "2.5".
        const bool whole = index >= 0 && list.fieldKind(index) == DataSet::Kind::Integer;
        const EditorField* f = field(column);
        const QString problem = NumberProblem(f ? f->caption : column, text(column), whole);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

bool RecordEditor::writeRetrying(DataSet& list, bool adding, const QStringList& columns, QString* reason,
                                 const std::function<void(DataSet&)>& extra) {
    // Loops until write succeeds, fails for a reason other than busy, or the user says No. Each
    // retry runs the whole write again, checks included.
    for (;;) {
        if (write(list, adding, columns, reason, extra))
            return true;
        if (!IsBusyError(*reason))
            return false;
        const bool again = MsgBox(EditorSaveFailedText(*reason) + QStringLiteral("\n\n") + QObject::tr("是否重试？"),
                                  Msg::YesNo | Msg::IconWarning, QObject::tr("警告")) == Msg::IdYes;
        if (!again) {
            reason->clear(); // the user has been told
            return false;
        }
    }
}

bool RecordEditor::write(DataSet& list, bool adding, const QStringList& columns, QString* reason,
                         const std::function<void(DataSet&)>& extra) {
    Database* db = list.database();
    // Editing needs a current row. Adding needs only an open dataset that has a database.
    if (!db || !list.isOpen() || (!adding && list.isEmpty())) {
        *reason = QObject::tr("没有可保存的记录");
        return false;
    }
    *reason = numberProblem(list, columns);
    if (!reason->isEmpty())
        return false;
    bool posted = false;
    try {
        Transaction t(*db);
        if (adding)
            list.append();
        else
            list.edit();
        // Columns are set in the caller's order. storedText decides from the field and the dataset
        // column whether to normalise the text as a number.
        for (const QString& column : columns)
            list.setValue(column, storedText(list, column));
        if (extra)
            extra(list);
        // posted becomes true only after post succeeds, so the handler below can tell whether the
        // row already reached the dataset.
        list.post();
        posted = true;
        t.commit();
        return true;
    } catch (const DbError& e) {
        // The transaction is rolled back by now; the dataset lets go of what it was given.
        *reason = e.message();
        // Three cases. If the dataset is still in insert or edit, the change is cancelled. If a
        // new row was posted but the commit failed, that row is removed. If an edit was posted,
        // the dataset is refreshed to show what the database holds.
        if (list.state() != DataSet::State::Browse) {
            list.cancel();
        } else if (posted && adding) {
            list.remove(); // the new row of a commit that failed
        } else if (posted) {
            list.refresh();
        }
        return false;
    }
}
