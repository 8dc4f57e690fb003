#pragma once

#include "stock/PriceChange.h"

#include <QDialog>

class DataSet;
class QLineEdit;

// The dialog of one price change (药品调价): the batch's descriptive boxes (code, unit, batch
// number and position read-only, the others editable for the log), the new sale and member
// prices and the required reason. "调整" checks, writes the log row and the new prices in one
// transaction and closes; a refused input or a failed save keeps the dialog with what was
// typed. "取消" (Esc) closes without change.
class TFrmChangePriceAction : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChangePriceAction(const DataSet& batch, QWidget* parent = nullptr);
    ~TFrmChangePriceAction() override;

    PriceChange::Input input() const;
    bool changed() const { return m_changed; }

    void Btn_okClick(); // 调整

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(const char* name) const;

    PriceChange::Input m_batch;
    bool m_changed = false;
};
