// Verbs over the common services: the field encoder and the pure file, colour and
// system-information helpers.
#include "Probe.h"

#include "core/clsEncodeEncr.h"
#include "core/ColourHelpers.h"
#include "core/FileHelpers.h"
#include "platform/win/SystemInfo.h"

QZ_PROBE("clsEncodeEncr.EncodeString") { return clsEncodeEncr().EncodeString(probe::arg(args, 0)); }
QZ_PROBE("clsEncodeEncr.DecodeString") { return clsEncodeEncr().DecodeString(probe::arg(args, 0)); }
QZ_PROBE("modMain.FileBaseName") { return modMain::FileBaseName(probe::arg(args, 0)); }
// "\0" in the argument stands for a NUL character.
QZ_PROBE("modMain.TrimAtNul") {
    return modMain::TrimAtNul(probe::arg(args, 0).replace(QStringLiteral("\\0"), QString(QChar(0))));
}
QZ_PROBE("COSInfo.GUIDText") { return win::guidText(QUuid::fromString(probe::arg(args, 0))); }
QZ_PROBE("modMain.TranslateColor") {
    return modMain::TranslateColor(static_cast<qint64>(probe::number(probe::arg(args, 0))));
}
