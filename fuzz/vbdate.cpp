// CDate, IsDate and Format: the first line is the value, the second the format. The value
// is formatted as the text it is, and as the date and number it reads as.

#include "FuzzSupport.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const auto [valueBytes, formatBytes] = fuzz::split(fuzz::bytes(data, size), "\n");
    const QVariant value(QString::fromUtf8(valueBytes));
    const QString format = QString::fromUtf8(formatBytes);
    QVariantList values{value};
    try {
        if (vb::IsDate(value))
            values << QVariant(vb::CDate(value));
    } catch (const vb::Error&) {}
    try {
        if (vb::IsNumeric(value))
            values << QVariant(vb::CDbl(value));
    } catch (const vb::Error&) {}
    try {
        vb::CDate(value);
    } catch (const vb::Error&) {}
    for (const QVariant& v : values) {
        try {
            vb::Format(v, format);
        } catch (const vb::Error&) {}
    }
    return 0;
}
