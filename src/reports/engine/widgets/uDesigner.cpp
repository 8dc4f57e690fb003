/*
 * Builds and drives the modal report designer: a toolbar, a scrolling design canvas and a property
 * panel over the caller's Report, which every edit changes in place. The canvas reports selection,
 * geometry and layout edits by signals, and the dialog passes them on to the panel and to
 * markModified. The edit methods pick a target band, change the report model, then have the canvas
 * repaint or relayout and select the result. After the report's content is replaced, reload hands
 * it to the canvas and panel again and rebuilds the page list.
 */
#include "reports/engine/widgets/uDesigner.h"

#include "reports/engine/Report.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/widgets/ReportDesignCanvas.h"
#include "reports/engine/widgets/ReportPropertyPanel.h"
#include "reports/engine/widgets/uPreview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFrmDesigner::TFrmDesigner(Report* report, const QString& templatePath, QWidget* parent)
    : QDialog(parent), m_report(report), m_templatePath(templatePath) {
    setObjectName(QStringLiteral("FrmDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar_Designer"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name so its button can be found by name; makeAction uses the
    // button text as the tooltip when no tip is given, as for the zoom and close actions.
    QAction* newAction = makeAction(QStringLiteral("TB_New"), tr("新建"), tr("新建 A4 纵向空白报表"));
    QAction* openAction = makeAction(QStringLiteral("TB_Open"), tr("打开"), tr("打开模板文件"));
    QAction* saveAction = makeAction(QStringLiteral("TB_Save"), tr("保存"), tr("保存模板文件"));
    QAction* saveAsAction = makeAction(QStringLiteral("TB_SaveAs"), tr("另存为"), tr("保存为另一个模板文件"));
    QAction* previewAction = makeAction(QStringLiteral("TB_Preview"), tr("预览"), tr("用当前数据预览"));
    QAction* memoAction =
        makeAction(QStringLiteral("TB_AddMemo"), tr("添加文本"), tr("在所选带区添加文本框"));
    QAction* lineAction = makeAction(QStringLiteral("TB_AddLine"), tr("添加线条"), tr("在所选带区添加线条"));
    m_deleteAction = makeAction(QStringLiteral("TB_Delete"), tr("删除"), tr("删除所选对象"));
    m_deleteBandAction =
        makeAction(QStringLiteral("TB_DeleteBand"), tr("删除带区"), tr("删除所选带区及其对象"));
    QAction* zoomInAction = makeAction(QStringLiteral("TB_ZoomIn"), tr("放大"));
    QAction* zoomOutAction = makeAction(QStringLiteral("TB_ZoomOut"), tr("缩小"));
    QAction* closeAction = makeAction(QStringLiteral("TB_Close"), tr("关闭"));
    m_deleteAction->setShortcut(QKeySequence::Delete);
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    saveAction->setShortcut(QKeySequence::Save);

    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("Menu_AddBand"));
    // One menu entry per band type, in this order; each lambda captures its own type, so the entry
    // calls addBand with that type.
    for (ReportBandType type :
         {ReportBandType::ReportTitle, ReportBandType::PageHeader, ReportBandType::MasterData,
          ReportBandType::ReportSummary, ReportBandType::PageFooter}) {
        QAction* action = bandMenu->addAction(reportBandTypeCaption(type));
        action->setObjectName(QStringLiteral("TB_AddBand_") + reportBandTypeName(type));
        connect(action, &QAction::triggered, this, [this, type] { addBand(type); });
    }
    auto* bandButton = new QToolButton(toolBar);
    bandButton->setObjectName(QStringLiteral("TB_AddBand"));
    bandButton->setText(tr("添加带区"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);

    toolBar->addActions({newAction, openAction, saveAction, saveAsAction});
    toolBar->addSeparator();
    toolBar->addAction(previewAction);
    toolBar->addSeparator();
    toolBar->addActions({memoAction, lineAction, m_deleteAction});
    toolBar->addWidget(bandButton);
    toolBar->addAction(m_deleteBandAction);
    toolBar->addSeparator();
    toolBar->addActions({zoomInAction, zoomOutAction});
    m_pageCombo = new QComboBox(toolBar);
    m_pageCombo->setObjectName(QStringLiteral("Combo_Page"));
    m_pageComboAction = toolBar->addWidget(m_pageCombo);
    toolBar->addSeparator();
    toolBar->addAction(closeAction);

    m_canvas = new ReportDesignCanvas;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollCanvas"));
    m_scroll->setWidget(m_canvas);
    // Not resizable, so the canvas keeps the size it sets for itself and the area scrolls when it
    // is larger; the property panel, by contrast, follows its area's width.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_panel = new ReportPropertyPanel;
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(300);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_scroll);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(0, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_Status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    m_programNote = new QLabel(this);
    m_programNote->setObjectName(QStringLiteral("lbl_ProgramFilled"));
    m_programNote->setWordWrap(true);
    m_programNote->setContentsMargins(6, 2, 6, 2);
    m_programNote->setStyleSheet(QStringLiteral("color: #7a4b00; background: #fff4d6;"));
    m_programNote->hide();
    layout->addWidget(m_programNote);
    layout->addWidget(splitter, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(6, 2, 6, 2);
    statusRow->addWidget(m_status);
    layout->addLayout(statusRow);

    connect(newAction, &QAction::triggered, this, &TFrmDesigner::newClicked);
    connect(openAction, &QAction::triggered, this, &TFrmDesigner::openClicked);
    connect(saveAction, &QAction::triggered, this, &TFrmDesigner::saveClicked);
    connect(saveAsAction, &QAction::triggered, this, &TFrmDesigner::saveAsClicked);
    connect(previewAction, &QAction::triggered, this, &TFrmDesigner::preview);
    connect(memoAction, &QAction::triggered, this, &TFrmDesigner::addMemo);
    connect(lineAction, &QAction::triggered, this, &TFrmDesigner::addLine);
    connect(m_deleteAction, &QAction::triggered, this, &TFrmDesigner::deleteSelected);
    connect(m_deleteBandAction, &QAction::triggered, this, &TFrmDesigner::deleteSelectedBand);
    // Zoom steps by a factor of 1.25: from 1.0, zoom in gives 1.25 and then 1.5625, and zoom out
    // divides by the same factor, so one step each way returns to the start.
    connect(zoomInAction, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
    // activated fires only on the user's choice, so filling the combo in reload does not switch
    // pages; the item index is the page index because reload adds one item per page in order.
    connect(m_pageCombo, qOverload<int>(&QComboBox::activated), m_canvas, &ReportDesignCanvas::setPageIndex);

    connect(m_canvas, &ReportDesignCanvas::selectionChanged, this, &TFrmDesigner::selectionChanged);
    connect(m_canvas, &ReportDesignCanvas::geometryChanged, m_panel, &ReportPropertyPanel::refreshGeometry);
    connect(m_canvas, &ReportDesignCanvas::layoutEdited, this, &TFrmDesigner::markModified);
    // Delete on the canvas removes the selected object if there is one; deleteSelected leaves its
    // band selected, so a second press removes the band.
    connect(m_canvas, &ReportDesignCanvas::deleteRequested, this, [this] {
        if (!deleteSelected())
            deleteSelectedBand();
    });
    connect(m_canvas, &ReportDesignCanvas::editTextRequested, m_panel, &ReportPropertyPanel::focusText);
    // A panel edit changes the report object directly, so the canvas only needs a repaint; edits
    // that change structure come through structureEdited, which relayouts instead.
    connect(m_panel, &ReportPropertyPanel::edited, this, [this] {
        m_canvas->update();
        markModified();
    });
    connect(m_panel, &ReportPropertyPanel::structureEdited, m_canvas, &ReportDesignCanvas::relayout);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // The width is 90 % of the screen's free area but at most 1280 pixels, and the height is
        // 90 %: on a 1920 x 1040 area the dialog opens at 1280 x 936.
        resize(qMin(1280, available.width() * 9 / 10), available.height() * 9 / 10);
    }
    // Runs last because reload, and the selectionChanged it calls, use the canvas, panel, page
    // combo, status label and delete actions made above.
    reload();
}

TFrmDesigner::~TFrmDesigner() = default;

int TFrmDesigner::design(Report* report, const QString& templatePath, QWidget* parent,
                         const QHash<QString, QString>& programFilled) {
    // The dialog lives on the stack for the one exec call; the program-filled list is set after
    // the constructor's reload, and setProgramFilled updates the note label itself.
    TFrmDesigner designer(report, templatePath, parent);
    designer.setProgramFilled(programFilled);
    return designer.exec();
}

QAction* TFrmDesigner::makeAction(const QString& name, const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip.isEmpty() ? text : tip);
    return action;
}

void TFrmDesigner::reload() {
    m_panel->setReport(m_report);
    m_canvas->setReport(m_report);
    m_pageCombo->clear();
    for (int p = 0; p < m_report->pageCount(); ++p)
        m_pageCombo->addItem(m_report->page(p)->name());
    m_pageComboAction->setVisible(m_report->pageCount() > 1);
    selectionChanged();
    updateTitle();
}

void TFrmDesigner::updateTitle() {
    QString title = tr("报表设计 - %1").arg(m_report->name());
    if (!m_templatePath.isEmpty())
        title += QLatin1String(" [") + QFileInfo(m_templatePath).fileName() + QLatin1Char(']');
    if (m_modified)
        title += QLatin1String(" *");
    setWindowTitle(title);
}

void TFrmDesigner::updateActions() {
    m_deleteAction->setEnabled(m_canvas->selectedObject());
    // A band can be deleted only while no object is selected, the same condition
    // deleteSelectedBand checks.
    m_deleteBandAction->setEnabled(m_canvas->selectedBand() && !m_canvas->selectedObject());
}

void TFrmDesigner::setStatus(const QString& text) {
    m_status->setText(text);
}

void TFrmDesigner::selectionChanged() {
    m_panel->showSelection(m_canvas->page(), m_canvas->selectedBand(), m_canvas->selectedObject());
    updateActions();
    // With a program-filled memo selected, the status names what the program writes; selecting
    // another object clears the status only if it still shows such a note. With no object selected
    // the status is left alone.
    if (ReportObject* object = m_canvas->selectedObject()) {
        const QString what = m_programFilled.value(object->name());
        if (!what.isEmpty())
            setStatus(tr("%1 由程序在打印时填写：%2，这里输入的文字不会打印。").arg(object->name(), what));
        else if (m_status->text().contains(tr("由程序在打印时填写")))
            setStatus(QString());
    }
}

void TFrmDesigner::setProgramFilled(const QHash<QString, QString>& memos) {
    m_programFilled = memos;
    const QString note = programFilledNote();
    m_programNote->setText(note);
    m_programNote->setVisible(!note.isEmpty());
}

QString TFrmDesigner::programFilledNote() const {
    // Keys are sorted so the note lists memos in a fixed order, and names not found in this report
    // are left out; with none left the note is empty and the label is hidden.
    QStringList names = m_programFilled.keys();
    names.sort();
    QStringList parts;
    for (const QString& name : names)
        if (m_report->findObject(name))
            parts << tr("%1（%2）").arg(name, m_programFilled.value(name));
    return parts.isEmpty() ? QString()
                           : tr("打印时由程序填写，在此修改其文字无效：") + parts.join(QStringLiteral("、"));
}

void TFrmDesigner::markModified() {
    if (!m_modified) {
        m_modified = true;
        updateTitle();
    }
}

bool TFrmDesigner::selectObject(const QString& name) {
    ReportObject* object = m_report->findObject(name);
    if (!object)
        return false;
    ReportBand* band = m_report->bandOf(object);
    ReportPage* page = m_report->pageOf(band);
    // Switches the canvas to the page holding the object's band, only when that page is not
    // already shown, before selecting the object.
    for (int p = 0; p < m_report->pageCount(); ++p) {
        if (m_report->page(p) == page && m_canvas->pageIndex() != p)
            m_canvas->setPageIndex(p);
    }
    m_canvas->selectObject(object);
    return true;
}

ReportObject* TFrmDesigner::selectedObject() const {
    return m_canvas->selectedObject();
}

ReportBand* TFrmDesigner::selectedBand() const {
    return m_canvas->selectedBand();
}

void TFrmDesigner::moveSelected(double dxMm, double dyMm) {
    if (ReportObject* object = selectedObject()) {
        object->setGeometry(object->geometry().translated(dxMm, dyMm));
        m_canvas->update();
        m_panel->refreshGeometry();
        markModified();
    }
}

void TFrmDesigner::setSelectedGeometry(const QRectF& geometryMm) {
    if (ReportObject* object = selectedObject()) {
        object->setGeometry(geometryMm);
        m_canvas->update();
        m_panel->refreshGeometry();
        markModified();
    }
}

// The selected band, else the band of the selected object, else the first data band.
ReportBand* TFrmDesigner::targetBand() const {
    if (m_canvas->selectedBand())
        return m_canvas->selectedBand();
    ReportPage* page = m_canvas->page();
    if (!page)
        return nullptr;
    for (int b = 0; b < page->bandCount(); ++b) {
        if (page->band(b)->type() == ReportBandType::MasterData)
            return page->band(b);
    }
    // With no data band the first band of any type is used; a page with no bands, or no page,
    // gives null, which addMemo and addLine turn into a status message.
    return page->bandCount() > 0 ? page->band(0) : nullptr;
}

ReportMemo* TFrmDesigner::addMemo() {
    ReportBand* band = targetBand();
    if (!band) {
        setStatus(tr("请先添加带区"));
        return nullptr;
    }
    auto memo = std::make_unique<ReportMemo>();
    memo->setName(m_report->uniqueName(QStringLiteral("Memo")));
    memo->setFont(m_report->defaultFont());
    memo->setText(tr("文本"));
    memo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The memo is 30 mm wide and as tall as the band before it grows, kept between 1 and 6 mm: an
    // 8 mm band gives a 6 mm memo and stays 8 mm; a 3 mm band gives a 3 mm memo and is raised to 6
    // mm.
    memo->setGeometry(QRectF(0, 0, 30, qMin(6.0, qMax(1.0, band->height()))));
    if (band->height() < 6)
        band->setHeight(6);
    auto* added = static_cast<ReportMemo*>(band->addObject(std::move(memo)));
    // The band may have grown, so the canvas lays out again before the new memo is selected.
    m_canvas->relayout();
    m_canvas->selectObject(added);
    m_panel->focusText();
    markModified();
    return added;
}

ReportLine* TFrmDesigner::addLine() {
    ReportBand* band = targetBand();
    if (!band) {
        setStatus(tr("请先添加带区"));
        return nullptr;
    }
    auto line = std::make_unique<ReportLine>();
    line->setName(m_report->uniqueName(QStringLiteral("Line")));
    const double width = m_canvas->page() ? m_canvas->page()->contentWidth() : 100;
    // A zero-height rectangle as wide as the page's content, or 100 mm with no page shown, at half
    // the band's height: in an 8 mm band it lies at 4 mm.
    line->setGeometry(QRectF(0, qMax(0.0, band->height() / 2), width, 0));
    auto* added = static_cast<ReportLine*>(band->addObject(std::move(line)));
    m_canvas->selectObject(added);
    markModified();
    return added;
}

bool TFrmDesigner::deleteSelected() {
    ReportObject* object = selectedObject();
    if (!object)
        return false;
    ReportBand* band = m_report->bandOf(object);
    // Selecting the band first moves the canvas selection off the object before takeObject removes
    // it, and leaves the band selected for a following band delete.
    m_canvas->selectBand(band);
    band->takeObject(object);
    m_canvas->update();
    markModified();
    return true;
}

ReportBand* TFrmDesigner::addBand(ReportBandType type) {
    ReportPage* page = m_canvas->page();
    if (!page) {
        auto newPage = std::make_unique<ReportPage>(QStringLiteral("Page1"));
        page = m_report->addPage(std::move(newPage));
        reload();
    }
    auto band = std::make_unique<ReportBand>(type, m_report->uniqueName(reportBandTypeName(type)));
    // Report titles start 15 mm tall and other bands 8 mm; only the master data band stretches.
    band->setHeight(type == ReportBandType::ReportTitle ? 15 : 8);
    band->setStretch(type == ReportBandType::MasterData);
    ReportBand* added = page->insertBandInOrder(std::move(band));
    m_canvas->relayout();
    m_canvas->selectBand(added);
    markModified();
    return added;
}

bool TFrmDesigner::deleteSelectedBand() {
    ReportBand* band = selectedBand();
    ReportPage* page = m_canvas->page();
    // Refuses while an object is selected, so one Delete never removes a band along with a
    // selected object; the selection is cleared before the band leaves the page.
    if (!band || selectedObject() || !page)
        return false;
    m_canvas->clearSelection();
    page->takeBand(band);
    m_canvas->relayout();
    markModified();
    return true;
}

void TFrmDesigner::newLayout() {
    m_report->newLayout();
    // A fresh layout counts as changed because the template file does not hold it, so closing asks
    // whether to save.
    m_modified = true;
    reload();
    setStatus(tr("已新建空白报表"));
}

bool TFrmDesigner::openTemplate(const QString& path, QString* error) {
    QString message;
    if (!m_report->loadTemplate(path, &message)) {
        // loadTemplate may fail without a reason, which is then reported as the file not existing;
        // on failure the path and modified flag are kept and no reload runs.
        if (message.isEmpty())
            message = tr("文件 %1 不存在").arg(QFileInfo(path).fileName());
        if (error)
            *error = message;
        return false;
    }
    m_templatePath = path;
    m_modified = false;
    reload();
    setStatus(tr("已打开 %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool TFrmDesigner::saveTemplateTo(const QString& path, QString* error) {
    QString message;
    if (!m_report->saveTemplate(path, &message)) {
        if (error)
            *error = message;
        return false;
    }
    // A successful save makes this path the target of later plain saves, so Save As switches the
    // file the designer writes to.
    m_templatePath = path;
    m_modified = false;
    updateTitle();
    setStatus(tr("已保存到 %1").arg(QFileInfo(path).fileName()));
    return true;
}

void TFrmDesigner::preview() {
    // Previews the report object itself, so unsaved edits show in the preview.
    TFrmPreview::showReport(m_report, this);
}

void TFrmDesigner::newClicked() {
    if (m_modified && QMessageBox::question(this, tr("提示"), tr("当前报表已修改，确定新建空白报表吗？")) !=
                          QMessageBox::Yes)
        return;
    newLayout();
}

void TFrmDesigner::openClicked() {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("打开报表模板"), QFileInfo(m_templatePath).path(), tr("报表模板 (*.fr3);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!openTemplate(path, &error))
        QMessageBox::warning(this, tr("错误"), error);
}

bool TFrmDesigner::saveClicked() {
    // Without a template path a plain save becomes Save As; the return value tells reject whether
    // the save happened.
    if (m_templatePath.isEmpty())
        return saveAsClicked();
    QString error;
    if (!saveTemplateTo(m_templatePath, &error)) {
        QMessageBox::warning(this, tr("错误"), error);
        return false;
    }
    return true;
}

bool TFrmDesigner::saveAsClicked() {
    QString path =
        QFileDialog::getSaveFileName(this, tr("保存报表模板"), m_templatePath, tr("报表模板 (*.fr3)"));
    if (path.isEmpty())
        return false;
    // A name without a suffix gets .fr3: report becomes report.fr3, while report.xml is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    QString error;
    if (!saveTemplateTo(path, &error)) {
        QMessageBox::warning(this, tr("错误"), error);
        return false;
    }
    return true;
}

// The layout stays changed in memory either way; the question is about the file.
void TFrmDesigner::reject() {
    if (m_modified) {
        const auto answer = QMessageBox::question(this, tr("提示"), tr("报表已修改，是否保存到模板文件？"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the dialog open, and so does Yes when the save is cancelled or fails, since
        // saveClicked then returns false; No closes without writing.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveClicked()))
            return;
    }
    QDialog::reject();
}
