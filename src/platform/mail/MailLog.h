#pragma once
// The protocol log of a mail session ("elog.txt"): commands and replies as they pass, in
// the per-user log folder, readable by the user alone. Log-on data never reaches it:
// an AUTH command keeps only its mechanism, the answers to the server's challenges and
// every known secret (plain or base64) are written as "****".

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mail {

// <data folder>/Quillark/log, made (0700) when missing.
QString logFolder();

class MailLog {
public:
    // Opens <logFolder>/<file name of `name`> afresh, mode 0600. An empty name logs nothing.
    void open(const QString& name);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

    // Texts masked wherever they appear, with their base64 forms.
    void addSecret(const QString& secret);

    // One block of protocol lines: incoming (server) or outgoing (client).
    void write(bool incoming, const QByteArray& data);

    // The masked form of one outgoing line (no line end), for tests of the rule.
    QByteArray maskOutgoing(const QByteArray& line);

private:
    QByteArray maskSecrets(QByteArray line) const;

    QFile m_file;
    QList<QByteArray> m_secrets;
    bool m_challenged = false; // the last server line was a 334 (or "+ ") challenge
};

} // namespace mail
