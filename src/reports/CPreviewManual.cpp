// The report-format half of CPreviewManual: options, fonts, loading and macros.
#include "reports/CPreviewManual.h"

#include "catalog/CodeEnvCollection.h"
#include "core/SessionState.h"
#include "core/SystemInfo.h"
#include "core/ValueReaders.h"
#include "reports/ReportOutputType.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Format.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace reports {

namespace {

std::shared_ptr<StdFont> defaultFont() {
    auto f = std::make_shared<StdFont>();
    const QFont q = QApplication::font();
    f->Name = q.family();
    f->Size = q.pointSizeF() > 0 ? q.pointSizeF() : 9;
    f->SetBold(q.bold());
    return f;
}

// Without a folder of the format's own, exports go to the user's documents: the
// program's folder is no place a user looks in, and is often not writable.
QString defaultExportDir() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QDir().mkpath(documents);
    return documents + QStringLiteral("/Report_Archive");
}

std::shared_ptr<StdFont>& ensure(std::shared_ptr<StdFont>& font) {
    if (!font)
        font = defaultFont();
    return font;
}

// Runs one loading step; a failing step leaves its target as it was.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (...) {
        // Its target keeps the value it had (a default or the text unexpanded); the next step runs.
    }
}

} // namespace

bool CPreviewManual::HidesOutput(ReportOutputType typView) const {
    switch (typView) {
        case ReportOutputType::Regular: return blnHideDefaultViewer;
        case ReportOutputType::Grid: return blnHideGridViewer;
        case ReportOutputType::Pdf: return blnHidePdfViewer;
        case ReportOutputType::Word: return blnHideWordViewer;
        case ReportOutputType::Html: return blnHideHtmlViewer;
        default: return false;
    }
}

std::shared_ptr<StdFont> CPreviewManual::fntData() { return ensure(m_fntData); }
std::shared_ptr<StdFont> CPreviewManual::fntCaptions() { return ensure(m_fntCaptions); }
std::shared_ptr<StdFont> CPreviewManual::fntHeader() { return ensure(m_fntHeader); }

void CPreviewManual::SetFontData(const QString& strFontName, double dblFontSize) {
    auto& f = ensure(m_fntData);
    f->Name = strFontName;
    f->Size = dblFontSize;
}

void CPreviewManual::SetFontCaptions(const QString& strFontName, double dblFontSize, bool blnFontBold) {
    auto& f = ensure(m_fntCaptions);
    f->Name = strFontName;
    f->Size = dblFontSize;
    f->SetBold(blnFontBold);
}

void CPreviewManual::SetFontHeader(const QString& strFontName, double dblFontSize, bool blnFontBold) {
    auto& f = ensure(m_fntHeader);
    f->Name = strFontName;
    f->Size = dblFontSize;
    f->SetBold(blnFontBold);
}

QString CPreviewManual::DefaultHtmlPageCode() {
    // First, previous, next and last as characters every browser's own fonts hold.
    return QStringLiteral("<p style=\"background-color:black\";>") +
        QStringLiteral("<font face=Tahoma size=2 color=white><b> <a%s style=\"color:white\">&laquo;</a> "
                       "<a%s style=\"color:white\">&lsaquo;</a> </b></font>") +
        QStringLiteral("<font face=Tahoma size=2 color=white>|<b>&nbsp;&nbsp;&nbsp;&nbsp;Part %d of "
                       "%d&nbsp;&nbsp;&nbsp;&nbsp;</b>|</font>") +
        QStringLiteral("<font face=Tahoma size=2 color=white><b> <a%s style=\"color:white\">&rsaquo;</a> "
                       "<a%s style=\"color:white\">&raquo;</a> </b></font>") +
        QStringLiteral("</p>");
}

QString CPreviewManual::ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName) {
    return ExpandHeaderMacros(text, strSite, strCatName, Session().gstrUser);
}

QString CPreviewManual::ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName,
                                           const QString& user) {
    const auto now = [](const char* format) {
        return vb::Format(QDateTime::currentDateTime(), QString::fromLatin1(format));
    };
    const QList<std::pair<QString, std::function<QString()>>> macros{
        {QStringLiteral("%n"), [&] { return strSite; }},
        {QStringLiteral("%c"), [&] { return strCatName; }},
        {QStringLiteral("%u"), [&] { return user; }},
        {QStringLiteral("%ld"), [&] { return now("Long Date"); }},
        {QStringLiteral("%md"), [&] { return now("Medium Date"); }},
        {QStringLiteral("%sd"), [&] { return now("Short Date"); }},
        {QStringLiteral("%lt"), [&] { return now("Long Time"); }},
        {QStringLiteral("%mt"), [&] { return now("Medium Time"); }},
        {QStringLiteral("%st"), [&] { return now("Short Time"); }},
        {QStringLiteral("%dt"), [&] { return now("General Date"); }},
        {QStringLiteral("|"), [] { return QString(); }},
        {QStringLiteral("%s"), [] { return QString(); }},
    };
    QString out = text;
    for (const auto& entry : macros) {
        if (!out.contains(entry.first))
            continue;
        step([&] { out.replace(entry.first, entry.second()); });
    }
    return out;
}

void CPreviewManual::LoadRepFormatOptions(const QString& strFormat, const QString& strSite, const QString& strCatName,
                                          const ado::Connection& conCur, bool blnSystemMode) {
    strSharedPicFile.clear();
    strReportFormat = strFormat.trimmed();

    // The key is a text: it goes in as a literal, trimmed; an empty key reads no row.
    std::unique_ptr<ado::Recordset> rs;
    bool found = false;
    step([&] {
        if (strReportFormat.isEmpty())
            return;
        const QString table =
            blnSystemMode ? QStringLiteral("qzZSystemConfigFormatReport") : QStringLiteral("qzUserConfigFormatReport");
        auto r = std::make_unique<ado::Recordset>();
        r->Open(QStringLiteral("SELECT * FROM %1 WHERE qzReportFormat=%2")
                    .arg(table, ado::SqlLiteral(strReportFormat, conCur.Target())),
                conCur, ado::adOpenForwardOnly, ado::adLockReadOnly);
        found = !r->IsEOF();
        rs = std::move(r);
    });

    if (!found) {
        strHeader1Center = QStringLiteral("%c");
        strHeader2Center = QStringLiteral("%n");
        strFooterRight = QStringLiteral("%d");
        strFooterLeft = QStringLiteral("%md");
        blnIncMainEditData = true;
        blnDrawBoxLines = true;
        blnHideChoices = false;
    } else {
        const ado::Recordset* r = rs.get();
        const auto text = [&](const char* column, QString& target) {
            step([&] { target = modMain::ReadStringValue(r, QString::fromLatin1(column), QString(), true); });
        };
        const auto flag = [&](const char* column, bool& target) {
            step([&] { target = modMain::ReadBooleanValue(r, QString::fromLatin1(column), true); });
        };
        const auto number = [&](const char* column, qint32& target, qint32 def) {
            step([&] { target = modMain::ReadLongValue(r, QString::fromLatin1(column), def, true); });
        };
        text("qzReportName", strFormatDesc);
        flag("qzIncludeMainEditData", blnIncMainEditData);
        flag("qzDrawEditBoxLines", blnDrawBoxLines);
        flag("qzHideChoicesWindow", blnHideChoices);
        flag("qzHideDefaultViewer", blnHideDefaultViewer);
        flag("qzHideGridViewer", blnHideGridViewer);
        flag("qzHideWord", blnHideWordViewer);
        flag("qzHideHtml", blnHideHtmlViewer);
        flag("qzHidePdf", blnHidePdfViewer);
        flag("qzHideEmailAttachment", blnHideEmail);
        text("qzEmailToName", strEmailTo);
        text("qzExportDirectory", strExportDir);
        text("qzExportFilePrefix", strExportPrefix);
        text("qzHeader1Center", strHeader1Center);
        text("qzHeader2Center", strHeader2Center);
        text("qzHeaderLeft", strHeaderLeft);
        text("qzHeaderRight", strHeaderRight);
        flag("qzLogoAlignRight", blnLogoAlignRight);
        number("qzLogo", lngLogo, 0);
        text("qzFooterLeft", strFooterLeft);
        text("qzFooterRight", strFooterRight);
        number("qzHtmlGridLinesPerPage", lngHtmlLines, 100);
        text("qzHtmlPageCode", strHtmlPageCode);
    }

    step([&] {
        if (lngLogo > 0)
            picLogo = modMain::LoadCatalogObject(conCur, blnSystemMode, lngLogo);
    });
    if (strExportPrefix.isEmpty())
        strExportPrefix = QStringLiteral("Report");
    if (strExportDir.isEmpty())
        strExportDir = defaultExportDir();
    // Stored folders may be written with either separator; one trailing one is dropped.
    strExportDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (strExportDir.size() > 1 && strExportDir.endsWith(QLatin1Char('/')))
        strExportDir.chop(1);
    step([&] { QDir().mkdir(strExportDir); });
    step([&] { strExportDir = COSInfo().GetNextEmptyDir(strExportDir, strExportPrefix); });
    if (lngHtmlLines == 0)
        lngHtmlLines = 100;
    if (strHtmlPageCode.isEmpty())
        strHtmlPageCode = DefaultHtmlPageCode();
    for (QString* t :
         {&strHeader1Center, &strHeader2Center, &strHeaderLeft, &strHeaderRight, &strFooterLeft, &strFooterRight})
        *t = ExpandHeaderMacros(*t, strSite, strCatName);
    step([&] {
        if (rs)
            rs->Close();
    });
}

} // namespace reports
