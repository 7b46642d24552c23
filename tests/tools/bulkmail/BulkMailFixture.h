#pragma once
// A mailing-list database for the bulk mailer's tests, on SQLite or the throwaway
// PostgreSQL: the subscribers, letters, deliveries and mail-account tables as the program
// makes them, rows added by the tests, and the mailer's window opened over it as the
// program opens it (settings by name, then Run).

#include "../../platform/ado/AdoTestDatabase.h"

#include "platform/ado/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class frmEMail;
class QListWidget;

namespace bulkmailtest {

struct Delivery {
    qint32 nameId = 0;
    qint32 letterId = 0;
    QDateTime sent;
};

class MailingDb {
public:
    // False (with the reason in error()) when the engine cannot be reached.
    bool open(adotest::Engine engine, const QString& keyFolder);
    QString error() const { return m_db ? m_db->error() : QString(); }
    QString connectionString() const { return m_db->connectionString(); }
    ado::Connection& conn() { return m_conn; }

    void addSubscriber(qint32 nameId, qint32 listId, const QString& email, const QString& fullName = QString());
    void addLetter(qint32 letterId, qint32 listId, const QString& name, const QString& html,
                   const QVariant& dateSent = QVariant());
    void addDelivery(qint32 nameId, qint32 letterId);
    // An account; the password is stored enciphered as the program stores it.
    void addAccount(const QString& emailName, const QString& server, const QVariant& port,
                    const QString& domain = QString(), const QString& account = QString(),
                    const QString& password = QString());

    QList<Delivery> deliveries(qint32 letterId);
    QVariant letterDateSent(qint32 letterId);
    void setEmail(qint32 nameId, const QString& email);

private:
    std::unique_ptr<adotest::TestDatabase> m_db;
    ado::Connection m_conn;
};

// The window over list `listId`, opened through a new entry object as the program does it.
frmEMail* OpenMailer(const QString& connectionString, const QString& listId);

// The items of a list view: the keys ("K<id>") or the texts.
QStringList keys(const QListWidget* list);
QStringList texts(const QListWidget* list);

} // namespace bulkmailtest
