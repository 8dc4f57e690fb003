/*
 * Drives the first step of an import: the user picks a workbook file, chooses a sheet in the combo
 * box, and sees that sheet's header row and data row count. The next button then maps the headers
 * by position into tImport and opens the mapping window modally. The window owns the opened
 * Workbook in m_book, and the mapping window works on a reference to it, so the book stays open
 * while that window runs. File names come through AskFileName, which a test can redirect with
 * SetFileNameProvider.
 */
#include "imports/uExcel.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/SaveWithRetry.h"
#include "imports/SheetImport.h"
#include "imports/uImport.h"
#include "sheet/Workbook.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A function-local static keeps one provider for the whole program, built on first use.
TFrmExcel::FileNameProvider& provider() {
    static TFrmExcel::FileNameProvider p;
    return p;
}

} // namespace

// Hands back the old provider so a caller can put it back later; an empty function makes
// AskFileName use the file dialogs again.
TFrmExcel::FileNameProvider TFrmExcel::SetFileNameProvider(FileNameProvider p) {
    FileNameProvider previous = provider();
    provider() = std::move(p);
    return previous;
}

QString TFrmExcel::AskFileName(QWidget* parent, bool save, const QString& proposed) {
    if (provider())
        return provider()(parent, save, proposed);
    // Saving offers only .xlsx, the format exportFailures writes; opening accepts .xls and .xlsx.
    if (save)
        return QFileDialog::getSaveFileName(parent, tr("导出失败记录"), proposed, tr("Excel文件 (*.xlsx)"));
    return QFileDialog::getOpenFileName(parent, tr("打开Excel文件"), proposed,
                                        tr("Excel文件 (*.xls *.xlsx);;所有文件 (*)"));
}

TFrmExcel::TFrmExcel(ImportTarget target, QWidget* parent) : QDialog(parent), m_target(target) {
    setObjectName(QStringLiteral("FrmExcel"));
    setWindowTitle(ImportMapping::caption(target));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setReadOnly(true);
    m_choose = new QPushButton(tr("选择文件(&O)..."), this);
    m_choose->setObjectName(QStringLiteral("Edit1Button"));
    auto* fileLabel = new QLabel(tr("你选择的Excel文件是："), this);
    fileLabel->setBuddy(m_choose);
    boxes->addWidget(fileLabel, 0, 0);
    boxes->addWidget(m_file, 0, 1);
    boxes->addWidget(m_choose, 0, 2);

    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("Combo_Sheet"));
    m_sheets->setEditable(false);
    auto* sheetLabel = new QLabel(tr("你选择的工作表是(&W)："), this);
    sheetLabel->setBuddy(m_sheets);
    boxes->addWidget(sheetLabel, 1, 0);
    boxes->addWidget(m_sheets, 1, 1, 1, 2);
    boxes->setColumnStretch(1, 1);
    layout->addLayout(boxes);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(m_count);

    m_preview = new QTableWidget(0, 0, this);
    m_preview->setObjectName(QStringLiteral("DBGridEh1"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->verticalHeader()->hide();
    layout->addWidget(m_preview, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_next = new QPushButton(tr("下一步(&N)"), this);
    m_next->setObjectName(QStringLiteral("Button1"));
    m_next->setDefault(true);
    auto* quit = new QPushButton(tr("退出(&X)"), this);
    quit->setObjectName(QStringLiteral("Button2"));
    quit->setAutoDefault(false);
    m_choose->setAutoDefault(true); // Enter on it chooses the file
    buttons->addWidget(m_next);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    setFixedSize(640, 420);

    connect(m_choose, &QPushButton::clicked, this, &TFrmExcel::Edit1ButtonClick);
    // The int overload of currentIndexChanged also fires with -1 when the list is cleared, and
    // Combo_SheetChange ignores that index.
    connect(m_sheets, qOverload<int>(&QComboBox::currentIndexChanged), this, &TFrmExcel::Combo_SheetChange);
    connect(m_next, &QPushButton::clicked, this, &TFrmExcel::Button1Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmExcel::~TFrmExcel() = default;

void TFrmExcel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the choose button only on the first show, so later shows keep the focus the
    // user left.
    if (m_shown)
        return;
    m_shown = true;
    m_choose->setFocus();
}

// Empties only the preview and the count; the sheet list is cleared separately by its callers.
void TFrmExcel::clearSheet() {
    m_preview->setColumnCount(0);
    m_count->clear();
}

// The list is cleared before asking, so after a cancelled dialog the next button asks for a sheet
// again.
void TFrmExcel::Edit1ButtonClick() {
    m_sheets->clear();
    clearSheet();
    // The first dialog starts in the documents folder; later ones start at the file chosen last.
    const QString start = m_file->text().isEmpty() ? MyDocumentsPath() : m_file->text();
    const QString path = AskFileName(this, false, start);
    if (path.isEmpty())
        return;
    OpenWorkbook(path);
}

bool TFrmExcel::OpenWorkbook(const QString& path) {
    m_sheets->clear();
    clearSheet();
    QString message;
    std::unique_ptr<Workbook> book = Workbook::open(path, &message);
    // A file that cannot be opened leaves m_book as it was and the sheet list empty.
    if (!book) {
        MsgError(message);
        return false;
    }
    m_book = std::move(book);
    m_file->setText(QDir::toNativeSeparators(path));
    // Adding names to the empty list triggers Combo_SheetChange(0), which fills the preview and
    // the count.
    m_sheets->addItems(m_book->sheetNames()); // selects the first sheet
    m_sheets->setFocus();
    return true;
}

// Shows the sheet's headers as the preview's column titles, along with its data row count.
void TFrmExcel::Combo_SheetChange(int index) {
    clearSheet();
    if (!m_book || index < 0)
        return;
    if (!m_book->selectSheet(index)) {
        MsgError(m_book->errorString());
        return;
    }
    const QStringList headers = SheetImport::headers(*m_book);
    m_preview->setColumnCount(headers.size());
    m_preview->setHorizontalHeaderLabels(headers);
    m_count->setText(tr("该工作表总共有%1条记录,表头如下").arg(SheetImport::dataRowCount(*m_book)));
}

void TFrmExcel::Button1Click() {
    if (!m_book || m_sheets->currentIndex() < 0) {
        MsgInfo(tr("请选择工作表"));
        m_sheets->setFocus();
        return;
    }
    // Reselects the sheet when the workbook's current sheet differs from the one shown, so the
    // mapping reads the sheet the user sees.
    if (m_book->currentSheet() != m_sheets->currentIndex() &&
        !m_book->selectSheet(m_sheets->currentIndex())) {
        MsgError(m_book->errorString());
        return;
    }
    const QStringList headers = SheetImport::headers(*m_book);
    // mapByPosition rewrites the target's mapping from these headers on every click; when
    // SaveWithRetry returns false, the mapping window is not opened.
    if (!SaveWithRetry([&] { ImportMapping::mapByPosition(FrmData->db(), m_target, headers); }))
        return;
    // The mapping window keeps a reference to m_book, which lives until this window closes.
    // CloseAll from its cancel button closes this window as well; any other result leaves it open
    // for another sheet or file.
    TFrmImport mapping(m_target, *m_book, this);
    if (mapping.exec() == TFrmImport::CloseAll)
        reject();
}

void OpenExcelImport(ImportTarget target, QWidget* parent) {
    // The window and its workbook are destroyed when exec returns.
    TFrmExcel window(target, parent);
    window.exec();
}
