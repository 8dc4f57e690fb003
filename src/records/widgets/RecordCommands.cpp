/*
 * Binds five command names to handlers, and each handler opens one record query window through
 * openQuery. Each window type has its own file-level pointer, which is passed by reference so that
 * ShowChildForm can set it. Nothing opens unless both the frame's MDI area and the data module
 * FrmData exist.
 */
#include "records/widgets/RecordCommands.h"

#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/WidgetRoutines.h"
#include "records/uMemberGain.h"
#include "records/uMemberSale.h"
#include "records/uRunningAccount.h"
#include "records/uSearchSale.h"
#include "records/uSearchStock.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

TFrmSearchStock* FrmSearchStock = nullptr;
TFrmSearchSale* FrmSearchSale = nullptr;
TFrmMemberSale* FrmMemberSale = nullptr;
TFrmMemberGain* FrmMemberGain = nullptr;
TFrmRunningAccount* FrmRunningAccount = nullptr;

// A query window inside the frame: brought forward when open (its dates, filters and rows as
// they were), else created; all but the purchase query open maximised.
template <typename T> void openQuery(T*& ref) {
    QMdiArea* area = Commands::mdiArea();
    if (!area || !FrmData)
        return;
    // This is read before ShowChildForm because ref is checked again after the call. Only a window
    // created by this call is maximised; one that was already open keeps its size.
    const bool existed = ref != nullptr;
    ShowChildForm(area, ref, []() { return new T; });
    if (!existed && ref && ref->parentWidget() && ref->description().maximised)
        ref->parentWidget()->showMaximized();
}

} // namespace

void RegisterRecordCommands() {
    using Commands::setHandler;
    setHandler(QStringLiteral("SearchStock"), [] { openQuery(FrmSearchStock); });
    setHandler(QStringLiteral("SearchSale"), [] { openQuery(FrmSearchSale); });
    setHandler(QStringLiteral("RMemberSale"), [] { openQuery(FrmMemberSale); });
    setHandler(QStringLiteral("RMemberGain"), [] { openQuery(FrmMemberGain); });
    setHandler(QStringLiteral("RunningAccount"), [] { openQuery(FrmRunningAccount); });
}
