/*
 * Runs the day's automatic backup at start-up when the data module is connected and the backup is
 * due. A modal progress window follows the copy through its callback. A failure ends in a warning
 * box, and start-up goes on either way.
 */
#include "shell/widgets/DailyBackupAtStart.h"

#include "core/MsgBox.h"
#include "core/UData.h"
#include "shell/DailyBackup.h"

#include <QApplication>
#include <QObject>
#include <QProgressDialog>

#include <memory>

void RunDailyBackupAtStart(TFrmData& data) {
    if (!data.connected() || !DailyBackup::due(data.ini()))
        return;
    auto progress =
        std::make_unique<QProgressDialog>(QObject::tr("正在进行每日自动备份…"), QString(), 0, 100);
    progress->setObjectName(QStringLiteral("DailyBackupProgress"));
    progress->setWindowTitle(QObject::tr("每天自动备份"));
    progress->setWindowModality(Qt::ApplicationModal);
    // A minimum duration of 0 and the processEvents call below make the window appear before the
    // copy begins.
    progress->setMinimumDuration(0);
    progress->setCancelButton(nullptr);
    progress->setValue(0);
    QCoreApplication::processEvents();
    const DailyBackup::Result r = DailyBackup::runIfDue(data.db(), data.ini(), QDate::currentDate(),
                                                        [&progress](qint64 done, qint64 total) {
                                                            if (total > 0) {
                                                                // Percent from the copied amounts: 30 done of 120
                                                                // gives 3000 / 120 = 25. A total of 0 is skipped, so
                                                                // there is no division by zero.
                                                                progress->setValue(int(done * 100 / total));
                                                                QCoreApplication::processEvents();
                                                            }
                                                        });
    // The progress window is gone before any warning box appears.
    progress.reset();
    if (r.failed)
        MsgWarn(QObject::tr("每日自动备份失败，程序将照常启动。\n请在“数据库备份”中检查备份文件夹。\n\n%1")
                    .arg(r.error));
}
