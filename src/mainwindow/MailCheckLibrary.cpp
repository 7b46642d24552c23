#include "mainwindow/MailCheck.h"

namespace mainwindow {

// The POP3 client of the mail library is not part of the program yet: no check is made.
std::unique_ptr<Pop3Check> MakeLibraryPop3Check() { return nullptr; }

} // namespace mainwindow
