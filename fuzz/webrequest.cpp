// The generated web site's requests: a list request's search phrase, record source,
// user, field types and names; a pick's key value; a log-out's user key; a cell's
// value, mask and length. Lines of the input are the request's values in that order.

#include "FuzzSupport.h"

#include "platform/vb/Error.h"
#include "web/clsGenerateNow.h"
#include "web/clsParse.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QList<QByteArray> lines = fuzz::bytes(data, size).split('\n');
    const auto field = [&](int i) { return QString::fromUtf8(lines.value(i)); };
    const QString phrase = field(0), source = field(1), user = field(2), types = field(3), pick = field(4),
                  key = field(5), type = field(6), mask = field(7), value = field(8), length = field(9);
    web::clsGenerateNow generate;
    web::clsParse parse;

    // The list request: the record source arrives encoded, as the site writes it.
    QVariant lookups(QVariantList{generate.ObfuscateString(source), source});
    QVariant prompts(QVariantList{generate.ObfuscateString(user), QVariant()});
    QVariant names(QVariantList{generate.ObfuscateString(QStringLiteral("Name")), generate.ObfuscateString(phrase)});
    QVariant title(generate.ObfuscateString(value));
    generate.PreProcess(generate.ObfuscateString(source), phrase, user, types, QStringLiteral("1111"),
                        QStringLiteral("1111"), length, lookups, prompts, names, title);
    generate.PreProcess(source, phrase, user, types, types, types, QStringLiteral("1"), lookups, prompts, names,
                        title);
    web::clsGenerateNow::NormalizeSearchPhrase(phrase);
    try {
        web::clsGenerateNow::ExpandSystemVariables(source, user);
    } catch (const vb::Error&) {}
    QVariant searched(phrase);
    parse.qzMakeSearch(QStringLiteral("SELECT * FROM T WHERE Name LIKE '%{@SearchPhrase}%' OR Id = {@NumSearch}"),
                       searched);
    parse.qzMakeSearch(source, searched);
    parse.qzMakePickExact(QStringLiteral("SELECT * FROM T WHERE Id = {@KeyValue}"), pick);

    // A log-out names a page to delete only by a key of hexadecimal digits.
    const QString site = fuzz::folder() + QStringLiteral("/site");
    QDir().mkpath(site + QStringLiteral("/generated"));
    generate.LogOutUser(site, key);

    QVariant cell(value);
    generate.MaskValue(type, generate.ObfuscateString(mask), cell, length);
    QVariant raw(value);
    generate.MaskValue(type, mask, raw, QVariant());
    generate.UnobfuscateString(value);
    return 0;
}
