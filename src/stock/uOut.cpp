/*
 * Runs the outbound bill window: one page builds a new bill and the other searches saved lines. On
 * the first page the header (provisional code, date, type, party) is copied into each line that
 * the batch picker adds through OutBill. SaveBill then checks the lines, warns about quantities
 * above stock and stores the bill. On the second page m_qryCount1 holds the matching saved lines,
 * and m_qryCount2 follows the bill of whichever line is current. m_shownBill lets that follow step
 * skip reloads for the same code. The window loads its data once, on its first show, and asks
 * before unsaved lines are dropped.
 */
#include "stock/uOut.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/DataSetModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/WidgetRoutines.h"
#include "core/widgets/SaveWithRetry.h"
#include "masterdata/uSelectCust.h"
#include "stock/OutBill.h"
#include "stock/uSelectBatch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmOut::TFrmOut(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmOut"));
    setWindowTitle(tr("药品出库"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The bill edits the data module's shared QryOut, while the two search sets get their own
    // connection here so they can be opened later.
    m_bill = std::make_unique<OutBill>(FrmData->db(), FrmData->QryOut);
    m_qryCount1.setDatabase(&FrmData->db());
    m_qryCount2.setDatabase(&FrmData->db());

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages);

    // Page "出库开单".
    auto* billPage = new QWidget(m_pages);
    billPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* bl = new QVBoxLayout(billPage);
    auto* header = new QWidget(billPage);
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto* hg = new QGridLayout(header);
    hg->setContentsMargins(0, 0, 0, 0);
    m_billCode = new QLineEdit(header);
    m_billCode->setObjectName(QStringLiteral("EditBillCode"));
    m_billCode->setReadOnly(true);
    m_billCode->setFocusPolicy(Qt::NoFocus);
    m_date = new QDateEdit(header);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_type = new QComboBox(header);
    m_type->setObjectName(QStringLiteral("ComboType"));
    m_type->addItems(OutBill::Types());
    auto* custHolder = new QWidget(header);
    auto* custRow = new QHBoxLayout(custHolder);
    custRow->setContentsMargins(0, 0, 0, 0);
    custRow->setSpacing(2);
    m_cust = new QLineEdit(custHolder);
    m_cust->setObjectName(QStringLiteral("EditCust"));
    m_cust->setPlaceholderText(tr("回车选择供应商"));
    auto* custButton = new QToolButton(custHolder);
    custButton->setObjectName(QStringLiteral("BtnSelectCust"));
    custButton->setText(QStringLiteral("…"));
    custButton->setToolTip(tr("选择单位"));
    custButton->setFocusPolicy(Qt::NoFocus);
    custRow->addWidget(m_cust, 1);
    custRow->addWidget(custButton);
    // Each caption sits in the cell to the left of its widget. The label's buddy is given
    // separately because the party cell is a holder widget and the label must point at the line
    // edit inside it.
    auto place = [&](const QString& caption, QWidget* w, QWidget* buddy, int row, int col) {
        auto* label = new QLabel(caption, header);
        label->setBuddy(buddy);
        hg->addWidget(label, row, col);
        hg->addWidget(w, row, col + 1, Qt::AlignTop);
    };
    place(tr("出库单号"), m_billCode, m_billCode, 0, 0);
    place(tr("出库日期"), m_date, m_date, 0, 2);
    place(tr("出库类型"), m_type, m_type, 1, 0);
    place(tr("出库单位"), custHolder, m_cust, 1, 2);
    hg->setColumnStretch(3, 1);
    auto* notice = new QGroupBox(tr("注意"), header);
    notice->setObjectName(QStringLiteral("GroupNotice"));
    auto* nl = new QVBoxLayout(notice);
    auto* noticeText =
        new QLabel(tr("    当单据开始录入明细数据后，请不\n要修改出库日期以及出库单位！"), notice);
    noticeText->setObjectName(QStringLiteral("lblNotice"));
    noticeText->setStyleSheet(QStringLiteral("color: red;"));
    nl->addWidget(noticeText);
    // The notice spans both header rows in column 4, to the right of the stretched column 3.
    hg->addWidget(notice, 0, 4, 2, 1);
    bl->addWidget(header);

    m_grid = new DataGrid(billPage);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    bl->addWidget(m_grid, 1);

    auto* bar = new QHBoxLayout;
    auto button = [&](QWidget* parent, QHBoxLayout* row, const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    QPushButton* select = button(billPage, bar, QStringLiteral("BtnSelectMedicine"), tr("选择药品"));
    select->setToolTip(QStringLiteral("Insert"));
    QPushButton* del = button(billPage, bar, QStringLiteral("BtnDelMedicine"), tr("删除药品"));
    QPushButton* save = button(billPage, bar, QStringLiteral("BtnSaveBill"), tr("保存此单"));
    save->setToolTip(QStringLiteral("Ctrl+S"));
    bar->addStretch(1);
    QPushButton* exit = button(billPage, bar, QStringLiteral("BtnExit"), tr("退出"));
    bl->addLayout(bar);
    m_pages->addTab(billPage, tr("出库开单"));

    // Page "查询明细".
    auto* queryPage = new QWidget(m_pages);
    queryPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* ql = new QVBoxLayout(queryPage);
    auto* top = new QHBoxLayout;
    auto* keyLabel = new QLabel(tr("查询药品"), queryPage);
    m_key = new QLineEdit(queryPage);
    m_key->setObjectName(QStringLiteral("EditKey"));
    m_key->setPlaceholderText(tr("药品编码或名称"));
    keyLabel->setBuddy(m_key);
    top->addWidget(keyLabel);
    top->addWidget(m_key, 1);
    QPushButton* search = button(queryPage, top, QStringLiteral("BtnSearch"), tr("查询"));
    QPushButton* remove = button(queryPage, top, QStringLiteral("BtnDelete"), tr("删除"));
    QPushButton* exportButton = button(queryPage, top, QStringLiteral("BtnExport"), tr("导出"));
    top->addStretch(1);
    ql->addLayout(top);
    auto* split = new QSplitter(Qt::Vertical, queryPage);
    m_detailGrid = new DataGrid(split);
    m_detailGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_detailGrid->setReadOnly(true);
    m_billGrid = new DataGrid(split);
    m_billGrid->setObjectName(QStringLiteral("DBGridEh3"));
    m_billGrid->setReadOnly(true);
    split->addWidget(m_detailGrid);
    split->addWidget(m_billGrid);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    ql->addWidget(split, 1);
    m_pages->addTab(queryPage, tr("查询明细"));
    resize(900, 600);

    // The shortcuts live on the dialog with WidgetWithChildrenShortcut, so they fire from any
    // child with focus; each slot checks that the bill page is the current tab.
    auto shortcut = [this](const QString& name, const QKeySequence& key, auto slot) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    shortcut(QStringLiteral("SelectMedicine"), QKeySequence(Qt::Key_Insert), [this]() {
        if (m_pages->currentIndex() == 0)
            SelectMedicine();
    });
    shortcut(QStringLiteral("SaveBill"), QKeySequence::Save, [this]() {
        if (m_pages->currentIndex() == 0)
            SaveBill();
    });

    connect(m_type, &QComboBox::currentIndexChanged, this, &TFrmOut::ComboTypeChange);
    connect(custButton, &QToolButton::clicked, this, &TFrmOut::EditCustButtonClick);
    connect(select, &QPushButton::clicked, this, &TFrmOut::SelectMedicine);
    connect(del, &QPushButton::clicked, this, &TFrmOut::DelMedicine);
    connect(save, &QPushButton::clicked, this, &TFrmOut::SaveBill);
    connect(exit, &QPushButton::clicked, this, &TFrmOut::reject);
    connect(search, &QPushButton::clicked, this, &TFrmOut::BtnSearchClick);
    connect(m_key, &QLineEdit::returnPressed, this, &TFrmOut::BtnSearchClick);
    connect(remove, &QPushButton::clicked, this, &TFrmOut::BtnDeleteClick);
    connect(exportButton, &QPushButton::clicked, this, &TFrmOut::BtnExportClick);
    // Moving through the saved lines reloads the lower grid with the bill that the current line
    // belongs to.
    connect(m_detailGrid, &DataGrid::currentRowChanged, this, &TFrmOut::showBillOfCurrentLine);
    // A double click on an empty part of the lines grid picks a batch; on a line it edits.
    m_grid->view()->viewport()->installEventFilter(this);
    // The view itself is filtered for Delete key presses, and its viewport for double clicks,
    // because mouse events arrive at the viewport.
    m_grid->view()->installEventFilter(this);
    m_detailGrid->view()->installEventFilter(this);
    for (QWidget* w :
         {static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_cust)})
        w->installEventFilter(this);

    // Called last so that every widget above already exists when the tab order is laid out by
    // screen position.
    SetTabOrderByPosition(this);
}

TFrmOut::~TFrmOut() = default;

void TFrmOut::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow must run once only; later show events, such as restoring from minimised, would
    // otherwise draw a new bill code and reopen the lines.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmOut::FormShow() {
    setWindowTitle(tr("药品出库"));
    m_date->setDate(QDate::currentDate());
    try {
        m_billCode->setText(NewBillCode(QStringLiteral("CK"), QStringLiteral("tOut")));
        m_bill->open();
        LoadGridColumns(m_grid, m_bill->lines(), QStringLiteral("outbill"));
    } catch (const DbError& e) {
        // A database failure is reported but the form still goes on, so the party box below is
        // still set to match the type.
        MsgError(e.message());
    }
    // Called directly because setting up the combo items in the constructor happened before the
    // connection, so no change signal has set the party yet.
    ComboTypeChange();
    m_type->setFocus();
}

void TFrmOut::ComboTypeChange() {
    const QString type = m_type->currentText();
    // Types with a fixed party fill the box from OutBill and lock it. Other types get their
    // default text, which the user may replace.
    const bool locked = OutBill::PartyLocked(type);
    m_cust->setText(OutBill::PartyForType(type));
    m_cust->setEnabled(!locked);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("BtnSelectCust")))
        b->setEnabled(!locked);
    QPalette palette = m_cust->palette();
    // A locked box takes the application's button colour as its background, so it reads as not
    // editable.
    palette.setColor(QPalette::Base,
                     QApplication::palette(m_cust).color(locked ? QPalette::Button : QPalette::Base));
    m_cust->setPalette(palette);
}

void TFrmOut::EditCustButtonClick() {
    // Needed because the Enter handler in eventFilter can call this too, and that path bypasses
    // the disabled button.
    if (!m_cust->isEnabled())
        return;
    QString name;
    if (TFrmSelectCust::Choose(this, &name)) {
        m_cust->setText(name);
        m_grid->view()->setFocus();
    }
}

void TFrmOut::SelectMedicine() {
    // Without an open line set there is nowhere to add rows, for example after FormShow failed to
    // open the bill.
    if (!m_bill->lines().isOpen())
        return;
    TFrmSelectBatch picker(this);
    picker.Caller = objectName();
    // The header is captured by value when the picker opens, so every line added during this pick
    // gets the same date, type, party and code, even if the boxes change later.
    OutHeader header;
    header.day = m_date->date();
    header.type = m_type->currentText();
    header.party = m_cust->text().trimmed();
    header.billCode = m_billCode->text();
    header.maker = Commands::operatorName();
    // The picker calls this hook once for each batch chosen; a failed insert is reported and the
    // next batch is still offered.
    picker.OutLineHook = [this, header](const DataSet& row) {
        try {
            m_bill->addLine(header, row);
        } catch (const DbError& e) {
            MsgError(e.message());
        }
    };
    const int before = m_bill->lines().recordCount();
    picker.exec();
    m_grid->view()->setFocus();
    // A new line waits in its quantity cell for the number to be typed.
    DataSet& lines = m_bill->lines();
    // Example: with 3 lines before and 2 batches added, the count is 5, so the cursor goes to row
    // 4, the newest line. If the grid has no "number" column, the cursor stays where it was.
    if (lines.recordCount() > before) {
        const int column = m_grid->model()->columnOfField(QStringLiteral("number"));
        if (column >= 0)
            m_grid->view()->setCurrentIndex(m_grid->model()->index(lines.recordCount() - 1, column));
    }
}

void TFrmOut::DelMedicine() {
    m_bill->removeCurrent();
}

void TFrmOut::SaveBill() {
    DataSet& lines = m_bill->lines();
    // A cell still being edited is posted first, so checkLines and overStock see the values that
    // were typed; if posting fails, nothing is saved.
    if (lines.state() == DataSet::State::Edit || lines.state() == DataSet::State::Insert) {
        try {
            lines.post();
        } catch (const DbError& e) {
            MsgError(e.message());
            return;
        }
    }
    const QString problem = m_bill->checkLines();
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        return;
    }
    try {
        const QStringList over = m_bill->overStock();
        // The default button is No, so pressing Enter on this warning cancels the save.
        if (!over.isEmpty() &&
            MsgBox(tr("以下药品出库数量超过库存：\n%1\n确定要保存吗？").arg(over.join(QLatin1Char('\n'))),
                   Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2, tr("提示")) != Msg::IdYes)
            return;
    } catch (const DbError& e) {
        // A failure while counting stock uses the save-failure wording, since it happens inside
        // the save command.
        MsgError(SaveFailedText(e));
        return;
    }
    // SaveWithRetry reports its own outcome; a false result leaves the window open with the lines
    // intact.
    if (!SaveWithRetry([&] { m_bill->save(m_date->date()); }))
        return;
    // Set before accept() so the reject() override does not ask about unsaved lines on the way
    // out.
    m_saved = true;
    MsgInfo(tr("保存成功"));
    accept();
}

void TFrmOut::BtnSearchClick() {
    try {
        OutBill::Search(m_qryCount1, m_key->text());
        LoadGridColumns(m_detailGrid, m_qryCount1, QStringLiteral("outbill"));
        // Resetting the remembered code makes the equality test in showBillOfCurrentLine fail, so
        // the bill grid reloads for the new result set.
        m_shownBill = QStringLiteral("\x01"); // force the bill grid to follow
        showBillOfCurrentLine();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmOut::showBillOfCurrentLine() {
    if (!m_qryCount1.isOpen())
        return;
    // With no current row the code is empty, and the bill query is run for that empty code.
    const QString code = m_qryCount1.recNo() >= 0 ? m_qryCount1.text(QStringLiteral("billcode")) : QString();
    // Row changes within the same bill cost no query; the isOpen test still forces a load the
    // first time.
    if (code == m_shownBill && m_qryCount2.isOpen())
        return;
    m_shownBill = code;
    try {
        OutBill::BillHeader(m_qryCount2, code);
        LoadGridColumns(m_billGrid, m_qryCount2, QStringLiteral("out"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmOut::BtnDeleteClick() {
    if (!m_qryCount1.isOpen() || m_qryCount1.isEmpty() || m_qryCount1.recNo() < 0)
        return;
    // The id and row are read before the question box, while the current row is still the one the
    // user pressed Delete on.
    const qint64 id = m_qryCount1.toInt(QStringLiteral("id"));
    if (!MsgAsk(tr("您确定要删除这条记录吗？")))
        return;
    const int row = m_qryCount1.recNo();
    try {
        OutBill::DeleteLine(FrmData->db(), id);
    } catch (const DbError& e) {
        MsgError(SaveFailedText(e));
    }
    // The list is reread and its grid reloaded after the delete attempt, whatever its outcome.
    try {
        m_qryCount1.refresh();
        LoadGridColumns(m_detailGrid, m_qryCount1, QStringLiteral("outbill"));
        if (!m_qryCount1.isEmpty())
            m_qryCount1.setRecNo(qMin(row, m_qryCount1.recordCount() - 1));
        m_shownBill = QStringLiteral("\x01");
        showBillOfCurrentLine();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmOut::BtnExportClick() {
    ExportGridToExcel(m_detailGrid, windowTitle());
}

void TFrmOut::reject() {
    DataSet& lines = m_bill->lines();
    // The question is only asked when this bill was not saved and holds at least one line; No is
    // the default button.
    if (!m_saved && lines.isOpen() && !lines.isEmpty() &&
        MsgBox(tr("出库单还没有保存，确定要退出吗？"), Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2,
               tr("提示")) != Msg::IdYes)
        return;
    QDialog::reject();
}

bool TFrmOut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_grid->view()->viewport()) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // A double click that hits no cell picks batches; one on a cell falls through, so the
        // grid's own editing starts.
        if (!m_grid->view()->indexAt(me->position().toPoint()).isValid()) {
            SelectMedicine();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Delete in the bill grid removes the current unsaved line, while Delete in the search grid
    // removes a saved line from the database after a question.
    if (watched == m_grid->view() && key->key() == Qt::Key_Delete) {
        DelMedicine();
        return true;
    }
    if (watched == m_detailGrid->view() && key->key() == Qt::Key_Delete) {
        BtnDeleteClick();
        return true;
    }
    if (!enter)
        return QDialog::eventFilter(watched, event);
    // Enter moves through the header; in an empty party box it opens the supplier picker, and
    // from the party box it goes on to picking the first batch.
    if (watched == m_cust) {
        if (m_cust->text().trimmed().isEmpty())
            EditCustButtonClick();
        else
            SelectMedicine();
        return true;
    }
    // When the type locks the party, Enter on the type skips the disabled party box and goes
    // straight to picking batches.
    if (watched == m_type && !m_cust->isEnabled()) {
        SelectMedicine();
        return true;
    }
    if (watched == m_date || watched == m_type) {
        // The date box, and the type box when the party is free, hand Enter on to the next widget
        // in tab order instead of to the dialog's default handling.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OpenOutbound(QWidget* parent) {
    // The window is a local object, so each command opens a fresh bill and the window is destroyed
    // when exec() returns.
    TFrmOut w(parent ? parent : Commands::mainWindow());
    w.exec();
}
