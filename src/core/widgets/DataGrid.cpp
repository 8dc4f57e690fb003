/*
 * Wraps a QTableView over a DataSetModel and keeps the view and the DataSet in step in both
 * directions. When the user moves the view's current row, the dataset's record moves with it. When
 * the dataset's cursor moves, the view follows. m_syncing stops each side from echoing the other.
 * The view's whole-row selection is written to the dataset as bookmarks; while the model replaces
 * its rows, m_replacing blocks that and m_marksKept carries the bookmarks over. setColumns
 * attaches the dataset and lays out columns, footer and sort markers, and the free functions below
 * load, store and sort through a grid.
 */
#include "core/widgets/DataGrid.h"

#include "core/DataSetModel.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/widgets/RecordCount.h"
#include "core/widgets/DataGridDelegate.h"
#include "core/widgets/DataGridFooter.h"
#include "core/widgets/uFieldShow.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whole-row selection of the given rows, contiguous rows joined into one range.
QItemSelection rowSelection(QAbstractItemModel* model, QVector<int> rows) {
    QItemSelection sel;
    const int last = model->columnCount() - 1;
    // Without columns there is no index to end a range on, so the selection stays empty.
    if (last < 0)
        return sel;
    // Sorting lets one pass gather runs: {5,2,3,3,9} becomes {2,3,3,5,9} and yields the ranges
    // 2–3, 5 and 9.
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < rows.size();) {
        int j = i;
        // The "<=" also absorbs duplicates, so a repeated row does not split a run.
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1)
            ++j;
        // A run is dropped whole when its first row is negative or its last row lies past the
        // model's rows.
        if (rows[i] >= 0 && rows[j] < model->rowCount())
            sel.select(model->index(rows[i], 0), model->index(rows[j], last));
        i = j + 1;
    }
    return sel;
}

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DataGrid"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_model = new DataSetModel(this);
    m_model->setObjectName(QStringLiteral("gridModel"));
    // The delegate is owned by the view and draws the ellipsis buttons whose clicks become
    // editButtonClicked.
    m_delegate = new DataGridDelegate(m_view);
    m_delegate->setObjectName(QStringLiteral("gridDelegate"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSortingEnabled(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets eventFilter turn Return and Enter into rowActivated.
    m_view->installEventFilter(this);

    // Rows all have one height: nothing is measured over the rows, whatever their number.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setObjectName(QStringLiteral("gridRowHeader"));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setMinimumSectionSize(fontMetrics().height() + 2);
    QHeaderView* titles = m_view->horizontalHeader();
    titles->setObjectName(QStringLiteral("gridHeader"));
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setDefaultAlignment(Qt::AlignCenter);

    // The footer reads the view's header geometry and the model's totals, so it gets both.
    m_footer = new DataGridFooter(m_view, m_model, this);
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    // The footer stays hidden until setColumns finds a summed column.
    m_footer->hide();

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("gridMenu"));
    m_actChoose = m_menu->addAction(tr("设置列显示"));
    m_actChoose->setObjectName(QStringLiteral("actFieldShow"));
    m_actSave = m_menu->addAction(tr("保存列显示"));
    m_actSave->setObjectName(QStringLiteral("actSaveFieldShow"));
    connect(m_actChoose, &QAction::triggered, this, &DataGrid::chooseColumns);
    connect(m_actSave, &QAction::triggered, this, &DataGrid::saveColumns);
    // Both actions start disabled, because no set name has been given yet.
    updateMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_view->viewport()->mapToGlobal(pos)); });
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::clickTitle);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
    // The cell is made current first, so the dataset moves to that row through
    // onViewCurrentChanged before the signal is emitted.
    connect(m_delegate, &DataGridDelegate::buttonClicked, this, [this](const QModelIndex& index) {
        m_view->setCurrentIndex(index);
        emit editButtonClicked(index.row(), m_model->column(index.column()).field);
    });
    connect(
        m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { onViewCurrentChanged(current.isValid() ? current.row() : -1); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataGrid::onSelectionChanged);
    connect(m_model, &DataSetModel::currentRowChanged, this, &DataGrid::onDataSetCurrentChanged);
    // After a reset, the view takes up the dataset's row and selected bookmarks again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followDataSetRow);
    // While rows are replaced, the view's selection changes pass through empty states. The
    // dataset's bookmarks are saved here and, with m_replacing set, onSelectionChanged leaves them
    // alone.
    connect(m_model, &DataSetModel::rowsAboutToBeReplaced, this, [this]() {
        m_replacing = true;
        m_marksKept = dataSet() ? dataSet()->selectedBookmarks() : QVector<DataSet::Bookmark>();
    });
    // The saved bookmarks go back to the dataset before the view rebuilds its current row and
    // selection from them.
    connect(m_model, &DataSetModel::rowsReplaced, this, [this]() {
        m_replacing = false;
        if (DataSet* ds = dataSet())
            ds->setSelectedBookmarks(m_marksKept);
        followDataSetRow();
    });
    // The message is shown once the editor has closed.
    connect(
        m_model, &DataSetModel::editFailed, this, [](const QString& message) { MsgError(message); },
        Qt::QueuedConnection);
}

DataGrid::~DataGrid() = default;

DataSet* DataGrid::dataSet() const {
    return m_model->dataSet();
}

void DataGrid::setColumns(DataSet* dataSet, const QVector<GridColumn>& columns, const QString& setName) {
    m_setName = setName;
    // The dataset is set before the columns, which refer to its fields.
    m_model->setDataSet(dataSet);
    m_model->setColumns(columns);
    QHeaderView* titles = m_view->horizontalHeader();
    // A new set of columns starts in its stored order.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (logical != visual)
            titles->moveSection(titles->visualIndex(visual), visual);
    }
    bool sums = false;
    for (int i = 0; i < columns.size(); ++i) {
        // Widths come from the column definitions and are indexed by logical column.
        titles->resizeSection(i, columns[i].width);
        sums = sums || columns[i].sum;
    }
    m_footer->setVisible(sums);
    m_footer->invalidate();
    if (dataSet)
        m_model->setSortMarkers(MarkersFromSortText(dataSet->sort(), *dataSet));
    updateMenu();
    // The view then goes to the dataset's current record and selection.
    followDataSetRow();
}

void DataGrid::updateMenu() {
    // Choosing and storing columns both work under a set name, so neither is offered without one.
    m_actChoose->setEnabled(!m_setName.isEmpty());
    m_actSave->setEnabled(!m_setName.isEmpty());
}

int DataGrid::columnCount() const {
    return m_model->columnCount();
}

QVector<GridColumn> DataGrid::visibleColumns() const {
    QVector<GridColumn> cols;
    const QHeaderView* titles = m_view->horizontalHeader();
    for (int visual = 0; visual < titles->count(); ++visual) {
        // The walk goes in visual order, mapped back to model columns; hidden sections are left
        // out.
        const int logical = titles->logicalIndex(visual);
        if (titles->isSectionHidden(logical))
            continue;
        GridColumn c = m_model->column(logical);
        // The width is read from the header, so the user's resizing is included.
        c.width = titles->sectionSize(logical);
        cols << c;
    }
    return cols;
}

QVector<ColumnLayout> DataGrid::columnLayout() const {
    QVector<ColumnLayout> layout;
    for (const GridColumn& c : visibleColumns())
        layout.push_back({c.field, c.width});
    return layout;
}

int DataGrid::currentRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant DataGrid::fieldValue(const QString& field) const {
    const DataSet* ds = dataSet();
    const int row = currentRow();
    // Without a dataset or a current row, the result is a null QVariant.
    if (!ds || row < 0)
        return QVariant();
    // The view's row number is used directly as the dataset's record index.
    return ds->value(row, ds->fieldIndex(field));
}

QVector<DataSet::Bookmark> DataGrid::selectedBookmarks() const {
    const DataSet* ds = dataSet();
    return ds ? ds->selectedBookmarks() : QVector<DataSet::Bookmark>();
}

void DataGrid::selectRows(const QVector<int>& rows) {
    // This replaces any earlier selection, and through selectionChanged the dataset's bookmarks
    // are rewritten.
    m_view->selectionModel()->select(rowSelection(m_model, rows), QItemSelectionModel::ClearAndSelect);
}

QVector<SortMarker> DataGrid::sortMarkers() const {
    return m_model->sortMarkers();
}

void DataGrid::setSortMarkers(const QVector<SortMarker>& markers) {
    m_model->setSortMarkers(markers);
    // Only the display changes; the dataset is sorted by SortByMarkers.
    emit sortMarkersChanged();
}

void DataGrid::clickTitle(int column) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The marker is toggled by the column's field name, not its position.
    setSortMarkers(ToggleSortMarker(sortMarkers(), m_model->column(column).field));
    if (DataSet* ds = dataSet()) {
        try {
            // If sorting fails with DbError, the message is shown and the toggled markers stay on
            // the titles.
            SortByMarkers(this, *ds);
        } catch (const DbError& e) {
            MsgError(e.message());
        }
    }
}

void DataGrid::setRowStyle(const RowStyle& style) {
    m_model->setRowStyle(style);
}

void DataGrid::setReadOnly(bool on) {
    m_model->setReadOnly(on);
}

bool DataGrid::isReadOnly() const {
    return m_model->isReadOnly();
}

void DataGrid::setAlternatingRowColors(bool on) {
    m_view->setAlternatingRowColors(on);
}

bool DataGrid::isFooterVisible() const {
    return !m_footer->isHidden();
}

QString DataGrid::footerText(int column) const {
    return m_footer->text(column);
}

void DataGrid::chooseColumns() {
    if (m_setName.isEmpty())
        return;
    // A modal column chooser opens for this grid's set name.
    TFrmFieldShow dlg(this);
    dlg.setSetName(m_setName);
    dlg.exec();
}

void DataGrid::saveColumns() {
    if (m_setName.isEmpty())
        return;
    try {
        // With showMessage true, the store reports its own result; a DbError is shown here.
        SaveGridColumns(this, m_setName, true);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void DataGrid::onViewCurrentChanged(int row) {
    // Current-row changes during a row replacement are not user moves, so no signal is sent and
    // the dataset does not move.
    if (m_replacing)
        return;
    // The signal is sent before the m_syncing check, so it also fires when the dataset moved the
    // view.
    emit currentRowChanged(row);
    DataSet* ds = dataSet();
    // The dataset is left alone when the change came from it, the row is out of its range, or it
    // is already there; this prevents a loop.
    if (m_syncing || !ds || row < 0 || row >= ds->recordCount() || ds->recNo() == row)
        return;
    try {
        ds->setRecNo(row);
    } catch (const DbError& e) {
        // The pending edit could not be posted: the dataset stays on its row, so does the view.
        MsgError(e.message());
        followDataSetRow();
    }
}

void DataGrid::onDataSetCurrentChanged(int row) {
    // Changes made while the grid itself is syncing, or that point outside the model or at the row
    // already current, are ignored.
    if (m_syncing || row < 0 || row >= m_model->rowCount() || currentRow() == row)
        return;
    // m_syncing stops the view's resulting currentRowChanged from calling setRecNo back.
    m_syncing = true;
    // The current column is kept; with no current index, column -1 becomes 0.
    const int column = qMax(0, m_view->currentIndex().column());
    // A selection of several rows stays; otherwise the selection follows the row, as a click would.
    const DataSet* ds = dataSet();
    const auto mode = ds && ds->selectedBookmarks().size() > 1
                          ? QItemSelectionModel::NoUpdate
                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column), mode);
    m_view->scrollTo(m_model->index(row, column));
    m_syncing = false;
}

// After the dataset was opened again or sorted: the view goes to the dataset's row and shows
// the rows the dataset still holds as selected.
void DataGrid::followDataSetRow() {
    DataSet* ds = dataSet();
    if (!ds || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    // recNo is clamped into the model's rows: 12 with 10 rows gives 9, and -1 gives 0.
    const int row = qBound(0, ds->recNo(), m_model->rowCount() - 1);
    const QVector<DataSet::Bookmark> marks = ds->selectedBookmarks();
    m_syncing = true;
    const QModelIndex index = m_model->index(row, qMax(0, m_view->currentIndex().column()));
    // With no bookmarks, only the current row is selected.
    if (marks.isEmpty()) {
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    } else {
        // NoUpdate keeps the current-row change from touching the selection, which is then rebuilt
        // from the bookmarks.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        restoreSelection(marks);
    }
    m_syncing = false;
}

void DataGrid::restoreSelection(const QVector<DataSet::Bookmark>& marks) {
    const DataSet* ds = dataSet();
    // Callers make sure a dataset is present; a set gives fast lookups during the scan.
    const QSet<DataSet::Bookmark> wanted(marks.begin(), marks.end());
    QVector<int> rows;
    // The scan stops once as many rows are found as there are distinct bookmarks; bookmarks no
    // longer in the dataset are simply not found.
    for (int r = 0; r < ds->recordCount() && rows.size() < wanted.size(); ++r)
        if (wanted.contains(ds->bookmarkAt(r)))
            rows << r;
    // Through onSelectionChanged, the dataset's bookmarks become those of the rows actually found.
    selectRows(rows);
}

void DataGrid::onSelectionChanged() {
    DataSet* ds = dataSet();
    if (!ds || m_replacing)
        return;
    // Rows from the selection's ranges: overlapping ranges are joined, each row counted once.
    QVector<QPair<int, int>> spans;
    for (const QItemSelectionRange& r : m_view->selectionModel()->selection())
        spans.push_back({r.top(), r.bottom()});
    // Sorted by top row, the ranges can be merged in one pass.
    std::sort(spans.begin(), spans.end());
    QVector<DataSet::Bookmark> marks;
    // next is the first row not yet taken. Ranges (2,5) and (4,7) give rows 2–5, then 6–7.
    int next = 0;
    for (const auto& s : spans) {
        // Rows past the dataset's record count are skipped.
        for (int row = qMax(s.first, next); row <= s.second && row < ds->recordCount(); ++row)
            marks << ds->bookmarkAt(row);
        next = qMax(next, s.second + 1);
    }
    // The dataset's selection is replaced by these bookmarks, in row order.
    ds->setSelectedBookmarks(marks);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && currentRow() >= 0 &&
            !m_view->indexWidget(m_view->currentIndex())) { // not while editing
            // The key is consumed, so the view does not handle it as well.
            emit rowActivated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoadGridColumns(DataGrid* grid, DataSet& dataSet, const QString& setName) {
    // Decimal settings are reloaded before the columns, which carry number formats, are read.
    LoadDecimals();
    grid->setColumns(&dataSet, ReadGridColumns(setName), setName);
    // A closed dataset is counted as 0 records.
    RecordCount::show(grid, dataSet.isOpen() ? dataSet.recordCount() : 0);
}

void SaveGridColumns(DataGrid* grid, const QString& setName, bool showMessage) {
    // Only visible columns are stored, in shown order and with current widths.
    SaveGridColumns(setName, grid->columnLayout(), showMessage);
}

void SortByMarkers(DataGrid* grid, DataSet& dataSet) {
    // A closed dataset is left unsorted.
    if (!dataSet.isOpen())
        return;
    SortByMarkers(dataSet, grid->sortMarkers());
}
