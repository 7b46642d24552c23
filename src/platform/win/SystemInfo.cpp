/*
 * Answers questions about the machine and session from Qt, the user database, the session bus and
 * the dynamic linker, and formats identifiers as text.
 */
#include "platform/win/SystemInfo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QSysInfo>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace win {

QString computerName() { return QSysInfo::machineHostName(); }

QString userName() {
    // The effective user's entry comes first; USER is only a fallback, since the environment can
    // hold anything.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool screenSaverEnabled() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver")).value();
}

QString guidText(const QUuid& id) {
    QString text = QString::number(id.data1, 16) + QLatin1Char('-') + QString::number(id.data2, 16) + QLatin1Char('-') +
        QString::number(id.data3, 16) + QLatin1Char('-');
    // Without padding the byte 0x0D adds just D, so the text's length varies.
    for (uchar b : id.data4)
        text += QString::number(b, 16);
    return text.toUpper();
}

QString moduleFolder(const void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    // canonicalPath follows symbolic links, so a linked plug-in gives the folder of the real file.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace win
