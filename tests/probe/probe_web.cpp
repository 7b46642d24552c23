// Probe verbs of the web utilities.
#include "Probe.h"

#include "core/clsEncodeEncr.h"
#include "platform/ado/Connection.h"
#include "web/clsEMail.h"
#include "web/clsGenerateNow.h"

#include <QFile>

// clsEMail.GetSmtpErrMsg <code>: the text of an SMTP result code, a line per CR-separated line.
QZ_PROBE("clsEMail.GetSmtpErrMsg") {
    return web::clsEMail::GetSmtpErrMsg(int(probe::number(probe::arg(args, 0)))).split(QLatin1Char('\r'));
}

namespace {

QString encoded(const QString& text) { return clsEncodeEncr().EncodeString(text); }

} // namespace

// clsGenerateNow.PreProcess <sql> <phrase> <user> <types> <listed> <searchable> <names,...>:
// the SQL to run (the verb encodes the SQL and the names as the page data holds them).
QZ_PROBE("clsGenerateNow.PreProcess") {
    QVariantList names;
    for (const QString& name : args.value(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << encoded(name);
    QVariant lookUps = QVariantList{}, prompts = QVariantList{}, fieldNames = names, title = QString();
    return web::clsGenerateNow().PreProcess(encoded(probe::arg(args, 0)), args.value(1), args.value(2), args.value(3),
                                            args.value(4), args.value(5), QStringLiteral("none"), lookUps, prompts,
                                            fieldNames, title);
}

// clsGenerateNow.LookUpSource <source>
QZ_PROBE("clsGenerateNow.LookUpSource") { return web::clsGenerateNow::LookUpSource(args.value(0)); }

// clsGenerateNow.NormalizeSearchPhrase <phrase>
QZ_PROBE("clsGenerateNow.NormalizeSearchPhrase") { return web::clsGenerateNow::NormalizeSearchPhrase(args.value(0)); }

// clsGenerateNow.MaskValue <letter> <mask, field-encoded> <value> [<maximum length>]: the cell's HTML.
QZ_PROBE("clsGenerateNow.MaskValue") {
    QVariant value = args.value(2);
    web::clsGenerateNow().MaskValue(probe::arg(args, 0), args.value(1), value,
                                    args.size() > 3 ? QVariant(probe::number(args[3])) : QVariant(0));
    return value;
}

// clsGenerateNow.GenForUser <connection string> <folder> <user> <password> <dsn> <company>
// <system mode> <developer system> <log-out label>: the session text or the error text.
QZ_PROBE("clsGenerateNow.GenForUser") {
    QVariant conn;
    if (!args.value(0).isEmpty()) {
        ado::Connection c;
        c.Open(args.value(0));
        conn = QVariant::fromValue(c);
    }
    const QString result =
        web::clsGenerateNow().GenForUser(conn, args.value(1), args.value(2), args.value(3), args.value(4),
                                         args.value(5), args.value(6), args.value(7), args.value(8));
    if (conn.isValid())
        conn.value<ado::Connection>().Close();
    return result;
}

// clsGenerateNow.LogOutUser <folder> <user key>: "Deleted" when the menu page went, else "Kept".
QZ_PROBE("clsGenerateNow.LogOutUser") {
    const QString menu = args.value(0) + QStringLiteral("/generated/NR") + args.value(1) + QStringLiteral(".html");
    const bool before = QFile::exists(menu);
    web::clsGenerateNow().LogOutUser(args.value(0), args.value(1));
    return before && !QFile::exists(menu) ? QStringLiteral("Deleted") : QStringLiteral("Kept");
}
