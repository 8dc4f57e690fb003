#include "shell/uSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TFrmSplash::TFrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmSplash"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // A JPEG: it decodes in half the time of the same picture as PNG.
    picture->setPixmap(QPixmap(QStringLiteral(":/home/IMG/Splash.jpg")));
    picture->setGeometry(0, 0, 486, 288);
    setFixedSize(486, 288);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFrmSplash::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    m_painted = true;
}
