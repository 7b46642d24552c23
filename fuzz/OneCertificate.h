#pragma once
// The mail transfer set to trust the certificates of one file: the machine's whole bundle
// takes a second to read under the sanitizers, on every connection that starts TLS.

#include "FuzzSupport.h"

#include "platform/win/Registry.h"

#include <QFile>

namespace fuzz {

inline void trustOneCertificate() {
    static const bool once = [] {
        QFile bundle(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        if (!bundle.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = bundle.readAll();
        const QByteArray end = "-----END CERTIFICATE-----\n";
        const qsizetype at = all.indexOf(end);
        if (at < 0)
            return false;
        const QString file = writeFile(QStringLiteral("ca.pem"), all.left(at + end.size()));
        win::RegistryKey(win::RegistryRoot::CurrentUser, QStringLiteral("Software\\Brackenfold\\Quillark\\Mail"))
            .setValue(QStringLiteral("CertificateFile"), win::RegistryType::String, file);
        return true;
    }();
    (void)once;
}

} // namespace fuzz
