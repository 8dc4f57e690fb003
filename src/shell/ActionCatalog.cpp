/*
 * Holds the program's command table as static data. actions() lists named commands with a group,
 * an untranslated caption, shortcut text and an icon name. frameCommands() lists the main window's
 * own commands, named by the constants below, and menus() and toolbar() arrange names from both
 * lists into a menu tree and a tool bar. Menu items and buttons refer to commands only by name,
 * and find() resolves a name across both lists without regard to case. Captions are translated in
 * the ActionCatalog context each time captionOf() or menuText() builds display text.
 */
#include "shell/ActionCatalog.h"

#include <QCoreApplication>

// Frame command names kept as constants, so frameCommands(), menus() and toolbar() all use one
// spelling of each.
const QString ActionCatalog::ChangePassword = QStringLiteral("ChangePassword");
const QString ActionCatalog::Relogin = QStringLiteral("Relogin");
const QString ActionCatalog::CompactDatabase = QStringLiteral("CompactDatabase");
const QString ActionCatalog::Exit = QStringLiteral("Exit");
const QString ActionCatalog::HelpFile = QStringLiteral("HelpFile");
const QString ActionCatalog::Navigate = QStringLiteral("Navigate");
const QString ActionCatalog::Calculator = QStringLiteral("Calculator");
const QString ActionCatalog::ExportExcel = QStringLiteral("ExportExcel");

namespace {

using Action = ActionCatalog::Action;
using MenuItem = ActionCatalog::MenuItem;
using Kind = ActionCatalog::MenuItem::Kind;

// Captions are source texts, translated where they are shown.
#define TXT(s) QStringLiteral(QT_TRANSLATE_NOOP("ActionCatalog", s))

// A command entry with fields in MenuItem order: kind, name, caption, children, key. An empty
// caption makes captionOf() fall back to the command's own caption.
MenuItem cmd(const QString& name, char key, const QString& caption = QString()) {
    return {Kind::Command, name, caption, {}, QLatin1Char(key)};
}
// A separator has no name, caption or key. Its key is the null QChar, so menuText() adds no
// accelerator.
MenuItem sep() {
    return {Kind::Separator, QString(), QString(), {}, QChar()};
}
// A submenu carries its own caption and accelerator letter, since its name matches no command.
MenuItem sub(const QString& name, const QString& caption, char key, const QVector<MenuItem>& children) {
    return {Kind::Submenu, name, caption, children, QLatin1Char(key)};
}

} // namespace

// Fields per row follow Action: name, group, caption, shortcut text, icon name. The list is built
// on first call, and the returned reference stays valid for the program's life.
const QVector<ActionCatalog::Action>& ActionCatalog::actions() {
    // The second field groups rows by name, and the last rows leave it empty. Add, edit, delete
    // and print share one source caption across groups, so each is translated once. Shortcut text
    // is given only on a few rows, such as SetSale with Ctrl+S.
    static const QVector<Action> list = {
        {QStringLiteral("OpenMedicine"), QStringLiteral("Medicine"), TXT("药品管理"), QString(),
         QStringLiteral("medicine")},
        {QStringLiteral("AddMedicine"), QStringLiteral("Medicine"), TXT("新增"), QString(), QString()},
        {QStringLiteral("EditMedicine"), QStringLiteral("Medicine"), TXT("编辑"), QString(), QString()},
        {QStringLiteral("DelMedicine"), QStringLiteral("Medicine"), TXT("删除"), QString(), QString()},
        {QStringLiteral("MedicineType"), QStringLiteral("Medicine"), TXT("药品分类"), QString(),
         QStringLiteral("tree")},
        {QStringLiteral("PrintMedicine"), QStringLiteral("Medicine"), TXT("打印"), QString(), QString()},
        {QStringLiteral("OpenCustom"), QStringLiteral("Custom"), TXT("客户资料"), QString(),
         QStringLiteral("customer")},
        {QStringLiteral("AddCustom"), QStringLiteral("Custom"), TXT("新增"), QString(), QString()},
        {QStringLiteral("EditCustom"), QStringLiteral("Custom"), TXT("编辑"), QString(), QString()},
        {QStringLiteral("DelCustom"), QStringLiteral("Custom"), TXT("删除"), QString(), QString()},
        {QStringLiteral("CustType"), QStringLiteral("Custom"), TXT("客户分类"), QString(),
         QStringLiteral("tree")},
        {QStringLiteral("PrintCustom"), QStringLiteral("Custom"), TXT("打印"), QString(), QString()},
        {QStringLiteral("OpenSupply"), QStringLiteral("Supply"), TXT("供应商"), QString(),
         QStringLiteral("supplier")},
        {QStringLiteral("AddSupply"), QStringLiteral("Supply"), TXT("新增"), QString(), QString()},
        {QStringLiteral("EditSupply"), QStringLiteral("Supply"), TXT("编辑"), QString(), QString()},
        {QStringLiteral("DelSupply"), QStringLiteral("Supply"), TXT("删除"), QString(), QString()},
        {QStringLiteral("SupplyType"), QStringLiteral("Supply"), TXT("供应商分类"), QString(),
         QStringLiteral("tree")},
        {QStringLiteral("PrintSupply"), QStringLiteral("Supply"), TXT("打印"), QString(), QString()},
        {QStringLiteral("OpenEmployee"), QStringLiteral("Employee"), TXT("员工管理"), QString(),
         QStringLiteral("employee")},
        {QStringLiteral("AddEmployee"), QStringLiteral("Employee"), TXT("新增"), QString(), QString()},
        {QStringLiteral("EditEmployee"), QStringLiteral("Employee"), TXT("编辑"), QString(), QString()},
        {QStringLiteral("DelEmployee"), QStringLiteral("Employee"), TXT("删除"), QString(), QString()},
        {QStringLiteral("EmployeeType"), QStringLiteral("Employee"), TXT("员工分类"), QString(),
         QStringLiteral("tree")},
        {QStringLiteral("PrintEmployee"), QStringLiteral("Employee"), TXT("打印"), QString(), QString()},
        {QStringLiteral("AddMember"), QStringLiteral("Member"), TXT("新增"), QString(), QString()},
        {QStringLiteral("EditMember"), QStringLiteral("Member"), TXT("编辑"), QString(), QString()},
        {QStringLiteral("DelMember"), QStringLiteral("Member"), TXT("删除"), QString(), QString()},
        {QStringLiteral("PrintMember"), QStringLiteral("Member"), TXT("打印"), QString(), QString()},
        {QStringLiteral("SetMember"), QStringLiteral("Member"), TXT("会员"), QString(),
         QStringLiteral("member")},
        {QStringLiteral("RMemberSale"), QStringLiteral("Member"), TXT("会员销售记录"), QString(),
         QStringLiteral("search")},
        {QStringLiteral("RMemberGain"), QStringLiteral("Member"), TXT("会员销售利润"), QString(),
         QStringLiteral("profit")},
        {QStringLiteral("Units"), QStringLiteral("Other"), TXT("计量单位管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("Depart"), QStringLiteral("Other"), TXT("部门管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("JiXing"), QStringLiteral("Other"), TXT("剂型管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("DepotName"), QStringLiteral("Other"), TXT("仓库管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("CashType"), QStringLiteral("Other"), TXT("收付方式管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("SetPosition"), QStringLiteral("Other"), TXT("货位管理"), QString(),
         QStringLiteral("list")},
        {QStringLiteral("Zone"), QStringLiteral("Other"), TXT("地区管理"), QString(), QStringLiteral("tree")},
        {QStringLiteral("Account"), QStringLiteral("Other"), TXT("账户管理"), QString(),
         QStringLiteral("account")},
        {QStringLiteral("Company"), QStringLiteral("Other"), TXT("公司信息"), QString(),
         QStringLiteral("company")},
        {QStringLiteral("SetUser"), QStringLiteral("Sys"), TXT("操作员管理"), QString(),
         QStringLiteral("user")},
        {QStringLiteral("ClearData"), QStringLiteral("Sys"), TXT("数据初始化"), QString(),
         QStringLiteral("cleardata")},
        {QStringLiteral("Backup"), QStringLiteral("Sys"), TXT("数据库备份"), QString(),
         QStringLiteral("backup")},
        {QStringLiteral("Restore"), QStringLiteral("Sys"), TXT("数据库恢复"), QString(),
         QStringLiteral("restore")},
        {QStringLiteral("ExcelToSQLC"), QStringLiteral("Sys"), TXT("客户资料导入"), QString(),
         QStringLiteral("import")},
        {QStringLiteral("ExcelToSQLS"), QStringLiteral("Sys"), TXT("供应商资料导入"), QString(),
         QStringLiteral("import")},
        {QStringLiteral("ExcelToSQLM"), QStringLiteral("Sys"), TXT("药品资料导入"), QString(),
         QStringLiteral("import")},
        {QStringLiteral("SetGSP"), QStringLiteral("GSP"), TXT("GSP文档管理"), QString(),
         QStringLiteral("gsp")},
        {QStringLiteral("DesignMedicine"), QStringLiteral("Design"), TXT("药品打印设置"), QString(),
         QStringLiteral("design")},
        {QStringLiteral("DesignSupply"), QStringLiteral("Design"), TXT("供应商打印设置"), QString(),
         QStringLiteral("design")},
        {QStringLiteral("DesignEmployee"), QStringLiteral("Design"), TXT("员工打印设置"), QString(),
         QStringLiteral("design")},
        {QStringLiteral("DesignBill"), QStringLiteral("Design"), TXT("销售单打印设置"), QString(),
         QStringLiteral("design")},
        {QStringLiteral("SetStock"), QString(), TXT("入库"), QString(), QStringLiteral("stockin")},
        {QStringLiteral("SetSale"), QString(), TXT("销售"), QStringLiteral("Ctrl+S"), QStringLiteral("sale")},
        {QStringLiteral("SetChaiLing"), QString(), TXT("拆零"), QString(), QStringLiteral("split")},
        {QStringLiteral("SetOut"), QString(), TXT("出库"), QStringLiteral("Ctrl+O"),
         QStringLiteral("stockout")},
        {QStringLiteral("SetChangePrice"), QString(), TXT("调价"), QString(), QStringLiteral("price")},
        {QStringLiteral("SetNursing"), QString(), TXT("养护"), QStringLiteral("Ctrl+N"),
         QStringLiteral("nursing")},
        {QStringLiteral("Expired"), QString(), TXT("报警"), QStringLiteral("Ctrl+E"),
         QStringLiteral("expired")},
        {QStringLiteral("SetFK"), QString(), TXT("结账"), QStringLiteral("Ctrl+F"), QStringLiteral("settle")},
        {QStringLiteral("SetSK"), QString(), TXT("结算"), QString(), QStringLiteral("settle")},
        {QStringLiteral("RunningAccount"), QString(), TXT("流水账"), QString(), QStringLiteral("ledger")},
        {QStringLiteral("SearchStock"), QString(), TXT("采购记录查询"), QString(), QStringLiteral("search")},
        {QStringLiteral("SearchSale"), QString(), TXT("销售记录查询"), QString(), QStringLiteral("search")},
    };
    // A function-local static is initialised once, even with concurrent first calls, and every
    // caller shares it.
    return list;
}

// The main window's own commands, all in group Frame.
const QVector<ActionCatalog::Action>& ActionCatalog::frameCommands() {
    // HelpFile is the only row here with a shortcut, F1.
    static const QVector<Action> list = {
        {ChangePassword, QStringLiteral("Frame"), TXT("修改我的登录密码"), QString(),
         QStringLiteral("password")},
        {Relogin, QStringLiteral("Frame"), TXT("重新登录"), QString(), QStringLiteral("relogin")},
        {CompactDatabase, QStringLiteral("Frame"), TXT("压缩与修复数据库"), QString(),
         QStringLiteral("compact")},
        {Exit, QStringLiteral("Frame"), TXT("退出"), QString(), QStringLiteral("exit")},
        {HelpFile, QStringLiteral("Frame"), TXT("帮助文件"), QStringLiteral("F1"), QStringLiteral("help")},
        {Navigate, QStringLiteral("Frame"), TXT("导航"), QString(), QStringLiteral("nav")},
        {Calculator, QStringLiteral("Frame"), TXT("计算器"), QString(), QStringLiteral("calculator")},
        {ExportExcel, QStringLiteral("Frame"), TXT("导出Excel"), QString(), QStringLiteral("excel")},
    };
    return list;
}

// Submenu names such as mnSystem are not commands. A command name must match a row of actions() or
// frameCommands(), or captionOf() finds no caption and the entry text is empty.
const QVector<ActionCatalog::MenuItem>& ActionCatalog::menus() {
    // Every menu and entry has its own letter (unique within its menu), so that Alt or F10 and
    // the letters reach every command without the mouse.
    static const QVector<MenuItem> list = {
        sub(QStringLiteral("mnSystem"), TXT("系统设置"), 'S',
            {cmd(QStringLiteral("SetUser"), 'U'), cmd(QStringLiteral("ClearData"), 'I'),
             cmd(ChangePassword, 'P'), cmd(Relogin, 'L'), sep(),
             sub(QStringLiteral("mnDesign"), TXT("报表设计"), 'D',
                 {cmd(QStringLiteral("DesignMedicine"), 'M'), cmd(QStringLiteral("DesignSupply"), 'S'),
                  cmd(QStringLiteral("DesignEmployee"), 'E'), sep(), cmd(QStringLiteral("DesignBill"), 'B')}),
             sub(QStringLiteral("mnImport"), TXT("导入数据"), 'M',
                 {cmd(QStringLiteral("ExcelToSQLC"), 'C'), cmd(QStringLiteral("ExcelToSQLS"), 'S'),
                  cmd(QStringLiteral("ExcelToSQLM"), 'M')}),
             cmd(QStringLiteral("Backup"), 'B'), cmd(QStringLiteral("Restore"), 'R'),
             cmd(CompactDatabase, 'C'), sep(), cmd(Exit, 'X')}),
        sub(QStringLiteral("mnBase"), TXT("基础资料"), 'B',
            {cmd(QStringLiteral("OpenMedicine"), 'M'),
             cmd(QStringLiteral("MedicineType"), 'T'),
             cmd(QStringLiteral("OpenCustom"), 'C'),
             cmd(QStringLiteral("CustType"), 'K'),
             cmd(QStringLiteral("OpenSupply"), 'S'),
             cmd(QStringLiteral("SupplyType"), 'G'),
             cmd(QStringLiteral("OpenEmployee"), 'E'),
             cmd(QStringLiteral("EmployeeType"), 'F'),
             cmd(QStringLiteral("SetMember"), 'V', TXT("会员管理")),
             sep(),
             cmd(QStringLiteral("Units"), 'U'),
             cmd(QStringLiteral("Depart"), 'D'),
             cmd(QStringLiteral("JiXing"), 'J'),
             cmd(QStringLiteral("Zone"), 'Z'),
             cmd(QStringLiteral("DepotName"), 'W'),
             cmd(QStringLiteral("CashType"), 'P'),
             cmd(QStringLiteral("SetPosition"), 'O'),
             cmd(QStringLiteral("Account"), 'A'),
             sep(),
             cmd(QStringLiteral("Company"), 'I')}),
        sub(QStringLiteral("mnData"), TXT("数据操作"), 'O',
            {cmd(QStringLiteral("SetStock"), 'I', TXT("采购入库")),
             cmd(QStringLiteral("SetFK"), 'F', TXT("采购入库应付结算")),
             cmd(QStringLiteral("SetOut"), 'O', TXT("药品出库")),
             cmd(QStringLiteral("SetSK"), 'K', TXT("药品出库应收结算")),
             cmd(QStringLiteral("SetChaiLing"), 'C', TXT("拆零管理")),
             cmd(QStringLiteral("SetChangePrice"), 'P', TXT("药品调价")),
             cmd(QStringLiteral("SetSale"), 'S', TXT("药品销售"))}),
        sub(QStringLiteral("mnReport"), TXT("报表中心"), 'T',
            {cmd(QStringLiteral("SetNursing"), 'N', TXT("药品库存查询及养护")),
             cmd(QStringLiteral("Expired"), 'E', TXT("效期报警")), cmd(QStringLiteral("RMemberSale"), 'M'),
             cmd(QStringLiteral("RMemberGain"), 'G'), cmd(QStringLiteral("RunningAccount"), 'L'),
             cmd(QStringLiteral("SearchStock"), 'I'), cmd(QStringLiteral("SearchSale"), 'S')}),
        sub(QStringLiteral("mnGSP"), TXT("GSP管理"), 'G', {cmd(QStringLiteral("SetGSP"), 'G')}),
        sub(QStringLiteral("mnHelp"), TXT("帮助文件"), 'H',
            {cmd(HelpFile, 'H'), sep(), cmd(Navigate, 'N'), cmd(Calculator, 'C'), cmd(ExportExcel, 'E')}),
    };
    // Six top-level menus, in display order.
    return list;
}

// Tool bar buttons in display order. An empty caption uses the command's caption; OpenMedicine
// instead gets a shorter text than its menu entry.
const QVector<ActionCatalog::ToolButton>& ActionCatalog::toolbar() {
    static const QVector<ToolButton> list = {
        {QStringLiteral("OpenMedicine"), TXT("药品")},
        {QStringLiteral("SetSale"), QString()},
        {QStringLiteral("SetStock"), QString()},
        {QStringLiteral("SetNursing"), QString()},
        {QStringLiteral("SetOut"), QString()},
        {QStringLiteral("Expired"), QString()},
        {QStringLiteral("SetChangePrice"), QString()},
        {QStringLiteral("SetChaiLing"), QString()},
        {QStringLiteral("SetMember"), QString()},
        {Exit, QString()},
        {Navigate, QString()},
    };
    return list;
}

// Searches actions() first and then frameCommands(), comparing without regard to case. It returns
// the first match, a pointer into static storage that never moves.
const ActionCatalog::Action* ActionCatalog::find(const QString& name) {
    // Pointers to the static lists avoid copying the vectors on each search.
    for (const QVector<Action>* list : {&actions(), &frameCommands()})
        for (const Action& a : *list)
            if (a.name.compare(name, Qt::CaseInsensitive) == 0)
                return &a;
    // Unknown names give null, and the captionOf overloads then return an empty string.
    return nullptr;
}

// The stored caption is the source text, so it is turned back into UTF-8 to look up its
// translation in the context QT_TRANSLATE_NOOP marked.
QString ActionCatalog::captionOf(const Action& action) {
    return QCoreApplication::translate("ActionCatalog", action.caption.toUtf8().constData());
}

// An item's own caption wins over the command's. Example: the SetMember menu entry shows its
// longer override text, while its tool button shows the command's caption.
QString ActionCatalog::captionOf(const MenuItem& item) {
    if (!item.caption.isEmpty())
        return QCoreApplication::translate("ActionCatalog", item.caption.toUtf8().constData());
    // Separators have an empty name, which matches no command, so they end with an empty caption.
    const Action* a = find(item.name);
    return a ? captionOf(*a) : QString();
}

// Appends the accelerator as (&X); Qt underlines the letter after the ampersand and binds it to
// Alt. Example: caption C with key 'U' gives C(&U).
QString ActionCatalog::menuText(const MenuItem& item) {
    const QString caption = captionOf(item);
    // Items with a null key, such as separators, get the bare caption.
    return item.key.isNull() ? caption : caption + QStringLiteral("(&%1)").arg(item.key);
}

// Uses the same fallback as a menu item: its own caption first, then the command's through find().
QString ActionCatalog::captionOf(const ToolButton& button) {
    if (!button.caption.isEmpty())
        return QCoreApplication::translate("ActionCatalog", button.caption.toUtf8().constData());
    const Action* a = find(button.name);
    // A button naming no known command gets an empty caption.
    return a ? captionOf(*a) : QString();
}
