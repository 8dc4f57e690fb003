/*
 * Turns the text of a database error into a cause a user can act on, and builds the messages of
 * failed saves from it. DbErrorCause sorts a message by lower-cased substrings and asks
 * IsBusyError first. SaveFailedText and EditorSaveFailedText both rest on DbErrorCause, and an
 * empty cause is what tells them the error is of no known kind.
 */
#include "core/DbErrorText.h"

#include "core/DbError.h"

#include <QObject>

bool IsBusyError(const QString& technicalText) {
    const QString t = technicalText.toLower();
    return t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("database is busy")) ||
           t.contains(QLatin1String("database table is locked"));
}

QString DbErrorCause(const QString& technicalText) {
    const QString t = technicalText.toLower();
    // Busy is tested before every other kind, so a text that also matches a later kind is still
    // reported as busy, which is worth trying again.
    if (IsBusyError(technicalText))
        return QObject::tr("数据库正忙（另一台工作站正在保存），请稍后再试");
    if (t.contains(QLatin1String("readonly")) || t.contains(QLatin1String("read-only")) ||
        t.contains(QLatin1String("read only")))
        return QObject::tr("数据库文件只读，无法写入");
    if (t.contains(QLatin1String("disk is full")) || t.contains(QLatin1String("database or disk is full")) ||
        t.contains(QLatin1String("no space")))
        return QObject::tr("磁盘空间不足");
    if (t.contains(QLatin1String("malformed")) || t.contains(QLatin1String("not a database")) ||
        t.contains(QLatin1String("corrupt")))
        return QObject::tr("数据库文件已损坏");
    if (t.contains(QLatin1String("disk i/o error")) || t.contains(QLatin1String("unable to open")))
        return QObject::tr("无法读写数据库文件");
    return QString();
}

QString SaveFailedText(const DbError& error, const QString& firstLine) {
    QString text = firstLine.isEmpty() ? QObject::tr("保存出现问题，请联系管理员！") : firstLine;
    const QString cause = DbErrorCause(error.message());
    if (!cause.isEmpty())
        text += QLatin1Char('\n') + QObject::tr("原因：") + cause;
    // The database's own words, after the cause line the connection may have put first.
    QString technical = error.message();
    // When the message begins with the cause, that prefix is cut so it is not shown twice, and
    // only the first remaining line is kept. For example, the cause followed by "\ndatabase is
    // locked" leaves "database is locked".
    if (!cause.isEmpty() && technical.startsWith(cause))
        technical = technical.mid(cause.size());
    technical = technical.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!technical.isEmpty() && technical != cause)
        text += QLatin1Char('\n') + technical;
    return text;
}

QString EditorSaveFailedText(const QString& reason) {
    if (DbErrorCause(reason).isEmpty())
        return QObject::tr("保存失败,可能是您输入的数据有误!") + QLatin1Char('\n') + reason;
    // Not the user's input: say what happened instead.
    return SaveFailedText(DbError(reason), QObject::tr("保存失败!"));
}
