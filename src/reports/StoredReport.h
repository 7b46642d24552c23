#pragma once
// A stored report: a text file in the application folder of "key=value" lines (keys in any
// case; blank lines and lines starting with "'" are notes; any other line, and a file over
// 1 MiB, is refused naming the file):
//   Source=SELECT Name, City FROM Clients WHERE City = {?CITY}   the rows, in the catalogs' dialect
//   Title=Clients of {@HEADING}                                  the page header (optional)
//   Parameter={?CITY}          a parameter field (repeatable; file order is the report's order)
//   Formula={@HEADING}="North" a formula field and its formula (repeatable)
//   Group=City                 a group level by result column, outermost first (repeatable,
//                              16 levels at most; a run heads 50,000 groups at most)
// A formula is one literal: a text in double quotes ("" for a quote), a number (digits with
// an optional sign and decimal point), True, False, or nothing (Null).
// {?NAME} and {@NAME} (any case) in the statement are bound as values, never made part of
// its text; in the title they become the value's text.
// An unknown field name, a formula that is no literal, or a group that is no result column
// is an error naming it when the report runs. data/reports/users-by-group.qzr is a sample.
// Opening reads the file; running reads the rows afresh on the connection it is given and
// lays them out as a table report. Groups order the rows by their values (rows of equal
// values keep the statement's order) with a heading row before each group. The report
// gets the open connection, never a user's name or password.

#include <QObject>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace ado {
class Connection;
}
namespace widgets {
class GridControl;
class PageDocument;
}
class QPrinter;
class QWidget;

namespace reports {

class GroupedRows;

// One node of a report's group tree: its level (1 = outermost), the group's value as shown
// and the 1-based page its heading is on.
struct ReportGroupNode {
    int level = 1;
    QString value;
    int firstPage = 1;
    int firstRow = 0, lastRow = 0; // the laid-out rows it spans, its heading first (1-based)
};

// Export formats; ExportAsk asks for the file and takes the format from the filter chosen.
enum ReportExportFormat { ExportAsk = 0, ExportPdf = 1, ExportRtf = 2, ExportWord = 3, ExportExcel = 4 };

// How a stored report's line prints a column of that data type (ado::DataTypeEnum): "C"
// a number with decimals (right-aligned, with cents), "N" a whole number (right-aligned),
// "A" anything else (as text).
QString ColumnKindOfType(int adoType);

// What a save dialog's answer means: a typed extension of an export type chooses that
// type (".xls" the workbook, written as ".xlsx"); a name without one, or with another,
// gets the chosen type's extension.
struct ExportTarget {
    int format = ExportPdf;
    QString path;
    bool operator==(const ExportTarget&) const = default;
};
ExportTarget ResolveExportTarget(const QString& path, int chosenFormat);

class StoredReport : public QObject {
    Q_OBJECT
public:
    StoredReport();
    ~StoredReport() override;

    // Open option 1 reads the file as it is (the only option). Throws vb::Error for a file
    // that cannot be read, another option, a file without a Source line, or a Parameter or
    // Formula line whose name is not in braces.
    static std::shared_ptr<StoredReport> Open(const QString& path, int option);

    QString path() const { return m_path; }
    QString source() const { return m_source; }
    QString title() const { return m_title; }
    // The title with its fields' values, as the last run headed its pages.
    QString runTitle() const { return m_runTitle; }

    // Parameter fields in file order; names without braces, found without regard to case.
    // Throws vb::Error 9 for a name the report has not.
    int parameterCount() const { return int(m_parameters.size()); }
    QString parameterName(int index) const; // 0-based
    bool hasParameterValue(const QString& name) const;
    QVariant parameterValue(const QString& name) const; // Null without a value
    void setParameterValue(const QString& name, const QVariant& value);
    void clearParameterValue(const QString& name);

    // Formula fields in file order.
    int formulaCount() const { return int(m_formulas.size()); }
    QString formulaName(int index) const; // 0-based
    QString formulaText(const QString& name) const;
    void setFormulaText(const QString& name, const QString& text);
    // The value of a formula text; throws vb::Error 5 naming the formula when it is no literal.
    static QVariant FormulaValue(const QString& text, const QString& name = QString());
    // A field's value as text: "Null", True or False, a number in C-locale digits, the text.
    static QString ValueText(const QVariant& value);

    QStringList groups() const { return m_groups; }
    int groupCount() const { return int(m_groups.size()); }
    // The Parameter, Formula and Group lines in file order: kind and index within the kind.
    enum FieldKind { ParameterField, FormulaField, GroupField };
    struct Declaration {
        FieldKind kind;
        int index;
    };
    const QVector<Declaration>& declarations() const { return m_order; }

    // With it on, a parameter the report uses and that has no value is asked for when the
    // rows are read (Cancel ends the run with an error naming it); off, it is Null.
    bool parameterPrompting() const { return m_prompting; }
    void setParameterPrompting(bool on) { m_prompting = on; }
    // With it, a failing run names the statement that failed beside the engine's message.
    bool morePrintEngineErrorMessages() const { return m_moreMessages; }
    void setMorePrintEngineErrorMessages(bool on) { m_moreMessages = on; }

    // The report summary; the PDF export carries the title, the author and, as its creator,
    // the application name.
    QString applicationName, subject, keywords, author, comments, summaryTitle;
    bool verifyOnEveryPrint() const { return m_verify; }
    void setVerifyOnEveryPrint(bool on) { m_verify = on; }

    // Margins in twips; unset, they are the layout's own. A negative margin, or one that
    // leaves no printable width or height on the page, is refused with error 380.
    int leftMargin() const { return margin(0); }
    int topMargin() const { return margin(1); }
    int rightMargin() const { return margin(2); }
    int bottomMargin() const { return margin(3); }
    void setLeftMargin(int twips) { setMargin(0, twips); }
    void setTopMargin(int twips) { setMargin(1, twips); }
    void setRightMargin(int twips) { setMargin(2, twips); }
    void setBottomMargin(int twips) { setMargin(3, twips); }

    // Saved data: the pages of the last run, until discarded or run again.
    bool HasSavedData() const { return m_document != nullptr; }
    void DiscardSavedData();

    // Reads the rows and lays out the pages; throws vb::Error with the engine's message.
    // `parent` holds the progress window of a long run.
    void Run(const ado::Connection& conn, QWidget* parent = nullptr);
    // Lays the rows of the last run out again (after new margins) without reading them.
    void Relayout(QWidget* parent = nullptr);
    // Stops a run at its next page, keeping the pages laid out; the status stays short of 3.
    void CancelPrinting() { m_cancel = true; }
    // The pages so far, and whether the run is over (its count final).
    int lastPageNumber(bool* final = nullptr) const;

    // Prints every page: through the print dialog (false when cancelled), or straight to
    // the default printer (error 482 when there is none). `printer` replaces both (tests).
    bool PrintOut(bool promptUser, QPrinter* printer = nullptr);
    // The printer set-up: 0 when confirmed, else 1.
    int PrinterSetup();
    // Writes the last run's pages (ExportAsk: asks where, the filter chosen giving the
    // format) and opens the file. Throws vb::Error when nothing was run or the file cannot
    // be written; no half-written file is left. False when the user cancels the question.
    // The file written goes to `written` when given.
    bool Export(int format, const QString& path = QString(), QString* written = nullptr);
    const widgets::PageDocument* document() const { return m_document.get(); }
    // Of the last run: its records and its group tree in order (outer nodes before the
    // nodes within them).
    long recordCount() const { return m_recordCount; }
    // 1 not started, 2 in progress, 3 complete, 4 cancelled.
    int printingStatus() const { return m_status; }
    const QVector<ReportGroupNode>& groupTree() const { return m_tree; }
    // The pages of one group tree node's rows alone (its heading and inner groups with them).
    std::unique_ptr<widgets::PageDocument> GroupPages(int node, QWidget* parent = nullptr) const;

signals:
    // Before each page is laid out, its number.
    void pageStarting(int page);

private:
    int margin(int side) const;
    void setMargin(int side, int twips);
    void layOut(QWidget* parent);
    // The detail rows as a workbook: column captions, then one row of typed cells a record.
    bool writeSheet(const QString& path, QString* error) const;
    std::unique_ptr<widgets::PageDocument> pagesOf(int firstRow, int lastRow, QWidget* parent, bool watched) const;
    struct Parameter {
        QString name;
        QVariant value;
        bool set = false;
    };
    struct Formula {
        QString name, text;
    };
    Parameter& parameter(const QString& name);
    const Parameter* findParameter(const QString& name) const;
    const Formula* findFormula(const QString& name) const;
    // The value of a {?NAME} or {@NAME} field (kind '?' or '@'); asks for a parameter
    // without a value while prompting is on. Throws vb::Error naming an unknown field.
    QVariant fieldValue(QChar kind, const QString& name);
    // The statement with "?" markers for its fields, and their values in order.
    QString bindStatement(QVariantList& values);
    // The text with each field replaced by what `put` makes of its value.
    QString replaceFields(const QString& text, const std::function<QString(const QVariant&)>& put);
    QString expandTitle();

    QString m_path, m_source, m_title, m_runTitle;
    QVector<Parameter> m_parameters;
    QVector<Formula> m_formulas;
    QStringList m_groups;
    bool m_prompting = false;
    bool m_moreMessages = false;
    std::unique_ptr<widgets::PageDocument> m_document;
    long m_recordCount = 0;
    int m_margins[4] = {-1, -1, -1, -1};
    bool m_verify = false;
    bool m_cancel = false;
    const widgets::PageDocument* m_underway = nullptr;
    // The last run's rows: the grid the pages are laid out from.
    std::unique_ptr<widgets::GridControl> m_grid;
    // Per column key, how a line prints it: "C" money (right, two decimals), "N" a whole
    // number (right), "A" text; a null text for a group's column, whose value heads its group.
    QHash<QString, QString> m_columnKinds;
    std::shared_ptr<GroupedRows> m_rows;
    int m_status = 1;
    QVector<Declaration> m_order;
    QVector<ReportGroupNode> m_tree;
};

using StoredReportPtr = std::shared_ptr<StoredReport>;

} // namespace reports
