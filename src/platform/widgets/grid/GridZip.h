#pragma once
// The one place the grid's layout container meets the zip service.

#include <QByteArray>
#include <QString>

#include <optional>

namespace widgets {

QByteArray gridZip(const QByteArray& bytes);
std::optional<QByteArray> gridUnzip(const QByteArray& archive, QString* error);

} // namespace widgets
