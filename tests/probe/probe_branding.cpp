// Probe verbs of the package file and the branding record. Boxes print first as
// "MsgBox: <text>"; bytes print as upper-case hexadecimal.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "branding/CBrandingInfo.h"
#include "branding/CPackageInfo.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }
QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// colour, name, password, help, splash type, splash bytes (hex), then
// "name|self-register|start menu|caption" per file: the package file written.
QZ_PROBE("CPackageInfo.SaveHex") {
    probe::PrintingAnswerer boxes;
    CPackageInfo p;
    p.setLngPackageBgColor2(qint32(probe::number(probe::arg(args, 0))));
    p.setStrPackageName(probe::arg(args, 1));
    p.setStrPackagePass(probe::arg(args, 2));
    p.setStrPackageSpecialInstructions(probe::arg(args, 3));
    p.setStrSplashImageType(probe::arg(args, 4));
    p.setSplashBg(QByteArray::fromHex(probe::arg(args, 5).toLatin1()));
    for (const QString& file : args.mid(6)) {
        const QStringList f = file.split(QLatin1Char('|'));
        p.setStrFile(f.value(0));
        p.setBlnFileSelfReg(f.value(1) == QLatin1String("1"));
        p.setBlnFileStartMenu(f.value(2) == QLatin1String("1"));
        p.setStrFileStartMenuCaption(f.value(3));
        p.DataAddRec();
    }
    QTemporaryDir dir;
    QStringList out = boxes.lines;
    if (p.SavePackage(dir.path())) {
        QFile file(p.GetPackageFileName(dir.path()));
        file.open(QIODevice::ReadOnly);
        out << hex(file.readAll());
    }
    return out;
}

// path (or the file's bytes in hex, written to a "dblic.qzl" of a temporary folder):
// loaded flag, name, colour, help, splash type, entry count, each entry, splash size.
QZ_PROBE("CPackageInfo.LoadFile") {
    probe::PrintingAnswerer boxes;
    QString path = probe::arg(args, 0);
    QTemporaryDir dir;
    if (!QFile::exists(path) && !path.isEmpty() &&
        QByteArray::fromHex(path.toLatin1()).toHex().toUpper() == path.toUpper().toLatin1()) {
        QFile file(dir.filePath(QStringLiteral("dblic.qzl")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromHex(path.toLatin1()));
        path = file.fileName();
    }
    CPackageInfo p;
    p.LoadPackage(path);
    QStringList out = boxes.lines;
    out.replaceInStrings(dir.path() + QLatin1Char('/'), QString());
    out << flag(p.IsLoaded()) << p.strPackageName() << QString::number(p.lngPackageBgColor2())
        << p.strPackageSpecialInstructions() << p.strSplashImageType() << QString::number(p.GetPackageFileMax());
    for (qint32 i = 1; i <= p.GetPackageFileMax(); ++i) {
        p.DataGetRec(i);
        out << QStringList{p.strFile(), flag(p.blnFileSelfReg()), flag(p.blnFileStartMenu()),
                           p.strFileStartMenuCaption()}
                   .join(QLatin1Char('|'));
    }
    out << QString::number(p.SplashBg().size());
    return out;
}

QZ_PROBE("CPackageInfo.strFile") {
    CPackageInfo p;
    p.setStrFile(probe::arg(args, 0));
    return p.strFile();
}

// About colour, start-page colour, system password, display name, About type, About
// bytes (hex), then "title|content (hex)|deleted" per tab: the unzipped record.
QZ_PROBE("CBrandingInfo.SaveHex") {
    probe::PrintingAnswerer boxes;
    CBrandingInfo b;
    b.setLngPackageBgColor1(qint32(probe::number(probe::arg(args, 0))));
    b.setLngPackageBgColor3(qint32(probe::number(probe::arg(args, 1))));
    b.setStrPackageSystemPass(probe::arg(args, 2));
    b.setStrPackageDisplayName(probe::arg(args, 3));
    b.setStrAboutImageType(probe::arg(args, 4));
    b.setAboutBg(QByteArray::fromHex(probe::arg(args, 5).toLatin1()));
    const QStringList tabs = args.mid(6);
    b.setTabsUBound(int(tabs.size()) - 1);
    for (int i = 0; i < tabs.size(); ++i) {
        const QStringList t = tabs[i].split(QLatin1Char('|'));
        b.SetTabPageTitle(i, t.value(0));
        b.SetTab(i, QByteArray::fromHex(t.value(1).toLatin1()));
        if (t.value(2) == QLatin1String("1"))
            b.TabDel(i);
    }
    QStringList out = boxes.lines;
    out << hex(b.ToBytes());
    return out;
}

// An unzipped record (hex): loaded flag, both colours, display name, About type and
// byte count, TabsUBound, then "title|byte count" per tab.
QZ_PROBE("CBrandingInfo.LoadHex") {
    CBrandingInfo b;
    b.LoadBranding(QByteArray::fromHex(probe::arg(args, 0).toLatin1()));
    QStringList out{flag(b.IsLoaded()),
                    QString::number(b.lngPackageBgColor1()),
                    QString::number(b.lngPackageBgColor3()),
                    b.strPackageDisplayName(),
                    b.strAboutImageType(),
                    QString::number(b.AboutBg().size()),
                    QString::number(b.TabsUBound())};
    for (int i = 0; i <= b.TabsUBound(); ++i)
        out << b.GetTabPageTitle(i) + QLatin1Char('|') + QString::number(b.GetTab(i).size());
    return out;
}

QZ_PROBE("CBrandingInfo.CheckSystemPassword") {
    CBrandingInfo b;
    b.LoadBranding(QByteArray::fromHex(probe::arg(args, 0).toLatin1()));
    return b.IsSystemPassword(probe::arg(args, 1)) ? QStringLiteral("True") : QStringLiteral("False");
}

// "title|deleted" per page, on a strip of four tabs "Old" without data: "caption|data"
// per tab, then the header height in twips (0 when automatic).
QZ_PROBE("CBrandingInfo.TabStrip") {
    CBrandingInfo b;
    b.setTabsUBound(int(args.size()) - 1);
    for (int i = 0; i < args.size(); ++i) {
        const QStringList t = args[i].split(QLatin1Char('|'));
        b.SetTabPageTitle(i, t.value(0));
        if (t.value(1) == QLatin1String("1"))
            b.TabDel(i);
    }
    QTabWidget strip;
    for (int i = 0; i < 4; ++i)
        strip.addTab(new QWidget, QStringLiteral("Old"));
    b.InitTabControl(strip);
    QStringList out;
    for (int i = 0; i < strip.count(); ++i)
        out << strip.tabText(i) + QLatin1Char('|') + strip.tabBar()->tabData(i).toString();
    const int high = strip.tabBar()->maximumHeight();
    out << QString::number(high == QWIDGETSIZE_MAX ? 0 : high * 15);
    return out;
}
