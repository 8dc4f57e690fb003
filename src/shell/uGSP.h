#pragma once

#include <QDialog>

#include <functional>

class QListWidget;

// The quality-document window (GSP文档管理): every file below the program folder's Doc/ with its
// path there; double click or Enter opens it with the program the system gives it.
class TFrmGSP : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGSP(QWidget* parent = nullptr);

    // How a file is opened (true when it was); the default asks the desktop. Returns the
    // previous opener; an empty one restores the default.
    using Opener = std::function<bool(const QString& path)>;
    static Opener setOpener(Opener opener);

    QStringList entries() const;
    void FormShow();
    // Opens the current entry; nothing without one.
    void ListView1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QString m_folder;
    bool m_shown = false;
};
