/*
 * The receivables window on the fixed Receivables kind, and its modal opener.
 */
#include "settlement/uSK.h"

#include "core/widgets/Commands.h"

TFrmSK::TFrmSK(QWidget* parent) : TFrmSettlement(SettlementKind::Receivables(), parent) {}

void OpenReceivables(QWidget* parent) {
    TFrmSK w(parent ? parent : Commands::mainWindow());
    w.exec();
}
