/*
 * Runs the medicine picker over the data module's shared QrySelectMedicine. Four filter boxes, a
 * dosage-form combo and the category tree all rerun RefreshList. Choose opens it modally with the
 * caller's object name as Caller. The first show fills the combo and tree and then lists once.
 * Choosing turns the current row into detail text, which Choose hands back after an accepted exec.
 */
#include "stock/uSelectMedicine.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/TypeTree.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/MedicinePickerFilter.h"
#include "stock/StockInBill.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmSelectMedicine::TFrmSelectMedicine(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelectMedicine"));
    setWindowTitle(tr("选择药品"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    // Every filter box gets the dialog as its event filter, so Enter and the arrow keys typed
    // there are handled in eventFilter.
    auto box = [&](const QString& name, const QString& caption, int row, int col) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        filters->addWidget(label, row, col);
        filters->addWidget(edit, row, col + 1);
        edit->installEventFilter(this);
        return edit;
    };
    m_search = box(QStringLiteral("EditSearch"), tr("查询"), 0, 0);
    m_search->setPlaceholderText(tr("编码、名称、拼音码或条形码"));
    m_code = box(QStringLiteral("EditCode"), tr("药品编码"), 0, 2);
    m_name = box(QStringLiteral("EditName"), tr("药品名称"), 0, 4);
    m_unit = box(QStringLiteral("EditMedicineUnit"), tr("规格型号"), 1, 0);
    auto* jxLabel = new QLabel(tr("剂    型"), this);
    m_jiXing = new QComboBox(this);
    m_jiXing->setObjectName(QStringLiteral("ComboJiXing"));
    m_jiXing->setEditable(true);
    m_jiXing->installEventFilter(this);
    jxLabel->setBuddy(m_jiXing);
    filters->addWidget(jxLabel, 1, 2);
    filters->addWidget(m_jiXing, 1, 3);
    auto* buttons = new QHBoxLayout;
    auto* btnAdd = new QPushButton(tr("新增药品"), this);
    btnAdd->setObjectName(QStringLiteral("BtnAddMedicine"));
    auto* btnSelect = new QPushButton(tr("选择"), this);
    btnSelect->setObjectName(QStringLiteral("BtnSelect"));
    auto* btnExit = new QPushButton(tr("退出"), this);
    btnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton* b : {btnAdd, btnSelect, btnExit}) {
        // No button is auto-default, so Enter never presses one; eventFilter turns Enter into a
        // choice instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    filters->addLayout(buttons, 1, 4, 1, 2);
    layout->addLayout(filters);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid = new DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 720});
    layout->addWidget(split, 1);
    resize(960, 560);

    for (QLineEdit* e : {m_search, m_code, m_name, m_unit})
        connect(e, &QLineEdit::textChanged, this, &TFrmSelectMedicine::RefreshList);
    connect(m_jiXing, &QComboBox::currentTextChanged, this, &TFrmSelectMedicine::RefreshList);
    connect(btnSelect, &QPushButton::clicked, this, &TFrmSelectMedicine::ChooseMedicine);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmSelectMedicine::BtnAddMedicineClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
    connect(m_grid, &DataGrid::rowActivated, this, [this]() { ChooseMedicine(); });
}

TFrmSelectMedicine::~TFrmSelectMedicine() = default;

bool TFrmSelectMedicine::Choose(QWidget* caller, const QString& searchText, QString* detail) {
    TFrmSelectMedicine dlg(caller);
    // The caller is the dialog's parent, so callerWindow finds it first on the parent chain.
    dlg.Caller = caller ? caller->objectName() : QString();
    dlg.SearchText = searchText;
    const bool ok = dlg.exec() == QDialog::Accepted;
    // detail is written only when it is given and the dialog was accepted.
    if (ok && detail)
        *detail = dlg.chosenDetail();
    return ok;
}

void TFrmSelectMedicine::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSelectMedicine::FormShow() {
    // m_filling keeps the combo fill and the SearchText assignment from each setting off
    // RefreshList. A single refresh runs once it is cleared.
    m_filling = true;
    try {
        FillCombo(m_jiXing, QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("JiXing"));
        // The empty first item, selected, means no dosage-form filter.
        m_jiXing->insertItem(0, QString());
        m_jiXing->setCurrentIndex(0);
        FillTypeTree(m_tree, QStringLiteral("Medicine"), tr("药品分类"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    m_search->setText(SearchText);
    m_filling = false;
    RefreshList();
    m_search->setFocus();
    m_search->selectAll();
}

void TFrmSelectMedicine::RefreshList() {
    if (m_filling)
        return;
    // All five filters and the tree's TypeFilter go into one MedicinePickerFilter, and the shared
    // query is reopened with it. Each keystroke therefore reruns the whole search.
    MedicinePickerFilter f;
    f.search = m_search->text();
    f.code = m_code->text();
    f.name = m_name->text();
    f.unit = m_unit->text();
    f.jiXing = m_jiXing->currentText();
    f.typeCode = TypeFilter;
    try {
        f.open(FrmData->QrySelectMedicine);
        LoadGridColumns(m_grid, FrmData->QrySelectMedicine, QStringLiteral("SelectMedicine"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmSelectMedicine::TreeView1DblClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The tree root clears the category filter, and any other node limits the list to its code.
    // Only a double-click changes it.
    TypeFilter = IsTypeTreeRoot(item) ? QString() : TypeTreeCode(item);
    RefreshList();
}

QWidget* TFrmSelectMedicine::callerWindow() const {
    if (Caller.isEmpty())
        return nullptr;
    // An empty Caller matches no window.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->objectName().compare(Caller, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void TFrmSelectMedicine::ChooseMedicine() {
    DataSet& rows = FrmData->QrySelectMedicine;
    // With an empty or closed list the dialog stays open with a hint to add a medicine.
    if (!rows.isOpen() || rows.isEmpty()) {
        MsgInfo(tr("没有药品，请添加新药品！"));
        return;
    }
    QVariantMap row;
    // Every column of the current record is copied by field name, so MedicineDetail sees the whole
    // row, not just the grid's columns.
    for (int f = 0; f < rows.fieldCount(); ++f)
        row.insert(rows.fieldName(f), rows.value(rows.recNo(), f));
    m_detail = StockInBill::MedicineDetail(row);
    // Only the "FrmIn" caller gets its EditMeidcineDetail box filled here. m_detail is kept for
    // every caller, and the dialog accepts even when no such box is found.
    if (Caller.compare(QStringLiteral("FrmIn"), Qt::CaseInsensitive) == 0)
        if (QWidget* opener = callerWindow())
            if (auto* edit = opener->findChild<QLineEdit*>(QStringLiteral("EditMeidcineDetail")))
                edit->setText(m_detail);
    accept();
}

void TFrmSelectMedicine::BtnAddMedicineClick() {
    // The list is requeried with the filters as they stand.
    Commands::run(QStringLiteral("AddMedicine"));
    RefreshList(); // the new medicine shows at once
}

bool TFrmSelectMedicine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in any filter box or the combo chooses the current row.
            ChooseMedicine();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The boxes keep the focus; the keys move in the list.
            if (watched == m_jiXing && (key->modifiers() & Qt::AltModifier))
                break;
            // Alt with an arrow on the combo is left to the combo. Other presses are resent as new
            // events without modifiers, so Shift+Down moves in the list just as Down does.
            QKeyEvent copy(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QApplication::sendEvent(m_grid->view(), &copy);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
