/*
 * Turns text or stored HTML into markup for display in one pass from left to right. The sanitizer
 * reads a tag at each "<", sorts it by its lower-case name into the sets below, then tests the
 * attributes of an allowed start tag one by one. Index i marks how far the input is consumed;
 * writing "&lt;" and moving it on by one character is how a tag becomes text, as the remainder is
 * then scanned like any other input. The sets are tested in a fixed order: content drops, tag
 * drops, then the allow-list.
 */
#include "platform/widgets/common/HtmlSafe.h"

#include <QSet>

#include <algorithm>

namespace widgets {

namespace {

// Elements dropped with everything inside them.
bool dropsContent(const QString& name) {
    static const QSet<QString> names{QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("iframe"),
                                     QStringLiteral("object"),   QStringLiteral("applet"),   QStringLiteral("noscript"),
                                     QStringLiteral("template"), QStringLiteral("frameset"), QStringLiteral("svg"),
                                     QStringLiteral("math"),     QStringLiteral("textarea"), QStringLiteral("select")};
    return names.contains(name);
}

// Elements dropped as tags; their content (if any) stays as text.
bool dropsTag(const QString& name) {
    static const QSet<QString> names{QStringLiteral("embed"), QStringLiteral("frame"), QStringLiteral("meta"),
                                     QStringLiteral("link"),  QStringLiteral("base"),  QStringLiteral("button"),
                                     QStringLiteral("html"),  QStringLiteral("head"),  QStringLiteral("body"),
                                     QStringLiteral("title"), QStringLiteral("param"), QStringLiteral("xml")};
    return names.contains(name);
}

// Elements kept live: formatting, and the link markups of memo text (anchors, pictures,
// the forms and inputs of button links). Any other tag is kept as text.
bool allowedTag(const QString& name) {
    static const QSet<QString> names{
        QStringLiteral("b"),      QStringLiteral("i"),        QStringLiteral("u"),          QStringLiteral("s"),
        QStringLiteral("strike"), QStringLiteral("em"),       QStringLiteral("strong"),     QStringLiteral("br"),
        QStringLiteral("p"),      QStringLiteral("div"),      QStringLiteral("span"),       QStringLiteral("font"),
        QStringLiteral("h1"),     QStringLiteral("h2"),       QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),     QStringLiteral("h6"),       QStringLiteral("ul"),         QStringLiteral("ol"),
        QStringLiteral("li"),     QStringLiteral("dl"),       QStringLiteral("dt"),         QStringLiteral("dd"),
        QStringLiteral("table"),  QStringLiteral("thead"),    QStringLiteral("tbody"),      QStringLiteral("tfoot"),
        QStringLiteral("tr"),     QStringLiteral("td"),       QStringLiteral("th"),         QStringLiteral("caption"),
        QStringLiteral("col"),    QStringLiteral("colgroup"), QStringLiteral("hr"),         QStringLiteral("sub"),
        QStringLiteral("sup"),    QStringLiteral("a"),        QStringLiteral("img"),        QStringLiteral("form"),
        QStringLiteral("input"),  QStringLiteral("center"),   QStringLiteral("blockquote"), QStringLiteral("pre")};
    return names.contains(name);
}

// Attributes whose value is tested as an address. A name absent here gets no scheme test, so a
// newly allowed element that loads or links through another attribute needs that name added.
bool urlAttribute(const QString& name) {
    static const QSet<QString> names{
        QStringLiteral("href"),       QStringLiteral("src"),    QStringLiteral("action"), QStringLiteral("formaction"),
        QStringLiteral("background"), QStringLiteral("lowsrc"), QStringLiteral("dynsrc"), QStringLiteral("xlink:href"),
        QStringLiteral("poster"),     QStringLiteral("data"),   QStringLiteral("srcset"), QStringLiteral("codebase"),
        QStringLiteral("cite")};
    return names.contains(name);
}

// The value as a browser reads it for its scheme: entities decoded, blanks and controls gone.
QString schemeView(const QString& value) {
    QString decoded;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('&')) {
            // The entity text ends before the next ";" or "&", and the scan looks less than 12
            // characters ahead, so a plain "&" in a long query costs little.
            int j = i + 1;
            while (j < value.size() && j - i < 12 && value.at(j) != QLatin1Char(';') && value.at(j) != QLatin1Char('&'))
                ++j;
            const QString ent = value.mid(i + 1, j - i - 1).toLower();
            bool ok = false;
            uint code = 0;
            if (ent.startsWith(QLatin1String("#x")))
                code = ent.mid(2).toUInt(&ok, 16);
            else if (ent.startsWith(QLatin1Char('#')))
                code = ent.mid(1).toUInt(&ok, 10);
            else if (ent == QLatin1String("colon"))
                code = ':', ok = true;
            else if (ent == QLatin1String("tab") || ent == QLatin1String("newline"))
                code = ' ', ok = true;
            if (ok) {
                // A code of 0x10000 or more adds nothing: the schemes looked for are plain ASCII,
                // and one QChar could not hold it.
                decoded += code < 0x10000 ? QString(QChar(char16_t(code))) : QString();
                // The loop's ++i follows, so i rests on the ";" when there is one, else on the
                // last character of the entity. In "&#106&#97;" the first entity ends at the
                // second "&", which is then decoded in its turn.
                i = j < value.size() && value.at(j) == QLatin1Char(';') ? j : j - 1;
                continue;
            }
        }
        decoded += value.at(i);
    }
    QString out;
    // Blanks go only after decoding, so those written as entities vanish as well:
    // "Java&Tab;Script:" becomes "java script:" and then "javascript:".
    for (const QChar c : decoded)
        if (c.unicode() > 0x20 && !c.isSpace())
            out += c.toLower();
    return out;
}

bool unsafeUrl(const QString& name, const QString& value) {
    const QString v = schemeView(value);
    // The script schemes are looked for anywhere in the value, not just at its start, so an
    // address that merely carries "javascript:" in its query is refused too.
    if (v.contains(QLatin1String("javascript:")) || v.contains(QLatin1String("vbscript:")) ||
        v.contains(QLatin1String("livescript:")))
        return true;
    // A data: address passes only in src and only as a picture other than SVG: "data:image/png" is
    // kept in src but refused in href.
    if (v.startsWith(QLatin1String("data:")))
        return name != QLatin1String("src") || !v.startsWith(QLatin1String("data:image/")) ||
            v.startsWith(QLatin1String("data:image/svg"));
    return false;
}

bool unsafeStyle(const QString& value) {
    // With blanks removed and case folded, "Expression (" is found as "expression(". The result
    // serves the test alone; a style that passes is written from its own value.
    const QString v = schemeView(value);
    return v.contains(QLatin1String("expression(")) || v.contains(QLatin1String("javascript:")) ||
        v.contains(QLatin1String("vbscript:")) || v.contains(QLatin1String("-moz-binding")) ||
        v.contains(QLatin1String("behavior:"));
}

// Shared by three places that must agree on where a name ends: reading a tag name, checking
// attribute names and finding the end tag of dropped content. As ":" counts, "o:p" is one name and
// not the tag "o".
bool nameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':') ||
        c == QLatin1Char('.');
}

// One parsed tag. attributes and rawAttributeNames run in parallel: the same index gives the
// lower-case name used for tests and the spelling used for output.
struct Tag {
    QString name; // lower case
    QString rawName; // as written
    bool closing = false;
    bool selfClosing = false;
    QList<QPair<QString, QString>> attributes; // value null: no value
    QStringList rawAttributeNames;
};

// Reads the tag that starts at html[i] == '<'; false when it is no tag (a lone "<").
bool readTag(const QString& html, int& i, Tag& tag) {
    int p = i + 1;
    if (p < html.size() && html.at(p) == QLatin1Char('/')) {
        tag.closing = true;
        ++p;
    }
    const int nameStart = p;
    while (p < html.size() && nameChar(html.at(p)))
        ++p;
    // A name must begin with a letter, so "<3" and "a < b" open no tag.
    if (p == nameStart || !html.at(nameStart).isLetter())
        return false;
    tag.rawName = html.mid(nameStart, p - nameStart);
    tag.name = tag.rawName.toLower();
    while (p < html.size()) {
        const QChar c = html.at(p);
        if (c == QLatin1Char('>')) {
            i = p + 1;
            return true;
        }
        if (c == QLatin1Char('/') || c.isSpace()) {
            if (c == QLatin1Char('/'))
                tag.selfClosing = true;
            ++p;
            continue;
        }
        // A "/" counts as self-closing only when no attribute follows it: "<br / >" is
        // self-closing, "<a / href=x>" is not.
        tag.selfClosing = false;
        const int an = p;
        while (p < html.size() && !html.at(p).isSpace() && html.at(p) != QLatin1Char('=') &&
               html.at(p) != QLatin1Char('>') && html.at(p) != QLatin1Char('/'))
            ++p;
        const QString rawAttr = html.mid(an, p - an);
        const QString attr = rawAttr.toLower();
        while (p < html.size() && html.at(p).isSpace())
            ++p;
        QString value;
        if (p < html.size() && html.at(p) == QLatin1Char('=')) {
            ++p;
            while (p < html.size() && html.at(p).isSpace())
                ++p;
            // A quoted value may hold ">" without ending the tag. When the closing quote is
            // missing, the value takes the rest of the input, no ">" is found and the whole tag is
            // refused.
            if (p < html.size() && (html.at(p) == QLatin1Char('"') || html.at(p) == QLatin1Char('\''))) {
                const QChar q = html.at(p);
                const int end = html.indexOf(q, p + 1);
                const int stop = end < 0 ? int(html.size()) : end;
                value = html.mid(p + 1, stop - p - 1);
                p = end < 0 ? stop : end + 1;
            } else {
                const int vs = p;
                // "/" belongs to an unquoted value, so href=a/b is read whole, and in "<br
                // class=x/>" the value is "x/" and the tag is not self-closing.
                while (p < html.size() && !html.at(p).isSpace() && html.at(p) != QLatin1Char('>'))
                    ++p;
                value = html.mid(vs, p - vs);
            }
            // Null is reserved for an attribute without "=". Without this step an empty value
            // could be taken for none and lose its "=" when the tag is rebuilt.
            if (value.isNull())
                value = QLatin1String("");
        }
        // The name is empty when a stray "=" comes first, as in "<a =x>"; its value is consumed so
        // that the loop moves on, but nothing is recorded.
        if (!attr.isEmpty()) {
            tag.attributes.append({attr, value});
            tag.rawAttributeNames.append(rawAttr);
        }
    }
    return false; // no ">": no complete tag
}

// Values are rewritten between double quotes whatever quotes they had, so an inner one must be an
// entity: title='a "b"' gives title="a &quot;b&quot;". "&" is left alone because the value is
// already HTML, and "&amp;" would otherwise become "&amp;amp;".
QString attributeValue(const QString& v) {
    QString out = v;
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

} // namespace

QString htmlEscaped(const QString& text, bool lineBreaks) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // Each input character is handled once, so the "&" of an entity just written is not escaped
    // again.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '&': out += QLatin1String("&amp;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#39;"); break;
            // "\r\n" counts as one break: the "\r" steps over to the "\n" and falls through. A
            // lone "\r" is a break as well.
            case '\r':
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                Q_FALLTHROUGH();
            case '\n': out += lineBreaks ? QLatin1String("<br>") : QLatin1String(" "); break;
            default: out += c; break;
        }
    }
    return out;
}

QString sanitizedHtml(const QString& html, UnsafeMarkup unsafe) {
    const bool asText = unsafe == UnsafeMarkup::ShowAsText;
    QString out;
    out.reserve(html.size());
    int i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c != QLatin1Char('<')) {
            // "&" is copied unchanged, unlike in htmlEscaped, because the input is HTML and its
            // entities must survive.
            if (c == QLatin1Char('>'))
                out += QLatin1String("&gt;");
            else
                out += c;
            ++i;
            continue;
        }
        const bool declaration =
            i + 1 < html.size() && (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'));
        // Comments begin with "<!" too, so in this mode they are caught here and never reach the
        // removal below.
        if (asText && declaration) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        // Tested before other declarations because a comment may contain ">": "<!-- a > b -->" has
        // to end at "-->". An unclosed comment takes the rest of the input with it.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? int(html.size()) : end + 3;
            continue;
        }
        if (declaration) {
            const int end = html.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? int(html.size()) : end + 1;
            continue;
        }
        Tag tag;
        // readTag advances this copy, so i still points at the "<" when the tag is to be shown as
        // text.
        int next = i;
        if (!readTag(html, next, tag)) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        const int tagStart = i;
        if (asText && (dropsContent(tag.name) || dropsTag(tag.name))) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        if (dropsContent(tag.name)) {
            i = next;
            // A stray end tag or a self-closing tag has no content to skip; only the tag itself
            // goes.
            if (!tag.closing && !tag.selfClosing) {
                // Skip to the matching end tag; without one the rest is dropped.
                const QString endTag = QLatin1String("</") + tag.name;
                int end = i;
                for (;;) {
                    end = html.indexOf(endTag, end, Qt::CaseInsensitive);
                    // The name must end where the match ends: for "script", "</scripts>" is passed
                    // over and the search goes on. The first true end tag stops the skip, and what
                    // follows it is filtered as usual.
                    if (end < 0 || end + endTag.size() >= html.size() || !nameChar(html.at(end + endTag.size())))
                        break;
                    end += endTag.size();
                }
                if (end < 0) {
                    i = int(html.size());
                } else {
                    const int close = html.indexOf(QLatin1Char('>'), end);
                    i = close < 0 ? int(html.size()) : close + 1;
                }
            }
            continue;
        }
        if (dropsTag(tag.name)) {
            i = next;
            continue;
        }
        if (!allowedTag(tag.name)) {
            // Kept as text; what follows its "<" is read on.
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        i = next;
        if (tag.closing) {
            // Rebuilt from the name alone, so anything else written in an end tag disappears: "</b
            // x>" becomes "</b>".
            out += QLatin1String("</") + tag.rawName + QLatin1Char('>');
            continue;
        }
        QString kept;
        bool dropped = false;
        for (int a = 0; a < tag.attributes.size(); ++a) {
            const auto& [name, value] = tag.attributes.at(a);
            // Names with characters outside nameChar, such as a quote or "<", are dropped because
            // they would be written back unescaped.
            if (name.startsWith(QLatin1String("on")) || !std::all_of(name.begin(), name.end(), nameChar) ||
                (urlAttribute(name) && unsafeUrl(name, value)) ||
                (name == QLatin1String("style") && unsafeStyle(value)) || name == QLatin1String("http-equiv") ||
                name == QLatin1String("srcdoc")) {
                dropped = true;
                continue;
            }
            kept += QLatin1Char(' ') + tag.rawAttributeNames.at(a);
            if (!value.isNull())
                kept += QLatin1String("=\"") + attributeValue(value) + QLatin1Char('"');
        }
        // One refused attribute turns the whole start tag into text, so <b onclick="x"> reads
        // &lt;b onclick="x"&gt; and the attributes collected in kept are not used.
        if (dropped && asText) {
            out += QLatin1String("&lt;");
            i = tagStart + 1; // the rest of the tag is read on as text
            continue;
        }
        // A tag with nothing to take out stays as written.
        if (!dropped)
            out += html.mid(tagStart, next - tagStart);
        else
            out +=
                QLatin1Char('<') + tag.rawName + kept + (tag.selfClosing ? QLatin1String(" />") : QLatin1String(">"));
    }
    return out;
}

} // namespace widgets
