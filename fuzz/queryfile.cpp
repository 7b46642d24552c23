// Query files (.qzq) as the query designer opens them: the file read, the query built
// from it and written out again in every syntax.

#include "FuzzSupport.h"

#include "platform/vb/Error.h"
#include "platform/widgets/querybuilder/QueryModel.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString path = fuzz::writeFile(QStringLiteral("query.qzq"), fuzz::bytes(data, size));
    QJsonObject query;
    QString why;
    if (!widgets::qbLoadQueryFile(path, query, &why))
        return 0;
    widgets::QueryModel model;
    int syntax = 0;
    if (!model.fromJson(query, &syntax, &why))
        return 0;
    try {
        for (int s = widgets::qbGeneric; s <= widgets::qbOpenSQL; ++s)
            model.sql(s);
        model.toJson(syntax);
    } catch (const vb::Error&) {}
    return 0;
}
