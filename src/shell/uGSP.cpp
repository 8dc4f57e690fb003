/*
 * Lists the quality documents found in the folder that QualityDocuments::Folder derives from the
 * program's home folder, and opens the chosen one. The list is filled the first time the dialog is
 * shown, with each entry's text being what QualityDocuments::List returns. Opening maps the entry
 * back to a path through QualityDocuments::PathOf and hands it to a replaceable opener, which
 * defaults to the desktop's handler; a failure of either step gives one warning. The opener is
 * shared by every instance of the dialog.
 */
#include "shell/uGSP.h"

#include "core/MsgBox.h"
#include "core/UData.h"
#include "shell/QualityDocuments.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Held in a function-local static, so it is created on first use and shared by all dialogs; it
// starts empty, which means use the desktop.
TFrmGSP::Opener& opener() {
    static TFrmGSP::Opener o;
    return o;
}

bool openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

// Swaps in the new opener and hands back the old one, so a caller can restore it afterwards.
TFrmGSP::Opener TFrmGSP::setOpener(Opener o) {
    Opener previous = opener();
    opener() = std::move(o);
    return previous;
}

TFrmGSP::TFrmGSP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmGSP"));
    setWindowTitle(tr("GSP文档管理"));
    resize(720, 480);
    // Without FrmData the folder is derived from an empty home path.
    m_folder = QualityDocuments::Folder(FrmData ? FrmData->home() : QString());
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(tr("文档目录：%1").arg(QDir::toNativeSeparators(m_folder)), this);
    where->setObjectName(QStringLiteral("lblFolder"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(48, 48));
    m_list->setGridSize(QSize(150, 96));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* open = new QPushButton(tr("打开(&O)"), this);
    open->setObjectName(QStringLiteral("BtnOpen"));
    open->setAutoDefault(false);
    auto* exit = new QPushButton(tr("退出(&Q)"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    exit->setAutoDefault(false);
    buttons->addWidget(open);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Activating an item and pressing Open go to the same handler, which works from the current
    // item rather than the activated one.
    connect(m_list, &QListWidget::itemActivated, this, &TFrmGSP::ListView1DblClick);
    connect(open, &QPushButton::clicked, this, &TFrmGSP::ListView1DblClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmGSP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmGSP::FormShow() {
    m_list->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& entry : QualityDocuments::List(m_folder)) {
        auto* item = new QListWidgetItem(icon, entry, m_list);
        item->setToolTip(entry);
    }
    // Selecting the first row lets Open or Enter work at once without a click.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

// Returns the entry texts in the order they appear in the list.
QStringList TFrmGSP::entries() const {
    QStringList l;
    for (int i = 0; i < m_list->count(); ++i)
        l << m_list->item(i)->text();
    return l;
}

void TFrmGSP::ListView1DblClick() {
    QListWidgetItem* item = m_list->currentItem();
    // A current item that is not selected does nothing, so Open with no visible selection opens
    // nothing.
    if (!item || !item->isSelected())
        return;
    const QString path = QualityDocuments::PathOf(m_folder, item->text());
    // An empty path from PathOf counts as a failure without calling any opener; otherwise a set
    // opener takes precedence over the desktop.
    const bool opened = !path.isEmpty() && (opener() ? opener()(path) : openWithDesktop(path));
    if (!opened)
        MsgWarn(tr("无法打开文件“%1”：文件已不存在，或系统中没有可以打开它的程序。").arg(item->text()));
}
