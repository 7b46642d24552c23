/*
 * Turns column values into encoded text for the compiled configuration record and decoded text
 * back into typed values. On the writing side dumpRows walks a recordset, and encodedRow passes
 * each column through valueText and the encoder. The readers toLong, toBool and toDate report
 * blank or unconvertible text as no value instead of throwing.
 */
#include "catalog/CompiledValues.h"

#include "core/ValueReaders.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace catalog::compiled {

QString valueText(const QVariant& value) {
    if (vb::IsNull(value) || vb::IsEmpty(value))
        return QString();
    // Text skips the conversion, so it is written exactly as stored.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    try {
        return vb::CStr(value);
    } catch (const vb::Error&) {
        return QString();
    }
}

QString encodeValue(const QVariant& value) { return encodeText(valueText(value)); }

QString encodeText(const QString& text) { return clsEncodeEncr().EncodeString(text); }

QString decodeText(const QString& text) { return clsEncodeEncr().DecodeString(text); }

std::optional<qint32> toLong(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Most stored numbers are plain whole numbers: no need for the full conversion.
    bool whole = false;
    // "12" is answered here. "2.5" fails toInt and goes on to CLng, which rounds it to 2;
    // "3000000000" fails both and gives no value.
    if (const qint32 n = text.toInt(&whole); whole)
        return n;
    try {
        return vb::CLng(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<bool> toBool(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool whole = false;
    // Whole numbers are decided here, so "-1" is true and "0" is false; words such as "True" go on
    // to CBool.
    if (const int n = text.toInt(&whole); whole)
        return n != 0;
    try {
        return vb::CBool(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> toDate(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return vb::CDate(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

QString encodeJoined(const QStringList& values) {
    QStringList encoded;
    // Each value is encoded before the join, so the separating commas themselves stay plain text.
    for (const QString& v : values)
        encoded << encodeText(v);
    return encoded.join(QLatin1Char(','));
}

std::optional<ado::Recordset> openQuiet(const QString& sql, const ado::Connection& conn) {
    try {
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockReadOnly);
        return rs;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString encodedRow(const ado::Recordset& rs) {
    QString out;
    const ado::Fields fields = rs.Fields();
    const int n = fields.Count();
    for (int i = 0; i < n; ++i) {
        // The comma goes in before the value is read, so a failing column still holds its place:
        // with the second of three unreadable, the row is a comma, the first value, two commas and
        // the third value.
        out += QLatin1Char(',');
        try {
            out += encodeValue(fields.Item(i).Value());
        } catch (const std::exception&) {
            // A column that cannot be read is written empty.
        }
    }
    return out;
}

QString dumpRows(ado::Recordset& rs, const QString& kind, int& count,
                 const std::function<bool(const ado::Recordset&)>& keep) {
    QStringList lines;
    try {
        // BOF and EOF are both true only for an empty recordset, where MoveFirst would fail.
        if (!rs.IsBOF() || !rs.IsEOF())
            rs.MoveFirst();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (keep && !keep(rs))
                continue;
            // The number counts lines written, not rows visited: if keep refuses the second of
            // three rows, the other two are numbered 1 and 2.
            lines << kind + QLatin1Char(',') + QString::number(lines.size() + 1) + encodedRow(rs);
        }
    } catch (const std::exception&) {
        // A row that cannot be reached ends the walk; the lines so far stand.
    }
    // Set after the walk, so count matches the returned lines even when an error cut it short.
    count = int(lines.size());
    return lines.join(QStringLiteral("\r\n"));
}

qint32 readLong(const ado::Recordset& rs, const QString& column, qint32 defaultValue) {
    return modMain::ReadLongValue(&rs, column, defaultValue, true);
}

QString readString(const ado::Recordset& rs, const QString& column) {
    return modMain::ReadStringValue(&rs, column, QString(), true);
}

bool readBool(const ado::Recordset& rs, const QString& column) { return modMain::ReadBooleanValue(&rs, column, true); }

} // namespace catalog::compiled
