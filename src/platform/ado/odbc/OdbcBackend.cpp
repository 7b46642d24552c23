#include "platform/ado/Backend.h"
#include "platform/vb/Error.h"
namespace ado::detail {
std::unique_ptr<Backend> openOdbc(const ConnectionParams&) { throw vb::Error(ErrOpen, QStringLiteral("not yet")); }
}
