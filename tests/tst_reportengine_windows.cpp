/*
 * Drives the preview and designer windows the way a user would. Toolbar actions and edit widgets
 * are looked up by object name and then triggered or set, and mouse drags reach the design canvas
 * as synthetic events. Each window works on a Report the test owns, so changes made through the
 * window are checked on that Report directly, by geometry, text or the output of prepare().
 * medicineList supplies the list report used by the preview and designer-edit tests.
 */
#include "reports/engine/BuiltInLayouts.h"
#include "reports/engine/MemoryDataSource.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/engine/widgets/ReportDesignCanvas.h"
#include "reports/engine/widgets/uDesigner.h"
#include "reports/engine/widgets/uPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QtTest>

namespace {

// Fills only the code and name columns, so the layout's other fields stay empty. Codes are padded
// to four digits, so 100 rows end with YP0100.
Report medicineList(int rows) {
    Report report = BuiltInLayouts::FrxMedicine();
    auto source = std::make_shared<MemoryDataSource>("Medicine", QStringList{"MedicineCode", "MedicineName"});
    for (int i = 0; i < rows; ++i)
        source->addRow(
            QVariantList{QString("YP%1").arg(i + 1, 4, 10, QChar('0')), QString("药品%1").arg(i + 1)});
    report.setDataSource(source);
    report.setMemoText("MemoTitle", "康泰大药房");
    return report;
}

// Sends the event straight to the widget, so no real cursor, focus or event loop is involved. pos
// is in widget coordinates and the global position is derived from it. The button that changed is
// always the left one, while buttons gives the held state.
void mouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Press, a move to the midpoint, a move to the end, then a release with no button held, so the
// canvas sees a drag in progress before it ends.
void drag(QWidget* widget, const QPointF& from, const QPointF& to) {
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT

private slots:
    void previewShowsTheReport();
    void designerEditsTheCallersReport();
    void designerNewAndTemplates();
};

// Opens the preview on a 100-row list and checks its toolbar actions, page navigation, zoom, find,
// PDF export and an Excel exporter supplied by the caller.
void TestReportWindows::previewShowsTheReport() {
    Report report = medicineList(100);
    // The window comes from the print module.
    const std::unique_ptr<TFrmPreview> window = TFrmPreview::create(&report);
    QVERIFY(window);
    TFrmPreview& preview = *window;
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    for (const char* name : {"TB_Print", "TB_PageSetup", "TB_ZoomIn", "TB_ZoomOut", "TB_Zoom100",
                             "TB_ZoomWidth", "TB_ZoomPage", "TB_First", "TB_Prior", "TB_Next", "TB_Last",
                             "TB_Find", "TB_ExportPdf", "TB_ExportExcel", "TB_Close"})
        QVERIFY2(preview.findChild<QAction*>(name), name);
    QCOMPARE(preview.findChild<QAction*>("TB_Print")->text(), QString("打印"));
    QVERIFY(preview.findChild<QPrintPreviewWidget*>("PreviewWidget"));
    QCOMPARE(preview.zoomFactor(), 1.0);
    // Without an exporter there is no Excel button.
    QVERIFY(!preview.findChild<QAction*>("TB_ExportExcel")->isVisible());

    // 100 rows must span at least three pages, and the preview widget must show the same count;
    // currentPage counts from 1.
    const int pages = preview.pageCount();
    QVERIFY(pages >= 3);
    QCOMPARE(preview.previewWidget()->pageCount(), pages);
    QCOMPARE(preview.currentPage(), 1);
    preview.findChild<QAction*>("TB_Last")->trigger();
    QCOMPARE(preview.currentPage(), pages);
    preview.findChild<QAction*>("TB_Prior")->trigger();
    QCOMPARE(preview.currentPage(), pages - 1);
    preview.findChild<QAction*>("TB_First")->trigger();
    QCOMPARE(preview.currentPage(), 1);
    preview.findChild<QAction*>("TB_ZoomIn")->trigger();
    QVERIFY(preview.zoomFactor() > 1.0);

    // Find moves to the page holding the text.
    const int expected = preview.prepared().findText("YP0090") + 1;
    QVERIFY(expected > 1);
    preview.findChild<QLineEdit*>("Edit_Find")->setText("YP0090");
    preview.findChild<QAction*>("TB_Find")->trigger();
    QCOMPARE(preview.currentPage(), expected);
    QVERIFY(!preview.findText("没有这段文字"));
    // A failed find returns false and shows 未找到 ("not found") in the status label.
    QVERIFY(preview.findChild<QLabel*>("lbl_Status")->text().contains("未找到"));

    QTemporaryDir dir;
    QString error;
    QVERIFY2(preview.exportPdfTo(dir.filePath("list.pdf"), &error), qPrintable(error));
    // A size over 1000 bytes only shows that pages were written, not what they contain.
    QVERIFY(QFileInfo(dir.filePath("list.pdf")).size() > 1000);

    ReportTable written;
    QString writtenPath;
    // The exporter records the path and table it receives and reports success without writing a
    // file; setting it makes the Excel button visible.
    preview.setExcelExporter([&](const QString& path, const ReportTable& table, QString*) {
        writtenPath = path;
        written = table;
        return true;
    });
    QVERIFY(preview.findChild<QAction*>("TB_ExportExcel")->isVisible());
    QVERIFY(preview.exportExcelTo(dir.filePath("list.xlsx"), &error));
    QCOMPARE(writtenPath, dir.filePath("list.xlsx"));
    // The table carries all 100 rows, although the preview spans several pages.
    QCOMPARE(written.rows.size(), 100);
    QCOMPARE(written.captions.first(), QString("药品编码"));
    QCOMPARE(written.rows.at(99).at(0).toString(), QString("YP0100"));
}

// The designer edits the Report passed to it in place, so every change made through its API, the
// mouse or the property panel shows up in report itself.
void TestReportWindows::designerEditsTheCallersReport() {
    Report report = medicineList(3);
    TFrmDesigner designer(&report);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    for (const char* name : {"TB_New", "TB_Open", "TB_Save", "TB_SaveAs", "TB_Preview", "TB_AddMemo",
                             "TB_AddLine", "TB_Delete", "TB_DeleteBand", "TB_AddBand_MasterData"})
        QVERIFY2(designer.findChild<QAction*>(name), name);
    auto* canvas = designer.findChild<ReportDesignCanvas*>("DesignCanvas");
    QVERIFY(canvas);
    auto* left = designer.findChild<QDoubleSpinBox*>("Edit_Left");
    auto* top = designer.findChild<QDoubleSpinBox*>("Edit_Top");
    QVERIFY(left && top);

    // The memo the program fills at print time is named, above the page and when selected.
    auto* note = designer.findChild<QLabel*>("lbl_ProgramFilled");
    QVERIFY(note && !note->isVisible());
    // Only names that exist in the layout are listed in the note, so NoSuchMemo is left out.
    designer.setProgramFilled({{"MemoTitle", "公司名称"}, {"NoSuchMemo", "x"}});
    QVERIFY(note->isVisible() && note->text().contains("MemoTitle") && !note->text().contains("NoSuchMemo"));

    // Through the designer's API.
    QVERIFY(designer.selectObject("MemoTitle"));
    QVERIFY(designer.findChild<QLabel*>("lbl_Status")->text().contains("公司名称"));
    const QRectF before = report.findObject("MemoTitle")->geometry();
    // moveSelected shifts the memo by millimetres, updates its geometry and the Left field, and
    // marks the designer modified.
    designer.moveSelected(5, 1.5);
    QCOMPARE(report.findObject("MemoTitle")->geometry(), before.translated(5, 1.5));
    QCOMPARE(left->value(), before.x() + 5);
    QVERIFY(designer.isModified());

    // With the mouse: a drag moves by whole grid steps, a corner handle resizes.
    ReportObject* cell = report.findObject("Memo2");
    QVERIFY(cell);
    canvas->selectObject(cell);
    const QRectF cellBefore = cell->geometry();
    const double px = canvas->pixelsPerMm();
    QRectF onScreen = canvas->objectRect(cell);
    // Starts 2 pixels above the centre of Memo2 and moves right by 10 mm worth of pixels; the memo
    // must move exactly 10 mm with y unchanged.
    drag(canvas, onScreen.center() - QPointF(0, 2), onScreen.center() - QPointF(0, 2) + QPointF(10 * px, 0));
    QCOMPARE(cell->geometry().x(), cellBefore.x() + 10);
    QCOMPARE(cell->geometry().y(), cellBefore.y());
    QCOMPARE(left->value(), cellBefore.x() + 10);
    onScreen = canvas->objectRect(cell);
    // Dragging the bottom-right handle 4 mm to the right widens the memo by 4 mm.
    drag(canvas, onScreen.bottomRight(), onScreen.bottomRight() + QPointF(4 * px, 0));
    QCOMPARE(cell->geometry().width(), cellBefore.width() + 4);

    // The property panel writes straight into the layout.
    auto* text = designer.findChild<QPlainTextEdit*>("Edit_Text");
    // The edit reaches the selected memo at once, with no separate apply step.
    text->setPlainText("[Medicine.\"MedicineName\"] 新文本");
    QCOMPARE(static_cast<ReportMemo*>(cell)->text(), QString("[Medicine.\"MedicineName\"] 新文本"));
    designer.findChild<QCheckBox*>("Check_FrameLeft")->setChecked(false);
    QVERIFY(!(static_cast<ReportMemo*>(cell)->frame().sides & Qt::LeftEdge));
    left->setValue(2.5);
    QCOMPARE(cell->geometry().x(), 2.5);

    // Add and delete memos and bands.
    ReportBand* data = report.findBand("MasterData1");
    canvas->selectBand(data);
    const int objects = data->objectCount();
    // With the band selected, addMemo puts the new memo into it under a name findObject can
    // resolve; deleteSelected then brings the count back.
    ReportMemo* added = designer.addMemo();
    QVERIFY(added);
    QCOMPARE(data->objectCount(), objects + 1);
    QVERIFY(report.findObject(added->name()) == added);
    QVERIFY(designer.deleteSelected());
    QCOMPARE(data->objectCount(), objects);
    // The new summary band goes right after the selected data band, and deleteSelectedBand then
    // removes it.
    ReportBand* summary = designer.addBand(ReportBandType::ReportSummary);
    QCOMPARE(report.page(0)->indexOf(summary), report.page(0)->indexOf(data) + 1);
    const QString summaryName = summary->name();
    QVERIFY(designer.deleteSelectedBand());
    QVERIFY(!report.findBand(summaryName));

    // The edits print.
    QVERIFY(report.prepare().toText().contains("药品1 新文本"));
}

// Saves the receipt as a template and resets with TB_New. It then reloads the template, checks
// that the XML matches what was saved, and checks that a failed open changes nothing.
void TestReportWindows::designerNewAndTemplates() {
    Report report = BuiltInLayouts::FrxBill();
    TFrmDesigner designer(&report);
    QTemporaryDir dir;
    const QString path = dir.filePath("frxBill.fr3");
    QString error;
    QVERIFY2(designer.saveTemplateTo(path, &error), qPrintable(error));
    QVERIFY(!designer.isModified());
    const QString saved = ReportTemplate::toXml(report);

    // A new layout has one A4 page (210 x 297 mm), 10 mm margins and Arial as its default font,
    // and none of the receipt's memos such as mbig.
    designer.findChild<QAction*>("TB_New")->trigger(); // unmodified: no question asked
    QCOMPARE(report.pageCount(), 1);
    const ReportPage* page = report.page(0);
    QCOMPARE(page->paperSize(), QSizeF(210, 297));
    QCOMPARE(page->margins(), QMarginsF(10, 10, 10, 10));
    QCOMPARE(report.defaultFont().family(), QString("Arial"));
    QVERIFY(!report.findMemo("mbig"));
    {
        // New memos take the report's default font.
        ReportMemo* memo = designer.addMemo();
        QVERIFY(memo);
        QCOMPARE(memo->font().family(), QString("Arial"));
    }

    QVERIFY2(designer.openTemplate(path, &error), qPrintable(error));
    QCOMPARE(ReportTemplate::toXml(report), saved);
    // Opening a missing file fails with an error message and leaves the loaded layout as it was.
    QVERIFY(!designer.openTemplate(dir.filePath("missing.fr3"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReportTemplate::toXml(report), saved);
}

// QTEST_MAIN supplies main(); the moc output included below provides the slots of the class
// declared in this file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportengine_windows.moc"
