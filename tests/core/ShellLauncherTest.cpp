/*
 * Checks the launching of programs and addresses, and the switching of a window to the topmost
 * layer. The launch calls return true on failure and false on success, which is why a good start
 * is tested with EXPECT_FALSE. After LaunchShellEx has started a program, StillExecuting is polled
 * until the program ends. Addresses go to an opener callback instead, which the test replaces to
 * record what gets through.
 */
#include "core/ShellLauncher.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Shell.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

TEST(CShellExecute, RunsAProgramWithExactArgumentsAndWaitsForIt) {
    QTemporaryDir dir;
    // The script sleeps so that StillExecuting can be seen as true, then writes one argument a
    // line. Its output path is relative, so finding out.txt in the folder also proves that the
    // working directory was applied.
    const QString program =
        qztest::writeExecutable(dir.filePath(QStringLiteral("prog")),
                                "#!/bin/sh\nsleep 0.3\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > out.txt\n");
    qputenv("QZ_LAUNCH_DIR", QFile::encodeName(dir.path()));

    CShellExecute shell;
    EXPECT_FALSE(shell.StillExecuting());
    // The %QZ_LAUNCH_DIR% parts are expanded from the environment in both the program and the
    // folder. The quotes group words: "a b" arrives as one argument and c as the second.
    EXPECT_FALSE(shell.LaunchShellEx(nullptr, QStringLiteral("%QZ_LAUNCH_DIR%/prog"), QStringLiteral("\"a b\" c"),
                                     QStringLiteral("%QZ_LAUNCH_DIR%")));
    EXPECT_TRUE(shell.StillExecuting());
    QElapsedTimer t;
    t.start();
    // The time limit of 20 seconds keeps a program that hangs from blocking the test run.
    while (shell.StillExecuting() && t.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_FALSE(shell.StillExecuting());
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("a b\nc\n"));

    EXPECT_TRUE(shell.LaunchShellEx(nullptr, dir.filePath(QStringLiteral("missing")), QString(), QString()));
    EXPECT_FALSE(shell.StillExecuting());
}

TEST(CShellExecute, AddressesByVerbAndSchemeOnly) {
    QList<QUrl> opened;
    // The callback refers to the local list opened, so it must be reset before this test returns.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    CShellExecute shell;
    const struct {
        QString file, verb;
        bool refused;
    } cases[] = {
        {QStringLiteral("https://example.org"), QString(), false},
        {QStringLiteral("mailto:someone@example.org"), QString(), false},
        {QStringLiteral("https://example.org"), QStringLiteral("open"), false},
        {QStringLiteral("https://example.org"), QStringLiteral("print"), true},
        {QStringLiteral("javascript:alert(1)"), QString(), true},
        {QStringLiteral("ms-settings:display"), QString(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell.LaunchShell(nullptr, c.file, c.verb), c.refused) << c.file.toStdString();
    // Three of the six cases are let through: https without a verb, https with "open", and mailto.
    // The refused ones must not reach the opener at all.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(shell.LaunchShellEx(nullptr, QStringLiteral("javascript:alert(1)"), QString(), QString()));
    EXPECT_FALSE(shell.StillExecuting());
    win::setDesktopOpener(nullptr);
}

// Qt hides a widget when its window flags are changed with setWindowFlags, so visibility and
// geometry are checked again after the switch.
TEST(CForms, TopmostLayerKeepsPlaceAndSize) {
    QWidget form;
    form.setGeometry(100, 120, 300, 200);
    form.show();
    CForms().FormOnTop(&form, true);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(100, 120, 300, 200));
    CForms().FormOnTop(&form, false);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.geometry(), QRect(100, 120, 300, 200));
    qztest::dialogs().expectMsgBox();
    // A null form is reported in a message box titled with the routine's name instead of failing
    // in the caller.
    CForms().FormOnTop(nullptr, true);
    EXPECT_EQ(qztest::dialogs().calls().value(0).title, QStringLiteral("FormOnTop"));
}
