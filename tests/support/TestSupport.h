#pragma once
// Shared helpers for the tests.

#include "platform/ui/ScriptedAnswerer.h"

#include <QFile>
#include <QString>
#include <ostream>

namespace qztest {

// The answerer installed for every test; queue answers with expect()/expectMsgBox().
// It is cleared before each test.
ui::ScriptedAnswerer& dialogs();

// Writes a small executable script (for tests of program launching) and returns its path.
inline QString writeExecutable(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace qztest

// Readable QString values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
