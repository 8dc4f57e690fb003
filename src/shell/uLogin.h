#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TFrmMain;

// The login window "登录": operator list, password, OK and cancel.
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    TFrmLogin(TFrmMain* main, const QString& home, QWidget* parent = nullptr);

    bool LoginOK = false;

    // 宋体 at 9 points.
    static QFont windowFont();
    // Decodes the banner picture ahead of the window's first showing, which uses it once.
    static void readBanner(const QString& home);

    void FormShow();
    void Btn_okClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ComboUserSelect(int index);

    TFrmMain* m_main;
    QString m_home;
    QComboBox* ComboUser;
    QLineEdit* EditPass;
    QLabel* Image1;
    QPushButton* Btn_ok;
    QPushButton* Btn_Exit;
    int m_chosen = -1; // list position of the chosen entry, -1 once the text was typed
};
