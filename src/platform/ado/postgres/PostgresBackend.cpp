#include "platform/ado/Backend.h"
#include "platform/vb/Error.h"
namespace ado::detail {
std::unique_ptr<Backend> openPostgres(const ConnectionParams&) { throw vb::Error(ErrOpen, QStringLiteral("not yet")); }
void createPostgresDatabase(const ConnectionParams&) { throw vb::Error(ErrOpen, QStringLiteral("not yet")); }
}
