/*
 * Draws a labelled progress bar on one terminal line, redrawing it in place with a carriage return
 * and ending the line once it is finished.
 */
#include "admin/TerminalProgress.h"

#include <algorithm>

#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
}

// Active only for a non-null stream that is a terminal; otherwise update() draws nothing.
TerminalProgress::TerminalProgress(const QString& label, FILE* stream)
    : m_label(label), m_stream(stream), m_active(stream && isatty(fileno(stream))) {}

TerminalProgress::~TerminalProgress() {
    finish();
}

void TerminalProgress::update(qint64 done, qint64 total) {
    if (!m_active || total <= 0)
        return;
    // done is clamped into 0..total and redrawn only when the per-mille value changes: 250 of 1000
    // gives 250 per mille, 7 of 30 marks and " 25%".
    done = std::max<qint64>(0, std::min(done, total));
    const int permille = int(done * 1000 / total);
    if (permille == m_lastPermille)
        return;
    m_lastPermille = permille;
    const int filled = permille * BarWidth / 1000;
    const QString line =
        QStringLiteral("\r%1 [%2%3] %4% (%5/%6)")
            .arg(m_label, QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('-')))
            .arg(permille / 10, 3)
            .arg(done)
            .arg(total);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
    m_drawn = true;
}

// The newline is written only if a bar was drawn and only once, so the destructor after an
// explicit finish() adds nothing.
void TerminalProgress::finish() {
    if (m_drawn) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
        m_drawn = false;
    }
}
