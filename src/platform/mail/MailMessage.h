#pragma once
// A mail as it goes out: the RFC 5322 text with a plain or HTML body (UTF-8, base64),
// an HTML body with its plain alternative, and file attachments. Blind copies are envelope recipients only; they never appear
// in the headers.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mail {

struct MailAttachment {
    QString fileName; // the name the recipient sees
    QByteArray content;
};

struct MailMessage {
    QString from;
    QString fromName;
    QStringList to; // in the To header and the envelope
    QStringList toNames; // display names of `to`, by position ("Bob Smith <bob@...>"); "" for none
    QStringList bcc; // in the envelope only
    QString subject;
    QString body;
    bool html = false;
    // With an HTML body: its plain-text alternative, sent first (multipart/alternative).
    QString alternative;
    QList<MailAttachment> attachments;

    // Every envelope recipient, To first.
    QStringList recipients() const { return to + bcc; }
    // The whole message with CRLF line ends.
    QByteArray toMime() const;
};

// "=?UTF-8?B?...?=" for a header text that is not plain ASCII; the text itself otherwise.
QByteArray encodeHeaderWord(const QString& text);
// "Name <address>" for a header (the name encoded or quoted as it needs); the address alone without a name.
QByteArray namedAddress(const QString& name, const QString& address);

} // namespace mail
