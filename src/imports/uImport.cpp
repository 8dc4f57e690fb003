/*
 * Runs the second step of an import: it loads the target's rows of tImport into an editable grid,
 * and the grid's sheet-header column offers the sheet's headers. The grid's pending edit is posted
 * before checking, starting or leaving. SheetImport runs on the GUI thread, and its progress
 * callback pumps the event loop about every 50 ms, which is how painting happens and how the stop
 * button sets m_stop. While m_running is set, start, back, exit and Esc do nothing. The last
 * ImportResult is kept so its failures can be listed and exported.
 */
#include "imports/uImport.h"

#include "core/DataSetModel.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "imports/uExcel.h"
#include "imports/widgets/HeaderPickDelegate.h"
#include "sheet/SheetWriter.h"
#include "sheet/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// m_headers is read once, from the sheet selected in the sheet window; the header picker and the
// failure export both use it.
TFrmImport::TFrmImport(ImportTarget target, Workbook& book, QWidget* parent)
    : QDialog(parent), m_target(target), m_book(book), m_headers(SheetImport::headers(book)) {
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(tr("字段映射"));
    auto* layout = new QVBoxLayout(this);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_count);
    m_rule = new QLabel(this);
    m_rule->setObjectName(QStringLiteral("Label4"));
    m_rule2 = new QLabel(this);
    m_rule2->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(m_rule);
    layout->addWidget(m_rule2);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 3);

    auto* progressRow = new QHBoxLayout;
    auto* progressLabel = new QLabel(tr("进度"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 keeps the bar from showing Qt's busy indicator, which a range of 0 to 0
    // would show.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    progressRow->addWidget(progressLabel);
    progressRow->addWidget(m_progress, 1);
    layout->addLayout(progressRow);

    m_failedLabel = new QLabel(tr("导入失败的行："), this);
    m_failedLabel->setObjectName(QStringLiteral("LabelFailed"));
    m_failed = new QTableWidget(0, 2, this);
    m_failed->setObjectName(QStringLiteral("GridFailed"));
    m_failed->setHorizontalHeaderLabels({tr("行号"), tr("失败原因")});
    m_failed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_failed->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_failed->verticalHeader()->hide();
    m_failed->horizontalHeader()->setStretchLastSection(true);
    m_failed->setColumnWidth(0, 70);
    m_failedLabel->setBuddy(m_failed);
    // The failure list, its label and the export button stay hidden until a run produces failures.
    m_failedLabel->hide();
    m_failed->hide();
    layout->addWidget(m_failedLabel);
    layout->addWidget(m_failed, 2);

    auto* buttons = new QHBoxLayout;
    m_export = new QPushButton(tr("导出失败记录(&E)"), this);
    m_export->setObjectName(QStringLiteral("Btn_Export"));
    m_export->hide();
    buttons->addWidget(m_export);
    buttons->addStretch(1);
    m_start = new QPushButton(tr("开始(&S)"), this);
    m_start->setObjectName(QStringLiteral("Btn_Start"));
    m_start->setDefault(true);
    m_stopButton = new QPushButton(tr("停止(&T)"), this);
    m_stopButton->setObjectName(QStringLiteral("Btn_Stop"));
    m_stopButton->setEnabled(false);
    m_back = new QPushButton(tr("上一步(&B)"), this);
    m_back->setObjectName(QStringLiteral("Button1"));
    m_exit = new QPushButton(tr("取消(&Q)"), this);
    m_exit->setObjectName(QStringLiteral("Btn_Exit"));
    // Only start is a default button, so Enter starts the import unless another button has focus.
    for (QPushButton* b : {m_export, m_stopButton, m_back, m_exit})
        b->setAutoDefault(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_back);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(m_start, &QPushButton::clicked, this, &TFrmImport::Btn_StartClick);
    connect(m_stopButton, &QPushButton::clicked, this, &TFrmImport::Btn_StopClick);
    connect(m_back, &QPushButton::clicked, this, &TFrmImport::Button1Click);
    connect(m_exit, &QPushButton::clicked, this, &TFrmImport::Btn_ExitClick);
    connect(m_export, &QPushButton::clicked, this, &TFrmImport::Btn_ExportClick);
    FormShow();
}

TFrmImport::~TFrmImport() = default;

void TFrmImport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_grid->view()->setFocus();
}

void TFrmImport::FormShow() {
    setWindowTitle(tr("字段映射"));
    m_rule->setText(ImportMapping::ruleText(m_target));
    m_rule2->setText(tr("2、导入前，请务必将源字段和Excel字段对应好。"));
    m_count->setText(tr("Excel中共有 %1 条记录").arg(SheetImport::dataRowCount(m_book)));
    // If opening the mapping fails, the error is shown and the grid is left without the header
    // picker; the window still opens.
    try {
        Qry_Info.setDatabase(&FrmData->db());
        ImportMapping::open(Qry_Info, m_target);
        LoadGridColumns(m_grid, Qry_Info, QStringLiteral("import"));
    } catch (const DbError& e) {
        MsgError(e.message());
        return;
    }
    // The target's caption is fixed; the sheet header is picked from the sheet's headers.
    const int pick = m_grid->model()->columnOfField(QStringLiteral("F_Field"));
    if (pick >= 0)
        m_grid->view()->setItemDelegateForColumn(pick, new HeaderPickDelegate(m_headers, m_grid));
    // Without an F_Field column the first cell selected is in column 0.
    if (Qry_Info.recordCount() > 0)
        m_grid->view()->setCurrentIndex(m_grid->model()->index(0, std::max(pick, 0)));
}

// On error the grid's edit is cancelled and the reason is shown, so the dataset is not left
// mid-edit.
bool TFrmImport::postMapping() {
    try {
        Qry_Info.post();
        return true;
    } catch (const DbError& e) {
        Qry_Info.cancel();
        MsgError(SaveFailedText(e));
        return false;
    }
}

// The mapping is posted before check so that check reads what the grid shows. Controls are
// disabled and m_running is set before run, because the callback re-enters the event loop and
// clicks could otherwise reach start, back or exit.
void TFrmImport::Btn_StartClick() {
    if (m_running)
        return;
    if (!postMapping())
        return;
    SheetImport import(FrmData->db(), m_target);
    const QString problem = import.check(m_book);
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_grid->view()->setFocus();
        return;
    }
    const int total = SheetImport::dataRowCount(m_book);
    // For an empty sheet, total 0 gives a range of 0 to 1 rather than a busy bar.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(0);
    m_failed->setRowCount(0);
    m_failed->hide();
    m_failedLabel->hide();
    m_export->hide();
    m_start->setEnabled(false);
    m_back->setEnabled(false);
    m_exit->setEnabled(false);
    m_grid->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_stopButton->setFocus();
    // Reset before each run so that a stop from the last run does not end this one at once.
    m_stop = false;
    m_running = true;

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // m_stop is passed by pointer and read after each row. For example, with 5000 rows at about 1
    // ms each, the bar and events update roughly every 50 rows, and once more at row 5000.
    m_result = import.run(
        m_book,
        [&](int done, int) {
            // Paint and take the stop button's click now and then, not after every row.
            if (sinceEvents.elapsed() >= 50 || done == total) {
                m_progress->setValue(done);
                QApplication::processEvents();
                sinceEvents.restart();
            }
        },
        &m_stop);
    // A stopped run leaves the bar where it was last painted, which may lag the last row; a
    // finished run shows it full.
    m_progress->setValue(m_result.stopped ? m_progress->value() : m_progress->maximum());

    m_running = false;
    m_stopButton->setEnabled(false);
    m_back->setEnabled(true);
    m_exit->setEnabled(true);
    m_grid->setEnabled(true);
    // A medicine import may be run again (the codes already there fail); customers and
    // suppliers are imported once per opening of this window.
    m_start->setEnabled(m_target == ImportTarget::Medicine);

    // An error means nothing was stored, so start is enabled again for every target.
    if (!m_result.ok()) {
        MsgError(m_result.error);
        m_start->setEnabled(true);
        return;
    }
    QString text = SheetImport::doneText(m_result);
    if (m_result.stopped)
        text += QLatin1Char('\n') + tr("导入已停止，其余的行没有导入。");
    MsgBox(text, Msg::Ok | Msg::IconInformation, tr("提示"));
    showFailures();
    // Focus goes to start when another run is allowed, else to cancel.
    if (m_start->isEnabled())
        m_start->setFocus();
    else
        m_exit->setFocus();
}

// Rebuilds the failure list from m_result: the sheet row right-aligned, then the reason. The list
// and export button show only when there is at least one failure.
void TFrmImport::showFailures() {
    const QVector<ImportFailure>& failures = m_result.failures;
    m_failed->setRowCount(failures.size());
    for (int i = 0; i < failures.size(); ++i) {
        auto* row = new QTableWidgetItem(QString::number(failures[i].sheetRow));
        row->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_failed->setItem(i, 0, row);
        m_failed->setItem(i, 1, new QTableWidgetItem(failures[i].reason));
    }
    const bool any = !failures.isEmpty();
    m_failedLabel->setVisible(any);
    m_failed->setVisible(any);
    m_export->setVisible(any);
}

void TFrmImport::Btn_StopClick() {
    // The run notices the flag after its current row.
    m_stop = true;
}

void TFrmImport::Button1Click() {
    if (m_running)
        return;
    // A failed post is reported but does not keep the window open.
    postMapping();
    done(QDialog::Rejected);
}

void TFrmImport::Btn_ExitClick() {
    if (m_running)
        return;
    postMapping();
    // CloseAll makes the sheet window close too.
    done(CloseAll);
}

void TFrmImport::reject() {
    // Esc and the close box go back to the sheet window, but never in the middle of an import.
    if (m_running)
        return;
    Button1Click();
}

void TFrmImport::Btn_ExportClick() {
    if (m_result.failures.isEmpty())
        return;
    const QString proposed = QDir(MyDocumentsPath()).filePath(tr("导入失败的行.xlsx"));
    QString path = TFrmExcel::AskFileName(this, true, proposed);
    if (path.isEmpty())
        return;
    // The path returned by exportFileName is the one written and reported.
    path = SheetWriter::exportFileName(path);
    QString error;
    if (!SheetImport::exportFailures(path, m_headers, m_result, &error)) {
        MsgError(error);
        return;
    }
    MsgInfo(tr("失败记录已导出到 %1").arg(QDir::toNativeSeparators(path)));
}
