/*
 * Builds a record-query window from its Description and runs searches through RecordQuery. The
 * constructor lays out the date pickers, one line edit per filter box, the search and export
 * buttons and the read-only grid, and adds a chart above the grid for the running account only.
 * The first show sets the range to the current month and focuses the first input. Each search
 * reads currentSearch(), runs it into m_qryCount and lays out the grid from the column set.
 * KeyFilter routes Enter in the date pickers and F2 in EditCust to the window's handlers.
 */
#include "records/uRecordQuery.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/DateTarget.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/RecordCount.h"
#include "core/widgets/WidgetRoutines.h"
#include "masterdata/uSelectCust.h"
#include "records/widgets/DayBookChart.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Enter in a date picker runs the search; F2 in the supplier box opens the picker.
class KeyFilter : public QObject {
public:
    // Keeps the window it calls into; it is parented to that window, so it lives exactly as long.
    KeyFilter(TFrmRecordQuery* window, QObject* parent) : QObject(parent), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed in date edits only, because in the filter boxes returnPressed already
        // starts the search.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QDateEdit*>(watched)) {
            m_window->SearchExecute();
            return true;
        }
        // Matched by object name and installed only on picker boxes, so F2 works only in EditCust.
        if (key == Qt::Key_F2 && watched->objectName() == QLatin1String("EditCust")) {
            m_window->SelectCustExecute();
            return true;
        }
        return false;
    }

private:
    TFrmRecordQuery* m_window;
};

} // namespace

// Everything comes from the Description, so the five windows differ only through its fields and
// the kind checks below.
TFrmRecordQuery::TFrmRecordQuery(RecordQuery::Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    const RecordQuery::Description& d = description();
    setObjectName(d.objectName);
    setWindowTitle(d.caption);
    m_qryCount.setDatabase(&FrmData->db());
    // One filter serves both pickers and the supplier box; the window owns it.
    auto* keys = new KeyFilter(this, this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* dateLabel = new QLabel(d.dateLabel, this);
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->installEventFilter(keys);
    }
    dateLabel->setBuddy(m_from);
    auto* quick = new QToolButton(this);
    quick->setObjectName(QStringLiteral("sbDate"));
    quick->setText(QStringLiteral("…"));
    quick->setToolTip(tr("今天、本月、上月……"));
    top->addWidget(dateLabel);
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("~"), this));
    top->addWidget(m_to);
    top->addWidget(quick);
    connect(quick, &QToolButton::clicked, this, &TFrmRecordQuery::sbDateClick);

    for (const RecordQuery::FilterBox& f : d.filters) {
        auto* label = new QLabel(f.label, this);
        auto* box = new QLineEdit(this);
        box->setObjectName(f.name);
        box->setMinimumWidth(110);
        label->setBuddy(box);
        top->addSpacing(8);
        top->addWidget(label);
        top->addWidget(box, 1);
        connect(box, &QLineEdit::returnPressed, this, &TFrmRecordQuery::SearchExecute);
        // Only a picker box gets the key filter, the F2 tip and the extra button.
        if (f.picker) {
            box->setToolTip(tr("F2 选择供应商"));
            box->installEventFilter(keys);
            auto* pick = new QToolButton(this);
            pick->setObjectName(QStringLiteral("BtnSelectCust"));
            pick->setText(QStringLiteral("…"));
            pick->setToolTip(tr("选择供应商 (F2)"));
            top->addWidget(pick);
            connect(pick, &QToolButton::clicked, this, &TFrmRecordQuery::SelectCustExecute);
        }
        // Boxes are kept in description order, which currentSearch() relies on when it hands the
        // filters to RecordQuery by index.
        m_filters << box;
    }
    // With no boxes, the stretch pushes the buttons to the right end.
    if (d.filters.isEmpty())
        top->addStretch(1);
    m_search = new QPushButton(d.searchCaption, this);
    m_search->setObjectName(QStringLiteral("BtnSearch"));
    auto* excel = new QPushButton(tr("导出Excel"), this);
    excel->setObjectName(QStringLiteral("BtnExcel"));
    top->addSpacing(8);
    top->addWidget(m_search);
    top->addWidget(excel);
    layout->addLayout(top);
    connect(m_search, &QPushButton::clicked, this, &TFrmRecordQuery::SearchExecute);
    connect(excel, &QPushButton::clicked, this, &TFrmRecordQuery::ExcelExecute);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // The queries only show what the documents recorded; nothing is edited here.
    m_grid->setReadOnly(true);
    // Without the column menu the grid's context menu is switched off entirely.
    if (!d.columnMenu)
        m_grid->view()->setContextMenuPolicy(Qt::NoContextMenu);
    // Chart and grid share a vertical splitter, sized in a 2 to 3 ratio.
    if (kind == RecordQuery::Kind::RunningAccount) {
        auto* split = new QSplitter(Qt::Vertical, this);
        m_chart = new DayBookChart(split);
        m_chart->setObjectName(QStringLiteral("ChartDayBook"));
        split->addWidget(m_chart);
        split->addWidget(m_grid);
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 3);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(m_grid, 1);
    }
    resize(kind == RecordQuery::Kind::SearchStock ? QSize(1000, 560) : QSize(1100, 640));
    // Tab order follows the widgets' positions on screen, not their creation order.
    SetTabOrderByPosition(this);
}

TFrmRecordQuery::~TFrmRecordQuery() = default;

const RecordQuery::Description& TFrmRecordQuery::description() const {
    return RecordQuery::describe(m_kind);
}

void TFrmRecordQuery::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show runs FormShow, so hiding and showing again keeps the user's range and
    // filters.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmRecordQuery::FormShow() {
    setWindowTitle(description().caption);
    const QDate today = QDate::currentDate();
    // The default range runs from the first day of the current month through today.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    if (!m_filters.isEmpty())
        m_filters.first()->setFocus();
    else
        m_from->setFocus();
}

RecordQuery::Search TFrmRecordQuery::currentSearch() const {
    RecordQuery::Search s{m_from->date(), m_to->date(), {}};
    for (QLineEdit* box : m_filters)
        s.filters << box->text();
    return s;
}

// The chart is filled by a second query, dayBook(), with the same Search, so the chart and the
// grid cover the same range.
void TFrmRecordQuery::SearchExecute() {
    const RecordQuery::Search s = currentSearch();
    try {
        RecordQuery::run(m_qryCount, m_kind, s);
        LoadGridColumns(m_grid, m_qryCount, description().columnSet);
        if (m_chart)
            m_chart->setDayBook(RecordQuery::dayBook(FrmData->db(), s));
    } catch (const DbError& e) {
        // Nothing half-shown: the grid and the chart are emptied with the message.
        m_qryCount.close();
        // The record count is shown as zero to match the emptied grid.
        RecordCount::show(m_grid, 0);
        if (m_chart)
            m_chart->clear();
        MsgError(e.message());
    }
}

void TFrmRecordQuery::ExcelExecute() {
    ExportGridToExcel(m_grid, windowTitle());
}

void TFrmRecordQuery::sbDateClick() {
    DateTarget::popup(m_from, m_to);
}

void TFrmRecordQuery::SelectCustExecute() {
    // The picker writes the chosen supplier into EditCust itself (caller FrmSearchStock).
    TFrmSelectCust::Choose(this);
}
