// In-memory archives as layouts, compiled records and page data are read: every entry
// unpacked, with and without the legacy password.

#include "FuzzSupport.h"

#include "platform/vb/Error.h"
#include "platform/zip/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray archive = fuzz::bytes(data, size);
    try {
        zip::readArchive(archive, QByteArray());
        zip::readArchive(archive, QByteArrayLiteral("secret"));
        zip::unzipBytes(archive);
    } catch (const vb::Error&) {}
    return 0;
}
