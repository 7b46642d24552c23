// Compiled configuration records as a catalog loads them from its CatalogXe row: zipped
// record text parsed into every table of the configuration object. Input that is no
// archive is zipped first as the build zips it, so that mutations reach the record text.

#include "FuzzSupport.h"

#include "catalog/cCodeEnv.h"
#include "core/CZipTool.h"
#include "platform/vb/Error.h"
#include "platform/zip/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    QByteArray record = fuzz::bytes(data, size);
    if (!zip::looksZipped(record))
        record = CZipTool().ZipUpData(QString::fromUtf8(record));
    cCodeEnv env;
    try {
        env.CatConfigCopyToArray(record);
    } catch (const vb::Error&) {}
    return 0;
}
