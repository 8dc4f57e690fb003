/*
 * Runs the member picker over the data module's shared QryMember. The first show puts SearchKey in
 * the key box and searches once, and each later keystroke searches again. Choosing turns the
 * current row into m_chosen. For Caller "FrmSale" it also writes the member's fields into that
 * window's boxes before accepting.
 */
#include "stock/uSelectMember.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "stock/SaleMembers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmSelectMember::TFrmSelectMember(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelectMember"));
    setWindowTitle(tr("选择会员"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("卡号/姓名"), this);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("EditKey"));
    label->setBuddy(m_key);
    auto* select = new QPushButton(tr("选择"), this);
    select->setObjectName(QStringLiteral("BtnSelect"));
    // 选择 is the default button, so Enter in the key box, which the event filter lets through,
    // chooses the current row.
    select->setDefault(true);
    auto* exit = new QPushButton(tr("退出"), this);
    exit->setObjectName(QStringLiteral("BtnExit"));
    exit->setAutoDefault(false);
    top->addWidget(label);
    top->addWidget(m_key, 1);
    top->addWidget(select);
    top->addWidget(exit);
    layout->addLayout(top);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);
    resize(760, 460);

    m_key->installEventFilter(this);
    connect(m_key, &QLineEdit::textChanged, this, &TFrmSelectMember::RunSearch);
    connect(select, &QPushButton::clicked, this, &TFrmSelectMember::BtnSelectClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmSelectMember::BtnSelectClick);
}

TFrmSelectMember::~TFrmSelectMember() = default;

void TFrmSelectMember::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSelectMember::FormShow() {
    setWindowTitle(tr("选择会员"));
    {
        // Signals are blocked while SearchKey is set so textChanged starts no search; the single
        // RunSearch after it does.
        const QSignalBlocker block(m_key);
        m_key->setText(SearchKey);
    }
    RunSearch();
    m_key->setFocus();
    m_key->end(false);
}

void TFrmSelectMember::RunSearch() {
    try {
        // When rows come back the first becomes current, so Enter can choose at once.
        SaleMembers::search(FrmData->QryMember, m_key->text());
        LoadGridColumns(m_grid, FrmData->QryMember, QStringLiteral("member"));
        if (!FrmData->QryMember.isEmpty())
            FrmData->QryMember.first();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

QWidget* TFrmSelectMember::callerWindow() const {
    // An empty Caller matches no window. Otherwise this returns the nearest ancestor whose object
    // name equals Caller, ignoring case.
    if (Caller.isEmpty())
        return nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->objectName().compare(Caller, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void TFrmSelectMember::BtnSelectClick() {
    const DataSet& rows = FrmData->QryMember;
    // Without a current row the click does nothing and the dialog stays open.
    if (!rows.isOpen() || rows.isEmpty() || rows.recNo() < 0)
        return;
    m_chosen = SaleMembers::fromRow(rows);
    if (Caller.compare(QStringLiteral("FrmSale"), Qt::CaseInsensitive) == 0) {
        if (QWidget* sale = callerWindow()) {
            // Each box is looked up by object name in the sale window and skipped when absent.
            // Points use up to 12 significant digits, so 120.0 shows as "120" and 12.5 as "12.5".
            const QList<QPair<const char*, QString>> boxes = {
                {"EditMemberName", m_chosen.name},
                {"EditMemberCode", m_chosen.code},
                {"EditPoint", QString::number(m_chosen.point, 'g', 12)},
                {"EditMemberType", m_chosen.type}};
            for (const auto& b : boxes)
                if (auto* e = sale->findChild<QLineEdit*>(QString::fromLatin1(b.first)))
                    e->setText(b.second);
        }
    }
    // The dialog accepts even when no sale window was found or the caller is another one.
    accept();
}

bool TFrmSelectMember::eventFilter(QObject* watched, QEvent* event) {
    // Arrow and page keys in the search box move through the list.
    if (watched == m_key && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The original event goes to the list view. Returning true keeps the key box from
            // acting on it.
            QApplication::sendEvent(m_grid->view(), event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
