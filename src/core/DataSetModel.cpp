/*
 * Presents a DataSet as a Qt table through a list of grid columns. m_fields holds one dataset
 * field index per column, and data, setData, flags and the footer all read it. It is rebuilt
 * whenever the dataset or the columns change. setDataSet registers a listener whose shared Link
 * can outlive the model, and onChange turns the dataset's change notices into Qt row and data
 * signals. Cells are read and formatted only on request, and edits are written back through the
 * dataset's current record.
 */
#include "core/DataSetModel.h"

#include "core/Routines.h"
#include "core/Currency.h"
#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/NumberText.h"

#include <cmath>

// The listener the dataset holds: it outlives the model when the dataset does, and removes
// itself at the dataset's next change once the model is gone.
struct DataSetModel::Link {
    // Set to null by the model's destructor or by setDataSet. The listener then removes itself
    // instead of calling a dead model.
    DataSetModel* model = nullptr;
    DataSet* ds = nullptr;
    // The id addListener returned, used by the listener to unregister itself.
    int token = 0;
};

namespace {


// A decimal text ("-12.345", "7") rounded half away from zero to n decimals.
QString roundDecimalText(const QString& text, int n) {
    QString s = text;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const int dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    bool up = false;
    if (frac.size() > n) {
        // Only the first dropped digit decides rounding: "1.2349" to 2 decimals looks at '4' and
        // gives "1.23".
        up = frac[n] >= QLatin1Char('5');
        frac.truncate(n);
    } else {
        // Short fractions are padded, so "7" to 2 decimals becomes "7.00".
        frac += QString(n - frac.size(), QLatin1Char('0'));
    }
    QString digits = whole + frac;
    // The carry runs left through the nines: "9.99" to 1 decimal gives digits "99", then "00",
    // then "100", which splits into "10.0".
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0 && digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    whole = digits.left(digits.size() - n);
    frac = digits.right(n);
    // A result that rounds to zero drops the sign: "-0.001" to 2 decimals gives "0.00", not
    // "-0.00".
    bool zero = true;
    for (QChar c : digits)
        zero = zero && c == QLatin1Char('0');
    QString r = (negative && !zero ? QStringLiteral("-") : QString()) +
                (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (n > 0)
        r += QLatin1Char('.') + frac;
    return r;
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The dataset is never touched here because it may already be gone. Only the link is cut, and the
// dataset drops the listener at its next change.
DataSetModel::~DataSetModel() {
    if (m_link)
        m_link->model = nullptr;
}

void DataSetModel::setDataSet(DataSet* dataSet) {
    // The same dataset again must not reset the view, which would lose its layout.
    if (dataSet == m_ds)
        return;
    beginResetModel();
    if (m_link)
        m_link->model = nullptr; // the old dataset drops the listener at its next change
    m_link.reset();
    m_ds = dataSet;
    if (m_ds) {
        auto link = std::make_shared<Link>();
        link->model = this;
        link->ds = m_ds;
        // The lambda holds the Link by shared_ptr, so the Link lives as long as the dataset keeps
        // the listener, independent of the model.
        link->token = m_ds->addListener([link](DataSet::Change c, int row) {
            if (!link->model) {
                link->ds->removeListener(link->token);
                return;
            }
            link->model->onChange(int(c), row);
        });
        m_link = link;
    }
    // A closed dataset shows no rows.
    m_rows = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    // This must run before endResetModel, since the view reads cells through m_fields as soon as
    // the reset ends.
    resolveFields();
    endResetModel();
}

void DataSetModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    // Old markers are dropped with the old columns; the caller sets them again.
    m_markers.clear();
    resolveFields();
    endResetModel();
}

void DataSetModel::resolveFields() {
    m_fields.clear();
    for (const GridColumn& c : m_columns)
        m_fields << (m_ds ? m_ds->fieldIndex(c.field) : -1);
}

int DataSetModel::fieldIndex(int column) const {
    // Out-of-range columns give -1 rather than failing.
    return m_fields.value(column, -1);
}

int DataSetModel::columnOfField(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::setReadOnly(bool on) {
    m_readOnly = on;
    // Repaints every cell so the view picks up the changed flags.
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns.size() - 1), {});
}

void DataSetModel::setSortMarkers(const QVector<SortMarker>& markers) {
    m_markers = markers;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.size() - 1);
}

void DataSetModel::onChange(int change, int row) {
    switch (DataSet::Change(change)) {
    case DataSet::Change::Reset: {
        const int rows = m_ds->isOpen() ? m_ds->recordCount() : 0;
        QVector<int> fields;
        for (const GridColumn& c : m_columns)
            fields << m_ds->fieldIndex(c.field);
        // Recomputed indexes equal to the cached ones mean the column layout still fits.
        if (fields == m_fields && !m_columns.isEmpty()) {
            // The same columns over new rows: the rows change, the columns stay as laid out
            // (a reset would lay the header out anew and lose widths and order).
            emit rowsAboutToBeReplaced();
            // Only the tail is trimmed or added. For example, going from 10 to 4 rows removes rows
            // 4 to 9, and the rest is repainted below.
            if (rows < m_rows) {
                beginRemoveRows(QModelIndex(), rows, m_rows - 1);
                m_rows = rows;
                endRemoveRows();
            } else if (rows > m_rows) {
                beginInsertRows(QModelIndex(), m_rows, rows - 1);
                m_rows = rows;
                endInsertRows();
            }
            if (m_rows > 0)
                emit dataChanged(index(0, 0), index(m_rows - 1, m_columns.size() - 1));
            emit rowsReplaced();
        } else {
            beginResetModel();
            m_rows = rows;
            m_fields = fields;
            endResetModel();
        }
        emit valuesChanged();
        break;
    }
    case DataSet::Change::RowChanged:
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
        emit valuesChanged();
        break;
    case DataSet::Change::RowInserted:
        beginInsertRows(QModelIndex(), row, row);
        // The count is taken from the dataset rather than counted up by one, so it stays in step
        // with it.
        m_rows = m_ds->recordCount();
        endInsertRows();
        emit valuesChanged();
        break;
    case DataSet::Change::RowRemoved:
        beginRemoveRows(QModelIndex(), row, row);
        m_rows = m_ds->recordCount();
        endRemoveRows();
        emit valuesChanged();
        break;
    case DataSet::Change::Current:
        emit currentRowChanged(row);
        break;
    }
}

bool DataSetModel::isNumericField(int field) const {
    // This is only called with a resolved field and a dataset present.
    const DataSet::Kind k = m_ds->fieldKind(field);
    return k == DataSet::Kind::Integer || k == DataSet::Kind::Real || k == DataSet::Kind::Currency;
}

QString DataSetModel::formatValue(const QVariant& value, int decimals) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QObject::tr("是") : QObject::tr("否");
    if (!IsNumeric(value))
        return value.toString();
    // Doubles are formatted to 15 significant digits, and other numeric types are rounded from
    // their own text. Both rules come after this finiteness check, which turns NaN and infinity
    // into an empty cell.
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return QString();
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return decimals < 0 ? value.toString() : roundDecimalText(value.toString(), decimals);
    // Fifteen significant digits are what was typed or computed; the rest is binary noise.
    const QString text = QString::number(d, 'g', 15);
    // Very large or small values come back in exponent form. For example, 1e20 prints as "1e+20",
    // so it is written out in fixed notation instead.
    if (text.contains(QLatin1Char('e')))
        return decimals < 0 ? PlainNumber(d) : QString::number(d, 'f', decimals);
    return decimals < 0 ? text : roundDecimalText(text, decimals);
}

QString DataSetModel::footerText(int column) const {
    if (column < 0 || column >= m_columns.size() || !m_columns[column].sum || !m_ds || !m_ds->isOpen())
        return QString();
    // Indexing is safe here because the column was bounds-checked above.
    const int f = m_fields[column];
    if (f < 0)
        return QString();
    return formatValue(m_ds->sum(f), m_columns[column].decimals);
}

void DataSetModel::prepareFooter() const {
    // Nothing is collected when the dataset is closed or isComplete reports true.
    if (!m_ds || !m_ds->isOpen() || m_ds->isComplete())
        return;
    QVector<int> fields;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].sum && m_fields[c] >= 0)
            fields << m_fields[c];
    if (!fields.isEmpty())
        m_ds->sums(fields);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns.size();
}

void DataSetModel::setRowStyle(RowStyle style) {
    m_rowStyle = std::move(style);
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Rows past m_rows can still be asked for during a change and are answered empty.
    if (!m_ds || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn& c = m_columns[index.column()];
    const int f = m_fields[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A column whose field is missing shows blank but keeps its alignment and roles.
        return f < 0 ? QVariant() : QVariant(formatValue(m_ds->value(index.row(), f), c.decimals));
    case Qt::EditRole:
        return f < 0 ? QVariant() : m_ds->value(index.row(), f);
    case Qt::TextAlignmentRole:
        if (f >= 0 && isNumericField(f))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        // With no style set, the view's own colours stay.
        return m_rowStyle ? m_rowStyle(*m_ds, index.row(), c.field, role) : QVariant();
    case ButtonRole:
        return c.button;
    case FieldRole:
        return c.field;
    default:
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The flags check also excludes model-wide read-only, read-only columns and missing fields, so
    // f below is always valid.
    if (role != Qt::EditRole || !m_ds || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int f = m_fields[index.column()];
    try {
        // setValue writes the current record, so the cursor moves to the edited row first.
        if (m_ds->recNo() != index.row())
            m_ds->setRecNo(index.row());
        const QVariant old = m_ds->value(index.row(), f);
        // A null old value counts as equal to null or empty input. Otherwise texts are compared,
        // so old 5 against "5" writes nothing.
        const bool same = old.isNull() ? (value.isNull() || value.toString().isEmpty())
                                       : (!value.isNull() && old.toString() == value.toString());
        if (same)
            return true;
        m_ds->setValue(f, value);
    } catch (const DbError& e) {
        // The dataset's message is kept for lastError and sent with editFailed.
        m_lastError = e.message();
        emit editFailed(m_lastError);
        // The view repaints the cell with the value the dataset kept.
        emit dataChanged(index, index);
        return false;
    }
    // A successful edit clears the previous error.
    m_lastError.clear();
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == FieldRole)
        return m_columns[section].field;
    if (role != Qt::DisplayRole)
        return QVariant();
    QString caption = m_columns[section].caption;
    for (int i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].field.compare(m_columns[section].field, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first matching marker is used. The number is added only when several markers
        // exist, so the second of two descending markers gives "Caption ▼2".
        caption += QLatin1Char(' ') + (m_markers[i].descending ? QStringLiteral("▼") : QStringLiteral("▲"));
        if (m_markers.size() > 1)
            caption += QString::number(i + 1);
        break;
    }
    return caption;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable requires three things: the model is not read-only, the column is not read-only, and
    // its field resolved in the dataset.
    if (!m_readOnly && index.column() < m_columns.size() && !m_columns[index.column()].readOnly &&
        m_fields.value(index.column(), -1) >= 0)
        fl |= Qt::ItemIsEditable;
    return fl;
}
