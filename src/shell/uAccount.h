#pragma once

#include <QDialog>

class DataGrid;
class DataSet;
class QLineEdit;
class QToolButton;

// The account window (账户管理): the money accounts with their opening balances. 新增 and 编辑
// fill the two boxes, 保存 stores them (a blank or repeated name is refused), 删除 asks first.
class TFrmAccount : public QDialog {
    Q_OBJECT
public:
    enum class State { Browse, Add, Edit };

    explicit TFrmAccount(QWidget* parent = nullptr);

    State state() const { return m_state; }
    DataSet& accounts() { return *m_qry; }

    void FormShow();
    void TB_AddClick();
    void TB_EditClick();
    void TB_DelClick();
    void TB_SaveClick();
    void TB_CancelClick();
    void DBGridEh1CellClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEntering(bool on);
    void reload(qint64 currentId);

    DataSet* m_qry;
    State m_state = State::Browse;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_balance = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_del = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_cancel = nullptr;
};
