#pragma once

#include <QImage>
#include <QWidget>

// The borderless start-up picture (486 x 288), centred on the screen.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* parent = nullptr);
    // Qt paints a splash window while showing it on some platforms; painted() tells whether it
    // was, so the start-up paints it once and not twice.
    bool painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture; // over pixels compiled into the program: nothing decoded, nothing copied
    bool m_painted = false;
};
