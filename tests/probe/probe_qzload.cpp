// Verbs over the installation helper: its command line, its text helpers, a whole run
// with the run button pressed and every box answered, and the uninstall entry it keeps.
// Everything the verbs write lands in a sandbox folder (QZ_HELPER_SANDBOX, else a
// temporary folder of the probe's run): data, desktop and registry.
#include "Probe.h"

#include "install/helper/HelperForms.h"
#include "install/helper/InstallRun.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The folder is settled once, on the first call; later calls return the same root even if
// QZ_HELPER_SANDBOX has changed since. The environment and registry root are redirected for the
// whole process, so a verb must call this before any helper code looks up a path or key.
QString sandbox() {
    // Declared ahead of root, whose initializer reads its path; being static, it keeps the folder
    // until the program exits.
    static QTemporaryDir temp;
    static const QString root = [] {
        const QString given = qEnvironmentVariable("QZ_HELPER_SANDBOX");
        const QString folder = given.isEmpty() ? temp.path() : given;
        qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
        qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8()); // the desktop is $HOME/Desktop
        win::RegistryKey::setRootFolder(folder + QStringLiteral("/registry"));
        return folder;
    }();
    return root;
}

// A text without CR gives one line, and an empty text gives one empty line, not an empty list.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\r')); }

// Answers OK, or Yes where a box asks; the restart question "later".
class QzLoadRunAnswerer : public ui::Answerer {
public:
    // Installs itself for its own lifetime and puts the previous answerer back on destruction, so
    // it must be in place before the code that raises boxes. A copy would restore a second time,
    // hence the deleted copy operations.
    QzLoadRunAnswerer() : m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~QzLoadRunAnswerer() override { ui::setAnswerer(m_previous); }
    QzLoadRunAnswerer(const QzLoadRunAnswerer&) = delete;
    QzLoadRunAnswerer& operator=(const QzLoadRunAnswerer&) = delete;
    QVariant answer(const ui::DialogCall& call) override {
        if (call.kind == QLatin1String("Reboot")) {
            out << QStringLiteral("Reboot: later");
            return int(ui::vbNo);
        }
        out << QStringLiteral("MsgBox: ") + QString(call.text).replace(QLatin1Char('\r'), QStringLiteral(" | "));
        // The low three bits of the flags hold the button set. For example, vbYesNo with a
        // question icon is 4 + 32 = 36, and 36 & 7 = 4, so the answer is Yes.
        return (call.flags & 7) == ui::vbYesNo || (call.flags & 7) == ui::vbYesNoCancel ? int(ui::vbYes)
                                                                                        : int(ui::vbOK);
    }
    QStringList out;

private:
    ui::Answerer* m_previous;
};

} // namespace

QZ_PROBE("_qzLoad.CommandLine") {
    const qzload::CommandLine cl = qzload::ParseCommandLine(args.join(QLatin1Char(' ')));
    auto yes = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    return QStringList{qzload::ModeName(cl.mode), cl.folder, yes(cl.first), yes(cl.reboot)};
}

QZ_PROBE("_qzLoad.ExpandText") { return lines(qzload::ExpandText(probe::arg(args, 0), probe::arg(args, 1))); }

QZ_PROBE("_qzLoad.StripQuotes") {
    QzLoadRunAnswerer answerer;
    const QString out = qzload::StripQuotes(probe::arg(args, 0));
    // Box lines come first, the stripped text last.
    return answerer.out << out;
}

QZ_PROBE("_qzLoad.Run") {
    sandbox();
    QzLoadRunAnswerer answerer;
    qzload::HelperState s;
    if (qzload::StartUp(s, args.join(QLatin1Char(' ')), {}) != qzload::Mode::End) {
        if (auto* form = qzload::ShowMainForm(s)) {
            if (auto* f = qobject_cast<qzload::frmConfirm*>(form)) {
                // The second click depends on the mode as it stands after this one: Cancel for
                // Modify, OK again otherwise.
                f->cmdOK()->click();
                (s.mode == qzload::Mode::Modify ? f->cmdCancel() : f->cmdOK())->click();
            } else if (auto* u = qobject_cast<qzload::frmUninstall*>(form)) {
                u->cmdUninstall()->click();
                u->cmdCancel()->click();
            }
        }
    }
    return answerer.out;
}

QZ_PROBE("_qzLoad.UninstallEntry") {
    sandbox();
    qzload::HelperState s;
    s.gstrDisplayName = probe::arg(args, 0);
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
        qzload::UninstallKeyName(s.gstrDisplayName);
    // A missing key prints nothing, not a table of blank values.
    if (!win::RegistryKey(win::RegistryRoot::LocalMachine, key).exists())
        return QStringList();
    RegistryValueTable table;
    qzload::InitUninstallArray(table);
    CRegistry().GetHKEY_LOCAL_MACHINE(key, table);
    QStringList out;
    for (const QVariantList& row : table)
        out << row[0].toString() + QLatin1Char('=') + row[1].toString();
    return out;
}
