/*
 * Connects the report center to the program's commands. RegisterReportCommands installs the shared
 * Excel exporter and binds each print command to a list report preview and each design command to
 * the designer over that report. WriteReportTable turns a ReportTable into spreadsheet columns and
 * rows for SheetWriter. Dialogs get the main window as parent when the caller passes none.
 */
#include "reports/widgets/ReportCommands.h"

#include "core/Routines.h"
#include "core/widgets/Commands.h"
#include "reports/ReportCenter.h"
#include "reports/engine/ReportTable.h"
#include "core/UData.h"
#include "reports/engine/BuiltInLayouts.h"
#include "reports/engine/widgets/uDesigner.h"
#include "reports/engine/widgets/uPreview.h"

#include <QDir>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include "sheet/SheetWriter.h"

namespace {

QWidget* parentOr(QWidget* parent) {
    return parent ? parent : Commands::mainWindow();
}

// Closes a dialog when Enter is pressed anywhere inside it.
class CloseOnEnter : public QObject {
public:
    // The filter is installed on the whole application because key presses go to the focused child
    // widget, not to the dialog; it is removed when this object is destroyed.
    explicit CloseOnEnter(QDialog* dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~CloseOnEnter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* w = qobject_cast<QWidget*>(watched);
        // Only keys aimed at a widget inside this dialog's window count, and the press is consumed
        // so the focused widget does not also handle it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w && w->window() == m_dialog) {
            m_dialog->accept();
            return true;
        }
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

bool WriteReportTable(const QString& path, const ReportTable& table, QString* error) {
    QVector<ExportColumn> columns;
    for (int c = 0; c < table.captions.size(); ++c) {
        ExportColumn col;
        col.caption = table.captions[c];
        // A column is numeric when every value it holds is a number.
        bool numbers = !table.rows.isEmpty();
        for (const QVariantList& row : table.rows)
            if (c < row.size() && !row[c].isNull() && !IsNumeric(row[c]))
                numbers = false;
        col.kind = numbers ? ExportColumn::Kind::Number : ExportColumn::Kind::Text;
        col.numberFormat = c < table.formats.size() ? table.formats[c] : QString();
        columns << col;
    }
    QVector<QVector<QVariant>> rows;
    for (const QVariantList& r : table.rows)
        rows << QVector<QVariant>(r.begin(), r.end());
    if (!table.totals.isEmpty())
        rows << QVector<QVariant>(table.totals.begin(), table.totals.end());
    return SheetWriter::writeFile(path, SheetWriter::sheetNameFor(table.title), columns, rows, error);
}

void PrintListReport(const QString& reportName, QWidget* parent) {
    if (Report* r = ReportCenter::instance().prepareList(reportName))
        TFrmPreview::showReport(r, parentOr(parent));
}

void PrintSaleReceipt(Currency amountDue, QWidget* parent) {
    const std::unique_ptr<TFrmPreview> preview =
        TFrmPreview::create(ReportCenter::instance().prepareBill(amountDue), parentOr(parent));
    if (!preview)
        return;
    // At the till the receipt is closed from the keyboard: Esc (the dialog's own) or Enter.
    CloseOnEnter closer(preview.get());
    preview->exec();
}

void RegisterReportCommands() {
    // Every preview without its own exporter writes Excel through WriteReportTable.
    TFrmPreview::setDefaultExcelExporter(&WriteReportTable);
    const struct {
        const char* action;
        const char* report;
    } prints[] = {{"PrintMedicine", "FrxMedicine"},
                  {"PrintSupply", "FrxSupply"},
                  {"PrintCustom", "FrxCust"},
                  {"PrintEmployee", "FrxEmployee"},
                  {"PrintMember", "FrxMember"}};
    for (const auto& p : prints) {
        const QString report = QString::fromLatin1(p.report);
        // Each handler captures its report name by value, so it outlives the loop's temporaries.
        Commands::setHandler(QString::fromLatin1(p.action), [report]() { PrintListReport(report); });
    }
    // The designer edits the report object itself, so a changed layout prints for the rest of
    // the run; saving writes the template the next start loads.
    const struct {
        const char* action;
        const char* report;
    } designs[] = {{"DesignMedicine", "FrxMedicine"},
                   {"DesignSupply", "FrxSupply"},
                   {"DesignEmployee", "FrxEmployee"},
                   {"DesignBill", "FrxBill"}};
    for (const auto& d : designs) {
        const QString name = QString::fromLatin1(d.report);
        Commands::setHandler(QString::fromLatin1(d.action), [name]() {
            Report* r = ReportCenter::instance().report(name);
            if (!r)
                return;
            const QString file = BuiltInLayouts::templateFileName(name);
            const QString path =
                file.isEmpty() || !FrmData ? QString() : QDir(FrmData->reportsPath()).filePath(file);
            TFrmDesigner::design(r, path, Commands::mainWindow(), ReportCenter::programFilledMemos(name));
        });
    }
}
