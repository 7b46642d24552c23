#pragma once
// Shared helpers for the tests.

#include "platform/ui/ScriptedAnswerer.h"

#include <QString>
#include <ostream>

namespace qztest {

// The answerer installed for every test; queue answers with expect()/expectMsgBox().
// It is cleared before each test.
ui::ScriptedAnswerer& dialogs();

} // namespace qztest

// Readable QString values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
