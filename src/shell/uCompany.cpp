/*
 * Edits the single company record: seven line edits in a form, loaded from the database the first
 * time the dialog is shown and saved when OK is pressed. Btn_okClick copies the boxes into a
 * CompanyRecord, asks CompanyInfo::Check for a problem message, and only with none saves through
 * SaveWithRetry, passing FrmData's company query along. A load error is reported but still leaves
 * the dialog usable with empty boxes; a refused or failed save keeps the dialog open.
 */
#include "shell/uCompany.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/SaveWithRetry.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/CompanyInfo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrmCompany::TFrmCompany(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCompany"));
    setWindowTitle(tr("公司信息"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(tr(" 请您如实填写以下信息 "), this);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(frame);
    // Each box is parented to the group frame and added as a labelled row, so the rows appear in
    // the order the calls below make them.
    auto box = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    m_company = box("EditCompany", tr("公司名称:"));
    m_contact = box("EditContact", tr("联系人:"));
    m_address = box("EditAddress", tr("联系地址:"));
    m_zip = box("EditZip", tr("邮政编码:"));
    m_tel = box("EditTel", tr("联系电话:"));
    m_fax = box("EditFax", tr("传  真:"));
    m_email = box("EditEmail", tr("电子信箱:"));
    // The validator accepts zero to six digits, so an empty postcode is allowed while a letter is
    // refused as it is typed; for example "10a" cannot be entered.
    m_zip->setMaxLength(6);
    m_zip->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_zip));
    m_company->setMinimumWidth(320);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("确定(&S)"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消(&Q)"), this);
    cancel->setObjectName(QStringLiteral("Btn_cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmCompany::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTabOrderByPosition(this);
}

void TFrmCompany::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show; showing the dialog again keeps whatever was typed
    // instead of reloading from the database.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmCompany::FormShow() {
    setWindowTitle(tr("公司信息"));
    try {
        // If loading throws, the boxes keep their empty texts and the error message is shown; the
        // dialog stays open.
        const CompanyRecord r = CompanyInfo::Load(FrmData->db());
        m_company->setText(r.company);
        m_contact->setText(r.contact);
        m_address->setText(r.address);
        m_zip->setText(r.zip);
        m_tel->setText(r.tel);
        m_fax->setText(r.fax);
        m_email->setText(r.email);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    m_company->setFocus();
}

void TFrmCompany::Btn_okClick() {
    CompanyRecord r;
    r.company = m_company->text();
    r.contact = m_contact->text();
    r.address = m_address->text();
    r.zip = m_zip->text();
    r.tel = m_tel->text();
    r.fax = m_fax->text();
    r.email = m_email->text();
    // Check returns an empty string when the record is acceptable and a message to show otherwise.
    const QString problem = CompanyInfo::Check(r);
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_zip->setFocus();
        return;
    }
    // A false result means the save did not go through; the dialog stays open with the typed
    // values so the user can try again or cancel.
    if (!SaveWithRetry([&] { CompanyInfo::Save(FrmData->db(), r, &FrmData->QryCompany); }))
        return;
    MsgBox(tr("您的公司信息已保存！"), Msg::Ok | Msg::IconInformation, tr("警告"));
    accept();
}
