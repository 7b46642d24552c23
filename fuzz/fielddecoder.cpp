// The keyless field decoder of compiled records and page data, and the readings of a
// decoded text as a number, a flag and a date.

#include "FuzzSupport.h"

#include "catalog/CompiledValues.h"
#include "core/clsEncodeEncr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString encoded = fuzz::text(data, size);
    const QString decoded = clsEncodeEncr().DecodeString(encoded);
    for (const QString& t : {encoded, decoded}) {
        catalog::compiled::toLong(t);
        catalog::compiled::toBool(t);
        catalog::compiled::toDate(t);
    }
    return 0;
}
