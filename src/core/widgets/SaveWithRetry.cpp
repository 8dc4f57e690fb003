/*
 * Runs the save callback under a wait cursor and keeps looping until it succeeds, the user
 * declines a retry, or a database error other than "busy" occurs. Only DbError is caught; any
 * other exception leaves the function with the cursor already restored.
 */
#include "core/widgets/SaveWithRetry.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"

#include <QApplication>
#include <QCursor>

namespace {

// The wait cursor while the save runs, also while it waits for another workstation's lock.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool SaveWithRetry(const std::function<void()>& save, const QString& firstLine) {
    for (;;) {
        try {
            // The guard lives inside the try block, so the cursor is restored before any message
            // box below appears.
            WaitCursor wait;
            save();
            return true;
        } catch (const DbError& e) {
            const QString text = SaveFailedText(e, firstLine);
            // Only the busy case offers a retry; any other error is shown once and ends the
            // attempt with false.
            if (!IsBusyError(e.message())) {
                MsgError(text);
                return false;
            }
            if (MsgBox(text + QStringLiteral("\n\n") + QObject::tr("是否重试？"), Msg::YesNo | Msg::IconWarning,
                       QObject::tr("警告")) != Msg::IdYes)
                return false;
        }
    }
}
