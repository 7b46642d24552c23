/*
 * Fills and reads back the mailing tables of a test database, and opens the mailer form on it.
 * MailingDb::open() comes first: it creates the database, the connection and the four tables that
 * the other methods use. The add methods all write through addRow(), while deliveries() and
 * letterDateSent() query the tables afresh on each call, so they show what a mailer run has
 * stored. OpenMailer() takes a connection string instead of the fixture's connection, and keys()
 * and texts() turn a list widget into values a test can compare.
 */
#include "BulkMailFixture.h"

#include "support/MailAccounts.h"

#include "catalog/UserPasswords.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/Cipher.h"
#include "tools/bulkmail/CEMail.h"
#include "tools/bulkmail/frmEMail.h"

#include <QListWidget>

namespace bulkmailtest {

namespace {

// Names and values pair up by position, so both lists must keep the same order. WHERE 1=0 fetches
// no rows but still gives the recordset the table's columns; as in ADO, AddNew with names and
// values saves the row without a separate Update.
void addRow(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"), conn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    rs.AddNew(names, values);
    rs.Close();
}

} // namespace

// False means the test database has no connection string; m_conn is then not opened and no table
// exists, so the other methods must not be called.
bool MailingDb::open(adotest::Engine engine, const QString& keyFolder) {
    cipher::setKeyFile(keyFolder + QStringLiteral("/cipher.key"));
    m_db = std::make_unique<adotest::TestDatabase>(engine);
    if (m_db->connectionString().isEmpty())
        return false;
    m_conn.Open(m_db->connectionString());
    for (const char* table : {"qzZSystemWebMailingList", "qzZSystemWebMailingListLetters",
                              "qzZSystemWebMailingListSent", "qzZSystemWebAccounts"})
        qztest::createServiceTable(m_conn, QLatin1String(table));
    return true;
}

void MailingDb::addSubscriber(qint32 nameId, qint32 listId, const QString& email, const QString& fullName) {
    addRow(m_conn, QStringLiteral("qzZSystemWebMailingList"),
           {QStringLiteral("qzNameId"), QStringLiteral("qzListId"), QStringLiteral("qzEmail"),
            QStringLiteral("qzFullName")},
           {nameId, listId, email, fullName});
}

// A dateSent that is not valid is stored as a database null, the mark of a letter without a sent
// date.
void MailingDb::addLetter(qint32 letterId, qint32 listId, const QString& name, const QString& html,
                          const QVariant& dateSent) {
    addRow(m_conn, QStringLiteral("qzZSystemWebMailingListLetters"),
           {QStringLiteral("qzLetterId"), QStringLiteral("qzListId"), QStringLiteral("qzLetterName"),
            QStringLiteral("qzLetter"), QStringLiteral("qzDateSent")},
           {letterId, listId, name, html, dateSent.isValid() ? dateSent : QVariant::fromValue(nullptr)});
}

// qzSentId is not given here, though deliveries() sorts by it; the table has to supply it.
void MailingDb::addDelivery(qint32 nameId, qint32 letterId) {
    addRow(m_conn, QStringLiteral("qzZSystemWebMailingListSent"),
           {QStringLiteral("qzNameId"), QStringLiteral("qzLetterId"), QStringLiteral("qzDateSent")},
           {nameId, letterId, QDateTime::currentDateTime()});
}

// The values follow the column list, not the parameter order: account and password come before
// server and port. The password goes in as StoredMailPassword() returns it, not as the plain text
// passed in.
void MailingDb::addAccount(const QString& emailName, const QString& server, const QVariant& port, const QString& domain,
                           const QString& account, const QString& password) {
    addRow(m_conn, QStringLiteral("qzZSystemWebAccounts"),
           {QStringLiteral("qzEmailName"), QStringLiteral("qzAccountName"), QStringLiteral("qzPassword"),
            QStringLiteral("qzSmtpServer"), QStringLiteral("qzSmtpPort"), QStringLiteral("qzDomainName")},
           {emailName, account, catalog::StoredMailPassword(password), server, port, domain});
}

QList<Delivery> MailingDb::deliveries(qint32 letterId) {
    QList<Delivery> out;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingListSent WHERE qzLetterId=? ORDER BY qzSentId"), m_conn,
            ado::adOpenStatic, ado::adLockReadOnly, QVariantList{letterId});
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Fields(QStringLiteral("qzNameId")).Value().toInt(),
                    rs.Fields(QStringLiteral("qzLetterId")).Value().toInt(),
                    rs.Fields(QStringLiteral("qzDateSent")).Value().toDateTime()});
    return out;
}

// An invalid QVariant comes back when no letter has this id.
QVariant MailingDb::letterDateSent(qint32 letterId) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT qzDateSent FROM qzZSystemWebMailingListLetters WHERE qzLetterId=?"), m_conn,
            ado::adOpenStatic, ado::adLockReadOnly, QVariantList{letterId});
    return rs.IsEOF() ? QVariant() : rs.Fields(0).Value();
}

// Update changes the current record, the first one found, so the subscriber must have been added
// before.
void MailingDb::setEmail(qint32 nameId, const QString& email) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingList WHERE qzNameId=?"), m_conn, ado::adOpenKeyset,
            ado::adLockOptimistic, QVariantList{nameId});
    rs.Update({QStringLiteral("qzEmail")}, {email});
    rs.Close();
}

// Run() takes no arguments, so the properties must be set before it. The tool is a local and is
// gone on return; the form comes from frmEMail::Loaded(), not from the tool.
frmEMail* OpenMailer(const QString& connectionString, const QString& listId) {
    CEMail tool;
    tool.setProperty("Key", QStringLiteral("ExternqzEMail.CEMail"));
    tool.setProperty("strConn", connectionString);
    tool.setProperty("ParamOne", listId);
    tool.setProperty("Cmd", QStringLiteral("LOAD"));
    tool.Run();
    return frmEMail::Loaded();
}

// The value under Qt::UserRole of each row, top to bottom; a row without one gives an empty
// string, so positions still match those of texts().
QStringList keys(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toString();
    return out;
}

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace bulkmailtest
