/*
 * The payables window on the fixed Payables kind, and its modal opener.
 */
#include "settlement/uFK.h"

#include "core/widgets/Commands.h"

TFrmFK::TFrmFK(QWidget* parent) : TFrmSettlement(SettlementKind::Payables(), parent) {}

void OpenPayables(QWidget* parent) {
    TFrmFK w(parent ? parent : Commands::mainWindow());
    w.exec();
}
