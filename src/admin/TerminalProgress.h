#pragma once

#include <QString>

#include <cstdio>

// A progress bar on one line of a terminal, redrawn in place. Draws nothing when the stream is
// not a terminal (a cron job's log gets the result lines only).
class TerminalProgress {
public:
    TerminalProgress(const QString& label, FILE* stream);
    ~TerminalProgress();

    bool active() const { return m_active; }
    void update(qint64 done, qint64 total);
    // Ends the line of the bar (also from the destructor).
    void finish();

private:
    QString m_label;
    FILE* m_stream;
    bool m_active;
    bool m_drawn = false;
    int m_lastPermille = -1;
};
