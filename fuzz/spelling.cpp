// The user's custom spelling dictionary, read when the speller starts (beside a small
// main dictionary, so that each input is read quickly), then a few checks and suggestions.

#include "FuzzSupport.h"

#include "richtext/SpellDictionaries.h"

#include <QDir>
#include <QStandardPaths>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static const bool ready = [] {
        const QString words = QDir(fuzz::folder()).filePath(QStringLiteral("words"));
        QDir().mkpath(words);
        fuzz::writeFile(QStringLiteral("words/en_US.aff"),
                        "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz'\n"
                        "SFX S Y 1\nSFX S 0 s .\n");
        fuzz::writeFile(QStringLiteral("words/en_US.dic"), "4\nhello/S\nworld/S\nreport\ncatalog/S\n");
        richtext::setDictionaryFolders({words});
        return true;
    }();
    (void)ready;
    const QString custom = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Quillark/CustomDictionary.dct");
    QDir().mkpath(QFileInfo(custom).absolutePath());
    QFile file(custom);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(fuzz::bytes(data, size));
    file.close();
    richtext::SpellDictionary speller(QStringLiteral("VSSP_AE.DCT"), QStringLiteral("CustomDictionary.dct"));
    speller.isCorrect(QStringLiteral("helo"));
    speller.isCorrect(QStringLiteral("Quillark"));
    speller.suggestions(QStringLiteral("wrld"));
    return 0;
}
