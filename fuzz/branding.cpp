// The branding record as the start-up reads it from the application's configuration:
// zipped (or not), its header and start-page tabs, each tab a page document.

#include "FuzzSupport.h"

#include "branding/CBrandingInfo.h"
#include "core/CZipTool.h"
#include "platform/widgets/richtext/PageObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const QByteArray& record : {CZipTool().UnZipBytes(bytes), bytes}) {
        CBrandingInfo branding;
        branding.LoadBranding(record);
        if (!branding.IsLoaded())
            continue;
        // (No password check: hashing is slow on purpose, and no reader of the record.)
        branding.strAboutImageType();
        branding.HasSystemPassword();
        for (int tab = 0; tab <= branding.TabsUBound(); ++tab) {
            branding.GetTabPageTitle(tab);
            if (branding.IsTabDeleted(tab))
                continue;
            QString html;
            QList<richtext::PageObject> objects;
            richtext::ParsePageDocument(branding.GetTab(tab), html, objects);
        }
    }
    return 0;
}
