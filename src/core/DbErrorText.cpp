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
    const QString technical = error.message().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!technical.isEmpty() && technical != cause)
        text += QLatin1Char('\n') + technical;
    return text;
}
