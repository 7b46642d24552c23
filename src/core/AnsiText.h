#pragma once
// Texts that files, archives and encoded fields hold as "ANSI" are UTF-8 here: ASCII is
// byte for byte what it always was, and every other letter survives. Bytes written by
// older 8-bit tools, which are no valid UTF-8, are read as Latin-1.

#include <QByteArray>
#include <QString>

namespace modMain {

QByteArray TextToAnsi(const QString& text);
QString AnsiToText(const QByteArray& bytes);

} // namespace modMain
