#pragma once

#include "imports/ImportMapping.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Workbook;

// The sheet window of an import (药品资料导入, 客户资料导入, 供应商资料导入): the workbook, the
// sheet, its header row and record count; "下一步" maps the headers onto the table's columns by
// position and opens the mapping window.
class TFrmExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmExcel(ImportTarget target, QWidget* parent = nullptr);
    ~TFrmExcel() override;

    ImportTarget target() const { return m_target; }
    Workbook* workbook() const { return m_book.get(); }

    // Asks for a file name: the dialog's parent, whether a file is saved (else opened), the
    // proposed name. An empty answer cancels. Tests install their own; empty restores the dialogs.
    using FileNameProvider = std::function<QString(QWidget* parent, bool save, const QString& proposed)>;
    static FileNameProvider SetFileNameProvider(FileNameProvider provider);
    static QString AskFileName(QWidget* parent, bool save, const QString& proposed);

    // The button of Edit1: asks for the workbook and opens it.
    void Edit1ButtonClick();
    // Opens a workbook and lists its sheets; a file that cannot be read is reported.
    bool OpenWorkbook(const QString& path);
    void Combo_SheetChange(int index);
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearSheet();

    ImportTarget m_target;
    std::unique_ptr<Workbook> m_book;
    QLineEdit* m_file = nullptr;
    QPushButton* m_choose = nullptr;
    QComboBox* m_sheets = nullptr;
    QLabel* m_count = nullptr;
    QTableWidget* m_preview = nullptr;
    QPushButton* m_next = nullptr;
    bool m_shown = false;
};

// Runs the import window of a target modally (the commands of the menu "导入数据").
void OpenExcelImport(ImportTarget target, QWidget* parent);
