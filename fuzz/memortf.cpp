// Memo fields stored as RTF, read by our own RTF reader into the memo editor and written
// back out, as a memo field does when it is shown and saved.

#include "FuzzSupport.h"

#include "platform/widgets/richtext/RichTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static RichTextEdit* editor = new RichTextEdit;
    editor->LoadRtf(fuzz::bytes(data, size));
    editor->Text();
    editor->ExportRtf();
    return 0;
}
