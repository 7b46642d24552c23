/*
 * Tests how command lines are split, programs started and documents handed to the desktop.
 * Programs are tested with a real script that writes down the arguments it received, so the whole
 * path from parameter text to process is covered. For documents and addresses a function set as
 * the desktop opener records the URLs, and nothing is really opened. That opener is shared state
 * and has to be reset at the end.
 */
#include "platform/win/Shell.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program that writes each of its arguments on a line of args.txt in its start folder.
QString argumentWriter(const QTemporaryDir& dir) {
    // The quoted "$@" keeps each argument whole, blanks included. args.txt is a relative name, so
    // it lands in the folder the program is started in. The final sleep keeps the process alive
    // long enough for the test to see it running.
    return qztest::writeExecutable(
        dir.filePath(QStringLiteral("writeargs")),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\nsleep 0.3\n");
}

// Polls every 20 ms and gives up silently after 20 seconds, so the caller has to check
// processRunning() itself.
void waitFor(qint64 pid) {
    QElapsedTimer t;
    t.start();
    while (win::processRunning(pid) && t.elapsed() < 20000)
        QThread::msleep(20);
}

} // namespace

TEST(Shell, ParametersSplitLikeACommandLineAndNothingMore) {
    // Quotes group words, a doubled quote inside them stands for one quote, and a bare pair gives
    // an empty argument: "say ""hi""" "" becomes say "hi" and an empty text. Semicolons, dollar
    // signs and backquotes are ordinary characters.
    const struct {
        QString in;
        QStringList out;
    } cases[] = {
        {QStringLiteral("\"a b\" c"), {QStringLiteral("a b"), QStringLiteral("c")}},
        {QStringLiteral("  x\t y  "), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("\"; touch x\""), {QStringLiteral("; touch x")}},
        {QStringLiteral("a;rm -rf $HOME `id`"),
         {QStringLiteral("a;rm"), QStringLiteral("-rf"), QStringLiteral("$HOME"), QStringLiteral("`id`")}},
        {QStringLiteral("\"say \"\"hi\"\"\" \"\""), {QStringLiteral("say \"hi\""), QString()}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::splitParameters(c.in), c.out) << c.in.toStdString();
    // Only a set variable is replaced; an unknown name keeps its percent signs, and so does the
    // single one in 100%.
    qputenv("QZ_SHELL_TEST", "/opt/x");
    EXPECT_EQ(win::expandEnvironment(QStringLiteral("%QZ_SHELL_TEST%\\bin %NOT_SET_ANYWHERE% 100%")),
              QStringLiteral("/opt/x\\bin %NOT_SET_ANYWHERE% 100%"));
}

// The script's folder is also its start folder, so both args.txt and anything a shell might create
// would appear there.
TEST(Shell, ProgramsGetTheirArgumentsExactlyAndNeverAShell) {
    QTemporaryDir dir;
    const QString program = argumentWriter(dir);
    const struct {
        QString parameters;
        QStringList written;
    } cases[] = {
        {QStringLiteral("\"a b\" c"), {QStringLiteral("a b"), QStringLiteral("c")}},
        {QStringLiteral("\"; touch x\""), {QStringLiteral("; touch x")}},
        {QStringLiteral("x; touch y $(touch z)"),
         {QStringLiteral("x;"), QStringLiteral("touch"), QStringLiteral("y"), QStringLiteral("$(touch"),
          QStringLiteral("z)")}},
    };
    for (const auto& c : cases) {
        const win::LaunchResult r = win::launch(program, win::splitParameters(c.parameters), dir.path());
        ASSERT_EQ(r.status, win::LaunchStatus::Started);
        EXPECT_TRUE(win::processRunning(r.pid));
        // The script has to end before args.txt is read; each round overwrites the file of the one
        // before.
        waitFor(r.pid);
        EXPECT_FALSE(win::processRunning(r.pid));
        QFile out(dir.filePath(QStringLiteral("args.txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the last line break. It would also hide an
        // empty argument, so no case here has one.
        EXPECT_EQ(QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.written);
    }
    // These are the files the touch commands in the parameters would have created had a shell run
    // them.
    for (const char* planted : {"x", "y", "z"})
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(planted)))) << planted;
}

TEST(Shell, DocumentsAndAddressesGoToTheDesktopOnlyWithAllowedSchemes) {
    QTemporaryDir dir;
    QFile doc(dir.filePath(QStringLiteral("report.pdf")));
    doc.open(QIODevice::WriteOnly);
    doc.write("%PDF-1.4");
    doc.close();
    // An executable bit alone must not turn the document into a program to run: the cases below
    // expect it to reach the opener.
    doc.setPermissions(doc.permissions() | QFile::ExeOwner); // as on a disk mounted with every bit set
    QList<QUrl> opened;
    // The opener holds a reference to opened, so it has to be replaced before that list goes out
    // of scope.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // An empty URL means that the opener must not be called at all. A file URL has to give the
    // same result as the plain path.
    const struct {
        QString target;
        win::LaunchStatus status;
        QUrl url;
    } cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), win::LaunchStatus::Started,
         QUrl(QStringLiteral("https://example.org/a?b=1"))},
        {QStringLiteral("mailto:a@example.org"), win::LaunchStatus::Started,
         QUrl(QStringLiteral("mailto:a@example.org"))},
        {doc.fileName(), win::LaunchStatus::Started, QUrl::fromLocalFile(doc.fileName())},
        {dir.path(), win::LaunchStatus::Started, QUrl::fromLocalFile(dir.path())},
        {QUrl::fromLocalFile(doc.fileName()).toString(), win::LaunchStatus::Started,
         QUrl::fromLocalFile(doc.fileName())},
        {QStringLiteral("javascript:alert(1)"), win::LaunchStatus::Refused, QUrl()},
        {QStringLiteral("ftp://example.org/x"), win::LaunchStatus::Refused, QUrl()},
        {QStringLiteral("smb://host/share"), win::LaunchStatus::Refused, QUrl()},
        {dir.filePath(QStringLiteral("missing.pdf")), win::LaunchStatus::NotFound, QUrl()},
        {QStringLiteral("no-such-program-qz"), win::LaunchStatus::NotFound, QUrl()},
        {QString(), win::LaunchStatus::NotFound, QUrl()},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below also catches a second call of the opener.
        opened.clear();
        EXPECT_EQ(win::launch(c.target).status, c.status) << c.target.toStdString();
        EXPECT_EQ(opened, c.url.isEmpty() ? QList<QUrl>() : QList<QUrl>{c.url}) << c.target.toStdString();
    }
    // An opener that returns false stands for a desktop with no program for the file, which is
    // reported apart from a missing file.
    win::setDesktopOpener([](const QUrl&) { return false; });
    EXPECT_EQ(win::launch(doc.fileName()).status, win::LaunchStatus::NoHandler);
    win::setDesktopOpener(nullptr);
    // 0 is no process id of a started program, though the POSIX call kill(0, 0) would succeed, as
    // it addresses the caller's own group.
    EXPECT_FALSE(win::processRunning(0));
}
