#pragma once
// Who an installation belongs to: the user who owns its settings file "_qzInfo.dat".
// Only that user repairs or uninstalls it; another one would register it as their own
// or remove nothing. Header only, so the setup bootstrap uses it without our libraries.

#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setupdat {

// The owner's name (or number) when the installation in `folder` belongs to another user
// than the one running; "" when it is theirs or holds no settings file.
inline QString foreignOwner(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(QDir(folder).filePath(QStringLiteral("_qzInfo.dat"))).constData(), &st) != 0 ||
        st.st_uid == ::geteuid())
        return QString();
    if (const passwd* pw = ::getpwuid(st.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(st.st_uid);
}

// The box text that refuses `what` ("repaired", "uninstalled") of another user's installation.
inline QString foreignOwnerRefusal(const QString& folder, const QString& owner, const QString& what) {
    return QStringLiteral("The installation in ") + QDir::toNativeSeparators(folder) +
        QStringLiteral(" belongs to the user ") + owner + QStringLiteral(": it can be ") + what +
        QStringLiteral(" only by that user. Nothing was changed.");
}

} // namespace setupdat
