/*
 * Gives helper tests an isolated environment and drives the real forms without a user. SetUp
 * redirects the environment and the registry and saves a settings record; a test may add package
 * or payload files, then calls run, which starts the helper, clicks through the form it shows and
 * returns the mode. Message boxes raised on the way go to the registered answerer, which records
 * them. Afterwards the test inspects the helper state, the recorded boxes, the files and the
 * uninstall entry. TearDown undoes the registry redirection before the temporary folder is
 * deleted.
 */
#pragma once
// A scratch machine for the installation helper: HOME, the XDG folders and the registry
// in a temporary folder, an unpacked setup in "<root>/inst/My App", and runs of the
// helper's windows with every box answered.

#include "install/helper/HelperForms.h"
#include "install/helper/InstallRun.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qzltest {

// One entry of a package file; writePackageFile stores the members in this order.
struct FileEntry {
    QString file;
    bool selfReg = false;
    bool startMenu = false;
    QString caption;
};

// Writes a 16-bit byte count and then the UTF-8 bytes without a terminator, so the count is of
// bytes and not letters: "é" gives 2. The count follows the stream's byte order, and the text must
// fit in 65535 bytes.
inline void writeText(QDataStream& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

// A package file as the branding editor writes it.
// `splash` is what follows the entries: the picture's highest index U and its bytes.
inline void writePackageFile(const QString& path, const QList<FileEntry>& entries, qint16 id = 4500,
                             const QByteArray& splash = QByteArray::fromHex("ffffffff")) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT returns from this function only, which is why it must be void; the calling
    // test goes on unless it checks for the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&f);
    // QDataStream is big-endian by default, so this must come before the first number. The id 4500
    // (0x1194) is then stored as 94 11.
    out.setByteOrder(QDataStream::LittleEndian);
    out << id << qint32(0xFFFFFF);
    writeText(out, QStringLiteral("pkg"));
    out << qint32(entries.size());
    // Each of the three empty texts still takes two zero bytes for its count; leaving one out
    // would shift everything behind it.
    writeText(out, QString());
    writeText(out, QString());
    writeText(out, QString());
    for (const FileEntry& e : entries) {
        writeText(out, e.file);
        // True is stored as -1, the bytes FF FF, and not as 1.
        out << qint16(e.selfReg ? -1 : 0) << qint16(e.startMenu ? -1 : 0);
        writeText(out, e.caption);
    }
    // The default splash is the 32-bit index -1, meaning no picture, so no picture bytes follow
    // it. The bytes go out raw, so a caller must supply the index in little-endian order.
    out.writeRawData(splash.constData(), int(splash.size()));
}

inline void writeFile(const QString& path, const QByteArray& content, const QDateTime& time = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.flush(); // else the close would stamp the time of writing
    // The time can only be set while the file is open; without a valid time the file keeps the
    // time of writing.
    if (time.isValid())
        f.setFileTime(time, QFileDevice::FileModificationTime);
}

// A file that is missing and one that is empty both give an empty array, so a test that cares must
// check for existence itself.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records every box; answers Yes or No to questions as told, OK otherwise.
class Answers : public ui::Answerer {
public:
    // Registers itself for as long as it lives. The destructor sets null rather than an earlier
    // answerer, so only one Answers should exist at a time.
    Answers() { ui::setAnswerer(this); }
    ~Answers() override { ui::setAnswerer(nullptr); }
    QVariant answer(const ui::DialogCall& call) override {
        // The restart question has its own switch and is not added to the lists, so counts of
        // boxes leave it out.
        if (call.kind == QLatin1String("Reboot")) {
            rebootAsked = true;
            return int(rebootNow ? ui::vbYes : ui::vbNo);
        }
        // The three lists grow together: the same index in each describes the same box.
        boxes << call.text;
        titles << call.title;
        flags << call.flags;
        // The low three bits hold the button set and the higher ones the icon and other options. A
        // Yes/No box with a question icon is 4 + 32 = 36, and 36 & 7 = 4.
        return (call.flags & 7) == ui::vbYesNo ? int(yes ? ui::vbYes : ui::vbNo) : int(ui::vbOK);
    }
    QStringList boxes;
    QStringList titles;
    QList<int> flags;
    bool yes = true;
    bool rebootNow = false;
    bool rebootAsked = false;
};

class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Must run before the variables are overwritten. qgetenv gives a null array for an unset
        // variable and an empty one for a variable set to nothing; TearDown relies on this to
        // unset the one and restore the other.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved.append({name, qgetenv(name)});
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("QZ_MARKER_FILE", path("marker").toUtf8());
        QDir().mkpath(path("home"));
        win::RegistryKey::setRootFolder(path("registry"));
        // Must be set before writeSetup, which saves into this folder.
        dir = path("inst/My App");
        writeSetup();
    }
    // Runs while the members still exist, so the registry no longer points into root when root is
    // deleted.
    void TearDown() override {
        win::RegistryKey::setRootFolder(QString());
        for (const auto& [name, value] : saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        qzload::setRebootRequester({});
    }

    QString path(const QString& rel) const { return root.path() + QLatin1Char('/') + rel; }
    QString programs() const { return path("data/applications/"); }
    // The machine's shared data folder; its programs folder takes what the user's cannot.
    QString systemShare() const { return path("system/"); }
    QString desktop() const { return path("home/Desktop/"); }

    // The settings file of the acceptance: "Acme Orders", group "Acme", folder "Setup".
    void writeSetup(const QString& package = QStringLiteral("Orders")) {
        // A test may call writeSetup again with another package name to replace the settings that
        // SetUp saved.
        setupdat::SetupDatRecord r;
        r.setText(setupdat::caption(4), QStringLiteral("Ok"));
        r.setText(setupdat::caption(5), QStringLiteral("Close"));
        r.setText(setupdat::caption(9), QStringLiteral("Repair"));
        r.setText(setupdat::caption(10), QStringLiteral("Finish"));
        r.setText(setupdat::caption(11), QStringLiteral("Cancel"));
        r.setText(setupdat::caption(6), QStringLiteral("Remove"));
        r.setText(setupdat::caption(7), QStringLiteral("Done"));
        r.setText(setupdat::caption(8), QStringLiteral("Cancel"));
        r.setText(setupdat::caption(12), QStringLiteral("Acme Orders"));
        r.setText(setupdat::caption(13), QStringLiteral("Acme Ltd"));
        r.setText(setupdat::text(36), QStringLiteral("Acme Orders Setup"));
        r.setText(setupdat::text(40), QStringLiteral("Acme Orders is installed."));
        r.setText(setupdat::text(42), QStringLiteral("Remove Acme Orders"));
        r.setText(setupdat::text(25), QStringLiteral("Repair Acme Orders"));
        r.setText(setupdat::text(28), QStringLiteral("Press Repair to bring the files in %1 up to date."));
        r.setText(setupdat::text(30), QStringLiteral("Acme Orders is repaired."));
        r.setText(setupdat::text(37), QStringLiteral("Select Program Folder."));
        r.setText(setupdat::text(38),
                  QStringLiteral("Setup will add program icons to the Program Folder below. "
                                 "You may type a new folder name, or select one from the list."));
        r.setText(setupdat::text(39), QStringLiteral("Press Ok to install Acme Orders."));
        r.setText(setupdat::text(41), QStringLiteral("Create Desktop Icons?"));
        r.setText(setupdat::text(43), QStringLiteral("Acme Orders will be removed from/n%1"));
        r.setText(setupdat::text(45), QStringLiteral("Every file that setup installed goes with it."));
        r.setText(setupdat::text(47), QStringLiteral("Acme Orders is removed."));
        r.setText(setupdat::text(27), QStringLiteral("Files or Sub Folders Exist in/n%1/n/nRemove it anyway?"));
        r.setText(setupdat::kInstallGroup, QStringLiteral("Acme"));
        r.setText(setupdat::kInstallVersion, QStringLiteral("2.1"));
        r.setText(setupdat::kDistSubDir, QStringLiteral("Setup"));
        // SetUp creates none of the absolute paths stored here; they are only text in the record.
        r.setText(setupdat::kReadMe, QStringLiteral("/x/readme.txt"));
        r.setText(setupdat::text2(29), QStringLiteral("/y/app.ico"));
        r.setText(setupdat::packagePath(1), QStringLiteral("/build/pkg/dblic.qzl"));
        r.setText(setupdat::packageName(1), package);
        r.setText(setupdat::text2(30), QStringLiteral("Restart"));
        r.setText(setupdat::text2(32), QStringLiteral("Restart now"));
        r.setText(setupdat::text2(33), QStringLiteral("Restart Manually Later"));
        QDir().mkpath(dir);
        ASSERT_TRUE(r.save(dir + QStringLiteral("/_qzInfo.dat")));
    }

    // Starts the helper and runs its window: optional desktop choice, run, close.
    QString run(const QString& arguments, int desktopIcons = -1, const char* screenshot = nullptr) {
        // Each run starts from a fresh state, and s stays readable after run returns.
        s = qzload::HelperState();
        if (qzload::StartUp(s, arguments, {false, QStringLiteral("/opt/helper/_qzLoad"), systemShare()}) ==
            qzload::Mode::End) {
            // s outlives this call, so without the reset the lock could stay held until the next
            // run.
            s.folderLock.reset();
            return QStringLiteral("end");
        }
        QDialog* form = qzload::ShowMainForm(s);
        if (auto* f = qobject_cast<qzload::frmConfirm*>(form)) {
            // -1 leaves the box as the form set it, 1 ticks it and 0 clears it.
            if (desktopIcons >= 0)
                f->chkDesktopIcons()->setChecked(desktopIcons == 1);
            if (screenshot)
                shoot(f, screenshot);
            // click() returns after the handler has run, so the second click meets the finished
            // form. Modify mode closes with the cancel button, the other modes with a second press
            // of OK.
            f->cmdOK()->click();
            (s.mode == qzload::Mode::Modify ? f->cmdCancel() : f->cmdOK())->click();
        } else if (auto* u = qobject_cast<qzload::frmUninstall*>(form)) {
            if (screenshot)
                shoot(u, screenshot);
            u->cmdUninstall()->click();
            u->cmdCancel()->click();
        }
        s.folderLock.reset(); // as the helper's end lets it go
        return qzload::ModeName(s.mode);
    }

    static void shoot(QWidget* w, const char* name) {
        // QPixmap::save does not create folders, so the folder must exist first.
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // The entry's values by name.
    QMap<QString, QString> entry(const QString& name = QStringLiteral("Acme Orders")) {
        RegistryValueTable table;
        qzload::InitUninstallArray(table);
        const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
            qzload::UninstallKeyName(name);
        QMap<QString, QString> out;
        // A missing key gives an empty map, which lets a test check that the entry is gone.
        if (!win::RegistryKey(win::RegistryRoot::LocalMachine, key).exists())
            return out;
        CRegistry().GetHKEY_LOCAL_MACHINE(key, table);
        for (const QVariantList& row : table)
            out.insert(row[0].toString(), row[1].toString());
        return out;
    }

    // Declared first and so destroyed last, after the helper state and the answerer that may still
    // use its files.
    QTemporaryDir root;
    QList<std::pair<const char*, QByteArray>> saved;
    QString dir;
    qzload::HelperState s;
    Answers answers;
};

} // namespace qzltest
