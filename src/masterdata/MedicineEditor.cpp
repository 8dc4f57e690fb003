/*
 * Describes the medicine editor's boxes and runs its add and edit cycle. Fields and SaveOrder are
 * built once as statics and feed RecordEditor and writeRetrying. When tSoftInfo's goods-code flag
 * is on, ClearForNew resets the boxes and proposes the next code from the last one kept in the ini
 * file. Submit calls CheckInput, stores the flag, and saves the row together with its initials. In
 * add mode it writes the saved code back before ClearForNew, so the following medicine gets the
 * next serial.
 */
#include "masterdata/MedicineEditor.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/MsgBox.h"
#include "core/Routines.h"

namespace {

// This ini entry holds the last automatically numbered code; Submit writes it and ClearForNew
// reads it.
const QString IniSection = QStringLiteral("Other");
const QString IniKey = QStringLiteral("MedicineCode");

} // namespace

// Each entry gives the column, the box name and the caption, optionally followed by the box kind,
// a starting text, a list name, fixed choices and, for Expiry, the extra text （天）. The list names
// JiXing and Units are the same tablename values CheckInput looks up in tOther.
const QVector<EditorField>& MedicineEditor::Fields() {
    using F = EditorField;
    // The table is built on the first call and shared afterwards, so its tr() captions are taken
    // in the language active at that moment.
    static const QVector<EditorField> fields = {
        {QStringLiteral("MedicineCode"), QStringLiteral("EditMedicineCode"), QObject::tr("药品编码")},
        {QStringLiteral("MedicineName"), QStringLiteral("EditMedicineName"), QObject::tr("药品名称")},
        {QStringLiteral("UsualName"), QStringLiteral("EditUsualName"), QObject::tr("通 用 名")},
        {QStringLiteral("ChemicalName"), QStringLiteral("EditChemicalName"), QObject::tr("化学名称")},
        {QStringLiteral("EnglishName"), QStringLiteral("EditEnglishName"), QObject::tr("英 文 名")},
        {QStringLiteral("JiXing"), QStringLiteral("ComboJiXing"), QObject::tr("剂    型"), F::Choice,
         QString(), QStringLiteral("JiXing")},
        {QStringLiteral("MedicineUnit"), QStringLiteral("EditMedicineUnit"), QObject::tr("规格型号")},
        {QStringLiteral("Expiry"),
         QStringLiteral("EditExpiry"),
         QObject::tr("有 效 期"),
         F::Number,
         QStringLiteral("0"),
         QString(),
         {},
         QObject::tr("（天）")},
        {QStringLiteral("MedicineType"), QStringLiteral("EditMedicineType"), QObject::tr("药品类别"),
         F::Category},
        {QStringLiteral("TypeCode"), QStringLiteral("EditTypeCode"), QString(), F::Hidden},
        {QStringLiteral("FirstUnits"), QStringLiteral("ComboFirstUnits"), QObject::tr("计量单位"), F::Choice,
         QString(), QStringLiteral("Units")},
        {QStringLiteral("SecondUnits"), QStringLiteral("ComboSecondUnits"), QObject::tr("辅助单位"),
         F::Choice, QString(), QStringLiteral("Units")},
        {QStringLiteral("Rate"), QStringLiteral("EditRate"), QObject::tr("换 算 率"), F::Number,
         QStringLiteral("1")},
        {QStringLiteral("GSP"), QStringLiteral("EditGSP"), QObject::tr("GSP 认证")},
        {QStringLiteral("AgreeNo"), QStringLiteral("EditAgreeNo"), QObject::tr("批准文号")},
        {QStringLiteral("Manufacturer"), QStringLiteral("EditManufacturer"), QObject::tr("生产厂家")},
        {QStringLiteral("Brand"), QStringLiteral("EditBrand"), QObject::tr("注册商标")},
        {QStringLiteral("StockPrice"), QStringLiteral("EditStockPrice"), QObject::tr("采 购 价"), F::Money,
         QStringLiteral("0")},
        {QStringLiteral("SalePrice"), QStringLiteral("EditSalePrice"), QObject::tr("销 售 价"), F::Money,
         QStringLiteral("0")},
        {QStringLiteral("WholesalePrice"), QStringLiteral("EditWholesalePrice"), QObject::tr("批 发 价"),
         F::Money, QStringLiteral("0")},
        {QStringLiteral("DepotUp"), QStringLiteral("EditDepotUp"), QObject::tr("库存上限"), F::Number,
         QStringLiteral("0")},
        {QStringLiteral("DepotDown"), QStringLiteral("EditDepotDown"), QObject::tr("库存下限"), F::Number,
         QStringLiteral("0")},
        {QStringLiteral("BatchNo"), QStringLiteral("EditBatchNo"), QObject::tr("批    号")},
        {QStringLiteral("Percentage"), QStringLiteral("EditPercentage"), QObject::tr("销售提成"), F::Number,
         QStringLiteral("0")},
        {QStringLiteral("Barcode"), QStringLiteral("EditBarcode"), QObject::tr("条 形 码")},
        {QStringLiteral("Remark1"), QStringLiteral("EditRemark1"), QObject::tr("备 注 一")},
        {QStringLiteral("Remark2"), QStringLiteral("EditRemark2"), QObject::tr("备 注 二")},
    };
    return fields;
}

// This is the column order the save writes in, not the order of the boxes. ShortName is absent
// because Submit sets it from the name's initials.
const QStringList& MedicineEditor::SaveOrder() {
    static const QStringList order = {
        QStringLiteral("MedicineCode"),
        QStringLiteral("ChemicalName"),
        QStringLiteral("MedicineUnit"),
        QStringLiteral("MedicineName"),
        QStringLiteral("EnglishName"),
        QStringLiteral("Expiry"),
        QStringLiteral("UsualName"),
        QStringLiteral("Brand"),
        QStringLiteral("Rate"),
        QStringLiteral("AgreeNo"),
        QStringLiteral("GSP"),
        QStringLiteral("Manufacturer"),
        QStringLiteral("StockPrice"),
        QStringLiteral("DepotUp"),
        QStringLiteral("SalePrice"),
        QStringLiteral("DepotDown"),
        QStringLiteral("WholesalePrice"),
        QStringLiteral("BatchNo"),
        QStringLiteral("Remark1"),
        QStringLiteral("Remark2"),
        QStringLiteral("MedicineType"),
        QStringLiteral("TypeCode"),
        QStringLiteral("FirstUnits"),
        QStringLiteral("SecondUnits"),
        QStringLiteral("JiXing"),
        QStringLiteral("Percentage"),
        QStringLiteral("Barcode"),
    };
    return order;
}

// AddMode chooses between inserting a row and writing the list's current row, and it switches the
// duplicate test in CheckInput.
MedicineEditor::MedicineEditor(bool addMode) : RecordEditor(Fields()), AddMode(addMode) {}

// Only the last four characters count as the serial. "YP0041" gives "YP0042", a last code "12"
// gives "0013", and "YP9999" wraps to "YP0000".
bool MedicineEditor::NextCode(const QString& last, QString* next) {
    next->clear();
    const QString serial = last.right(4);
    // An empty last code, as a missing ini entry would give, yields no code.
    if (serial.isEmpty())
        return false;
    // Any non-digit in the serial, as in "YP00A1", refuses the code and leaves next empty.
    for (QChar c : serial)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int value = serial.toInt() + 1;
    *next = last.left(last.size() - serial.size()) +
            QString::number(value % 10000).rightJustified(4, QLatin1Char('0'));
    return true;
}

bool MedicineEditor::GoodsCodeOn(Database& db) {
    // When tSoftInfo has no rows, the invalid value's toInt() is 0, so automatic codes count as
    // off.
    return db.scalar(QStringLiteral("select fGoodsCode from tSoftInfo order by id limit 1")).toInt() != 0;
}

void MedicineEditor::SetGoodsCode(Database& db, bool on) {
    // There is no WHERE clause, so every tSoftInfo row gets the flag.
    db.run(QStringLiteral("update tSoftInfo set fGoodsCode = ?"), {on ? 1 : 0});
}

void MedicineEditor::ClearForNew(Database& db, IniFile& ini) {
    // The boxes return to their defaults before the flag is read, so a failed code proposal still
    // leaves an emptied form.
    clearToDefaults();
    AutoCode = GoodsCodeOn(db);
    if (!AutoCode)
        return;
    QString code;
    // The code box is filled only when a next code could be formed; otherwise the user is told and
    // types the code.
    if (NextCode(ini.readString(IniSection, IniKey), &code))
        setText(QStringLiteral("MedicineCode"), code);
    else
        MsgBox(QObject::tr("自动编码新增失败!"), Msg::Ok | Msg::IconInformation, QObject::tr("提示"));
}

// The checks run in a fixed order and the first failure returns through reject with that box's
// column, so each later check can rely on the earlier ones having passed.
bool MedicineEditor::CheckInput(Database& db) {
    InputRejected = false;
    m_focus.clear();
    const int flags = Msg::Ok | Msg::IconWarning;
    // Everything is stored trimmed, so a box of blanks is empty and the duplicate test looks at
    // the trimmed code (without case). Codes stay unique also when a medicine is edited:
    // another medicine's code is refused here rather than by the database.
    const QString code = text(QStringLiteral("MedicineCode")).trimmed();
    // The duplicate test comes before the empty test, and an edit with a null id skips it. In edit
    // mode the medicine's own id is passed, so its own row is not counted.
    if (!code.isEmpty() && (AddMode || !m_id.isNull()) &&
        exists(db, QStringLiteral("tMedicine"), QStringLiteral("MedicineCode"), code,
               AddMode ? QVariant() : m_id))
        return reject(QObject::tr("药品编码不能重复！"), QStringLiteral("MedicineCode"), flags);
    if (code.isEmpty())
        return reject(QObject::tr("药品编码不能为空！"), QStringLiteral("MedicineCode"), flags);
    if (isBlank(QStringLiteral("MedicineName")))
        return reject(QObject::tr("药品名称不能为空!"), QStringLiteral("MedicineName"), flags);
    if (isBlank(QStringLiteral("Manufacturer")))
        return reject(QObject::tr("生产厂家不能为空！"), QStringLiteral("Manufacturer"), flags);
    if (isBlank(QStringLiteral("JiXing")))
        return reject(QObject::tr("剂型不能为空！"), QStringLiteral("JiXing"), flags);
    if (isBlank(QStringLiteral("FirstUnits")))
        return reject(QObject::tr("计量单位不能为空！"), QStringLiteral("FirstUnits"), flags);
    // Dosage forms and units come from their lists, the category from the tree (a typed one
    // would be stored without its code and the medicine be in no category's list). A value the
    // medicine already has stays accepted when it is edited.
    auto keptValue = [&](const QString& column) {
        // This is true when the trimmed box value equals what the stored row already holds, so an
        // old value that is no longer in its list can still be saved on an edit.
        return !AddMode && !m_id.isNull() &&
               db.scalar(QStringLiteral("SELECT 1 FROM tMedicine WHERE id = ? AND trim(coalesce(%1, '')) = ?")
                             .arg(column),
                         {m_id, text(column).trimmed()})
                   .isValid();
    };
    // An empty box passes. A value also passes when a tOther row of that list has the same trimmed
    // name, or when keptValue accepts it.
    auto inList = [&](const QString& column, const QString& list) {
        const QString v = text(column).trimmed();
        return v.isEmpty() ||
               db.scalar(
                     QStringLiteral("SELECT 1 FROM tOther WHERE tablename = ? AND trim(name) = ? LIMIT 1"),
                     {list, v})
                   .isValid() ||
               keptValue(column);
    };
    if (!inList(QStringLiteral("JiXing"), QStringLiteral("JiXing")))
        return reject(QObject::tr("请从列表中选择剂型！"), QStringLiteral("JiXing"), flags);
    if (!inList(QStringLiteral("FirstUnits"), QStringLiteral("Units")))
        return reject(QObject::tr("请从列表中选择计量单位！"), QStringLiteral("FirstUnits"), flags);
    if (!inList(QStringLiteral("SecondUnits"), QStringLiteral("Units")))
        return reject(QObject::tr("请从列表中选择辅助单位！"), QStringLiteral("SecondUnits"), flags);
    // The category name and its hidden code must match together in tType, so a typed name alone
    // fails. When editing, a pair in which both are unchanged from the stored row is accepted.
    const QString type = text(QStringLiteral("MedicineType")).trimmed();
    if (!type.isEmpty() &&
        !db.scalar(QStringLiteral("SELECT 1 FROM tType WHERE tablename = 'Medicine' AND trim(code) = ? "
                                  "AND trim(name) = ? LIMIT 1"),
                   {text(QStringLiteral("TypeCode")).trimmed(), type})
             .isValid() &&
        !(keptValue(QStringLiteral("MedicineType")) && keptValue(QStringLiteral("TypeCode"))))
        return reject(QObject::tr("请从药品分类中选择药品类别！"), QStringLiteral("MedicineType"), flags);
    return true;
}

// Without a database, or after a failed check, this returns false and the list is not touched.
bool MedicineEditor::Submit(DataSet& list, IniFile& ini) {
    Database* db = list.database();
    if (!db)
        return false;
    if (!CheckInput(*db))
        return false;
    // Only adds store the goods-code flag; an edit leaves tSoftInfo alone.
    if (AddMode)
        try {
            SetGoodsCode(*db, AutoCode); // kept even when the medicine is not saved
        } catch (const DbError&) {
            // Only the setting is not stored (another workstation holds the database); the
            // medicine's own save below says so and offers to try again.
        }
    QString reason;
    const QString name = text(QStringLiteral("MedicineName")).trimmed();
    // The callback sets ShortName on the row being written from the initials of the trimmed name,
    // in addition to the SaveOrder columns.
    const bool saved = writeRetrying(list, AddMode, SaveOrder(), &reason, [&name](DataSet& row) {
        row.setValue(QStringLiteral("ShortName"), TextInitials(name));
    });
    if (!saved) {
        // An empty reason shows no message, and the caller still gets false.
        if (!reason.isEmpty())
            MsgBox(EditorSaveFailedText(reason), Msg::Ok | Msg::IconInformation, QObject::tr("提示"));
        return false;
    }
    // The saved code goes to the ini first, because ClearForNew reads it back to propose the next
    // one. After an edit the boxes keep their values.
    if (AddMode) {
        if (AutoCode)
            ini.writeString(IniSection, IniKey, text(QStringLiteral("MedicineCode")).trimmed());
        ClearForNew(*db, ini);
    }
    return true;
}
