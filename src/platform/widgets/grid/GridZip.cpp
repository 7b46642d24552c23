#include "platform/widgets/grid/GridZip.h"

namespace widgets {

// Until the shared zip service is in the tree the layout is stored raw; readers take raw
// UTF-16LE as well as archives, so nothing stored now becomes unreadable.
QByteArray gridZip(const QByteArray& bytes) { return bytes; }

std::optional<QByteArray> gridUnzip(const QByteArray&, QString* error)
{
    if (error)
        *error = QStringLiteral("Zipped layouts cannot be read in this build.");
    return std::nullopt;
}

} // namespace widgets
