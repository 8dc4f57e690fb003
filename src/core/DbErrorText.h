#pragma once

#include <QString>

class DbError;

// The cause of a database error in words a pharmacist understands (数据库正忙, 数据库文件只读,
// 磁盘空间不足, 数据库文件已损坏 ...), or an empty text when the error is none of the known kinds.
QString DbErrorCause(const QString& technicalText);
// True when the database was held by another connection past the wait (worth trying again).
bool IsBusyError(const QString& technicalText);

// The message of a failed save: the fixed first line, the cause when known, and the technical
// text of the database as the last line, e.g.
//   保存出现问题，请联系管理员！
//   原因：数据库正忙（另一台工作站正在保存），请稍后再试
//   database is locked
QString SaveFailedText(const DbError& error, const QString& firstLine = QString());

// The message of a master-data editor whose save failed: the editors' fixed text when the cause
// may be the input, or the cause in words when it is the database (busy, full, read-only ...).
QString EditorSaveFailedText(const QString& reason);
