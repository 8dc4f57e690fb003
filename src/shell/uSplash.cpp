#include "shell/uSplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstdint>

// The splash picture's pixels, written at build time from assets/home/IMG/Splash.jpg.
extern const int splashWidth;
extern const int splashHeight;
extern const std::uint32_t splashPixels[];

TFrmSplash::TFrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(reinterpret_cast<const uchar*>(splashPixels), splashWidth, splashHeight,
                splashWidth * 4, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("FrmSplash"));
    // The picture is painted straight onto the window, without a label: a label measures its
    // font, and the fonts are still being read on another thread while the splash shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_picture.size());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFrmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    m_painted = true;
}
