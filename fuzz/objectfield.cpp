// Embedded object fields as the record form loads a stored value: the package unpacked,
// its content checked before it could be opened.

#include "FuzzSupport.h"

#include "recordform/editors/ObjectField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray stored = fuzz::bytes(data, size);
    QString typeName, fileName;
    QByteArray content;
    if (recordform::ObjectField::Unpack(stored, &typeName, &fileName, &content))
        recordform::ObjectField::IsRefusedContent(fileName, content);
    recordform::ObjectField field;
    field.LoadBytes(stored);
    field.IsSupported();
    field.TypeName();
    field.FileName();
    return 0;
}
