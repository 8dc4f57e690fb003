#pragma once

#include <QDialog>

class QLineEdit;

// The company window (公司信息): the pharmacy's name and contacts, saved trimmed; the name is
// printed at the top of the next list or receipt.
class TFrmCompany : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCompany(QWidget* parent = nullptr);

    void FormShow();
    void Btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_company = nullptr;
    QLineEdit* m_contact = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_zip = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_email = nullptr;
    bool m_shown = false;
};
