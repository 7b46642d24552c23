#include "web/clsGenerateNow.h"

#include "core/CEncr.h"
#include "core/clsEncodeEncr.h"
#include "platform/crypt/Cipher.h"

#include <QFileInfo>

#include <exception>

namespace web {

namespace {

// The result of `work`, or the description of what it threw: a server page shows texts only.
template <typename Work> QString textOf(Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

QString clsGenerateNow::GetDES(const QString& vstrIn) {
    // Only under the installation's own key: a key made here would give tokens nothing
    // else of the installation can read.
    if (!QFileInfo::exists(cipher::keyFile()))
        return {};
    return textOf([&] { return CEncr().EncryptString(vstrIn); });
}

QString clsGenerateNow::ObfuscateString(const QString& vstrIn) {
    return textOf([&] { return clsEncodeEncr().EncodeString(vstrIn); });
}

QString clsGenerateNow::UnobfuscateString(const QString& vstrIn) {
    return textOf([&] { return clsEncodeEncr().DecodeString(vstrIn); });
}

} // namespace web
