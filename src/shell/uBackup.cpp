#include "shell/uBackup.h"

#include "core/DbError.h"
#include "core/IniFile.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/DailyBackup.h"
#include "shell/DatabaseMaintenance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("config");

// The places of the drive list: the user's home folder, then every mounted file system.
QStringList drivePlaces() {
    QStringList places = {QDir::homePath()};
    QStringList mounts;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady() && !places.contains(s.rootPath()))
            mounts << s.rootPath();
    std::sort(mounts.begin(), mounts.end());
    mounts.removeDuplicates();
    return places + mounts;
}

} // namespace

TFrmBackup::TFrmBackup(int mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("FrmBackup"));
    resize(640, 420);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->addItems(drivePlaces());
    BoundComboWidth(DriveComboBox1, 24); // mount points may be long paths

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->hide();
    auto* backupPage = new QWidget;
    backupPage->setObjectName(QStringLiteral("TabSheet1"));
    Btn_backup = new QPushButton(tr("数据备份(&B)"), backupPage);
    Btn_backup->setObjectName(QStringLiteral("Btn_backup"));
    CheckAutoBackup = new QCheckBox(tr("每天自动备份(&A)"), backupPage);
    CheckAutoBackup->setObjectName(QStringLiteral("CheckAutoBackup"));
    CheckAutoBackup->setToolTip(tr("每天第一次启动程序时，在登录之前把数据库备份到所选文件夹"));
    auto* keepLabel = new QLabel(tr("保留最近(&K)"), backupPage);
    SpinKeep = new QSpinBox(backupPage);
    SpinKeep->setObjectName(QStringLiteral("SpinKeep"));
    SpinKeep->setRange(0, 3650);
    SpinKeep->setSuffix(tr(" 份"));
    SpinKeep->setSpecialValueText(tr("全部"));
    keepLabel->setBuddy(SpinKeep);
    {
        auto* row = new QHBoxLayout(backupPage);
        row->addWidget(Btn_backup);
        row->addSpacing(24);
        row->addWidget(CheckAutoBackup);
        row->addWidget(keepLabel);
        row->addWidget(SpinKeep);
        row->addStretch(1);
    }
    auto* restorePage = new QWidget;
    restorePage->setObjectName(QStringLiteral("TabSheet2"));
    Btn_restore = new QPushButton(tr("数据恢复(&R)"), restorePage);
    Btn_restore->setObjectName(QStringLiteral("Btn_restore"));
    (new QHBoxLayout(restorePage))->addWidget(Btn_restore);
    PageControl1->addTab(backupPage, tr("数据备份"));
    PageControl1->addTab(restorePage, tr("数据恢复"));

    lblNotice =
        new QLabel(tr("提醒：恢复前请关闭其他工作站上的本程序。较早版本的备份恢复后会自动升级，") +
                       QLatin1Char('\n') + tr("较新版本程序做的备份不能恢复，请先升级本程序。"),
                   this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblAutoFolder = new QLabel(this);
    lblAutoFolder->setObjectName(QStringLiteral("lblAutoFolder"));

    auto* left = new QVBoxLayout;
    left->addWidget(DriveComboBox1);
    left->addWidget(DirectoryListBox1, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addWidget(FileListBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(lblFolder);
    layout->addWidget(lblAutoFolder);
    layout->addLayout(lists, 1);
    layout->addWidget(lblNotice);

    // The model reads each level of the folder tree in the background: the chosen folder's row
    // exists at once, but the rows of its parents' other folders arrive later and are sorted
    // later still, each time moving it. It is selected and scrolled to again after every such
    // change, as long as the user has not moved in the tree.
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this, &TFrmBackup::followFolder);
    connect(m_dirs, &QAbstractItemModel::rowsInserted, this, &TFrmBackup::followFolder);
    connect(m_dirs, &QAbstractItemModel::layoutChanged, this, &TFrmBackup::followFolder);
    DirectoryListBox1->installEventFilter(this);
    DirectoryListBox1->viewport()->installEventFilter(this);
    DirectoryListBox1->verticalScrollBar()->installEventFilter(this);

    connect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this, &TFrmBackup::DriveComboBox1Change);
    // The folder under the cursor is the chosen one, whether it was clicked or reached with the
    // arrow keys.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmBackup::DirectoryListBox1Change);
    connect(CheckAutoBackup, &QCheckBox::toggled, this, &TFrmBackup::saveAutoBackup);
    connect(SpinKeep, qOverload<int>(&QSpinBox::valueChanged), this, &TFrmBackup::saveAutoBackup);
    connect(Btn_backup, &QPushButton::clicked, this, &TFrmBackup::Btn_backupClick);
    connect(Btn_restore, &QPushButton::clicked, this, &TFrmBackup::Btn_restoreClick);
}

void TFrmBackup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmBackup::FormShow() {
    int drive = -1;
    QString dir;
    if (FrmData) {
        drive = FrmData->ini().readInteger(Section, QStringLiteral("drive"), -1);
        dir = FrmData->ini().readString(Section, QStringLiteral("DirectoryList"));
    }
    if (drive >= 0 && drive < DriveComboBox1->count())
        DriveComboBox1->setCurrentIndex(drive);
    else
        DriveComboBox1->setCurrentIndex(-1);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = drive >= 0 && drive < DriveComboBox1->count() ? DriveComboBox1->itemText(drive)
                                                            : QDir::homePath();
    const bool restoring = m_mode == RestoreMode;
    m_loadingAuto = true;
    const DailyBackup::Settings autoBackup =
        FrmData ? DailyBackup::read(FrmData->ini()) : DailyBackup::Settings();
    CheckAutoBackup->setChecked(autoBackup.enabled && !restoring);
    SpinKeep->setValue(autoBackup.keep);
    // With the daily backup on, the backup page opens on its folder.
    if (CheckAutoBackup->isChecked() && QFileInfo(autoBackup.folder).isDir())
        dir = autoBackup.folder;
    setFolder(dir);
    m_loadingAuto = false;

    PageControl1->setCurrentIndex(restoring ? 1 : 0);
    setWindowTitle(restoring ? tr("数据恢复") : tr("数据库备份"));
    lblNotice->setVisible(restoring);
    showAutoBackup();
    DirectoryListBox1->setFocus();
}

void TFrmBackup::showAutoBackup() {
    if (!FrmData || m_mode == RestoreMode) {
        lblAutoFolder->hide();
        return;
    }
    const DailyBackup::Settings s = DailyBackup::read(FrmData->ini());
    SpinKeep->setEnabled(CheckAutoBackup->isChecked());
    lblAutoFolder->setVisible(s.enabled);
    lblAutoFolder->setText(
        tr("每天自动备份到：%1（保留最近 %2）")
            .arg(QDir::toNativeSeparators(s.folder), s.keep > 0 ? tr("%1 份").arg(s.keep) : tr("全部")));
}

// The automatic backup goes into the folder chosen here: ticking the box, changing the number
// kept, or choosing another folder while it is ticked stores the settings at once.
void TFrmBackup::saveAutoBackup() {
    if (m_loadingAuto || !FrmData || m_mode == RestoreMode)
        return;
    DailyBackup::Settings s = DailyBackup::read(FrmData->ini());
    s.enabled = CheckAutoBackup->isChecked();
    if (s.enabled)
        s.folder = m_folder;
    s.keep = SpinKeep->value();
    if (!DailyBackup::write(FrmData->ini(), s))
        MsgWarn(tr("无法保存设置：%1").arg(FrmData->ini().path()));
    showAutoBackup();
}

void TFrmBackup::setFolder(const QString& path) {
    chooseFolder(path, true);
}

void TFrmBackup::chooseFolder(const QString& path, bool showInTree) {
    m_folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_follow = showInTree;
    showDriveOfFolder();
    if (showInTree)
        showFolderInTree();
    lblFolder->setText(m_folder);
    refreshFiles();
    if (CheckAutoBackup->isChecked())
        saveAutoBackup();
}

void TFrmBackup::showDriveOfFolder() {
    // The drive list shows the place that holds the folder (the deepest one), as a drive list
    // linked to a folder tree does; an empty list beside a chosen folder reads as none chosen.
    auto holds = [this](const QString& place) {
        return place == QLatin1String("/") || m_folder == place || m_folder.startsWith(place + QLatin1Char('/'));
    };
    int best = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString place = DriveComboBox1->itemText(i);
        if (holds(place) && (best < 0 || place.size() > DriveComboBox1->itemText(best).size()))
            best = i;
    }
    if (best >= 0)
        DriveComboBox1->setCurrentIndex(best);
}

void TFrmBackup::showFolderInTree() {
    // Taken again each time: the row of a folder moves as its level is read and sorted.
    const QModelIndex index = m_dirs->index(m_folder);
    if (!index.isValid())
        return;
    if (DirectoryListBox1->currentIndex() != index)
        DirectoryListBox1->setCurrentIndex(index); // the same folder: DirectoryListBox1Change keeps it
    // scrollTo also expands the folder's parents.
    DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TFrmBackup::followFolder() {
    if (!m_follow || m_followQueued)
        return;
    // Once the model has finished the change (the sort comes after the rows).
    m_followQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_followQueued = false;
        if (m_follow)
            showFolderInTree();
    });
}

bool TFrmBackup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_follow = false; // the user moves in the tree now
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmBackup::DriveComboBox1Change(int index) {
    if (index >= 0)
        setFolder(DriveComboBox1->itemText(index));
}

void TFrmBackup::DirectoryListBox1Change() {
    const QModelIndex index = DirectoryListBox1->currentIndex();
    if (!index.isValid())
        return;
    const QString path = QDir::cleanPath(m_dirs->filePath(index));
    if (path != m_folder)
        chooseFolder(path, false);
}

void TFrmBackup::refreshFiles() {
    FileListBox1->clear();
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable,
                                                       QDir::Name | QDir::IgnoreCase);
    FileListBox1->addItems(files);
}

void TFrmBackup::Btn_backupClick() {
    if (!FrmData)
        return;
    try {
        const QString file = DatabaseMaintenance::backup(FrmData->db(), m_folder);
        MsgBox(tr("备份成功,文件备份在:") + file, Msg::Ok | Msg::IconInformation, tr("成功"));
    } catch (const DbError&) {
        MsgBox(tr("备份失败!"), Msg::Ok | Msg::IconInformation, tr("警告"));
    }
    refreshFiles();
}

void TFrmBackup::Btn_restoreClick() {
    if (!FrmData)
        return;
    QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) {
        MsgInfo(tr("请在右边的文件列表中选择要恢复的备份文件!"));
        return;
    }
    const QString file = QDir(m_folder).filePath(item->text());
    const QString reason = DatabaseMaintenance::checkBackupFile(file);
    if (!reason.isEmpty()) {
        MsgBox(reason, Msg::Ok | Msg::IconWarning, tr("警告"));
        return;
    }
    if (!MsgAsk(tr("当前数据库将被所选备份替换(原数据库另存一份副本),确定要恢复吗?")))
        return;
    // The open list windows read the database; they go before it is replaced.
    Commands::closeChildWindows();
    QString error, safety;
    if (DatabaseMaintenance::restore(*FrmData, file, &error, &safety)) {
        MsgBox(tr("数据恢复成功!原数据库已另存为:") + safety, Msg::Ok | Msg::IconInformation, tr("成功"));
        Commands::databaseReplaced();
    } else
        MsgBox(error, Msg::Ok | Msg::IconWarning, tr("警告"));
    refreshFiles();
}

void TFrmBackup::saveSettings() {
    if (!FrmData)
        return;
    FrmData->ini().writeInteger(Section, QStringLiteral("Drive"), DriveComboBox1->currentIndex());
    FrmData->ini().writeString(Section, QStringLiteral("DirectoryList"), m_folder);
}

void TFrmBackup::done(int result) {
    saveSettings();
    QDialog::done(result);
}
