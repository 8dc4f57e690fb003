#include "masterdata/PartnerEditor.h"

#include "core/DataSet.h"
#include "core/DbErrorText.h"
#include "core/Database.h"
#include "core/MsgBox.h"

PartnerEditor::PartnerEditor(const PartnerKind& kind, bool addMode)
    : RecordEditor(kind.fields), AddMode(addMode), m_kind(kind) {}

bool PartnerEditor::CheckInput(Database& db) {
    InputRejected = false;
    m_focus.clear();
    const int flags = Msg::Ok | Msg::IconWarning;
    // Values are stored trimmed, so a box of blanks is empty and the duplicate test looks at the
    // trimmed text (without case), also when an entry is edited (its own row does not count).
    const QString unique = text(m_kind.uniqueColumn).trimmed();
    if (!unique.isEmpty() && (AddMode || !m_id.isNull()) &&
        exists(db, m_kind.table->table, m_kind.uniqueColumn, unique, AddMode ? QVariant() : m_id))
        return reject(m_kind.duplicateMessage, m_kind.uniqueColumn, flags);
    for (const auto& r : m_kind.required)
        if (isBlank(r.first))
            return reject(r.second, r.first, flags);
    return true;
}

bool PartnerEditor::Submit(DataSet& list) {
    Database* db = list.database();
    if (!db || !CheckInput(*db))
        return false;
    QString reason;
    if (!writeRetrying(list, AddMode, m_kind.saveOrder, &reason)) {
        if (!reason.isEmpty())
            MsgBox(EditorSaveFailedText(reason), Msg::Ok | Msg::IconInformation, QObject::tr("提示"));
        return false;
    }
    if (AddMode && m_kind.emptiesAfterAdding)
        clearToDefaults();
    return true;
}
