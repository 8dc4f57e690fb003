/*
 * Gives the grid's sheet-header cells a non-editable combo box: an empty entry for unmapped, then
 * the sheet's headers. It matches the stored text with sameHeader and writes the chosen text back.
 */
#include "imports/widgets/HeaderPickDelegate.h"

#include "imports/ImportMapping.h"

#include <QComboBox>

HeaderPickDelegate::HeaderPickDelegate(const QStringList& headers, QObject* parent)
    : QStyledItemDelegate(parent), m_headers(headers) {}

QWidget* HeaderPickDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("HeaderPick"));
    // Choosing this empty entry writes an empty string, which leaves the column unmapped.
    box->addItem(QString());
    box->addItems(m_headers);
    box->setMaxVisibleItems(20);
    return box;
}

void HeaderPickDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    const QString current = index.data(Qt::EditRole).toString();
    int found = 0;
    // The search starts at 1 so the empty entry never matches; a stored header absent from the
    // sheet shows as empty.
    for (int i = 1; i < box->count(); ++i)
        if (ImportMapping::sameHeader(box->itemText(i), current)) {
            found = i;
            break;
        }
    box->setCurrentIndex(found);
}

void HeaderPickDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
}
