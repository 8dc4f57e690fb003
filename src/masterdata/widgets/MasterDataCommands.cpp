/*
 * Registers the named handlers behind the medicine, supplier, customer, employee and member
 * commands. Each kind gets four: open puts its list window in the frame's MDI area, add and edit
 * open its modal editor on the data module's dataset, and delete passes that dataset to
 * MasterRecords. The member handlers differ: adding or editing a member reloads an open member
 * list when the editor is accepted, and editing an empty member list shows a message instead of
 * doing nothing.
 */
#include "masterdata/widgets/MasterDataCommands.h"

#include "core/DataSet.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/WidgetRoutines.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/uAddCustom.h"
#include "masterdata/uAddEmployee.h"
#include "masterdata/uAddMedicine.h"
#include "masterdata/uAddMember.h"
#include "masterdata/uAddSupply.h"
#include "masterdata/uCustom.h"
#include "masterdata/uEmployee.h"
#include "masterdata/uMedicine.h"
#include "masterdata/uMember.h"
#include "masterdata/uSupply.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// A list window inside the frame, maximised when it is first opened.
template <typename T> void openList(T*& ref) {
    QMdiArea* area = Commands::mdiArea();
    if (!area || !FrmData)
        return;
    // ref is read before ShowChildForm, which is given a factory making a new T. So only a window
    // that was null before the call is maximised, and a window opened again keeps its size.
    const bool existed = ref != nullptr;
    ShowChildForm(area, ref, []() { return new T; });
    if (!existed && ref && ref->parentWidget())
        ref->parentWidget()->showMaximized();
}

// A modal editor over the main window, in adding or editing mode; true when it was shown.
template <typename T> bool openEditor(DataSet& list, bool adding) {
    // Editing needs a current row, so a closed or empty dataset returns false at once and shows
    // nothing.
    if (!adding && (!list.isOpen() || list.isEmpty()))
        return false;
    T dlg(Commands::mainWindow());
    // AddMode is set before exec(), which shows the dialog and blocks until it closes.
    dlg.AddMode = adding;
    dlg.exec();
    return true;
}

} // namespace

void RegisterMasterDataCommands() {
    using Commands::setHandler;

    setHandler(QStringLiteral("OpenMedicine"), [] { openList(FrmMedicine); });
    setHandler(QStringLiteral("AddMedicine"),
               [] { openEditor<TFrmAddMedicine>(FrmData->QryMedicine, true); });
    setHandler(QStringLiteral("EditMedicine"),
               [] { openEditor<TFrmAddMedicine>(FrmData->QryMedicine, false); });
    // Medicine deletes through MasterRecords::DeleteMedicine, while the other lists use
    // DeleteCurrent.
    setHandler(QStringLiteral("DelMedicine"), [] { MasterRecords::DeleteMedicine(FrmData->QryMedicine); });

    setHandler(QStringLiteral("OpenSupply"), [] { openList(FrmSupply); });
    setHandler(QStringLiteral("AddSupply"), [] { openEditor<TFrmAddSupply>(FrmData->QrySupply, true); });
    setHandler(QStringLiteral("EditSupply"), [] { openEditor<TFrmAddSupply>(FrmData->QrySupply, false); });
    setHandler(QStringLiteral("DelSupply"), [] { MasterRecords::DeleteCurrent(FrmData->QrySupply); });

    setHandler(QStringLiteral("OpenCustom"), [] { openList(FrmCustom); });
    setHandler(QStringLiteral("AddCustom"), [] { openEditor<TFrmAddCustom>(FrmData->QryCustom, true); });
    setHandler(QStringLiteral("EditCustom"), [] { openEditor<TFrmAddCustom>(FrmData->QryCustom, false); });
    setHandler(QStringLiteral("DelCustom"), [] { MasterRecords::DeleteCurrent(FrmData->QryCustom); });

    setHandler(QStringLiteral("OpenEmployee"), [] { openList(FrmEmployee); });
    setHandler(QStringLiteral("AddEmployee"),
               [] { openEditor<TFrmAddEmployee>(FrmData->QryEmployee, true); });
    setHandler(QStringLiteral("EditEmployee"),
               [] { openEditor<TFrmAddEmployee>(FrmData->QryEmployee, false); });
    setHandler(QStringLiteral("DelEmployee"), [] { MasterRecords::DeleteCurrent(FrmData->QryEmployee); });

    setHandler(QStringLiteral("SetMember"), [] { openList(FrmMember); });
    setHandler(QStringLiteral("AddMember"), [] {
        TFrmAddMember dlg(Commands::mainWindow());
        dlg.AddMode = true;
        // The member list window is reloaded only when the editor was accepted and that window is
        // open (FrmMember is non-null).
        if (dlg.exec() == QDialog::Accepted && FrmMember)
            FrmMember->reload();
    });
    setHandler(QStringLiteral("EditMember"), [] {
        DataSet& list = FrmData->QryMember;
        // Unlike openEditor, an empty member list is reported to the user rather than passed over
        // silently.
        if (!list.isOpen() || list.isEmpty()) {
            MsgBox(QObject::tr("没有可进行编辑的会员记录！"), Msg::Ok | Msg::IconInformation,
                   QObject::tr("提示"));
            return;
        }
        TFrmAddMember dlg(Commands::mainWindow());
        dlg.AddMode = false;
        if (dlg.exec() == QDialog::Accepted && FrmMember)
            FrmMember->reload();
    });
    setHandler(QStringLiteral("DelMember"), [] { MasterRecords::DeleteCurrent(FrmData->QryMember); });
}
