// The report request: what it takes from and gives back to the session, and the
// decisions that hang on its output type.
#include "core/SessionState.h"
#include "reports/ReportOutputType.h"
#include "reports/ReportRequest.h"

#include <gtest/gtest.h>

using reports::ReportRequest;
using widgets::PageDocument;

namespace {

struct SessionChoice {
    SessionChoice() : saved{s().glngLastOutputType, s().gbLastEmailOn, s().gvLastEmailData, s().gstrDefaultRepFormat} {}
    ~SessionChoice() {
        s().glngLastOutputType = saved.type;
        s().gbLastEmailOn = saved.mail;
        s().gvLastEmailData = saved.from;
        s().gstrDefaultRepFormat = saved.format;
    }
    static SessionState& s() { return Session(); }
    struct {
        int type;
        bool mail;
        QString from, format;
    } saved;
};

} // namespace

TEST(ReportRequest, TheRememberedChoiceGoesBackAndAnOverrideLeavesItAlone) {
    SessionChoice keep;
    SessionState& s = Session();
    s.gstrDefaultRepFormat = QStringLiteral("Monthly");
    s.glngLastOutputType = reports::OutputPdf;
    s.gbLastEmailOn = true;
    s.gvLastEmailData = QStringLiteral("ann@example.org");

    ReportRequest remembered = ReportRequest::Remembered();
    EXPECT_EQ(remembered.strReportFormat, QStringLiteral("Monthly"));
    EXPECT_FALSE(remembered.blnOverride);
    EXPECT_EQ(remembered.typView, reports::OutputPdf);
    EXPECT_TRUE(remembered.mailsFile());
    EXPECT_EQ(remembered.strEmailFrom, QStringLiteral("ann@example.org"));

    // A run without mail keeps the last sender for the next mail.
    remembered.typView = reports::OutputWord;
    remembered.blnEmailOn = false;
    remembered.strEmailFrom = QStringLiteral("bob@example.org");
    remembered.Remember();
    EXPECT_EQ(s.glngLastOutputType, reports::OutputWord);
    EXPECT_FALSE(s.gbLastEmailOn);
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("ann@example.org"));
    remembered.blnEmailOn = true;
    remembered.Remember();
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("bob@example.org"));

    // A named format brings its own type, mails nothing and remembers nothing.
    ReportRequest named = ReportRequest::Override(QStringLiteral("Labels"), reports::OutputHtml);
    EXPECT_EQ(named.strReportFormat, QStringLiteral("Labels"));
    EXPECT_EQ(named.typView, reports::OutputHtml);
    EXPECT_FALSE(named.blnEmailOn);
    EXPECT_TRUE(named.strEmailFrom.isEmpty());
    named.typView = reports::OutputGrid;
    named.Remember();
    EXPECT_EQ(s.glngLastOutputType, reports::OutputWord);
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("bob@example.org"));
}

TEST(ReportRequest, OnlyPdfAndWordAreMailedAndOnlyWordAndHtmlAreExportedAtTheEnd) {
    const struct {
        int type;
        bool mailed;
        int exportFormat;
    } cases[] = {{reports::OutputNone, false, PageDocument::ExportNone},
                 {reports::OutputGrid, false, PageDocument::ExportNone},
                 {reports::OutputPdf, true, PageDocument::ExportNone},
                 {reports::OutputHtml, false, PageDocument::ExportHtml},
                 {reports::OutputWord, true, PageDocument::ExportRtf},
                 {reports::OutputRegular, false, PageDocument::ExportNone}};
    for (const auto& c : cases) {
        ReportRequest request;
        request.typView = c.type;
        request.blnEmailOn = true;
        EXPECT_EQ(request.mailsFile(), c.mailed) << c.type;
        EXPECT_EQ(request.exportFormat(), c.exportFormat) << c.type;
        request.blnEmailOn = false;
        EXPECT_FALSE(request.mailsFile()) << c.type;
    }
}
