#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// The pick list of the mapping grid's sheet-header column: the sheet's headers, and an empty
// entry that leaves the column unmapped. Typing is not offered (a header that is not on the
// sheet could not be read).
class HeaderPickDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HeaderPickDelegate(const QStringList& headers, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_headers;
};
