/*
 * Paints each column's total under a QTableView's columns, following the header as it is resized,
 * moved or scrolled. The texts are cached in m_texts and marked valid by m_valid. count() rebuilds
 * them lazily, on the next paint or text() call after invalidate. The model's value changes and
 * resets call invalidate. While the dataset is still being read, a paint leaves the cells empty
 * and defers counting to a zero-delay timer, with m_pending allowing only one timer at a time.
 */
#include "core/widgets/DataGridFooter.h"

#include "core/DataSet.h"
#include "core/DataSetModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTimer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

DataGridFooter::DataGridFooter(QTableView* view, DataSetModel* model, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView* h = view->horizontalHeader();
    auto repaint = [this]() { update(); };
    // Geometry and scrolling only move the cells, so these signals repaint without recounting.
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, repaint);
    // Data changes make the cached totals stale.
    connect(model, &DataSetModel::valuesChanged, this, &DataGridFooter::invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGridFooter::invalidate);
}

void DataGridFooter::invalidate() {
    m_valid = false;
    update();
}

// The cache is mutable, so const callers such as text() can fill it.
void DataGridFooter::count() const {
    if (m_valid)
        return;
    m_texts.clear();
    // The model prepares its totals once; then each column's text is read.
    m_model->prepareFooter();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_texts << m_model->footerText(c);
    m_valid = true;
}

QString DataGridFooter::text(int column) const {
    count();
    return m_texts.value(column);
}

int DataGridFooter::cellsLeft() const {
    // The view's cells start where its viewport starts (after frame and row header).
    return m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
}

QRect DataGridFooter::cellRect(int column) const {
    QHeaderView* h = m_view->horizontalHeader();
    // An invalid or hidden column gives an empty rect, which paintEvent skips because it does not
    // intersect.
    if (column < 0 || column >= h->count() || h->isSectionHidden(column))
        return QRect();
    // sectionViewportPosition already includes horizontal scrolling and moved sections.
    return QRect(cellsLeft() + h->sectionViewportPosition(column), 0, h->sectionSize(column), height());
}

QSize DataGridFooter::sizeHint() const {
    // Only the height matters, since the layout stretches the width.
    return QSize(100, fontMetrics().height() + 8);
}

void DataGridFooter::paintEvent(QPaintEvent*) {
    // Totals of a list still being read come from an aggregate query over all its rows: the
    // grid paints first, the totals follow in the next turn of the event loop.
    const DataSet* ds = m_model->dataSet();
    if (!m_valid && ds && ds->isOpen() && !ds->isComplete()) {
        // This paint shows empty cells; the timer below fills them.
        m_texts.clear();
        // m_pending keeps repeated paints from queuing more than one timer.
        if (!m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this]() {
                m_pending = false;
                count();
                update();
            });
        }
    } else {
        count();
    }
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // Clipping to the viewport's span keeps partly scrolled cells from drawing outside the cells'
    // area.
    const QRect area(cellsLeft(), 0, m_view->viewport()->width(), height());
    p.setClipRect(area);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QRect r = cellRect(c);
        if (!r.intersects(area))
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.text = m_texts.value(c);
        opt.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, &p, this);
    }
}
