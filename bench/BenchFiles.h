#pragma once
// Test files the benchmarks share: text that deflates about as well as typical
// application files, and writing it.

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace bench {

inline QByteArray content(qint64 size, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray out;
    out.reserve(size + 64);
    while (out.size() < size)
        out += "row " + QByteArray::number(rng.bounded(1000000)) + ";" + QByteArray::number(rng.generate(), 16) + "\n";
    out.truncate(size);
    return out;
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace bench
