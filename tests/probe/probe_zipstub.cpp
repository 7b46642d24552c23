// Verbs over the self-extractor: its settings, its starting destination, the archive
// reader, and a whole run with the dialog accepted and every box answered.
#include "Probe.h"

#include "install/stub/SfxSession.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Fixture archives are named relative to QZ_STUB_FIXTURES when it is set.
QString fixture(const QString& name) {
    // A relative name is resolved against the variable's folder. With the variable unset, or with
    // an absolute name, the condition before the question mark holds and the name comes back
    // unchanged.
    const QString dir = qEnvironmentVariable("QZ_STUB_FIXTURES");
    return dir.isEmpty() || QFileInfo(name).isAbsolute() ? name : QDir(dir).filePath(name);
}

// One object plays both the session's host and the answerer of message boxes, so runs and boxes
// land in a single list in the order they happen. The list is held by reference and must outlive
// the host.
class PrintingHost : public sfx::SfxHost, public ui::Answerer {
public:
    PrintingHost(QStringList& out, const QString& password, const QString& root)
        : m_out(out), m_password(password), m_root(root) {}
    bool chooseDestination(sfx::SfxSession& session) override {
        return session.extractTo(session.startDestination()) == 0;
    }
    QString askPassword(const QString&) override { return m_password; }
    // Nothing is launched: the target is recorded and 0 returned.
    int start(const QString& target, const QString&) override {
        m_out << QStringLiteral("Run: ") + local(target);
        return 0;
    }
    QVariant answer(const ui::DialogCall& call) override {
        // Line breaks are written as a visible \n so that one box stays one line of output.
        m_out << QStringLiteral("MsgBox: ") + local(call.text).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return ui::vbOK;
    }

private:
    // The parameter is taken by value because replace edits it in place. The temporary folder has
    // a different name on each run, so its prefix is cut wherever it occurs in the text.
    QString local(QString text) const { return text.replace(m_root + QLatin1Char('/'), QString()); }
    QStringList& m_out;
    QString m_password;
    QString m_root;
};

} // namespace

// The argument is the text of sfx.ini with "\n" for line breaks; none means no sfx.ini.
QZ_PROBE("zipstub.Options") {
    if (args.isEmpty())
        return sfx::defaultSfxOptions().lines();
    return sfx::readSfxOptions(probe::arg(args, 0).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toUtf8())
        .lines();
}

QZ_PROBE("zipstub.Destination") {
    sfx::SfxOptions o;
    o.DefaultDir = probe::arg(args, 0);
    return sfx::startDestination(o, probe::arg(args, 1), args.value(2), QStringLiteral("/tmp/"));
}

QZ_PROBE("zipstub.Open") {
    zip::ZipArchive* a = zip::ZipOpenArchive(fixture(probe::arg(args, 0)));
    if (!a)
        return QStringLiteral("refused");
    zip::ZipGlobalInfo info;
    zip::ZipGetGlobalInfo(a, &info);
    // Composed while the archive is still open, since ZipBytesInFront needs the handle.
    const QString out = QStringLiteral("%1 %2").arg(info.entries).arg(zip::ZipBytesInFront(a));
    zip::ZipCloseArchive(a);
    return out;
}

QZ_PROBE("zipstub.ReadEntry") {
    zip::ZipArchive* a = zip::ZipOpenArchive(fixture(probe::arg(args, 0)));
    if (!a)
        return QStringLiteral("refused");
    QStringList out;
    const int index = probe::arg(args, 1).toInt();
    int rc = zip::ZipGoToFirstEntry(a);
    // The index counts from zero: 2 means the first entry and then two steps. Running past the end
    // leaves rc at the failing code, which the open line then prints by itself.
    for (int i = 0; i < index && rc == zip::ZipOk; ++i)
        rc = zip::ZipGoToNextEntry(a);
    if (rc == zip::ZipOk)
        rc = zip::ZipOpenEntry(a, args.value(2).toUtf8());
    out << QStringLiteral("open %1").arg(rc);
    if (rc == zip::ZipOk) {
        char buffer[4096];
        qint64 total = 0;
        int n = 0;
        while ((n = zip::ZipReadEntry(a, buffer, sizeof buffer)) > 0)
            total += n;
        // A negative result from the last read replaces the byte count, so an error is not hidden
        // behind a partial total.
        out << QStringLiteral("read %1").arg(n < 0 ? n : total)
            << QStringLiteral("close %1").arg(zip::ZipCloseEntry(a));
    }
    zip::ZipCloseArchive(a);
    return out;
}

// Extracts into a fresh temporary folder holding the named current folder; paths are
// printed relative to that temporary folder.
QZ_PROBE("zipstub.Run") {
    QTemporaryDir root;
    const QString current = QDir(root.path()).filePath(probe::arg(args, 1));
    QDir().mkpath(current);
    QStringList out;
    PrintingHost host(out, args.size() > 2 ? args[2] : QString(), root.path());
    // The host is a local object, so the earlier answerer is put back before the host goes out of
    // scope.
    ui::Answerer* previous = ui::answerer();
    ui::setAnswerer(&host);
    sfx::SfxSession session(fixture(probe::arg(args, 0)), QString(), current, host);
    const int rc = session.run();
    ui::setAnswerer(previous);
    out << QStringLiteral("Exit: %1").arg(rc);
    return out;
}
