/*
 * Turns a grid's configuration text into an ASP block that fills Session variables and redirects
 * to the grid page. Each line is split at its commas and its first field tells the kind: XC gives
 * title and source, XG the add and edit rights, XD one column. The columns build up parallel
 * lists, some separated by commas and some with the types or digits simply run together, so each
 * accepted column must add to them in the same order.
 */
#include "richtext/CGenerateHTML.h"

#include "core/clsEncodeEncr.h"

#include <QStringList>
#include <cstdlib>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Gives the field decoded, for values the code must test; a line too short for the index gives
// empty text, which flag reads as false and whole as 0.
QString decoded(const QStringList& fields, int index) {
    return index < fields.size() ? clsEncodeEncr().DecodeString(fields[index]) : QString();
}

// Gives the field as it stands in the configuration, still undecoded, for values that are only
// passed on to the page.
QString stored(const QStringList& fields, int index) { return index < fields.size() ? fields[index] : QString(); }

bool flag(const QStringList& fields, int index) {
    const QString v = decoded(fields, index).trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") ||
        v == QLatin1String("-1");
}

qint32 whole(const QStringList& fields, int index) {
    bool ok = false;
    const qint32 n = decoded(fields, index).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString digit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// One entry per listed field: the first starts the list, later ones follow a ",".
void addEntry(QString& list, const QString& entry, bool first) {
    // The separator depends on position and not on the list being empty, because a first entry may
    // itself be empty: "" then "B" must give ",B".
    if (!first)
        list += QLatin1Char(',');
    list += entry;
}

// Shown types whose grid format is a mask as it stands; other types take "@" for each
// placeholder.
bool keepsMask(const QString& type) {
    static const QStringList kept = {"D", "N", "B", "L", "M", "T", "S", "C", "R", "I", "J", "K"};
    return kept.contains(type);
}

} // namespace

QString CGenerateHTML::MakePageData(qint32 lngCatId, bool blnSystemMode, const QString& strConfig) {
    const QStringList lines = strConfig.split(kCrLf);
    // The text counts as readable only if its last line starts with the field XA, so even a line
    // break after that line fails the test. Otherwise no line is read and the block comes out with
    // empty lists.
    const bool readable = lines.last().split(QLatin1Char(','))[0] == QLatin1String("XA");
    QString title, source, prompts, names, keys, types, shownTypes, shown, filterable, masks;
    QString pickCol, pickRep, pickLnk, pickRs, canAddEdit;
    int position = 0, picks = 0;
    bool hasXG = false;
    const clsEncodeEncr encoder;
    for (const QString& line : readable ? lines : QStringList()) {
        const QStringList f = line.split(QLatin1Char(','));
        const QString code = f[0];
        if (code == QLatin1String("XC")) {
            source = stored(f, 4);
            title = stored(f, 14);
        } else if (code == QLatin1String("XG")) {
            hasXG = true;
            canAddEdit = QStringLiteral("Session(~dbCanAdd~) = ") + digit(flag(f, 24)) + kCrLf +
                QStringLiteral("Session(~dbCanEdit~) = ") + digit(flag(f, 26));
        } else if (code == QLatin1String("XD")) {
            const QString type = decoded(f, 15);
            // These types are left out before the position is counted, so they take no place in
            // any list.
            if (type == QLatin1String("F") || type == QLatin1String("G"))
                continue;
            ++position;
            const bool inGrid = flag(f, 23), isKey = flag(f, 47);
            const qint32 pickLink = whole(f, 48), pickReplace = std::abs(whole(f, 49));
            shown += digit(inGrid);
            filterable += digit(flag(f, 16));
            // A key column outside the grid keeps its name but gets an empty prompt; other columns
            // outside it get two empty entries, which keeps the lists aligned.
            addEntry(names, inGrid || isKey ? stored(f, 4) : QString(), position == 1);
            addEntry(prompts, inGrid ? stored(f, 5) : QString(), position == 1);
            types += type;
            QString shownType = type;
            // Only grid columns with all three numbers above zero join the pick lists. These have
            // their own counter: picks at columns 2 and 5 give "2,5" in pickCol, with matching
            // entries in the other three.
            if (inGrid && whole(f, 9) > 0 && pickLink > 0 && pickReplace > 0) {
                addEntry(pickCol, QString::number(position), picks == 0);
                addEntry(pickRs, stored(f, 51), picks == 0);
                addEntry(pickRep, QString::number(pickReplace), picks == 0);
                addEntry(pickLnk, QString::number(pickLink), picks == 0);
                ++picks;
                shownType = decoded(f, 52);
            }
            keys += digit(isKey);
            shownTypes += shownType;
            QString mask = inGrid ? decoded(f, 62) : QString();
            // The test uses the shown type, which a pick may just have replaced. For a type not
            // kept, "##-A" becomes "@@-@".
            if (!mask.isEmpty() && !keepsMask(shownType)) {
                for (QChar c : {QLatin1Char('#'), QLatin1Char('A'), QLatin1Char('?')})
                    mask.replace(c, QLatin1Char('@'));
            }
            addEntry(masks, mask.isEmpty() ? QString() : encoder.EncodeString(mask), position == 1);
        }
    }
    const auto quoted = [](const char* key, const QString& value) {
        return QStringLiteral("Session(~%1~) = ~").arg(QLatin1String(key)) + value + QLatin1Char('~');
    };
    const auto plain = [](const char* key, const QString& value) {
        return QStringLiteral("Session(~%1~) = ").arg(QLatin1String(key)) + value;
    };
    const QStringList out = {
        QStringLiteral("<%"),
        quoted("dbTitle", title),
        quoted("dbRs", source),
        quoted("dbFieldPrompts", prompts),
        quoted("dbFieldNames", names),
        plain("dbCat", QString::number(lngCatId)),
        plain("dbSys", digit(blnSystemMode)),
        quoted("dbKeysList", keys),
        quoted("dbDataType", types),
        quoted("dbTypeShow", shownTypes),
        quoted("dbDispList", shown),
        quoted("dbSearchFd", filterable),
        quoted("dbMaskList", masks),
        hasXG ? canAddEdit : QString(),
        quoted("dbPickCol", pickCol),
        quoted("dbPickRep", pickRep),
        quoted("dbPickLnk", pickLnk),
        quoted("dbPickRs", pickRs),
        QStringLiteral("Response.Redirect ~../qzGrid.asp?s=~&request.querystring(~s~)"),
        QStringLiteral("%>"),
    };
    QString text = out.join(kCrLf);
    // Tildes stand in for double quotes until here, so Session(~dbSys~) = 1 becomes
    // Session("dbSys") = 1.
    text.replace(QLatin1Char('~'), QLatin1Char('"'));
    return text;
}
