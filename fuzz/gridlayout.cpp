// Grid layouts and views as stored (zipped UTF-16 JSON, or the text itself), read into
// a layout and shown by a grid, then written again.

#include "FuzzSupport.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static widgets::GridControl* grid = new widgets::GridControl;
    const QByteArray bytes = fuzz::bytes(data, size);
    QString error;
    for (const std::optional<QString>& text : {widgets::layoutFromBytes(bytes, &error),
                                               std::optional<QString>(QString::fromUtf8(bytes))}) {
        if (!text)
            continue;
        widgets::GridLayout layout;
        if (layout.fromJson(*text, &error))
            widgets::layoutToBytes(layout.toJson());
        if (grid->loadLayout(*text, &error))
            grid->saveLayout();
    }
    return 0;
}
