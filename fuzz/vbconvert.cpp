// CLng, CInt, CBool, CDbl, IsNumeric and Val on a text as a script, a formula or a stored
// value hands it over, and on the number the text reads as.

#include "FuzzSupport.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace {

template <class F> void tried(F&& f) {
    try {
        f();
    } catch (const vb::Error&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString text = fuzz::text(data, size);
    QVariantList values{QVariant(text)};
    tried([&] { values << QVariant(vb::Val(text)); }); // Overflow beyond a Double, as Val does
    if (size >= sizeof(double)) {
        double raw = 0; // any bit pattern: infinities, NaN, the largest numbers
        memcpy(&raw, data, sizeof raw);
        values << QVariant(raw);
    }
    for (const QVariant& v : values) {
        vb::IsNumeric(v);
        tried([&] { vb::CLng(v); });
        tried([&] { vb::CInt(v); });
        tried([&] { vb::CBool(v); });
        tried([&] { vb::CDbl(v); });
    }
    return 0;
}
