#pragma once

#include <QApplication>

// The program's application object. An error that a window's handler did not catch ends in the
// general error box (in words that name the cause) instead of ending the program.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error that reached the application (used by notify; public for the tests).
    static void reportUncaught(const QString& technicalText);
};
