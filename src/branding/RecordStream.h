#pragma once
// Fields of the package file and the branding record: little-endian integers, a text
// as a 16-bit byte count and its ANSI bytes, a Boolean as 16-bit -1 or 0, a byte block
// as a 32-bit highest index U followed by U + 1 bytes only when U is above 0.

#include <QByteArray>
#include <QDataStream>
#include <QString>

namespace branding {

// Texts longer than the count can tell are cut at 65,535 bytes.
void writeText(QDataStream& out, const QString& text);
void writeBool(QDataStream& out, bool value);
// An empty block and a one-byte block are both written as U = 0 without bytes.
void writeBlock(QDataStream& out, const QByteArray& bytes);

QString readText(QDataStream& in);
bool readBool(QDataStream& in);
// Empty for U of 0 or less; a block running past the end reads as empty. `upper`, when
// given, receives U as read.
QByteArray readBlock(QDataStream& in, qint32* upper = nullptr);

} // namespace branding
