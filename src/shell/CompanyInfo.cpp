/*
 * Reads, checks and writes the pharmacy's single row in tCompany. Load and the reopened shared
 * dataset both take the row with the lowest id, and that is the row Save's UPDATE targets. Save
 * refuses anything Check rejects before touching the database, then writes inside one transaction
 * and reopens the shared dataset only after the commit, so that it reads the stored values.
 */
#include "shell/CompanyInfo.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"

#include <QObject>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Same row as Load and as the UPDATE's min(id), so the shared dataset shows exactly the row Save
// wrote.
const QString FirstRow = QStringLiteral("SELECT * FROM tCompany ORDER BY id LIMIT 1");

} // namespace

CompanyRecord CompanyInfo::Load(Database& db) {
    CompanyRecord r;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT Company, Contact, Address, Zip, Tel, Fax, Email FROM tCompany ORDER BY id LIMIT 1"));
    if (q.next()) {
        r.company = q.value(0).toString();
        r.contact = q.value(1).toString();
        r.address = q.value(2).toString();
        r.zip = q.value(3).toString();
        r.tel = q.value(4).toString();
        r.fax = q.value(5).toString();
        r.email = q.value(6).toString();
    }
    return r;
}

QString CompanyInfo::Check(const CompanyRecord& record) {
    static const QRegularExpression zip(QStringLiteral("^[0-9]{0,6}$"));
    // The postcode is trimmed first, so " 12345 " passes; an empty postcode also passes because
    // zero digits are allowed, while "1234567" is refused.
    if (!zip.match(record.zip.trimmed()).hasMatch())
        return QObject::tr("邮政编码最多6位数字！");
    return QString();
}

void CompanyInfo::Save(Database& db, const CompanyRecord& record, DataSet* shared) {
    const QString problem = Check(record);
    if (!problem.isEmpty())
        throw DbError(problem);
    const QVariantList values = {record.company.trimmed(), record.contact.trimmed(), record.address.trimmed(),
                                 record.zip.trimmed(),     record.tel.trimmed(),     record.fax.trimmed(),
                                 record.email.trimmed()};
    Transaction t(db);
    const int changed =
        db.run(QStringLiteral(
                   "UPDATE tCompany SET Company = ?, Contact = ?, Address = ?, Zip = ?, Tel = ?, Fax = ?, "
                   "Email = ? WHERE id = (SELECT min(id) FROM tCompany)"),
               values);
    // On an empty table min(id) is NULL, so the UPDATE matches no row and reports zero; the INSERT
    // then creates the first row with the same values.
    if (changed == 0)
        db.run(QStringLiteral("INSERT INTO tCompany (Company, Contact, Address, Zip, Tel, Fax, Email) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               values);
    t.commit();
    // Runs after commit, so the reopened query sees the saved row.
    if (shared) {
        shared->setDatabase(&db);
        shared->open(FirstRow);
    }
}
