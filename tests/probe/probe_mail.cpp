// Probe verbs of the mail layer.
#include "Probe.h"

#include "platform/mail/CMailPop3.h"

// CMailPop3.ErrorText <code>: the text of a POP3 result code.
QZ_PROBE("CMailPop3.ErrorText") { return mail::CMailPop3::GetPopErrMsg(int(probe::number(probe::arg(args, 0)))); }
