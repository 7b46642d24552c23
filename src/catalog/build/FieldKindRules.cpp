/*
 * Maps a catalog field to a one-letter data type, and that letter to the control identifier stored
 * with the field. LetterFromColumn makes a first choice from the result column, RefineLetter
 * changes it by the cell format, and ControlTypeForLetter looks the outcome up in kControls.
 * IsFieldLetter rests on the same table, so a letter added there counts as a field letter too. The
 * functions keep no state between calls.
 */
#include "catalog/build/FieldKindRules.h"

#include "catalog/SqlText.h"

namespace catalog::build {

namespace {

struct LetterControl {
    const char* letter;
    const char* control;
};

// The stored identifiers; HTML's ends in 2.
constexpr LetterControl kControls[] = {
    {"A", "QZ.Text.1"},      {"E", "QZ.Memo.1"},     {"H", "QZ.Html.2"},     {"I", "QZ.Image.1"},
    {"J", "QZ.ImageLink.1"}, {"K", "QZ.FileName.1"}, {"D", "QZ.Date.1"},     {"N", "QZ.Number.1"},
    {"B", "QZ.Check.1"},     {"P", "QZ.Password.1"}, {"L", "QZ.OLE.1"},      {"M", "QZ.Blob.1"},
    {"T", "QZ.Time.1"},      {"C", "QZ.Currency.1"}, {"S", "QZ.DateTime.1"}, {"R", "QZ.Color.1"},
};

struct Keyword {
    const char* prefix;
    const char* letter;
};

// RefineLetter compares by prefix and lets the last hit win. No prefix here begins another, so at
// most one entry applies; a new one that extends an existing prefix has to stand after it.
constexpr Keyword kCasts[] = {
    {"CAST PASSWORD", "P"}, {"CAST ALPHA", "A"},   {"CAST DATE", "D"},     {"CAST TIME", "T"},
    {"CAST DT STAMP", "S"}, {"CAST NUMERIC", "N"}, {"CAST CURRENCY", "C"}, {"CAST COLOR", "R"},
    {"CAST BOOLEAN", "B"},  {"CAST BLOB", "M"},    {"CAST MEMO", "E"},     {"CAST HTML", "H"},
    {"CAST IMAGE", "I"},    {"CAST OLE", "L"},     {"CAST LINK", "J"},     {"CAST FILE", "K"},
};

} // namespace

QString ColumnCaption(const QString& strFieldName) {
    // The first dot is the cut: "Orders.qzCity" is captioned from "City", but "Orders.City" is
    // passed on whole. The test for "qz" is case-sensitive.
    const qsizetype dot = strFieldName.indexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? strFieldName.mid(dot + 1) : strFieldName;
    if (base.startsWith(QLatin1String("qz")))
        return modMain::ColumnNameToCaption(base.mid(2));
    return modMain::ColumnNameToCaption(strFieldName);
}

QString LetterFromColumn(int nSortType, bool bCheckBox, qint64 nDefinedSize) {
    // The size counts for sort type 1 alone: 255 still gives A, 256 gives E.
    if (nSortType == 1)
        return nDefinedSize > 255 ? QStringLiteral("E") : QStringLiteral("A");
    if (nSortType >= 3 && nSortType <= 5)
        return QStringLiteral("D");
    return bCheckBox ? QStringLiteral("B") : QStringLiteral("N");
}

QString RefineLetter(const QString& strLetter, const CellFormatFlags& f, const QString& strFormatName) {
    const QString name = strFormatName.toUpper();
    // The branches test strLetter while the changes go to letter, so one refinement cannot open
    // another branch: an A turned into E by FORCE MEMO is not then checked for bHtml.
    QString letter = strLetter;
    if (strLetter == QLatin1String("A")) {
        if (f.bPassword)
            letter = QStringLiteral("P");
        if (name == QLatin1String("IMAGE LINK"))
            letter = QStringLiteral("J");
        if (name == QLatin1String("FILE"))
            letter = QStringLiteral("K");
        if (name.startsWith(QLatin1String("FORCE MEMO")))
            letter = QStringLiteral("E");
    } else if (strLetter == QLatin1String("E")) {
        if (f.bOle)
            letter = QStringLiteral("L");
        if (f.bHtml)
            letter = QStringLiteral("H");
        if (name.startsWith(QLatin1String("IMAGE")))
            letter = QStringLiteral("I");
    } else if (strLetter == QLatin1String("D")) {
        if (f.bTime)
            letter = QStringLiteral("T");
        if (f.bDateTime)
            letter = QStringLiteral("S");
    } else if (strLetter == QLatin1String("N")) {
        if (f.bCurrency)
            letter = QStringLiteral("C");
        if (f.bColor)
            letter = QStringLiteral("R");
    }
    // Runs last and whatever the branch above, so a cast beats the flags: a text column with
    // bPassword and the format "Cast Date short" ends as D.
    for (const Keyword& k : kCasts)
        if (name.startsWith(QLatin1String(k.prefix)))
            letter = QString::fromLatin1(k.letter);
    return letter;
}

// IsFieldLetter takes an empty result as no match, so no control in the table may be empty.
QString ControlTypeForLetter(const QString& strLetter) {
    for (const LetterControl& c : kControls)
        if (strLetter == QLatin1String(c.letter))
            return QString::fromLatin1(c.control);
    return QString();
}

bool IsFieldLetter(const QString& strLetter) { return !ControlTypeForLetter(strLetter).isEmpty(); }

bool IsUnfilterableLetter(const QString& strLetter) {
    return strLetter == QLatin1String("I") || strLetter == QLatin1String("B") || strLetter == QLatin1String("L") ||
        strLetter == QLatin1String("M");
}

bool HoldsMaxChars(const QString& strLetter) {
    return strLetter == QLatin1String("A") || strLetter == QLatin1String("K") || strLetter == QLatin1String("P");
}

} // namespace catalog::build
