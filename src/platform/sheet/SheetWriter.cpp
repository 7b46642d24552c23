/*
 * Turns captions and typed records into a workbook through libxlsxwriter. The two overloads that
 * take finished rows end in the one that pulls records from a callback, so cell types, sheet names
 * and errors are handled in one place. Rows are written strictly downwards, captions first, then
 * the empty sheets are added and the book is closed, which writes the file. One status runs
 * through these steps: the first error stops the remaining cells and sheets and becomes the
 * reported reason.
 */
#include "platform/sheet/SheetWriter.h"

#include <QDate>
#include <QDateTime>

#include <memory>

#include <xlsxwriter.h>

namespace sheet {

namespace {

// Takes the date and time fields as they stand, without converting the time zone. Milliseconds
// become a fraction of the second: 30 s and 500 ms give 30.5.
lxw_datetime dateTimeOf(const QDateTime& t) {
    return lxw_datetime{t.date().year(), t.date().month(),  t.date().day(),
                        t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
}

} // namespace

bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions,
                   const QVector<QVariantList>& rows, QString* error) {
    return writeWorkbook(path, sheetName, captions, rows, {}, 0, error);
}

bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions,
                   const QVector<QVariantList>& rows, const QStringList& emptySheets, int active, QString* error) {
    // The position outlives the single calls of the lambda, which captures it by reference; with
    // no rows the first call returns false and only the captions are written.
    qsizetype at = 0;
    return writeWorkbook(
        path, sheetName, captions,
        [&](QVariantList& row) {
            if (at == rows.size())
                return false;
            row = rows[at++];
            return true;
        },
        emptySheets, active, error);
}

bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions, const NextRow& next,
                   const QStringList& emptySheets, int active, QString* error) {
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook_options options{};
    // In this mode a finished row cannot be revisited, so cells must be written in ascending row
    // order.
    options.constant_memory = LXW_TRUE; // rows go out as they are written
    // Freed unwritten when a record cannot be read.
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> owned(workbook_new_opt(file.constData(), &options),
                                                                 lxw_workbook_free);
    lxw_workbook* book = owned.get();
    if (!book) {
        if (error)
            *error = QStringLiteral("The workbook could not be made.");
        return false;
    }
    // Sheet names: at most 31 characters and none of []:*?/\ .
    QString name = sheetName;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    // Cutting comes before trimming, so a space left at the cut goes too. If nothing remains, the
    // null name below lets the library choose one.
    name = name.left(31).trimmed();
    lxw_worksheet* ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book);
    // Dates are stored as plain numbers; without this format the cell would show the number.
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
    lxw_error status = LXW_NO_ERROR;
    for (int c = 0; c < captions.size() && status == LXW_NO_ERROR; ++c)
        status = worksheet_write_string(ws, 0, lxw_col_t(c), captions[c].toUtf8().constData(), bold);
    QVariantList record;
    // The status is tested before `next`, so no further record is fetched after an error. `record`
    // is not cleared between calls: `next` must replace its contents, not append.
    for (lxw_row_t row = 1; status == LXW_NO_ERROR && next(record); ++row) {
        for (int c = 0; c < record.size() && status == LXW_NO_ERROR; ++c) {
            const QVariant& v = record[c];
            const lxw_col_t col = lxw_col_t(c);
            // The column still advances, so later values stay under their captions.
            if (v.isNull())
                continue;
            switch (v.typeId()) {
                case QMetaType::Bool:
                    status = worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, nullptr);
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Double:
                case QMetaType::Float:
                case QMetaType::Short:
                case QMetaType::Long: status = worksheet_write_number(ws, row, col, v.toDouble(), nullptr); break;
                case QMetaType::QDate: {
                    lxw_datetime d = dateTimeOf(QDateTime(v.toDate(), QTime(0, 0)));
                    status = worksheet_write_datetime(ws, row, col, &d, dateFormat);
                    break;
                }
                case QMetaType::QDateTime: {
                    lxw_datetime d = dateTimeOf(v.toDateTime());
                    status = worksheet_write_datetime(ws, row, col, &d, dateFormat);
                    break;
                }
                default:
                    status = worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                    break;
            }
        }
    }
    // The data sheet is number 0, so emptySheets[0] is opened by active 1; with active 0 none is
    // activated here and the book opens on the data sheet.
    for (int i = 0; i < emptySheets.size() && status == LXW_NO_ERROR; ++i) {
        lxw_worksheet* extra = workbook_add_worksheet(book, emptySheets[i].toUtf8().constData());
        if (!extra)
            status = LXW_ERROR_SHEETNAME_ALREADY_USED;
        else if (i + 1 == active)
            worksheet_activate(extra);
    }
    // workbook_close also frees the book, so ownership is released first to prevent a second free;
    // `book` must not be used afterwards.
    const lxw_error closed = workbook_close(owned.release());
    // An earlier error is kept, as it is the cause; the result of closing counts only when all
    // went well before.
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR && error)
        *error = QString::fromUtf8(lxw_strerror(status));
    return status == LXW_NO_ERROR;
}

} // namespace sheet
