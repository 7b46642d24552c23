/*
 * Checks the process-wide current folder after each change request: an existing folder is entered,
 * a missing or empty one leaves the folder as it was.
 */
#include "core/CChgDirToApp.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CChgDirToApp, EntersTheFolderOrLeavesTheCurrentOne) {
    const QString start = QDir::currentPath();
    QTemporaryDir tmp;
    const QString base = QDir(tmp.path()).canonicalPath();
    QDir(base).mkpath(QStringLiteral("App/sub"));
    QDir(base).mkpath(QStringLiteral("app"));
    const struct {
        QString dir, expected;
    } cases[] = {
        {base + QStringLiteral("/App"), base + QStringLiteral("/App")},
        {base + QStringLiteral("/app"), base + QStringLiteral("/app")}, // another folder, not the same one
        {base + QStringLiteral("\\App\\sub\\"), base + QStringLiteral("/App/sub")},
        {base + QStringLiteral("/missing"), base + QStringLiteral("/App/sub")},
        {QString(), base + QStringLiteral("/App/sub")},
    };
    // Order matters: the last two cases expect "App/sub" only because the third one entered it.
    for (const auto& c : cases) {
        CChgDirToApp().ChgDirTo(c.dir);
        EXPECT_EQ(QDir::currentPath(), c.expected) << c.dir.toStdString();
    }
    // Leaves the temporary folder before it is deleted.
    QDir::setCurrent(start);
}
