#pragma once
// A stored report, as a start page shows one: a text file in the application folder of
// "key=value" lines (keys in any case; blank lines and lines starting with "'" are notes):
//   Source=SELECT Name, City FROM Clients ORDER BY Name     the rows, in the catalogs' dialect
//   Title=Clients by city                                    the page header (optional)
// Opening reads the file; running reads the rows afresh on the connection it is given and
// lays them out as a table report. The report gets the open connection, never a user's
// name or password.

#include <QString>

#include <memory>

namespace ado { class Connection; }
namespace widgets { class PageDocument; }
class QWidget;

namespace reports {

class StoredReport {
public:
    StoredReport();
    ~StoredReport();

    // Open option 1 reads the file as it is (the only option). Throws vb::Error for a file
    // that cannot be read, another option, or a file without a Source line.
    static std::shared_ptr<StoredReport> Open(const QString& path, int option);

    QString path() const { return m_path; }
    QString source() const { return m_source; }
    QString title() const { return m_title; }

    // A stored report asks for no parameters; the switch is kept for the caller.
    bool parameterPrompting() const { return m_prompting; }
    void setParameterPrompting(bool on) { m_prompting = on; }
    // With it, a failing run names the statement that failed beside the engine's message.
    bool morePrintEngineErrorMessages() const { return m_moreMessages; }
    void setMorePrintEngineErrorMessages(bool on) { m_moreMessages = on; }

    // Saved data: the pages of the last run, until discarded or run again.
    bool HasSavedData() const { return m_document != nullptr; }
    void DiscardSavedData();

    // Reads the rows and lays out the pages; throws vb::Error with the engine's message.
    // `parent` holds the progress window of a long run.
    void Run(const ado::Connection& conn, QWidget* parent = nullptr);
    const widgets::PageDocument* document() const { return m_document.get(); }

private:
    QString m_path, m_source, m_title;
    bool m_prompting = false;
    bool m_moreMessages = false;
    std::unique_ptr<widgets::PageDocument> m_document;
};

using StoredReportPtr = std::shared_ptr<StoredReport>;

} // namespace reports
