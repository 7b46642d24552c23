#pragma once
// What the main window's timer asks of a POP3 check, and where it gets one. The mail
// library's CMailPop3 serves it; tests put a fake in its place.

#include <QString>
#include <functional>
#include <memory>

namespace mainwindow {

class Pop3Check {
public:
    virtual ~Pop3Check() = default;
    // "" when logged on, else the error text.
    virtual QString DoPopLogin(int lngTimeout, const QString& strPopServer, int lngPopPort, const QString& strAccount,
                               const QString& strPassword) = 0;
    // Messages waiting; negative without a log-on or after a failure.
    virtual int GetPopCount() = 0;
    virtual QString DoPopLogout() = 0;
};

using Pop3CheckFactory = std::function<std::unique_ptr<Pop3Check>()>;
// The checks made from now on; an empty factory restores the mail library's.
void SetPop3CheckFactory(Pop3CheckFactory factory);
std::unique_ptr<Pop3Check> MakePop3Check();
// The mail library's check; null while the program has none.
std::unique_ptr<Pop3Check> MakeLibraryPop3Check();

} // namespace mainwindow
