/*
 * Turns the text of a profile into SfxOptions and back into "Key=value" lines. readSfxOptions asks
 * profileValue for one key at a time, and each call scans the text from its start. A null string
 * means the key is missing and an empty one that it is there without a value, so defaults replace
 * only the former.
 */
#include "install/stub/SfxOptions.h"

namespace sfx {

QStringList SfxOptions::lines() const {
    return {QStringLiteral("DefaultDir=") + DefaultDir,
            QStringLiteral("PromptDir=") + PromptDir,
            QStringLiteral("Run=") + Run,
            QStringLiteral("ExtractAll=") + ExtractAll,
            QStringLiteral("DoneBox=") + DoneBox,
            QStringLiteral("Title=") + Title,
            QStringLiteral("Caption=") + Caption,
            QStringLiteral("Note=") + Note,
            QStringLiteral("OK=") + OK,
            QStringLiteral("Cancel=") + Cancel};
}

// Settings not assigned here stay empty, and empty does not count as "0": the dialog is shown,
// everything is extracted and the closing message appears.
SfxOptions defaultSfxOptions() {
    SfxOptions o;
    o.Title = QStringLiteral("ZIP self-extractor");
    o.Caption = QStringLiteral("Choose destination folder");
    o.OK = QStringLiteral("OK");
    o.Cancel = QStringLiteral("Cancel");
    return o;
}

QString profileValue(const QByteArray& iniText, const QString& section, const QString& key) {
    // The builder writes single-byte text; UTF-8 reads the same for plain ASCII.
    const QString text = QString::fromUtf8(iniText);
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // "[ options ]" has its bracket at 10, so nine characters are taken and trimmed to
            // "options". An unclosed header ends the section.
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A lone quote passes both quote tests; the size check keeps it as text.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // "OK=" must come back empty, not null, or readSfxOptions would put its default there.
        return value.isNull() ? QStringLiteral("") : value;
    }
    return {};
}

SfxOptions readSfxOptions(const QByteArray& iniText) {
    const auto read = [&](const char* key, qsizetype limit, const char* missing) {
        const QString v = profileValue(iniText, QStringLiteral("Options"), QLatin1String(key));
        // With a limit of 9, "Extract now" becomes "Extract n".
        return v.isNull() ? QString::fromLatin1(missing) : v.left(limit);
    };
    SfxOptions o;
    o.DefaultDir = read("DefaultDir", 254, "");
    o.PromptDir = read("PromptDir", 254, "");
    o.Run = read("Run", 254, "");
    o.ExtractAll = read("ExtractAll", 4, "1");
    o.DoneBox = read("DoneBox", 4, "0");
    o.Title = read("Title", 99, "");
    o.Caption = read("Caption", 99, "Choose destination folder");
    o.Note = read("Note", 399, "");
    o.OK = read("OK", 9, "OK");
    o.Cancel = read("Cancel", 9, "Cancel");
    return o;
}

} // namespace sfx
