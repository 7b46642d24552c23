/*
 * Builds the complete text of an outgoing mail, headers first and then the body in base64. Each
 * body part carries its own content headers, so the same part can follow the mail's headers
 * directly or sit behind a boundary line. An HTML body with a plain alternative becomes a nested
 * multipart, and attachments wrap whatever body resulted in an outer one. Names and the subject
 * pass through helpers that encode what a header cannot hold as it is.
 */
#include "platform/mail/MailMessage.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

namespace mail {

namespace {

// Control characters count as not plain, so a text with a line break gets encoded and cannot split
// a header.
bool plainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Base64 in lines of 76.
QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the line ends: 100 bytes make 136 characters in lines of 76 and 60, and 136 + 2 + 2
    // reserves exactly the 140 needed.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// A text placed in a header as it is: line breaks would start headers of their own.
QByteArray headerSafe(const QString& text) {
    QByteArray b = text.toUtf8();
    b.replace('\r', "").replace('\n', "");
    return b;
}

QByteArray textPart(const QString& text, bool html) {
    return QByteArray("Content-Type: ") + (html ? "text/html" : "text/plain") +
        "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(text.toUtf8());
}

// Base64 has no underscore, so the boundary cannot occur inside an encoded part.
QByteArray newBoundary() { return "=_qz_" + QUuid::createUuid().toString(QUuid::Id128).toUtf8(); }

} // namespace

QByteArray namedAddress(const QString& name, const QString& address) {
    const QByteArray a = headerSafe(address);
    QString n = name;
    // Removed before the empty test, so a name made only of line breaks yields the bare address.
    n.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (n.isEmpty())
        return a;
    QByteArray shown;
    // Encoding comes before quoting, because an encoded word inside quotes would not be decoded.
    // Unquoted, the comma in "Smith, Bob" would separate two addresses. Backslashes are doubled
    // first, or those added before quotes would be doubled as well.
    if (!plainAscii(n))
        shown = encodeHeaderWord(n);
    else if (n.contains(QRegularExpression(QStringLiteral("[()<>@,;:\\\\\".\\[\\]]")))) {
        // Specials would end the name early: a quoted string.
        shown = '"' + n.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"") + '"';
    } else
        shown = n.toUtf8();
    return shown + " <" + a + ">";
}

namespace {

QByteArray addressList(const QStringList& addresses, const QStringList& names) {
    QByteArray out;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (!out.isEmpty())
            out += ", ";
        // value() gives an empty name when there are fewer names than addresses.
        out += namedAddress(names.value(i), addresses[i]);
    }
    return out;
}

} // namespace

QByteArray encodeHeaderWord(const QString& text) {
    if (plainAscii(text))
        return text.toUtf8();
    // "Zoë" becomes "=?UTF-8?B?Wm/Dqw==?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray MailMessage::toMime() const {
    QByteArray m;
    m += "From: " + namedAddress(fromName, from) + "\r\n";
    if (!to.isEmpty())
        m += "To: " + addressList(to, toNames) + "\r\n";
    m += "Subject: " + encodeHeaderWord(subject) + "\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8() + "\r\n";
    // The domain is what follows the first "@"; a sender without one gets "localhost".
    const QString domain =
        from.section(QLatin1Char('@'), 1).isEmpty() ? QStringLiteral("localhost") : from.section(QLatin1Char('@'), 1);
    m +=
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@" + domain.toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";

    QByteArray bodyPart = textPart(body, html);
    if (html && !alternative.isEmpty()) {
        // The plain text first: readers show the last part they can.
        const QByteArray inner = newBoundary();
        // The body part ends in a line break, so the boundary after it starts on a line of its
        // own, as it must. The trailing "--" closes the multipart.
        bodyPart = "Content-Type: multipart/alternative; boundary=\"" + inner + "\"\r\n\r\n" + "--" + inner + "\r\n" +
            textPart(alternative, false) + "--" + inner + "\r\n" + bodyPart + "--" + inner + "--\r\n";
    }
    // The part's content headers complete the mail's header block here, and its blank line ends
    // it.
    if (attachments.isEmpty())
        return m + bodyPart;

    const QByteArray boundary = newBoundary();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n" + bodyPart;
    QMimeDatabase types;
    for (const MailAttachment& a : attachments) {
        // The type is worked out from both the file name and the content.
        const QByteArray type = types.mimeTypeForFileNameAndData(a.fileName, a.content).name().toUtf8();
        QString name = a.fileName;
        // A quote would end the quoted parameters below early.
        name.remove(QLatin1Char('"'));
        const QByteArray encodedName = encodeHeaderWord(name);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type + "; name=\"" + encodedName + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + encodedName + "\"\r\n\r\n";
        m += base64Lines(a.content);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace mail
