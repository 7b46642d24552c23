#include "reports/StoredReport.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/CPreviewManual.h"
#include "reports/GridReportSource.h"
#include "reports/ReportOutputType.h"
#include "reports/frmPrintPreview2.h"

#include <QFile>
#include <QStringDecoder>

namespace reports {

StoredReport::StoredReport() = default;
StoredReport::~StoredReport() = default;

std::shared_ptr<StoredReport> StoredReport::Open(const QString& path, int option) {
    if (option != 1)
        throw vb::Error::invalidProcedureCall();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vb::Error(53, QStringLiteral("File not found: ") + path);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        throw vb::Error(3001, QStringLiteral("The report file is not UTF-8 text."));
    auto report = std::make_shared<StoredReport>();
    report->m_path = path;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Source"), Qt::CaseInsensitive) == 0)
            report->m_source = value;
        else if (key.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            report->m_title = value;
    }
    if (report->m_source.isEmpty())
        throw vb::Error(3001, QStringLiteral("The report file names no Source."));
    return report;
}

void StoredReport::DiscardSavedData() { m_document.reset(); }

void StoredReport::Run(const ado::Connection& conn, QWidget* parent) {
    m_document.reset();
    ado::Recordset rs;
    try {
        rs.Open(m_source, conn, ado::adOpenStatic, ado::adLockReadOnly);
    } catch (const vb::Error& e) {
        if (!m_moreMessages)
            throw;
        throw vb::Error(e.number(), e.description() + QStringLiteral("\r") + m_source);
    }
    // The grid only lends its columns and rows to the report model; it is never shown.
    widgets::GridControl grid;
    grid.setAdoRecordset(rs);
    CPreviewManual pm;
    // Every column of the statement is shown, as text.
    pm.AddGridReport(std::make_shared<GridReportSource>(&grid), [](const QString&) { return QStringLiteral("A"); });
    pm.strHeader1Center = m_title;
    auto document = std::make_unique<widgets::PageDocument>();
    frmPrintPreview2::SetUpPage(*document, pm, OutputRegular);
    pm.DoReport(*document, OutputRegular, parent);
    document->endDoc();
    m_document = std::move(document);
}

} // namespace reports
