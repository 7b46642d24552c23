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
    s.glngLastOutputType = int(reports::ReportOutputType::Pdf);
    s.gbLastEmailOn = true;
    s.gvLastEmailData = QStringLiteral("ann@example.org");

    ReportRequest remembered = ReportRequest::Remembered();
    EXPECT_EQ(remembered.strReportFormat, QStringLiteral("Monthly"));
    EXPECT_FALSE(remembered.blnOverride);
    EXPECT_EQ(remembered.typView, reports::ReportOutputType::Pdf);
    EXPECT_TRUE(remembered.mailsFile());
    EXPECT_EQ(remembered.strEmailFrom, QStringLiteral("ann@example.org"));

    // A run without mail keeps the last sender for the next mail.
    remembered.typView = reports::ReportOutputType::Word;
    remembered.blnEmailOn = false;
    remembered.strEmailFrom = QStringLiteral("bob@example.org");
    remembered.Remember();
    EXPECT_EQ(s.glngLastOutputType, int(reports::ReportOutputType::Word));
    EXPECT_FALSE(s.gbLastEmailOn);
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("ann@example.org"));
    remembered.blnEmailOn = true;
    remembered.Remember();
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("bob@example.org"));

    // A named format brings its own type, mails nothing and remembers nothing.
    ReportRequest named = ReportRequest::Override(QStringLiteral("Labels"), reports::ReportOutputType::Html);
    EXPECT_EQ(named.strReportFormat, QStringLiteral("Labels"));
    EXPECT_EQ(named.typView, reports::ReportOutputType::Html);
    EXPECT_FALSE(named.blnEmailOn);
    EXPECT_TRUE(named.strEmailFrom.isEmpty());
    named.typView = reports::ReportOutputType::Grid;
    named.Remember();
    EXPECT_EQ(s.glngLastOutputType, int(reports::ReportOutputType::Word));
    EXPECT_EQ(s.gvLastEmailData, QStringLiteral("bob@example.org"));
}

// The last choice is read from the window settings as a number: one that names no output
// type (an older or edited file) is no choice, never a type the renderer does not know.
TEST(ReportRequest, AStoredNumberThatNamesNoTypeIsNoChoice) {
    SessionChoice keep;
    for (const int stored : {-1, 6, 99}) {
        Session().glngLastOutputType = stored;
        EXPECT_EQ(ReportRequest::Remembered().typView, reports::ReportOutputType::None) << stored;
    }
    Session().glngLastOutputType = 3;
    EXPECT_EQ(ReportRequest::Remembered().typView, reports::ReportOutputType::Html);
}

TEST(ReportRequest, OnlyPdfAndWordAreMailedAndOnlyWordAndHtmlAreExportedAtTheEnd) {
    const struct {
        reports::ReportOutputType type;
        bool mailed;
        int exportFormat;
    } cases[] = {{reports::ReportOutputType::None, false, PageDocument::ExportNone},
                 {reports::ReportOutputType::Grid, false, PageDocument::ExportNone},
                 {reports::ReportOutputType::Pdf, true, PageDocument::ExportNone},
                 {reports::ReportOutputType::Html, false, PageDocument::ExportHtml},
                 {reports::ReportOutputType::Word, true, PageDocument::ExportRtf},
                 {reports::ReportOutputType::Regular, false, PageDocument::ExportNone}};
    for (const auto& c : cases) {
        ReportRequest request;
        request.typView = c.type;
        request.blnEmailOn = true;
        EXPECT_EQ(request.mailsFile(), c.mailed) << int(c.type);
        EXPECT_EQ(request.exportFormat(), c.exportFormat) << int(c.type);
        request.blnEmailOn = false;
        EXPECT_FALSE(request.mailsFile()) << int(c.type);
    }
}
