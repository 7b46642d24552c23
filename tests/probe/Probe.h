#pragma once
// qzprobe: calls a pure service by name with text arguments and prints its result.
// Each probe_*.cpp file registers its verbs with QZ_PROBE(name) { ... }.
// A verb returns a QVariant: a QStringList prints one element per line; Empty and
// Null print as "Empty" and "Null"; a vb::Error thrown prints "Error <n>: <text>"
// and the program exits 1.

#include <QStringList>
#include <QVariant>
#include <functional>

namespace probe {

using Verb = std::function<QVariant(const QStringList& args)>;

struct Registrar {
    Registrar(const char* name, Verb verb);
};

// Reads a number in the en_US locale; throws vb::Error 13 when it is not one.
double number(const QString& text);
// Reads "#m/d/yyyy#" (with an optional time) or a serial; returns the serial.
double dateArg(const QString& text);
// The argument at index i, or throws "Argument not optional" (error 449).
QString arg(const QStringList& args, int i);

} // namespace probe

#define QZ_PROBE_CAT2(a, b) a##b
#define QZ_PROBE_CAT(a, b) QZ_PROBE_CAT2(a, b)
// Numbered by __COUNTER__, not __LINE__: a unity build compiles several probe files as one.
#define QZ_PROBE(name) QZ_PROBE_NUMBERED(name, __COUNTER__)
#define QZ_PROBE_NUMBERED(name, id)                                                                                    \
    static QVariant QZ_PROBE_CAT(probeVerb_, id)(const QStringList& args);                                             \
    static ::probe::Registrar QZ_PROBE_CAT(probeReg_, id)(name, QZ_PROBE_CAT(probeVerb_, id));                         \
    static QVariant QZ_PROBE_CAT(probeVerb_, id)([[maybe_unused]] const QStringList& args)
