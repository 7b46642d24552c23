// The query's result for the spreadsheet program: a workbook with the data sheet and an empty
// pivot table over it, saved where the user chooses. The workbook holds values only, never
// the connection.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/vb/Variant.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"
#include "tools/querydesigner/QueryWorkbook.h"
#include "tools/querydesigner/frmSQLInternal.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace querydesigner {

namespace {
const QString kDataSheet = QStringLiteral("Query Data");
const QString kPivotSheet = QStringLiteral("Pivot Report");
constexpr int kSaveFlags = 2 | 4; // ask before replacing a file; no read-only box
} // namespace

void WriteQueryWorkbook(ado::Connection& connection, const QString& sql, const QString& path) {
    ado::Recordset rs;
    rs.setCursorLocation(ado::adUseClient);
    rs.Open(sql, connection, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
    QStringList captions;
    const int columns = rs.Fields().Count();
    std::vector<ado::Field> fields;
    for (int c = 0; c < columns; ++c) {
        fields.push_back(rs.Fields(c));
        captions << fields.back().Name();
    }
    // The records go into the sheet as they are read, none held beyond its row.
    int rows = 0;
    const auto next = [&](QVariantList& row) {
        if (rs.IsEOF())
            return false;
        if (rows + 1 >= sheet::kMaxSheetRows)
            throw vb::Error(1004, QStringLiteral("The query returns more rows than a worksheet holds (%1).")
                                      .arg(sheet::kMaxSheetRows - 1));
        row.resize(columns);
        for (int c = 0; c < columns; ++c) {
            QVariant v = fields[size_t(c)].Value();
            row[c] = vb::IsNull(v) ? QVariant() : std::move(v);
        }
        ++rows;
        rs.MoveNext();
        return true;
    };
    // Written beside the target first, so that a failure or a kill leaves no partial workbook.
    QString error;
    const bool written = win::WriteWhole(path, [&](const QString& work) {
        if (!sheet::writeWorkbook(work, kDataSheet, captions, next, {kPivotSheet}, 1, &error))
            return false;
        rs.Close();
        modQBDemo::SetStatusText(QStringLiteral("Creating Pivot Report..."), false);
        return sheet::addPivotTable(work, kDataSheet, 2, kDataSheet, captions, rows, &error);
    });
    if (!written)
        throw vb::Error(75, vb::WithDetails(QStringLiteral("The workbook could not be written: ") +
                                                QDir::toNativeSeparators(path),
                                            error));
}

void ExportQueryWorkbook(ado::Connection& connection, const QString& sql, const QString& queryFile) {
    try {
        // Beside the query file when there is one, else in the user's documents.
        const QFileInfo query(queryFile);
        const QString start = queryFile.isEmpty()
            ? QDir(ui::defaultFileFolder()).filePath(kDataSheet + QStringLiteral(".xlsx"))
            : query.absoluteDir().filePath(query.completeBaseName() + QStringLiteral(".xlsx"));
        QString path = ui::GetSaveFileName(QStringLiteral("Save Workbook"), QStringLiteral("Workbook (*.xlsx)|*.xlsx"),
                                           start, kSaveFlags);
        if (path.isEmpty())
            return;
        if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path += QStringLiteral(".xlsx");
        modQBDemo::SetStatusText(QStringLiteral("Creating Data Sheet..."), true);
        WriteQueryWorkbook(connection, sql, path);
        modQBDemo::SetStatusText(QString(), true);
        ui::MsgBox(QStringLiteral("Saved as ") + QDir::toNativeSeparators(path), ui::vbInformation, kTitle);
    } catch (const std::exception& e) {
        errorBox(e);
        modQBDemo::SetStatusText(QString(), true);
    }
}

} // namespace querydesigner
