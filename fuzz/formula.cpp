// The formula evaluator, in each of its result types, as calculated fields use it.

#include "FuzzSupport.h"

#include "catalog/Formula.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString formula = fuzz::text(data, size);
    for (const char* type : {"N", "D", "S"}) {
        try {
            modMain::SolveFormula(formula, QString::fromLatin1(type));
        } catch (const vb::Error&) {}
    }
    return 0;
}
