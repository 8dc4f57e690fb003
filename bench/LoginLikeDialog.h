#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// What the start-up benchmark's floors show: the login window's parts (the banner picture, an
// editable drop-down of names, a password box, two buttons), shown once and closed at the
// first turn of its event loop.
inline void ShowLoginLikeDialog(const QString& bannerPath, const QStringList& names) {
    QDialog d;
    d.setWindowTitle(QStringLiteral("登录"));
    auto* root = new QVBoxLayout(&d);
    auto* banner = new QLabel(&d);
    banner->setPixmap(QPixmap(bannerPath));
    root->addWidget(banner);
    auto* form = new QFormLayout;
    auto* user = new QComboBox(&d);
    user->setEditable(true);
    user->addItems(names);
    auto* pass = new QLineEdit(&d);
    pass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("操作员"), user);
    form->addRow(QStringLiteral("密码"), pass);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("登录"), &d));
    buttons->addWidget(new QPushButton(QStringLiteral("退出"), &d));
    root->addLayout(buttons);
    pass->setFocus();
    QTimer::singleShot(0, &d, &QDialog::reject);
    d.exec();
}
