#pragma once
// What every fuzz target shares: the set-up the program has before it reads outside input
// (a Qt application without a screen, an answer to every box, private home and temporary
// folders), and the input as the program receives it (a text or a file).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Once per process; later calls do nothing. Boxes are answered Cancel.
void init();

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
inline QString text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// The private folder of this run (removed at exit).
QString folder();
// Writes the bytes into `name` in the private folder and returns its path.
QString writeFile(const QString& name, const QByteArray& content);

// The input cut at the first occurrence of `separator`: the first part, and the rest
// (empty when there is no separator).
QPair<QByteArray, QByteArray> split(const QByteArray& input, const char* separator);

} // namespace fuzz
