// Registry files (the per-user INI file the settings live in), as the program reads its
// keys: sub-keys walked and every value read with its type.

#include "FuzzSupport.h"

#include "platform/win/Registry.h"

#include <QDir>

namespace {

void walk(const QString& path, int depth, int& left) {
    if (depth > 4 || --left < 0)
        return;
    win::RegistryKey key(win::RegistryRoot::CurrentUser, path);
    key.exists();
    const QStringList subKeys = key.subKeys();
    for (const QString& name : {QStringLiteral("CertificateFile"), QStringLiteral("Default"), QString()})
        key.value(name);
    for (const QString& sub : subKeys) {
        key.value(sub);
        walk(path + QLatin1Char('\\') + sub, depth + 1, left);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    // A fresh folder each time: the settings layer keeps files it has read by name.
    static int run = 0;
    const QString folder = fuzz::folder() + QStringLiteral("/registry%1").arg(++run);
    QDir().mkpath(folder);
    fuzz::writeFile(QStringLiteral("registry%1/user.ini").arg(run), fuzz::bytes(data, size));
    win::RegistryKey::setRootFolder(folder);
    int left = 64;
    walk(QString(), 0, left);
    walk(QStringLiteral("Software\\Brackenfold\\Quillark"), 0, left);
    win::RegistryKey::setRootFolder(QString());
    QDir(folder).removeRecursively();
    return 0;
}
