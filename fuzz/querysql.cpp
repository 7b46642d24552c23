// The query designer's SQL reader: a SELECT text typed into the SQL pane, read in each of
// its syntaxes and written back, as the pane does when the user leaves it.

#include "FuzzSupport.h"

#include "platform/vb/Error.h"
#include "platform/widgets/querybuilder/QueryModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString text = fuzz::text(data, size);
    for (int syntax = widgets::qbGeneric; syntax <= widgets::qbOpenSQL; ++syntax) {
        widgets::QueryModel model;
        try {
            model.parse(text, syntax);
            for (int written = widgets::qbGeneric; written <= widgets::qbOpenSQL; ++written)
                model.sql(written);
            model.toJson(syntax);
        } catch (const vb::Error&) {}
        try {
            widgets::qbReadExpression(text, syntax);
        } catch (const vb::Error&) {}
    }
    return 0;
}
