// Stored report files as a start page opens them: "key=value" lines, notes and blanks.

#include "FuzzSupport.h"

#include "platform/vb/Error.h"
#include "reports/StoredReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString path = fuzz::writeFile(QStringLiteral("report.qzr"), fuzz::bytes(data, size));
    try {
        const auto report = reports::StoredReport::Open(path, 1);
        report->source();
        report->title();
    } catch (const vb::Error&) {}
    return 0;
}
