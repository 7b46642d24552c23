#pragma once
// What the designer window's tests share: the entry object set up as the main program sets
// it up, a few event-loop turns, and screenshots named "querydesigner-<name>.png".
#include "tools/querydesigner/QueryFixture.h"

#include "support/TestSupport.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace qdtest {

inline void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

inline void shot(QWidget* w, const QString& name) {
    const QString dir = QStringLiteral(QZ_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    settle();
    w->grab().save(QDir(dir).filePath(QStringLiteral("querydesigner-%1.png").arg(name)));
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override { m_cwd = QDir::currentPath(); }
    void TearDown() override {
        // What a test built is not kept: the windows close without the export question.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmSQL*>(top))
                w->setQueryChanged(false);
        qztest::closeAllWindows();
        Library() = SqlLibrary();
        QDir::setCurrent(m_cwd);
    }
    // An entry object set up as the main program sets it up.
    std::unique_ptr<CRunSQL> entry(const QString& conn, const QString& cmd = QString()) {
        auto e = std::make_unique<CRunSQL>();
        e->setKey(QStringLiteral("Extern0"));
        e->setStrConn(conn);
        e->setCompanyName(QStringLiteral("Brightwater Traders"));
        e->setCurAppPath(QString());
        if (!cmd.isEmpty())
            e->setCmd(cmd);
        return e;
    }
    frmSQL* window() const { return Library().primary; }
    // The designer opened over a database by an entry object kept in m_entry.
    frmSQL* open(const QString& conn) {
        m_entry = entry(conn);
        m_entry->Run();
        return window();
    }

    QString m_cwd;
    std::unique_ptr<CRunSQL> m_entry;
};

} // namespace qdtest
