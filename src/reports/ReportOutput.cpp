/*
 * Turns plain values into page set-up, header and footer strings, export file names, a mail body
 * source and an opened link. Export naming runs in order: a free base name is picked, the file
 * paths are derived from it, and once the export has written them the file to open is chosen. The
 * installed link runner is the only state kept between calls.
 */
#include "reports/ReportOutput.h"

#include "reports/ReportOutputType.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QDesktopServices>

namespace reports {

// A width of 10800 stays portrait, 12000 turns landscape at 12000, and 14000 turns landscape cut
// to 12960.
ReportPageSetup PageSetupFor(int lngWidthActual) {
    ReportPageSetup s;
    s.orientation = lngWidthActual > 10800 ? 1 : 0;
    const int limit = s.orientation ? 12960 : 10800;
    s.width = lngWidthActual > 0 ? qMin(lngWidthActual, limit) : 0;
    return s;
}

QString PageHeaderText(const QString& left, const QString& center1, const QString& center2, const QString& right) {
    QString center;
    if (!center1.isEmpty() && !center2.isEmpty())
        center = center1 + QLatin1Char('\r') + center2;
    else
        center = center2.isEmpty() ? center1 : center2;
    return left + QLatin1Char('|') + center + QLatin1Char('|') + right;
}

// The doubled bar leaves the centre section empty.
QString PageFooterText(const QString& left, const QString& right) { return left + QStringLiteral("||") + right; }

QString ExportBaseName(const QString& dir, const QString& prefix, const QString& catalog, const QDate& day) {
    const QDir folder(dir);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return QString();
    QStringList parts;
    const QString p = prefix.trimmed(), c = catalog.trimmed();
    parts << (p.isEmpty() ? QStringLiteral("Report") : p);
    // The comparison ignores case and includes the fallback, so an empty prefix with the catalog
    // "report" gives the word once.
    if (!c.isEmpty() && c.compare(parts.first(), Qt::CaseInsensitive) != 0)
        parts << c;
    parts << day.toString(Qt::ISODate);
    QString name = parts.join(QLatin1Char(' '));
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(unfit, QStringLiteral("-"));
    // A base is taken by an entry of that bare name, such as an HTML run's folder, or by one with
    // an extension added, hidden entries included.
    const auto taken = [&](const QString& base) {
        if (folder.exists(base))
            return true;
        return !folder.entryList({base + QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::System)
                    .isEmpty();
    };
    QString base = name;
    // Each try starts from the plain name, giving "X (2)", then "X (3)". Nothing is created here,
    // so the base stays free until the export writes.
    for (int n = 2; taken(base); ++n)
        base = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return folder.filePath(base);
}

ReportExportFiles ExportFilesFor(ReportOutputType typView, const QString& b, const QString& p) {
    ReportExportFiles f;
    switch (typView) {
        case ReportOutputType::Pdf: f.written = b + QStringLiteral(".pdf"); break;
        case ReportOutputType::Word: f.written = b + QStringLiteral(".rtf"); break;
        case ReportOutputType::Html:
            f.folder = b;
            f.written = QDir(b).filePath(p + QStringLiteral(".htm"));
            f.firstPart = QDir(b).filePath(p + QStringLiteral("1.htm"));
            break;
        default: break;
    }
    return f;
}

// Checks the disk, so an HTML run must have finished before this is asked.
QString OpenedExportFile(ReportOutputType typView, const ReportExportFiles& files) {
    if (typView == ReportOutputType::Html && QFileInfo::exists(files.firstPart))
        return files.firstPart;
    return files.written;
}

MailBodySource MailBodyFor(const QString& strBody, const QString& appPath) {
    MailBodySource s;
    const QFileInfo file(strBody);
    if (strBody.isEmpty() || appPath.isEmpty() || !file.isFile())
        return s;
    // Canonical paths resolve links and "..", and the added slash keeps "/app2/x" from matching
    // "/app".
    const QString app = QFileInfo(appPath).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    if (app.isEmpty() || !path.startsWith(app + QLatin1Char('/')))
        return s;
    s.fromFile = true;
    s.path = strBody;
    const QString tail = strBody.right(4).toUpper();
    s.html = tail == QLatin1String("HTML") || tail == QLatin1String(".HTM");
    return s;
}

QString MailSentText(const QStringList& to) {
    if (to.isEmpty())
        return QStringLiteral("The mail was sent.");
    return QStringLiteral("The mail was sent to %1.").arg(to.join(QStringLiteral(", ")));
}

bool SuppressAttachment(const QString& strSuppressAttachment) {
    const QString t = strSuppressAttachment.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    // A non-zero number counts as True, so "-1" suppresses; "yes" is no number and does not.
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

namespace {
ReportLinkRunner& linkRunner() {
    static ReportLinkRunner runner;
    return runner;
}
} // namespace

void SetReportLinkRunner(ReportLinkRunner runner) { linkRunner() = std::move(runner); }

bool RunReportLink(QWidget* owner, const QString& linkText) {
    if (linkRunner())
        return linkRunner()(owner, linkText);
    // Everything after the first comma is the path, so later commas in a file name survive.
    QDesktopServices::openUrl(QUrl::fromLocalFile(linkText.section(QLatin1Char(','), 1).trimmed()));
    return false;
}

} // namespace reports
