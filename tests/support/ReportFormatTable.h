/*
 * Builds the text of a CREATE TABLE statement and leaves running it to the caller.
 */
#pragma once
// The report-format table with every column, for tests that load report formats.

#include <QString>

namespace qztest {

// The table name replaces %1 as given, without quoting, so it must already be valid SQL. No column
// has a key, a default or NOT NULL, so a test may insert a row naming only the columns it cares
// about; the rest are null.
inline QString reportFormatTableSql(const QString& table) {
    return QStringLiteral(
               "CREATE TABLE %1 (qzReportFormat VARCHAR(50), qzReportName VARCHAR(80), "
               "qzIncludeMainEditData INTEGER, qzDrawEditBoxLines INTEGER, qzHideChoicesWindow INTEGER, "
               "qzHideDefaultViewer INTEGER, qzHideGridViewer INTEGER, qzHideWord INTEGER, qzHideHtml INTEGER, "
               "qzHidePdf INTEGER, qzHideEmailAttachment INTEGER, qzEmailToName VARCHAR(80), "
               "qzExportDirectory VARCHAR(255), qzExportFilePrefix VARCHAR(50), qzHeader1Center VARCHAR(255), "
               "qzHeader2Center VARCHAR(255), qzHeaderLeft VARCHAR(255), qzHeaderRight VARCHAR(255), "
               "qzLogoAlignRight INTEGER, qzLogo INTEGER, qzFooterLeft VARCHAR(255), qzFooterRight VARCHAR(255), "
               "qzHtmlGridLinesPerPage INTEGER, qzHtmlPageCode TEXT)")
        .arg(table);
}

} // namespace qztest
