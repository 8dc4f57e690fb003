/*
 * Turns an exception that escapes any event handler into the general error box. notify wraps Qt's
 * dispatch, and reportUncaught builds the text from the cause and the first line of the technical
 * message.
 */
#include "shell/widgets/GuardedApplication.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        reportUncaught(e.message());
    } catch (const std::exception& e) {
        reportUncaught(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUncaught(QString());
    }
    // After its exception is reported, the event counts as not handled and the program goes on.
    return false;
}

void GuardedApplication::reportUncaught(const QString& technicalText) {
    // An error inside the box itself must not open the next box.
    static bool showing = false;
    // A second error that arrives while the box is up is dropped, not stacked.
    if (showing)
        return;
    showing = true;
    const QString cause = DbErrorCause(technicalText);
    QString text = tr("操作没有完成。");
    if (!cause.isEmpty())
        text += QLatin1Char('\n') + tr("原因：") + cause;
    if (!technicalText.isEmpty())
        text += QLatin1Char('\n') + technicalText.section(QLatin1Char('\n'), 0, 0);
    MsgError(text);
    showing = false;
}
