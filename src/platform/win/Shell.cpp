#include "platform/win/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <optional>

namespace win {
namespace {

std::function<bool(const QUrl&)>& desktopOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// The MIME types some application of the desktop says it opens: the caches and lists of
// the application folders and the user's choices. Nothing when there are none at all.
std::optional<QSet<QString>> registeredTypes() {
    QStringList files;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        for (const char* name : {"mimeinfo.cache", "mimeapps.list", "defaults.list"})
            files << dir + QLatin1Char('/') + QLatin1String(name);
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << dir + QStringLiteral("/mimeapps.list");
    bool any = false;
    QSet<QString> types;
    for (const QString& path : std::as_const(files)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        any = true;
        bool counts = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                counts = line != QLatin1String("[Removed Associations]");
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (counts && eq > 0 && !line.mid(eq + 1).remove(QLatin1Char(';')).trimmed().isEmpty())
                types.insert(line.left(eq).trimmed().toLower());
        }
    }
    if (!any)
        return std::nullopt;
    return types;
}

// False only when the desktop surely has no application for the file's type: the
// desktop's opener would start and fail where nobody sees it.
bool desktopOpens(const QString& path) {
    const std::optional<QSet<QString>> types = registeredTypes();
    if (!types)
        return true;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
    QStringList names = mime.aliases();
    names << mime.name();
    for (const QString& n : std::as_const(names))
        if (types->contains(n.toLower()))
            return true;
    return false;
}

bool openWithDesktop(const QUrl& url) {
    if (desktopOpener())
        return desktopOpener()(url);
    if (url.isLocalFile() && !desktopOpens(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

// "http://x", "mailto:a@b": a scheme of two or more characters (one would be a drive).
QString schemeOf(const QString& target) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const auto m = re.match(target);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A program is a file the system can run: executable, and machine code or a script with
// its interpreter line. Other files with the executable bit (documents on disks mounted
// with every bit set) open as documents.
bool isProgram(const QFileInfo& info) {
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f"
                           "ELF") ||
        head.startsWith("#!");
}

LaunchResult startProgram(const QString& program, const QStringList& arguments, const QString& startFolder) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!startFolder.isEmpty())
        p.setWorkingDirectory(startFolder);
    qint64 pid = 0;
    // Detached: the program outlives the object that started it, as a shell launch does.
    if (!p.startDetached(&pid))
        return {LaunchStatus::NotFound, 0};
    return {LaunchStatus::Started, pid};
}

} // namespace

bool isAllowedScheme(const QString& scheme) {
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("file")};
    return allowed.contains(scheme.toLower());
}

QStringList splitParameters(const QString& parameters) {
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool inWord = false;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QChar c = parameters[i];
        if (c == QLatin1Char('"')) {
            inWord = true;
            if (inQuotes && i + 1 < parameters.size() && parameters[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord)
                out << current;
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        out << current;
    return out;
}

QString expandEnvironment(const QString& text) {
    static const QRegularExpression re(QStringLiteral("%([A-Za-z_][A-Za-z0-9_]*)%"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        out += qEnvironmentVariableIsSet(name.toLocal8Bit().constData())
            ? qEnvironmentVariable(name.toLocal8Bit().constData())
            : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

LaunchResult launch(const QString& target, const QStringList& arguments, const QString& startFolder) {
    if (target.isEmpty())
        return {LaunchStatus::NotFound, 0};
    const QString scheme = schemeOf(target);
    if (!scheme.isEmpty()) {
        if (!isAllowedScheme(scheme))
            return {LaunchStatus::Refused, 0};
        const QUrl url(target);
        if (!url.isValid())
            return {LaunchStatus::NotFound, 0};
        if (url.isLocalFile())
            return launch(url.toLocalFile(), arguments, startFolder);
        return {openWithDesktop(url) ? LaunchStatus::Started : LaunchStatus::NoHandler, 0};
    }
    QString path = target;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo info(path);
    if (!info.exists() && !path.contains(QLatin1Char('/'))) {
        // A bare program name is looked up on the search path, as the desktop does.
        const QString found = QStandardPaths::findExecutable(path);
        if (found.isEmpty())
            return {LaunchStatus::NotFound, 0};
        info.setFile(found);
    }
    if (!info.exists())
        return {LaunchStatus::NotFound, 0};
    if (isProgram(info))
        return startProgram(info.absoluteFilePath(), arguments, startFolder);
    return {openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath())) ? LaunchStatus::Started
                                                                          : LaunchStatus::NoHandler,
            0};
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // A finished program that nobody has reaped yet (no init to collect it, as in some
    // containers) still answers; its state tells.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}

void setDesktopOpener(std::function<bool(const QUrl&)> opener) { desktopOpener() = std::move(opener); }

} // namespace win
