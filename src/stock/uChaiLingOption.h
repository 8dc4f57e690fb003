#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The split parameters of one batch (拆零参数设置): unit, specification and units per pack,
// stored on every stock-in line of the medicine and batch.
class TFrmChaiLingOption : public QDialog {
    Q_OBJECT
public:
    TFrmChaiLingOption(const QString& medicineCode, const QString& batchNo, const QString& medicineName,
                       QWidget* parent = nullptr);
    ~TFrmChaiLingOption() override;

    void FormShow();
    void Btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_code;
    QString m_batch;
    QLineEdit* m_name = nullptr;
    QComboBox* m_units = nullptr;
    QLineEdit* m_spec = nullptr;
    QLineEdit* m_count = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    bool m_shown = false;
};
