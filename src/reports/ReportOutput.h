#pragma once
// The report output driver's rules that need no window: the page set-up for the widest
// table line, the page header and footer texts, the export files of a run, where the
// mail body comes from, and how output files are opened (a DOC or URL link).

#include "reports/ReportOutputType.h"

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace reports {

class CPreviewManual;

// Page set-up for lngWidthActual: up to 10800 twips portrait, beyond landscape, the page
// narrowed to the report but never wider than 10800 (portrait) or 12960 (landscape).
// width 0: a model without table columns keeps the paper's width.
struct ReportPageSetup {
    int orientation = 0; // 0 portrait, 1 landscape
    int width = 0; // twips; 0 = the paper's
};
ReportPageSetup PageSetupFor(int lngWidthActual);

// "left|centre|right": the centre is both centre lines on two lines when both are set,
// else the one that is.
QString PageHeaderText(const QString& left, const QString& center1, const QString& center2, const QString& right);
QString PageFooterText(const QString& left, const QString& right);

// The files of one run for output type typView, from the unique base B (strExportDir)
// and the prefix P: written is what the export writes, opened what is opened or mailed
// (for HTML the first part when the export left parts, else the single file).
struct ReportExportFiles {
    QString written;
    QString firstPart; // HTML only
    QString folder; // HTML only: B, created by the run
};
// The unique base of a run's export files in `dir`, named for what they hold: the
// format's prefix ("Report" when none), the catalog or tool (unless the prefix names it)
// and the day ("Sales Orders 2026-12-15"), with " (2)", " (3)" ... while a file or folder
// of that name, with any extension, is there. Characters no file name takes become "-".
// Empty when `dir` is no folder.
QString ExportBaseName(const QString& dir, const QString& prefix, const QString& catalog, const QDate& day);

ReportExportFiles ExportFilesFor(ReportOutputType typView, const QString& strExportDir, const QString& strExportPrefix);
QString OpenedExportFile(ReportOutputType typView, const ReportExportFiles& files);

// A mail body named by strBody: read from the file only when strBody names an existing
// file inside the application folder (so record data in a link cannot mail out any
// local file); html when that file ends in ".htm" or "html". Else strBody is the text.
struct MailBodySource {
    bool fromFile = false;
    bool html = false;
    QString path;
};
MailBodySource MailBodyFor(const QString& strBody, const QString& appPath);

// What the user is told once a mail has gone: to whom (its visible recipients).
QString MailSentText(const QStringList& to);

// "True"/"False" (and "" as False) as a Boolean text converts.
bool SuppressAttachment(const QString& strSuppressAttachment);

// Opens an output file through a link text ("DOC,<file>" or "URL,<file>"); the commands
// layer installs the link runner, tests install a recorder. Without one the file opens
// through the desktop. True when the runner itself told the user where the file lies
// (nothing could open it).
using ReportLinkRunner = std::function<bool(QWidget* owner, const QString& linkText)>;
void SetReportLinkRunner(ReportLinkRunner runner);
bool RunReportLink(QWidget* owner, const QString& linkText);

} // namespace reports
