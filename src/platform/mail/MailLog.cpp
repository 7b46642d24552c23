/*
 * Writes the lines of a mail session to a per-user log file and masks log-on data on the way. A
 * server line that is a challenge sets a flag which makes the next client line masked whole, so
 * blocks must be written in the order they passed. Secrets must be added before the lines that
 * hold them, and they stay known when another log is opened.
 */
#include "platform/mail/MailLog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mail {

QString logFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark/log");
    // Permissions are set only on a folder made here; an existing one keeps its own.
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

void MailLog::open(const QString& name) {
    close();
    m_challenged = false;
    // Only the last path component counts, with backslashes taken as separators too:
    // "a\b\elog.txt" becomes "elog.txt".
    const QString file = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (file.isEmpty() || file == QLatin1String("..") || file == QLatin1String("."))
        return;
    m_file.setFileName(QDir(logFolder()).filePath(file));
    // Made unreadable to others before anything is written into it.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void MailLog::close() {
    if (m_file.isOpen())
        m_file.close();
}

void MailLog::addSecret(const QString& secret) {
    if (secret.isEmpty())
        return;
    const QByteArray s = secret.toUtf8();
    // The base64 form matches a secret encoded by itself, as AUTH LOGIN sends it.
    m_secrets << s << s.toBase64();
}

QByteArray MailLog::maskSecrets(QByteArray line) const {
    for (const QByteArray& s : m_secrets)
        line.replace(s, "****");
    return line;
}

QByteArray MailLog::maskOutgoing(const QByteArray& line) {
    QByteArray out;
    const QByteArray upper = line.trimmed().toUpper();
    if (upper.startsWith("AUTH ") || upper.startsWith("AUTHENTICATE ") || upper.startsWith("PASS") ||
        upper.startsWith("APOP ")) {
        // Keep the command and its mechanism; whatever follows is log-on data.
        const QList<QByteArray> words = line.trimmed().split(' ');
        // "AUTH PLAIN abc" becomes "AUTH PLAIN ****", while "PASS abc" becomes "PASS ****".
        const bool twoWords = upper.startsWith("AUTH") && words.size() > 1;
        out = twoWords ? words[0] + ' ' + words[1] : words[0];
        if (words.size() > (twoWords ? 2 : 1))
            out += " ****";
    } else if (m_challenged) {
        out = "****";
    } else {
        out = maskSecrets(line);
    }
    // A challenge covers one answer; the next line is judged afresh.
    m_challenged = false;
    return out;
}

void MailLog::write(bool incoming, const QByteArray& data) {
    if (!m_file.isOpen())
        return;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (incoming) {
            // Each server line sets the flag anew, so the last one decides. "+OK" is no challenge,
            // as the plus must stand alone or before a space.
            m_challenged = line.startsWith("334") || line.startsWith("+ ") || line == "+";
            m_file.write("< " + maskSecrets(line) + "\r\n");
        } else {
            m_file.write("> " + maskOutgoing(line) + "\r\n");
        }
    }
    m_file.flush();
}

} // namespace mail
