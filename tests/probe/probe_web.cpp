// Probe verbs of the web utilities.
#include "Probe.h"

#include "web/clsEMail.h"

// clsEMail.GetSmtpErrMsg <code>: the text of an SMTP result code, a line per CR-separated line.
QZ_PROBE("clsEMail.GetSmtpErrMsg") {
    return web::clsEMail::GetSmtpErrMsg(int(probe::number(probe::arg(args, 0)))).split(QLatin1Char('\r'));
}
