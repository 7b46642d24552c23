// Verbs over the installer builder: a first start's settings file, a whole build as
// the window would run it, the stored-name rule and the balloon's place.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "install/builder/SetupEntries.h"
#include "install/builder/SideMenu.h"
#include "install/builder/frmExeMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Opens the window on the folder, runs `work` and closes it (which saves). A relative
// folder is made under a fresh temporary folder, and paths are printed relative to it;
// `size` gets the settings file's size afterwards.
QStringList withWindow(const QString& folder, const std::function<void(kitwright::frmExeMaker&)>& work,
                       qint64* size = nullptr) {
    QTemporaryDir root;
    const QString program = QFileInfo(folder).isAbsolute() ? folder : QDir(root.path()).filePath(folder);
    QDir().mkpath(program);
    probe::PrintingAnswerer boxes;
    const QString current = QDir::currentPath();
    {
        kitwright::frmExeMaker window(program);
        window.ShowForm();
        work(window);
        window.close();
        if (size)
            *size = QFileInfo(window.settingsPath()).size();
    }
    QDir::setCurrent(current);
    QStringList lines = boxes.lines;
    lines.replaceInStrings(root.path() + QLatin1Char('/'), QString());
    return lines;
}

} // namespace

QZ_PROBE("frmExeMaker.FirstStart") {
    qint64 size = 0;
    QStringList out = withWindow(
        probe::arg(args, 0), [](kitwright::frmExeMaker&) {}, &size);
    out << QStringLiteral("Size: %1").arg(size);
    return out;
}

QZ_PROBE("frmExeMaker.Build") {
    return withWindow(probe::arg(args, 0), [](kitwright::frmExeMaker& w) { w.BuildSetup(); });
}

QZ_PROBE("frmExeMaker.StoredName") {
    return kitwright::storedName(probe::arg(args, 4), probe::arg(args, 0), probe::arg(args, 1), probe::arg(args, 2),
                                 probe::arg(args, 3))
        .replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QZ_PROBE("frmExeMaker.BalloonPlace") {
    kitwright::BalloonInput in;
    in.group = probe::arg(args, 0).toInt();
    in.item = probe::arg(args, 1).toInt();
    in.lines = probe::arg(args, 2).toInt();
    in.questionsExpanded = probe::number(probe::arg(args, 3)) != 0;
    in.helpExpanded = probe::number(probe::arg(args, 4)) != 0;
    in.captionAndFrame = probe::arg(args, 5).toInt();
    in.windowLeft = probe::arg(args, 6).toInt();
    in.windowTop = probe::arg(args, 7).toInt();
    in.barLeft = probe::arg(args, 8).toInt();
    in.clickX = probe::number(probe::arg(args, 9));
    in.balloonWidth = probe::arg(args, 10).toInt();
    const auto [left, top] = kitwright::balloonPlace(in);
    return QStringLiteral("%1 %2").arg(left).arg(top);
}
