#include "core/CHtml.h"

#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

namespace {

const char* const kMarkupsProperty = "qzLinkMarkups";
const QString kImageStart = QStringLiteral("<img src=\"file://///");
const QString kImageEnd = QStringLiteral("\" border=\"0\">");

// The shown text of a link markup: an anchor's or form's inner text, a bracket link's target.
QString linkText(const QString& markup) {
    if (markup.startsWith(QStringLiteral("««")))
        return markup.mid(2, markup.size() - 4);
    if (markup.startsWith(QChar(0xAB)))
        return markup.mid(1, markup.size() - 2);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = markup;
    text.remove(tags);
    return text.isEmpty() ? markup : text;
}

} // namespace

void CHtml::qzImportHtmlFromMemory(QTextEdit* txt, const QString& html) const {
    if (!txt)
        return;
    // Each link markup becomes an anchor to "qzlink:<n>"; the markups are kept on the view.
    static const QRegularExpression links(
        QStringLiteral("<a\\s[^>]*>.*?</a>|<form\\b.*?</form>|<img\\s+src=\"file://///[^>]*>|««.*?»»|«[^«»]*»"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList markups;
    QString out;
    qsizetype last = 0;
    for (auto it = links.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        markups << m.captured();
        out += QStringLiteral("<a href=\"qzlink:%1\">%2</a>")
                   .arg(markups.size() - 1)
                   .arg(linkText(m.captured()).toHtmlEscaped());
        last = m.capturedEnd();
    }
    out += html.mid(last);
    txt->setProperty(kMarkupsProperty, markups);
    if (auto* browser = qobject_cast<QTextBrowser*>(txt)) {
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
    }
    txt->setHtml(out);
    QTextCursor c = txt->textCursor();
    c.setPosition(0);
    txt->setTextCursor(c);
    txt->viewport()->update();
}

QString CHtml::LinkMarkup(const QTextEdit* txt, const QUrl& clicked) {
    if (!txt || clicked.scheme() != QLatin1String("qzlink"))
        return QString();
    bool ok = false;
    const int n = clicked.path().toInt(&ok);
    const QStringList markups = txt->property(kMarkupsProperty).toStringList();
    return ok ? markups.value(n) : QString();
}

QString CHtml::qzPrepareParseGetLinkEndTag(const QString& markup) const {
    QString end;
    if (markup.endsWith(QStringLiteral("</a>"), Qt::CaseInsensitive))
        end = QStringLiteral("</a>");
    if (markup.startsWith(kImageStart, Qt::CaseInsensitive))
        end = kImageEnd;
    if (markup.endsWith(QStringLiteral("</form>"), Qt::CaseInsensitive))
        end = QStringLiteral("</form>");
    if (markup.endsWith(QStringLiteral("»»")))
        end = QStringLiteral("»»");
    else if (markup.endsWith(QStringLiteral("»")))
        end = QStringLiteral("»");
    return end;
}

QString CHtml::qzPrepareParseGetLinkStartTag(const QString& endTag) const {
    if (endTag == QLatin1String("</a>"))
        return QStringLiteral("<a href=");
    if (endTag == QLatin1String("</form>"))
        return QStringLiteral("<form");
    if (endTag == QStringLiteral("»»"))
        return QStringLiteral("««");
    if (endTag == QStringLiteral("»"))
        return QStringLiteral("«");
    if (endTag == kImageEnd)
        return kImageStart;
    return QString();
}

QString CHtml::qzPrepareParseLink(const QString& markup, const QString& startTag) const {
    if (startTag.isEmpty() || !markup.startsWith(startTag, Qt::CaseInsensitive))
        return QString();
    const QString rest = markup.mid(startTag.size());
    if (startTag == QStringLiteral("««") || startTag == QStringLiteral("«")) {
        const qsizetype end = rest.indexOf(startTag == QStringLiteral("««") ? QStringLiteral("»»") : QStringLiteral("»"));
        return end < 0 ? QString() : rest.left(end);
    }
    const qsizetype close = rest.indexOf(QStringLiteral("\">"));
    return close < 0 ? QString() : rest.left(close + 1);
}
