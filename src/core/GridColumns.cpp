/*
 * Reads and stores each dataset's grid layout kept in tFieldShow, and converts sort settings
 * between marker lists and sort text. Every query goes through the current Database, which db()
 * requires to be open, and each writer runs inside one Transaction that it commits at the end.
 * Sort text is built only from identifiers the given DataSet knows, in the dataset's own spelling.
 * MarkersFromSortText reads back what SortTextFromMarkers writes.
 */
#include "core/GridColumns.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/Transaction.h"

#include <QObject>
#include <QSqlQuery>

namespace {

// Throws DbError instead of returning null, so every caller below can use the connection directly.
Database& db() {
    Database* d = Database::current();
    if (!d || !d->isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    return *d;
}

// The dataset's own spelling of a field that may be used in a sort text, or an empty text.
QString sortField(const QString& name, const DataSet& dataSet) {
    // Only a trimmed identifier that the dataset knows passes. Any other word yields empty text,
    // and the callers skip it, so it never reaches the sort text.
    const QString field = name.trimmed();
    if (!IsIdentifier(field))
        return QString();
    const int index = dataSet.fieldIndex(field);
    return index < 0 ? QString() : dataSet.fieldName(index);
}

QStringList captions(const QString& setName, bool shown) {
    // Rows with a nonzero showmoney are left out of both lists of the column choice.
    QSqlQuery q = db().exec(QStringLiteral("SELECT Name FROM tFieldShow WHERE show = ? AND showmoney = 0 "
                                           "AND TableName = ? ORDER BY id"),
                            {shown ? 1 : 0, setName});
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l;
}

} // namespace

QString GridColumn::format() const {
    return DecimalFormat(decimals);
}

// 0 gives "0" and 3 gives "0.000"; a count outside 0..10 gives an empty format.
QString DecimalFormat(int decimals) {
    if (decimals == 0)
        return QStringLiteral("0");
    if (decimals >= 1 && decimals <= 10)
        return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
    return QString();
}

int DecimalsOfFormat(const QString& format) {
    // The inverse of DecimalFormat, found by trying each count: "0.00" gives 2, and any other text
    // gives -1.
    for (int n = 0; n <= 10; ++n)
        if (format == DecimalFormat(n))
            return n;
    return -1;
}

int DotSizeDecimals(int dotSize) {
    int n = -1;
    switch (dotSize) {
    case 1:
        n = g_decimals.price;
        break;
    case 2:
        n = g_decimals.number;
        break;
    case 3:
        n = g_decimals.money;
        break;
    default:
        return -1;
    }
    // A configured count outside 0..10 is treated like an unknown DotSize.
    return n >= 0 && n <= 10 ? n : -1;
}

QVector<GridColumn> ReadGridColumns(const QString& setName) {
    QSqlQuery q =
        db().exec(QStringLiteral("SELECT Field, Name, Width, SumField, ShowButton, DotSize, ReadOnly "
                                 "FROM tFieldShow WHERE show <> 0 AND TableName = ? "
                                 "ORDER BY ShowID, id LIMIT ?"),
                  {setName, MaxGridColumns});
    QVector<GridColumn> columns;
    while (q.next()) {
        GridColumn c;
        c.field = q.value(0).toString().trimmed();
        c.caption = q.value(1).toString();
        // A null width falls back to 80, and a flag counts as set only when it is stored as
        // exactly 1.
        c.width = q.value(2).isNull() ? 80 : q.value(2).toInt();
        c.sum = q.value(3).toInt() == 1;
        c.button = q.value(4).toInt() == 1;
        c.decimals = DotSizeDecimals(q.value(5).toInt());
        c.readOnly = q.value(6).toInt() == 1;
        columns << c;
    }
    return columns;
}

bool SaveGridColumns(const QString& setName, const QVector<ColumnLayout>& columns, bool showMessage) {
    // Fewer than two columns is refused with false, and nothing is written.
    if (columns.size() < 2)
        return false;
    Database& d = db();
    {
        Transaction t(d);
        // ShowID becomes the column's position, so the next ReadGridColumns returns the columns in
        // this order.
        for (int i = 0; i < columns.size(); ++i)
            d.run(QStringLiteral(
                      "UPDATE tFieldShow SET ShowID = ?, Width = ? WHERE TableName = ? AND Field = ?"),
                  {i, columns[i].width, setName, columns[i].field});
        t.commit();
    }
    // The message appears only after the commit, since a run() that throws leaves the block first.
    if (showMessage)
        MsgBox(QObject::tr("列属性已成功保存!"), Msg::Ok | Msg::IconInformation, QObject::tr("提示"));
    return true;
}

QString SortTextFromMarkers(const QVector<SortMarker>& markers, const DataSet& dataSet) {
    QString text;
    for (const SortMarker& m : markers) {
        const QString field = sortField(m.field, dataSet);
        if (field.isEmpty())
            continue;
        text += m.descending ? field + QStringLiteral(" DESC , ") : field + QStringLiteral(", ");
    }
    if (text.isEmpty())
        return QString();
    // Each entry ends in ", " (a descending one in " DESC , "), so two characters are cut. Markers
    // Name descending and Price ascending give "  Name DESC , Price".
    text.chop(2);
    return QStringLiteral("  ") + text;
}

QVector<SortMarker> MarkersFromSortText(const QString& sortText, const DataSet& dataSet) {
    QVector<SortMarker> markers;
    const QStringList pieces = sortText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // simplified() folds the spaces around the commas, so "  Name DESC , Price" reads back as
        // Name descending and Price ascending; a field the dataset does not know is dropped.
        const QStringList words = piece.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString field = sortField(words.first(), dataSet);
        if (field.isEmpty())
            continue;
        const bool desc =
            words.size() > 1 && words.last().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
        markers.push_back({field, desc});
    }
    return markers;
}

void SortByMarkers(DataSet& dataSet, const QVector<SortMarker>& markers) {
    if (dataSet.isOpen())
        dataSet.setSort(SortTextFromMarkers(markers, dataSet));
}

// Each call moves a field one step through absent, ascending, descending and absent again. Fields
// are matched without regard to case, and a new field goes to the end.
QVector<SortMarker> ToggleSortMarker(const QVector<SortMarker>& markers, const QString& field) {
    QVector<SortMarker> result = markers;
    for (int i = 0; i < result.size(); ++i) {
        if (result[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (result[i].descending)
            result.remove(i);
        else
            result[i].descending = true;
        return result;
    }
    result.push_back({field, false});
    return result;
}

ColumnChoice ReadColumnChoice(const QString& setName) {
    ColumnChoice c;
    c.hidden = captions(setName, false);
    c.shown = captions(setName, true);
    return c;
}

// An index out of range leaves both lists unchanged and returns false; otherwise the entry moves
// to the end of to.
bool MoveColumnEntry(QStringList& from, QStringList& to, int index) {
    if (index < 0 || index >= from.size())
        return false;
    to << from.takeAt(index);
    return true;
}

void MoveAllColumnEntries(QStringList& from, QStringList& to) {
    to << from;
    from.clear();
}

void StoreColumnChoice(const QString& setName, const ColumnChoice& choice) {
    Database& d = db();
    Transaction t(d);
    const QString sql =
        QStringLiteral("UPDATE tFieldShow SET show = ? WHERE trim(Name) = ? AND TableName = ? "
                       "AND showmoney = 0");
    // Hidden names are written before shown ones, so a name that is in both lists ends up shown.
    for (const QString& name : choice.hidden)
        d.run(sql, {0, name.trimmed(), setName});
    for (const QString& name : choice.shown)
        d.run(sql, {1, name.trimmed(), setName});
    t.commit();
}
