// Probe verbs of the generated site's catalog pages: the pure rules of the renderer and,
// over a fixture database, the settings load and the mini table.
#include "Probe.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "web/WebFixture.h"
#include "web/clsMiniTable.h"
#include "web/clsParse.h"

#include <QTemporaryDir>

namespace {

// A multi-line result, one line per CR LF line, without the empty text before the first.
QStringList webparseLines(const QString& html) {
    QStringList out = html.split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.first().isEmpty())
        out.removeFirst();
    return out;
}

QVariant connectionOf(const QString& connectionString) {
    ado::Connection conn;
    conn.Open(connectionString);
    return QVariant::fromValue(conn);
}

long webparseWhole(const QStringList& args, int i) { return long(probe::number(probe::arg(args, i))); }

} // namespace

// clsParse.qzMakeHex <number text>: the colour as RRGGBB, or the error text.
QZ_PROBE("clsParse.qzMakeHex") { return web::markup::qzMakeHex(probe::arg(args, 0)); }

// clsParse.GetParagraph <text> <start> <end>
QZ_PROBE("clsParse.GetParagraph") {
    web::clsParse parse;
    QVariant text = probe::arg(args, 0);
    return parse.GetParagraph(text, probe::arg(args, 1), probe::arg(args, 2));
}

// clsParse.qzMakeSearch <sql> <phrase>: the phrase as written back, then the SQL.
QZ_PROBE("clsParse.qzMakeSearch") {
    web::clsParse parse;
    QVariant phrase = probe::arg(args, 1);
    const QString sql = parse.qzMakeSearch(probe::arg(args, 0), phrase);
    return QStringList{phrase.toString(), sql};
}

// clsParse.qzMakePickExact <sql> <key>
QZ_PROBE("clsParse.qzMakePickExact") {
    return web::clsParse().qzMakePickExact(probe::arg(args, 0), probe::arg(args, 1));
}

// clsParse.PagingRow <start> <stop> <True|False records follow> <search> <items per page>
// <record count> <row colour> <current-page colour> <page address> <page argument> <font>
// <last record drawn> <column span>: the paging row's webparseLines.
QZ_PROBE("clsParse.PagingRow") {
    web::markup::PagingRow row;
    row.start = webparseWhole(args, 0);
    row.stop = webparseWhole(args, 1);
    row.recordsFollow = probe::arg(args, 2) == QLatin1String("True");
    row.searchPhrase = probe::arg(args, 3);
    row.itemsPerPage = webparseWhole(args, 4);
    row.recordCount = webparseWhole(args, 5);
    row.rowColour = probe::arg(args, 6);
    row.currentColour = probe::arg(args, 7);
    row.pageAddress = probe::arg(args, 8);
    row.pageArgument = probe::arg(args, 9);
    row.font = probe::arg(args, 10);
    row.lastDrawn = webparseWhole(args, 11);
    row.columnSpan = webparseWhole(args, 12);
    return webparseLines(web::markup::DrawPrevNextLinks(row));
}

// clsParse.SurveyShares <rows> <count 1> ... <count 4>: four percentages, then the rating text.
QZ_PROBE("clsParse.SurveyShares") {
    const web::markup::SurveyShares s =
        web::markup::surveyShares(webparseWhole(args, 0), {webparseWhole(args, 1), webparseWhole(args, 2), webparseWhole(args, 3), webparseWhole(args, 4)});
    QStringList out;
    for (int p : s.percent)
        out << QString::number(p);
    return out << s.ratingText;
}

// clsParse.BuildItemUrl <template> <key> <catalog> <page> <pages prefix>: "(null)" stands
// for a Null template, "(none)" for a row without the column; the key is taken as text.
QZ_PROBE("clsParse.BuildItemUrl") {
    QTemporaryDir dir;
    const QString cs =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("u.db"));
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    const QString tmpl = probe::arg(args, 0);
    ado::Recordset rs;
    if (tmpl == QLatin1String("(none)"))
        rs.Open(QStringLiteral("SELECT 1 AS Other"), conn, ado::adOpenStatic, ado::adLockReadOnly);
    else
        rs.Open(QStringLiteral("SELECT ? AS qzTemplate"), conn, ado::adOpenStatic, ado::adLockReadOnly,
                QVariantList{tmpl == QLatin1String("(null)") ? vb::Null() : QVariant(tmpl)});
    web::clsParse parse;
    QVariant c = QVariant::fromValue(conn);
    parse.BuildCatInfo(c, 0, 0, probe::arg(args, 4), QString(), QString()); // no row: only the prefixes
    const QString url = parse.BuildItemUrl(rs, QStringList{probe::arg(args, 1)}, qint32(webparseWhole(args, 2)), qint16(webparseWhole(args, 3)));
    rs.Close();
    conn.Close();
    return url;
}

// clsParse.Fixture <file>: a new SQLite database holding the web fixture; prints its
// connection string.
QZ_PROBE("clsParse.Fixture") { return webtest::CreateWebFixtureFile(probe::arg(args, 0)); }

// clsParse.BuildCatInfo <connection string> <catalog id> <page id> <pages prefix> <font>
// <images prefix>: the result, then one "name=value" line per property in interface order.
QZ_PROBE("clsParse.BuildCatInfo") {
    QVariant conn = connectionOf(probe::arg(args, 0));
    web::clsParse parse;
    QStringList out{parse.BuildCatInfo(conn, probe::arg(args, 1), probe::arg(args, 2), probe::arg(args, 3),
                                       probe::arg(args, 4), probe::arg(args, 5))};
    for (const QString& name : web::clsParse::propertyNames()) {
        const QVariant v = parse.property(name.toLatin1().constData());
        out << name + QLatin1Char('=') +
                (v.metaType().id() == QMetaType::Bool ? QString::fromLatin1(v.toBool() ? "True" : "False")
                                                      : v.toString());
    }
    conn.value<ado::Connection>().Close();
    return out;
}

// clsMiniTable.ShowMiniTable <connection string> <catalog id> <page id> <search phrase>
// <pick catalog id> <font> <images prefix> <pages prefix>: its webparseLines.
QZ_PROBE("clsMiniTable.ShowMiniTable") {
    QVariant conn = connectionOf(probe::arg(args, 0));
    web::clsMiniTable mini;
    const QString html =
        mini.ShowMiniTable(conn, int(webparseWhole(args, 1)), int(webparseWhole(args, 2)), probe::arg(args, 3), int(webparseWhole(args, 4)),
                           probe::arg(args, 5), probe::arg(args, 6), probe::arg(args, 7));
    conn.value<ado::Connection>().Close();
    return html.isEmpty() ? QStringList{QString()} : webparseLines(html);
}
