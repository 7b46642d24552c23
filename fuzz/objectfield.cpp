// Embedded object fields as the record form loads a stored value: the package unpacked,
// its content checked before it could be opened.

#include "FuzzSupport.h"

#include "recordform/editors/ObjectField.h"

#include <QMimeDatabase>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    // The MIME database loads on its first use, half a second under the sanitizers: in the
    // first, untimed, run.
    static const bool mimeLoaded = [] {
        QMimeDatabase().mimeTypeForFileNameAndData(QStringLiteral("a.txt"), QByteArray("a"));
        return true;
    }();
    (void)mimeLoaded;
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
