#pragma once
// The self-extractor's settings, read from the "Options" section of the "sfx.ini" entry
// at the root of its archive.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sfx {

struct SfxOptions {
    QString DefaultDir; // initial destination; "TEMP" and "PARAM" have a meaning of their own
    QString PromptDir; // "0": extract at once without showing the dialog
    QString Run; // started after a good extraction; with ExtractAll "0" the one entry extracted
    QString ExtractAll;
    QString DoneBox; // not "0": "<n> files extracted!" at the end
    QString Title;
    QString Caption;
    QString Note;
    QString OK;
    QString Cancel;

    // Only the first character of these counts; an empty value is not "0".
    bool promptForFolder() const { return !PromptDir.startsWith(QLatin1Char('0')); }
    bool extractAll() const { return !ExtractAll.startsWith(QLatin1Char('0')); }
    bool doneBox() const { return !DoneBox.startsWith(QLatin1Char('0')); }

    // "Key=value" per setting, in the order above.
    QStringList lines() const;
};

// Settings of an archive with no "sfx.ini".
SfxOptions defaultSfxOptions();

// Settings read from the text of "sfx.ini": section and keys match in any case, values
// are trimmed, lose surrounding double quotes and are cut to each setting's length.
SfxOptions readSfxOptions(const QByteArray& iniText);

// The value of `key` in `section` of a profile text, or a null string when missing.
QString profileValue(const QByteArray& iniText, const QString& section, const QString& key);

} // namespace sfx
