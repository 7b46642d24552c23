/*
 * Turns stored values into what grid cells show, and converts binary values to and from recordset
 * fields. FormatGridRow handles one row: a group header gets its caption, while a record goes
 * through the catalog's row format and then GetFieldDisplayText, which sets text, colour or
 * picture for the custom columns by kind. Standard exceptions are caught, so a value that can't be
 * formatted doesn't stop the grid. Two caches, for thumbnails and for plain text from HTML, spare
 * repeated conversions.
 */
#include "grid/CellDisplay.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "grid/CellPictures.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/richtext/RichTextDocument.h"

#include <QCache>
#include <QPixmap>

namespace modMain {

namespace {


// Thumbnails by picture bytes and cell height.
QPixmap cellThumbnail(const QByteArray& bytes, int rowHeightTwips) {
    static QCache<QByteArray, QPixmap> cache(400);
    QByteArray key = bytes;
    // The height is part of the key, so a picture shown at two row heights has two entries.
    key.append(QByteArray::number(rowHeightTwips)).append(char(bytes.size() & 0xff));
    if (const QPixmap* hit = cache.object(key))
        return *hit;
    const QImage image = LoadPictureFromBytes(bytes);
    QPixmap pixmap;
    // The width limit is the picture's own width, which leaves the row height as the limit that
    // can shrink it. An image that couldn't be loaded keeps the pixmap empty.
    const int maxWidth = win::PixelsToTwips(image.width());
    if (!image.isNull() && maxWidth >= 1 && rowHeightTwips >= 1)
        pixmap = QPixmap::fromImage(FitImageToSize(image, maxWidth, rowHeightTwips));
    // The cost is one unit for each full 64 KB, at least one: a 1 MB picture costs 16 of the 400
    // units, so 25 of them fit. Empty results are kept too, which saves decoding bad bytes again.
    // The cache owns the copy and may delete it at once if it costs too much, so the local pixmap
    // is returned.
    cache.insert(key, new QPixmap(pixmap), std::max<qsizetype>(1, bytes.size() / 65536));
    return pixmap;
}

// Anything but a byte array counts as 0, even text that holds picture bytes.
qint32 byteCount(const QVariant& v) {
    return v.metaType().id() == QMetaType::QByteArray ? qint32(v.toByteArray().size()) : 0;
}

} // namespace

// HTML cells repeat as the grid scrolls: their plain text is kept by value.
QString HtmlToPlainText(const QString& html) {
    static QCache<QString, QString> cache(4000);
    if (const QString* hit = cache.object(html))
        return *hit;
    const QString text = widgets::HtmlDocumentText(html);
    cache.insert(html, new QString(text));
    return text;
}

// Blank OLE and BLOB values still get a text, with the size of 0 bytes; the other kinds give an
// empty string. A password shows one star for each character, so "abc" becomes "***".
QString CustomCellText(int kind, const QVariant& value) {
    switch (kind) {
        case kindOle: return QStringLiteral("OLE: ") + FormatByteSize(byteCount(value));
        case kindBlob: return QStringLiteral("BLOB: ") + FormatByteSize(byteCount(value));
        case kindPassword: return IsBlank(value) ? QString() : QString(vb::CStr(value).size(), QLatin1Char('*'));
        case kindHtml: return IsBlank(value) ? QString() : HtmlToPlainText(vb::CStr(value));
        default: return IsBlank(value) ? QString() : vb::CStr(value);
    }
}

// "Paris", 3 and "Orders" give "Paris (3 Orders) ", with the blank at the end.
QString GroupHeaderCaption(const QString& strValueText, int nCount, const QString& strCaption) {
    return strValueText + QStringLiteral(" (") + QString::number(nCount) + QLatin1Char(' ') + strCaption +
        QStringLiteral(") ");
}

void FormatGridRow(widgets::GridRowData& RowBuffer, widgets::GridControl& grid, cCodeEnv& oEnv,
                   const QString& strCaption, catalog::GridControlView* view, const QString& strFormInstance,
                   double nBeginTime) {
    try {
        if (RowBuffer.rowType == widgets::RowGroupHeader) {
            RowBuffer.groupCaption = GroupHeaderCaption(RowBuffer.groupValueText, RowBuffer.groupRowCount, strCaption);
            return;
        }
        if (RowBuffer.rowType != widgets::RowRecord || RowBuffer.status <= 1)
            return;
        // Declared outside the if because a view made here must last until the catalog call below
        // has used it.
        std::optional<catalog::GridControlView> own;
        if (!view)
            view = &own.emplace(grid);
        const catalog::CodeEnvFields fields(oEnv);
        catalog::FormatCatalogGridRow(*view, grid, RowBuffer, oEnv.strRowFormat(), oEnv.FormRows(), &fields,
                                      strFormInstance, nBeginTime);
        // Comes after the row format, so for custom columns the text set here is the one that
        // stands.
        GetFieldDisplayText(grid, RowBuffer, oEnv);
    } catch (const std::exception&) {
        // The row shows its values unformatted; the stored row is untouched.
    }
}

void GetFieldDisplayText(widgets::GridControl& grid, widgets::GridRowData& RowBuffer, const cCodeEnv& oEnv) {
    // The upper bound is included, and entries without a name or without a matching column are
    // skipped.
    for (int n = 0; n <= oEnv.CellCustomCount(); ++n) {
        // Caught for each cell, so one bad value doesn't keep the remaining columns from being
        // formatted.
        try {
            const QString name = oEnv.CellCustomGetFieldName(n);
            if (name.isEmpty())
                continue;
            widgets::GridColumn* col = grid.column(name);
            if (!col)
                continue;
            const int c = col->index();
            const QVariant value = RowBuffer.value(c);
            const int kind = int(oEnv.CellCustomGetType(n));
            switch (kind) {
                case kindOle:
                case kindBlob:
                case kindPassword: RowBuffer.setDisplayText(c, CustomCellText(kind, value)); break;
                case kindColor: SetColorCell(grid, RowBuffer, c); break;
                case kindHtml:
                    // A blank value keeps the display text it has, where CustomCellText would
                    // clear it.
                    if (!IsBlank(value))
                        RowBuffer.setDisplayText(c, CustomCellText(kind, value));
                    break;
                case kindImage:
                    // Both tests are needed: picture bytes kept as text count as 0 bytes but have
                    // a cell text, and must go on to the thumbnail.
                    if (RowBuffer.cellText(c).isEmpty() && byteCount(value) == 0)
                        break;
                    // Spares decoding pictures for a hidden column, unless the grid is grouped by
                    // it.
                    if (!col->visible() && !col->isGrouped())
                        break;
                    // Cleared so that the raw value isn't drawn along with the picture.
                    RowBuffer.setDisplayText(c, QString());
                    RowBuffer.setCellPicture(c, cellThumbnail(FieldValueToBytes(value), grid.rowHeightTwips()));
                    break;
                default: break;
            }
        } catch (const std::exception&) {
            // The cell shows its value without the picture; the stored row is untouched.
        }
    }
}

// True means the field reads back exactly the given bytes, or that empty input was stored as Null.
// Only the field is set; updating the record is left to the caller.
bool SetFieldBytes(ado::Recordset& rs, const QString& strField, const QByteArray& bytes) {
    try {
        ado::Field field = rs.Fields(strField);
        if (bytes.isEmpty()) {
            field.setValue(vb::Null());
            return true;
        }
        const int type = field.Type();
        if (type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary) {
            field.setValue(bytes);
            return FieldValueToBytes(field.Value()) == bytes;
        }
        // Bytes with NUL in a text column are refused by the data layer as the record is
        // written, with its reason: no engine keeps them whole.
        field.setValue(BytesToFieldValue(bytes));
        return FieldValueToBytes(field.Value()) == bytes;
    } catch (const std::exception&) {
        return false;
    }
}

// Latin-1 maps each byte to the character of the same number, so byte 0xE9 becomes U+00E9 and
// FieldValueToBytes gets 0xE9 back.
QVariant BytesToFieldValue(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// Byte arrays pass through unchanged, and Null or invalid values give an empty array. Text comes
// back whole only if its characters go no higher than U+00FF, which is why SetFieldBytes compares
// after writing.
QByteArray FieldValueToBytes(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    try {
        if (!value.isValid() || vb::IsNull(value))
            return {};
        return vb::CStr(value).toLatin1();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace modMain
