#pragma once
// The generated web site's server-side helper, created by name as "qzWeb.clsGenerateNow".
// Here its cipher and encoder wrappers; every member returns a text and throws nothing.

#include <QObject>
#include <QString>

namespace web {

class clsGenerateNow : public QObject {
    Q_OBJECT
public:
    // The text enciphered with the installation's key; "" when there is no key.
    Q_INVOKABLE QString GetDES(const QString& vstrIn);
    // The keyless field encoding of the text, and back ("abc" <-> "162636").
    Q_INVOKABLE QString ObfuscateString(const QString& vstrIn);
    Q_INVOKABLE QString UnobfuscateString(const QString& vstrIn);
};

} // namespace web
