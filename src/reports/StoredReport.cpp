/*
 * Reads a small text definition of a report, runs its statement and turns the rows into pages that
 * can be shown, printed or exported. Open parses the file; Run fills its {?NAME} and {@NAME}
 * fields, loads an unseen grid, orders and heads the rows through GroupedRows and hands them to
 * layOut, which builds the document in pagesOf. The grid, the grouped rows, the group tree and the
 * document stay in the object, so Relayout, GroupPages, PrintOut and Export work from the last run
 * without asking the database again and throw when there is none. m_status tells how far a run has
 * come.
 */
#include "reports/StoredReport.h"

#include "platform/win/WholeFile.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridRowData.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PageRtf.h"
#include "platform/win/Shell.h"
#include "reports/CPreviewManual.h"
#include "reports/GridReportSource.h"
#include "reports/ReportOutputType.h"
#include "reports/frmPrintPreview2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace reports {

namespace {

// A {?NAME} or {@NAME} field anywhere in a statement or title.
const QRegularExpression& fieldPattern() {
    // Captures the kind character and the name apart: "{?From}" gives "?" and "From". Braces
    // cannot nest inside a name, and braces without ? or @ after the opening one do not match, so
    // they stay in the text as written.
    static const QRegularExpression re(QStringLiteral("\\{([?@])([^{}]*)\\}"));
    return re;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

vb::Error badFile(const QString& text) { return vb::Error(3001, text); }

// Every level heads each group of rows: without bounds a file of many Group lines would
// lay out more headings than any page could show.
constexpr int kMaxGroupLevels = 16;
constexpr qint64 kMaxReportFile = 1024 * 1024;
// Counted over all levels together: GroupedRows checks it before it adds the headings of the next
// record.
constexpr int kMaxHeadingRows = 50000;

// The field of that name (any case), or null.
template <class Fields> auto byName(Fields& fields, const QString& name) -> decltype(&fields[0]) {
    // Returns the first match, so where two fields share a name the later one is never reached by
    // name.
    for (auto& f : fields)
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

// A run under way: status 2 until it ends, back to 1 (nothing run) when it fails.
struct RunStatus {
    // A reference to the report's own status, so the guard must not outlive the report. Run and
    // Relayout keep it as a local.
    int& status;
    explicit RunStatus(int& s) : status(s) { status = 2; }
    // Runs on an exception too. layOut sets 3 or 4 when it finishes, so a status still at 2 here
    // means that the run was left early.
    ~RunStatus() {
        if (status == 2)
            status = 1;
    }
};

} // namespace

// Sorts ADO types into three kinds that steer the layout: "C" for fractional and money types, "N"
// for whole numbers, "A" for the rest, dates and text among them. Run gives the "C" columns two
// decimals, and pagesOf passes the kind on for each column.
QString ColumnKindOfType(int adoType) {
    switch (adoType) {
        case ado::adSingle:
        case ado::adDouble:
        case ado::adCurrency:
        case ado::adNumeric:
        case ado::adDecimal: return QStringLiteral("C");
        case ado::adTinyInt:
        case ado::adSmallInt:
        case ado::adInteger:
        case ado::adBigInt:
        case ado::adUnsignedTinyInt: return QStringLiteral("N");
        default: return QStringLiteral("A");
    }
}

StoredReport::StoredReport() = default;
StoredReport::~StoredReport() = default;

// Reads the whole definition or throws; no half-read report is handed out. Option must be 1. Blank
// lines and lines that start with an apostrophe are skipped, keys match in any case, and a
// repeated Source or Title replaces the earlier one, whereas Parameter, Formula and Group lines
// add up.
std::shared_ptr<StoredReport> StoredReport::Open(const QString& path, int option) {
    if (option != 1)
        throw vb::Error::invalidProcedureCall();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vb::Error(53, QStringLiteral("File not found: ") + path);
    // A few lines of text: a file far larger is no report and would only hold up the open.
    const QByteArray bytes = file.read(kMaxReportFile + 1);
    // One byte more than the limit was asked for, so a file of exactly 1048576 bytes passes and a
    // longer one shows itself without being read to its end.
    if (bytes.size() > kMaxReportFile)
        throw badFile(QStringLiteral("The report file %1 holds %2 bytes; a report file holds at most %3 bytes.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(qMax(file.size(), qint64(bytes.size())))
                          .arg(kMaxReportFile));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // The decoder puts replacement characters in place of bad bytes and goes on, so the error flag
    // has to be asked for before the text is used.
    if (utf8.hasError())
        throw vb::Error(3001, QStringLiteral("The report file is not UTF-8 text."));
    auto report = std::make_shared<StoredReport>();
    report->m_path = path;
    static const QRegularExpression parameterLine(QStringLiteral("^\\{\\?([^{}]+)\\}$"));
    static const QRegularExpression formulaLine(QStringLiteral("^\\{@([^{}]+)\\}\\s*=(.*)$"));
    int number = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        // Trimming also takes off the carriage return that a Windows line end leaves after the
        // split at the line feed.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            continue;
        // Only the first equals sign splits the line. "Formula={@Rate}=1.5" gives the key
        // "Formula" and the value "{@Rate}=1.5", which formulaLine then splits again into "Rate"
        // and "1.5". A line without an equals sign is all key and has an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (sameName(key, QStringLiteral("Source"))) {
            report->m_source = value;
        } else if (sameName(key, QStringLiteral("Title"))) {
            report->m_title = value;
        } else if (sameName(key, QStringLiteral("Parameter"))) {
            const auto m = parameterLine.match(value);
            if (!m.hasMatch())
                throw badFile(QStringLiteral("The report file's parameter is not {?NAME}: ") + value);
            // m_order keeps the order of the file across the three lists: each entry is a kind and
            // the index within that kind's own list. The index is taken before the append, so it
            // is that of the new element.
            report->m_order.append({ParameterField, int(report->m_parameters.size())});
            report->m_parameters.append({m.captured(1).trimmed(), QVariant(), false});
        } else if (sameName(key, QStringLiteral("Formula"))) {
            const auto m = formulaLine.match(value);
            if (!m.hasMatch())
                throw badFile(QStringLiteral("The report file's formula is not {@NAME}=<text>: ") + value);
            report->m_order.append({FormulaField, int(report->m_formulas.size())});
            report->m_formulas.append({m.captured(1).trimmed(), m.captured(2).trimmed()});
        } else if (sameName(key, QStringLiteral("Group"))) {
            if (value.isEmpty())
                throw badFile(QStringLiteral("The report file's group names no column."));
            if (report->m_groups.size() >= kMaxGroupLevels)
                throw badFile(QStringLiteral("The report file has more than %1 Group lines; a report groups "
                                             "its rows at %1 levels at most.")
                                  .arg(kMaxGroupLevels));
            report->m_order.append({GroupField, int(report->m_groups.size())});
            report->m_groups.append(value);
        } else {
            // Passed over, a line the writer meant would change the report without a word.
            throw badFile(QStringLiteral("The report file %1 has a line that is no report line (line %2): %3")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(number)
                              .arg(line.size() > 60 ? line.left(60) + QStringLiteral("...") : line));
        }
    }
    // A statement is the one thing a report cannot do without; title, fields and groups may all be
    // absent.
    if (report->m_source.isEmpty())
        throw vb::Error(3001, QStringLiteral("The report file names no Source."));
    return report;
}

QString StoredReport::parameterName(int index) const {
    if (index < 0 || index >= m_parameters.size())
        throw vb::Error::subscriptOutOfRange();
    return m_parameters[index].name;
}

const StoredReport::Parameter* StoredReport::findParameter(const QString& name) const {
    return byName(m_parameters, name);
}

// The lookup for callers that name a parameter: it throws error 9 on an unknown name where
// findParameter returns null.
StoredReport::Parameter& StoredReport::parameter(const QString& name) {
    if (Parameter* p = byName(m_parameters, name))
        return *p;
    throw vb::Error(9, QStringLiteral("The report has no parameter field {?%1}.").arg(name));
}

// The const_cast only reaches the throwing lookup; nothing is changed. An unknown name throws
// rather than answering false.
bool StoredReport::hasParameterValue(const QString& name) const {
    return const_cast<StoredReport*>(this)->parameter(name).set;
}
QVariant StoredReport::parameterValue(const QString& name) const {
    return const_cast<StoredReport*>(this)->parameter(name).value;
}

// The set flag is kept apart from the value, so a Null given on purpose counts as an answer and
// fieldValue will not prompt for it.
void StoredReport::setParameterValue(const QString& name, const QVariant& value) {
    Parameter& p = parameter(name);
    p.value = value;
    p.set = true;
}

// Takes the parameter back to unanswered: the next run prompts for it, or uses Null when prompting
// is off.
void StoredReport::clearParameterValue(const QString& name) {
    Parameter& p = parameter(name);
    p.value = QVariant();
    p.set = false;
}

QString StoredReport::formulaName(int index) const {
    if (index < 0 || index >= m_formulas.size())
        throw vb::Error::subscriptOutOfRange();
    return m_formulas[index].name;
}

const StoredReport::Formula* StoredReport::findFormula(const QString& name) const { return byName(m_formulas, name); }

QString StoredReport::formulaText(const QString& name) const {
    if (const Formula* f = findFormula(name))
        return f->text;
    throw vb::Error(9, QStringLiteral("The report has no formula field {@%1}.").arg(name));
}

// The text is stored unchecked. Whether it is a value shows when a statement or title that uses
// the formula is filled and FormulaValue reads it.
void StoredReport::setFormulaText(const QString& name, const QString& text) {
    Formula* f = byName(m_formulas, name);
    if (!f)
        throw vb::Error(9, QStringLiteral("The report has no formula field {@%1}.").arg(name));
    f->text = text;
}

// A formula is a single literal, not an expression: empty text is Null, True and False in any case
// are booleans, quoted text is a string and plain digits are a double. Everything else throws
// error 5, with the name in the message when one is given.
QVariant StoredReport::FormulaValue(const QString& text, const QString& name) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // quote.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        QString out;
        bool ok = true;
        // Walks between the outer quotes and turns each doubled quote into one: "say ""hi"""
        // yields say "hi". A single quote inside ends the loop with ok false, and control falls
        // through to the error below.
        for (qsizetype i = 1; i < t.size() - 1; ++i) {
            if (t[i] == QLatin1Char('"')) {
                // Inside the quotes a quote stands only doubled.
                if (i + 1 < t.size() - 1 && t[i + 1] == QLatin1Char('"')) {
                    ++i;
                } else {
                    ok = false;
                    break;
                }
            }
            out += t[i];
        }
        if (ok)
            return out;
    } else {
        // The pattern takes "-2", "5." and ".5" but no exponent and no thousands separator. The C
        // locale then reads the point as the decimal sign whatever the user's regional settings.
        static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        if (number.match(t).hasMatch())
            return QLocale::c().toDouble(t);
    }
    const QString who = name.isEmpty() ? QStringLiteral("The formula") : QStringLiteral("The formula {@%1}").arg(name);
    throw vb::Error(5, who + QStringLiteral(" is no value: ") + t);
}

// Writes a value in the notation FormulaValue uses for booleans and numbers, free of the user's
// locale. Text comes back without quotes and Null as the word Null, so the result is not always
// text that FormulaValue would read back.
QString StoredReport::ValueText(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("Null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::Double)
        return QLocale::c().toString(value.toDouble(), 'g', 15);
    return value.toString();
}

// Gives the value of one field found in the statement or title. May open an input box, so a run
// can wait for the user here before the statement is opened.
QVariant StoredReport::fieldValue(QChar kind, const QString& rawName) {
    const QString name = rawName.trimmed();
    if (kind == QLatin1Char('@')) {
        const Formula* f = findFormula(name);
        if (!f)
            throw vb::Error(3001, QStringLiteral("The report has no formula field {@%1}.").arg(name));
        return FormulaValue(f->text, f->name);
    }
    // Tested before the throwing lookup so that an unknown field in the report's own text raises
    // 3001, as for formulas above, and not the 9 that callers of the accessors get.
    if (!findParameter(name))
        throw vb::Error(3001, QStringLiteral("The report has no parameter field {?%1}.").arg(name));
    Parameter& p = parameter(name);
    if (!p.set && m_prompting) {
        const QString answer = ui::InputBox(QStringLiteral("Enter a value for {?%1}:").arg(p.name), m_title);
        // Cancel stops the run; an empty answer is the empty text.
        if (answer.isNull())
            throw vb::Error(3001, QStringLiteral("No value was given for the parameter field {?%1}.").arg(p.name));
        // The answer is kept, so a parameter used in both statement and title is asked for once.
        // It also outlasts the run, since DiscardSavedData leaves parameters alone;
        // clearParameterValue makes the next run ask again.
        p.value = answer;
        p.set = true;
    }
    // With prompting off, an unanswered parameter is Null and does not stop the run.
    return p.set ? p.value : QVariant();
}

// Copies the text and sends the value of each field through put, from left to right. Inserted text
// is not searched again, so a value that itself holds "{?X}" stays as it is.
QString StoredReport::replaceFields(const QString& text, const std::function<QString(const QVariant&)>& put) {
    QString out;
    qsizetype at = 0;
    auto it = fieldPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += put(fieldValue(m.captured(1).at(0), m.captured(2)));
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

// Values go to the database as bound parameters, never as statement text. "a = {?X} and b = {@Y}"
// becomes "a = ? and b = ?" with the values of X and Y in that order. A field used twice adds its
// value twice, because each mark needs its own.
QString StoredReport::bindStatement(QVariantList& values) {
    return replaceFields(m_source, [&values](const QVariant& v) {
        values.append(v);
        return QStringLiteral("?");
    });
}

// A Null leaves nothing in the title, where ValueText would write the word Null.
QString StoredReport::expandTitle() {
    return replaceFields(m_title, [](const QVariant& v) {
        return v.isNull() ? QString() : v.typeId() == QMetaType::QString ? v.toString() : ValueText(v);
    });
}

// Drops the results of the last run but keeps the definition, parameter answers and margins. The
// rows go before the grid because they read it through a plain pointer.
void StoredReport::DiscardSavedData() {
    m_document.reset();
    m_tree.clear();
    m_rows.reset();
    m_grid.reset();
    m_recordCount = 0;
    m_status = 1;
}

namespace {

// Forwards everything a report reads of a grid source but its rows.
class SourceOver : public ReportGridSource {
public:
    explicit SourceOver(ReportGridPtr inner) : m_inner(std::move(inner)) {}
    int viewMode() const override { return m_inner->viewMode(); }
    int groupCount() const override { return m_inner->groupCount(); }
    int groupColumn(int g) const override { return m_inner->groupColumn(g); }
    int columnCount() const override { return m_inner->columnCount(); }
    ReportGridColumn columnAt(int p) const override { return m_inner->columnAt(p); }
    ReportGridColumn columnByIndex(int i) const override { return m_inner->columnByIndex(i); }
    QFont font() const override { return m_inner->font(); }
    QFont headerFont() const override { return m_inner->headerFont(); }
    int rowHeight() const override { return m_inner->rowHeight(); }
    int headerHeight() const override { return m_inner->headerHeight(); }
    int groupRowBackColor() const override { return m_inner->groupRowBackColor(); }

protected:
    ReportGridPtr m_inner;
};

} // namespace

// The rows in order of their group values (rows of equal values keep the statement's
// order), a heading row before each group at each level, and the group tree.
class GroupedRows : public SourceOver {
public:
    // Does all the ordering and heading work up front, so later reads are mere lookups. Rows are
    // numbered from 1 here as in the inner source, and the inner rows themselves are not moved:
    // only their numbers are sorted.
    GroupedRows(ReportGridPtr inner, std::vector<int> groupColumns)
        : SourceOver(std::move(inner)), m_groups(std::move(groupColumns)) {
        const int n = m_inner->rowCount();
        std::vector<int> order(size_t(qMax(0, n)));
        for (int r = 0; r < n; ++r)
            order[size_t(r)] = r + 1;
        const size_t levels = m_groups.size();
        // Without groups each record stands for itself in the inner order, and the node list stays
        // empty.
        if (levels == 0) {
            for (int r : order)
                m_entries.push_back({0, r});
            return;
        }
        // Group values are read once per row before the sort, which compares them many times. Slot
        // 0 stays empty so that a row number can serve as the index.
        std::vector<std::vector<QVariant>> keys(size_t(n) + 1);
        for (int r = 1; r <= n; ++r)
            for (int g : m_groups)
                keys[size_t(r)].push_back(m_inner->value(r, g));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t l = 0; l < levels; ++l) {
                const int c = compareValues(keys[size_t(a)][l], keys[size_t(b)][l]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        int previous = 0;
        std::vector<int> open(levels, -1); // the node open at each level
        for (int r : order) {
            // The outermost level whose value changes starts a heading there and below.
            size_t from = 0;
            // For the first record previous is 0, so from stays 0 and a heading opens at every
            // level. After (A, x), a record (A, y) gives from = 1 and a new heading for y alone;
            // another (A, x) gives 2, the number of levels, and none.
            if (previous)
                while (from < levels && compareValues(keys[size_t(r)][from], keys[size_t(previous)][from]) == 0)
                    ++from;
            if (nodes.size() + qsizetype(levels - from) > kMaxHeadingRows)
                throw vb::Error(3001, QStringLiteral("The report's groups would head more than %1 groups; "
                                                     "narrow its rows or group them at fewer levels.")
                                          .arg(kMaxHeadingRows));
            for (size_t l = from; l < levels; ++l) {
                // The row number, from 1, that the heading is about to take. The group open at
                // this level ended on the row before.
                const int entry = int(m_entries.size()) + 1;
                if (open[l] >= 0)
                    nodes[open[l]].lastRow = entry - 1;
                const QString caption = m_inner->text(r, m_groups[l]);
                open[l] = int(nodes.size());
                // A last row of 0 marks the group as still open. Records (A,x), (A,y), (B,x) make
                // rows 1 A, 2 x, 3 record, 4 y, 5 record, 6 B, 7 x, 8 record: node A spans 1 to 5,
                // its x 2 to 3 and its y 4 to 5.
                nodes.append({int(l) + 1, caption, 1, entry, 0});
                m_entries.push_back({1, int(l) + 1});
                m_captions.push_back(caption);
            }
            m_entries.push_back({0, r});
            previous = r;
        }
        // No later heading closed these groups, so they run to the final row.
        for (ReportGroupNode& node : nodes)
            if (node.lastRow == 0)
                node.lastRow = int(m_entries.size());
    }

    QVector<ReportGroupNode> nodes;

    int groupCount() const override { return int(m_groups.size()); }
    int groupColumn(int g) const override { return m_groups.at(size_t(g - 1)); }
    int rowCount() const override { return int(m_entries.size()); }
    int rowType(int row) const override { return entry(row).type; }
    // A heading row has no cell values; its caption comes from groupCaption.
    QVariant value(int row, int column) const override {
        const Entry& e = entry(row);
        return e.type == 0 ? m_inner->value(e.at, column) : QVariant();
    }
    QString text(int row, int column) const override {
        const Entry& e = entry(row);
        return e.type == 0 ? m_inner->text(e.at, column) : QString();
    }
    int groupLevel(int row) const override { return entry(row).type == 1 ? entry(row).at : 1; }
    QString groupCaption(int row) const override {
        const Entry& e = entry(row);
        return e.type == 1 ? m_captions.value(headingIndex(row)) : QString();
    }

private:
    struct Entry {
        int type; // 0 a record (at: the inner row), 1 a heading (at: its level)
        int at;
    };
    // Rows count from 1, and at() throws on a row outside the list.
    const Entry& entry(int row) const { return m_entries.at(size_t(row - 1)); }
    // Headings are counted as they come: the caption of the n-th heading row.
    int headingIndex(int row) const {
        // Built on first use and kept, hence mutable; the entries do not change after the
        // constructor. Records hold -1, so the caption list can stay as short as the number of
        // headings.
        if (m_headingOf.empty()) {
            int n = 0;
            for (const Entry& e : m_entries)
                m_headingOf.push_back(e.type == 1 ? n++ : -1);
        }
        return m_headingOf.at(size_t(row - 1));
    }
    static int compareValues(const QVariant& a, const QVariant& b) {
        // Nulls are equal to each other and sort before every value, so they gather in one group
        // at the front.
        const bool na = a.isNull(), nb = b.isNull();
        if (na || nb)
            return na == nb ? 0 : na ? -1 : 1;
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        if (o == QPartialOrdering::Equivalent)
            return 0;
        // Values of kinds that QVariant cannot order are compared by their text.
        return a.toString().compare(b.toString());
    }

    std::vector<int> m_groups;
    std::vector<Entry> m_entries;
    QStringList m_captions;
    mutable std::vector<int> m_headingOf;
};

// Throws away the old result first, so after a failed run the report holds no pages, not those of
// the run before. The statement is filled before the title, which settles the order in which
// parameters are prompted for.
void StoredReport::Run(const ado::Connection& conn, QWidget* parent) {
    DiscardSavedData();
    const RunStatus running(m_status);
    QVariantList values;
    const QString statement = bindStatement(values);
    m_runTitle = expandTitle();
    ado::Recordset rs;
    try {
        if (values.isEmpty())
            rs.Open(statement, conn, ado::adOpenStatic, ado::adLockReadOnly);
        else
            rs.Open(statement, conn, ado::adOpenStatic, ado::adLockReadOnly, values);
    } catch (const vb::Error& e) {
        // With m_moreMessages on, the error is raised again with the statement as the file has it,
        // its field names still in place rather than question marks.
        if (!m_moreMessages)
            throw;
        throw vb::Error(e.number(), e.description() + QStringLiteral("\r") + m_source);
    }
    // The grid only lends its columns and rows to the report model; it is never shown.
    auto grid = std::make_unique<widgets::GridControl>();
    grid->setAdoRecordset(rs);
    m_columnKinds.clear();
    // Kinds are keyed by lower-case column name, as ADO and the grid may be asked for the same
    // name in different case.
    const ado::Fields fields = rs.Fields();
    for (int f = 0; f < fields.Count(); ++f)
        m_columnKinds.insert(fields.Item(f).Name().toLower(), ColumnKindOfType(fields.Item(f).Type()));
    // Must come before the groups are resolved: that loop blanks the kind of a group column, and a
    // money column used as a group would then miss its format.
    for (int i = 1; i <= grid->columnCount(); ++i)
        if (widgets::GridColumn* column = grid->column(i);
            column && m_columnKinds.value(column->key().toLower()) == QLatin1String("C"))
            column->setFormat(QStringLiteral("#,##0.00"));
    std::vector<int> groupColumns;
    // Group names are matched to the grid's columns in any case. A name the statement does not
    // return stops the run with 3265 before anything is laid out.
    for (const QString& name : m_groups) {
        const widgets::GridColumn* column = nullptr;
        for (int i = 1; i <= grid->columnCount() && !column; ++i)
            if (grid->column(i) && sameName(grid->column(i)->key(), name))
                column = grid->column(i);
        if (!column)
            throw vb::Error(3265, QStringLiteral("The report's group %1 is no column of its rows.").arg(name));
        groupColumns.push_back(column->index());
        // An empty kind marks a column shown as a heading, which pagesOf then leaves off the
        // record lines.
        m_columnKinds.insert(column->key().toLower(), QString());
    }
    auto rows = std::make_shared<GroupedRows>(std::make_shared<GridReportSource>(grid.get()), groupColumns);
    // A copy, because layOut fills in the page of each node.
    m_tree = rows->nodes;
    m_rows = rows;
    // Moving the owner leaves the grid at its address, so the pointer the row source holds stays
    // good.
    m_grid = std::move(grid);
    m_recordCount = rs.RecordCount();
    layOut(parent);
}

// Lays the rows already held out again, as needed after setMargin. Neither the statement nor its
// fields are evaluated, so the title stays as the run expanded it.
void StoredReport::Relayout(QWidget* parent) {
    if (!m_grid)
        throw vb::Error(91, QStringLiteral("The report has not run."));
    const RunStatus running(m_status);
    layOut(parent);
}

namespace {

// Rows first..last of a grid source, and no row after a cancel; the columns' widths times
// `scale`, so that the table fits between margins the user has narrowed.
class RowRange : public SourceOver {
public:
    // The range includes both ends. The cancel flag is held by pointer and read at each rowCount
    // call, so it must outlive this object; null means that the range cannot be cancelled.
    RowRange(ReportGridPtr inner, int first, int last, const bool* cancel, double scale = 1.0)
        : SourceOver(std::move(inner)), m_first(first), m_last(last), m_cancel(cancel), m_scale(scale) {}
    ReportGridColumn columnAt(int p) const override { return scaled(m_inner->columnAt(p)); }
    ReportGridColumn columnByIndex(int i) const override { return scaled(m_inner->columnByIndex(i)); }
    int rowCount() const override { return m_cancel && *m_cancel ? 0 : m_last - m_first + 1; }
    // Row 1 of the range is row first of the inner source: with first = 5, row 1 reads 5 and row 3
    // reads 7. The other row methods shift alike.
    int rowType(int row) const override { return m_inner->rowType(row + m_first - 1); }
    QVariant value(int row, int column) const override { return m_inner->value(row + m_first - 1, column); }
    QString text(int row, int column) const override { return m_inner->text(row + m_first - 1, column); }
    int groupLevel(int row) const override { return m_inner->groupLevel(row + m_first - 1); }
    QString groupCaption(int row) const override { return m_inner->groupCaption(row + m_first - 1); }

private:
    ReportGridColumn scaled(ReportGridColumn c) const {
        // Columns are narrowed, never widened.
        if (m_scale < 1.0)
            c.width = int(c.width * m_scale);
        return c;
    }

    int m_first, m_last;
    const bool* m_cancel;
    double m_scale;
};

} // namespace

std::unique_ptr<widgets::PageDocument> StoredReport::pagesOf(int firstRow, int lastRow, QWidget* parent,
                                                             bool watched) const {
    // Builds a fresh report model for a given column scale, since the scale is fixed in the row
    // source when the model is made.
    const auto model = [&](double scale) {
        auto pm = std::make_unique<CPreviewManual>();
        // Every column of the statement but the groups' is shown on each line: numbers to
        // the right, money with its cents.
        const QHash<QString, QString> kinds = m_columnKinds;
        pm->AddGridReport(std::make_shared<RowRange>(m_rows, firstRow, lastRow, watched ? &m_cancel : nullptr, scale),
                          [kinds](const QString& key) {
                              const auto it = kinds.constFind(key.toLower());
                              return it == kinds.constEnd() ? QStringLiteral("A") : *it;
                          });
        pm->strHeader1Center = m_runTitle;
        return pm;
    };
    std::unique_ptr<CPreviewManual> pm = model(1.0);
    auto document = std::make_unique<widgets::PageDocument>();
    frmPrintPreview2::SetUpPage(*document, *pm, ReportOutputType::Regular);
    // A negative margin means that the user has not set it, and the document's own is kept for
    // that side.
    if (m_margins[0] >= 0 || m_margins[1] >= 0 || m_margins[2] >= 0 || m_margins[3] >= 0) {
        const int l = m_margins[0] >= 0 ? m_margins[0] : document->marginLeft();
        const int t = m_margins[1] >= 0 ? m_margins[1] : document->marginTop();
        const int r = m_margins[2] >= 0 ? m_margins[2] : document->marginRight();
        const int b = m_margins[3] >= 0 ? m_margins[3] : document->marginBottom();
        document->setMargins(l, t, r, b);
        document->startDoc();
        // Narrower margins than the table needs would push its right columns off the
        // paper: the columns narrow instead (the gaps between them stay, hence twice).
        const int room = document->pageWidth() - l - r;
        double scale = 1.0;
        // With room for 9000 and a table of 10000 the scale is 0.9. If the gaps leave the new
        // table at 9100, the second pass multiplies by 9000/9100 and arrives at about 0.89.
        for (int attempt = 0; attempt < 2 && room > 0 && pm->lngWidthActual() > room; ++attempt) {
            scale *= double(room) / pm->lngWidthActual();
            pm = model(scale);
        }
    }
    auto* self = const_cast<StoredReport*>(this);
    // The document under way answers lastPageNumber while its pages are laid out.
    struct Underway {
        // Cleared on every way out, an exception included, so lastPageNumber never reads a
        // document that is gone. Being declared after the document, it is also destroyed before
        // it.
        const widgets::PageDocument*& slot;
        ~Underway() { slot = nullptr; }
    } underway{self->m_underway};
    // Only layOut's own pages are watched: they raise pageStarting and can be cancelled from a
    // listener. GroupPages lays out quietly.
    if (watched) {
        self->m_underway = document.get();
        document->setPageHandler([self](int page) {
            emit self->pageStarting(page);
            return !self->m_cancel;
        });
        // The first page was begun with the document.
        emit self->pageStarting(1);
    }
    // Cancelled in its progress window: the run ends as the viewer's own Cancel ends it.
    if (!pm->DoReport(*document, ReportOutputType::Regular, parent))
        self->m_cancel = true;
    document->endDoc();
    // The handler captures this report, while the document goes to a caller who may keep it
    // longer.
    document->setPageHandler({});
    return document;
}

void StoredReport::layOut(QWidget* parent) {
    // While the new pages are made there is no finished document, and a cancel left from before
    // must not empty the rows of this one.
    m_document.reset();
    m_cancel = false;
    auto document = pagesOf(1, m_rows->rowCount(), parent, true);
    // Each group heading's page: the first page from the previous heading's on that shows
    // its value on a line of its own.
    int page = 0;
    // Holds the text of the page being searched, so that several headings on one page do not split
    // it again. Empty means not loaded yet.
    QStringList lines;
    for (ReportGroupNode& node : m_tree) {
        const QString value = node.value.trimmed();
        // page is not reset between nodes: the tree is in row order, so no heading can stand on an
        // earlier page than the one before it.
        for (; page < document->pageCount(); ++page) {
            if (lines.isEmpty())
                lines = document->pageText(page).split(QLatin1Char('\n'));
            if (std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.trimmed() == value; }))
                break;
            lines.clear();
        }
        // Page numbers shown to the user count from 1. A heading that is not found, as after a
        // cancel, runs page past the end and gets the last page, and so do the nodes after it.
        node.firstPage = qMin(page, int(document->pageCount()) - 1) + 1;
    }
    // A cancelled run keeps the pages it has finished: status 4 for cancelled, 3 for complete.
    const bool cancelled = m_cancel || document->stopped();
    m_document = std::move(document);
    m_status = cancelled ? 4 : 3;
}

// Lays out one group, its headings and nested groups included, as a document of its own that
// belongs to the caller. The report's own document and status stay as they are. Nodes count from 0
// in the order of the tree.
std::unique_ptr<widgets::PageDocument> StoredReport::GroupPages(int node, QWidget* parent) const {
    if (!m_grid || node < 0 || node >= m_tree.size())
        throw vb::Error::subscriptOutOfRange();
    return pagesOf(m_tree[node].firstRow, m_tree[node].lastRow, parent, false);
}

// During a layout this is the number of pages so far, and final answers false; without pages it is
// 0.
int StoredReport::lastPageNumber(bool* final) const {
    if (final)
        *final = m_status != 2;
    if (m_underway)
        return int(m_underway->pageCount());
    return m_document ? int(m_document->pageCount()) : 0;
}

// Sides are 0 left, 1 top, 2 right, 3 bottom. The user's own setting comes first, then that of the
// laid-out document; before a run it is 1440 twips, one inch.
int StoredReport::margin(int side) const {
    if (m_margins[side] >= 0)
        return m_margins[side];
    if (m_document) {
        const int m[4] = {m_document->marginLeft(), m_document->marginTop(), m_document->marginRight(),
                          m_document->marginBottom()};
        return m[side];
    }
    return 1440;
}

// Stores the margin for the next layout; pages already made do not move until Relayout or Run.
// Without a document the check assumes a page of 12240 by 15840 twips, which is 8.5 by 11 inches.
void StoredReport::setMargin(int side, int twips) {
    const int pageW = m_document ? m_document->pageWidth() : 12240;
    const int pageH = m_document ? m_document->pageHeight() : 15840;
    int m[4] = {margin(0), margin(1), margin(2), margin(3)};
    m[side] = twips;
    // Opposite margins must leave some room between them. On a page 12240 wide with a right margin
    // of 1440, a left margin of 10799 is taken and 10800 is refused.
    if (twips < 0 || m[0] + m[2] >= pageW || m[1] + m[3] >= pageH)
        throw vb::Error(380, QStringLiteral("Invalid property value"));
    m_margins[side] = twips;
}

namespace {

struct ExportKind {
    int format;
    const char* filter;
    const char* suffix;
};
// The order counts: the save dialog's filter number is the position here plus one, and the first
// row is the fallback for an unknown format.
const ExportKind kExports[] = {
    {ExportPdf, "Portable Document Format (*.pdf)|*.pdf", ".pdf"},
    {ExportRtf, "Rich Text Format (*.rtf)|*.rtf", ".rtf"},
    {ExportWord, "Word Document (*.doc)|*.doc", ".doc"},
    {ExportExcel, "Excel Workbook (*.xlsx)|*.xlsx", ".xlsx"},
};

// Writes through a file beside the target and puts it in place only once whole.
void writeWhole(const QString& path, const std::function<bool(const QString& temp, QString* error)>& write) {
    // The writer leaves its reason here, and it is added to the message of the error raised on
    // failure.
    QString error;
    if (!win::WriteWhole(path, [&](const QString& temp) { return write(temp, &error); }))
        throw vb::Error(75, vb::WithDetails(QStringLiteral("The export file could not be written: ") +
                                                QDir::toNativeSeparators(path),
                                            error));
}

} // namespace

// Settles format and file name from what was typed and which filter was chosen. A known suffix
// wins over the filter: "a.pdf" under the Excel filter is a PDF, and "a.XLS" becomes "a.xlsx".
ExportTarget ResolveExportTarget(const QString& path, int chosenFormat) {
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    // A workbook typed as ".xls" is the workbook still: it is written as what it is.
    if (suffix == QLatin1String("xls"))
        return {ExportExcel, path.chopped(suffix.size()) + QStringLiteral("xlsx")};
    // Adding 1 to the suffix skips its dot, since QFileInfo gives the suffix without one.
    for (const ExportKind& k : kExports)
        if (!suffix.isEmpty() && suffix == QString::fromLatin1(k.suffix + 1))
            return {k.format, path};
    const auto chosen = std::find_if(std::begin(kExports), std::end(kExports),
                                     [&](const ExportKind& k) { return k.format == chosenFormat; });
    const ExportKind& kind = chosen == std::end(kExports) ? kExports[0] : *chosen;
    // An unknown suffix is taken as part of the name: "sales.v2" under the PDF filter becomes
    // "sales.v2.pdf".
    return {kind.format, path + QLatin1String(kind.suffix)};
}

// Takes the cells from the grid and not from the grouped rows or the pages, so the sheet has one
// line per record, in the grid's own order and without group headings. Hidden columns are left
// out, and the rest follow the order of their positions.
bool StoredReport::writeSheet(const QString& path, QString* error) const {
    QStringList captions;
    QVector<int> columns;
    for (int p = 1; p <= m_grid->columnCount(); ++p)
        if (const widgets::GridColumn* c = m_grid->columnAtPosition(p); c && c->visible()) {
            captions << c->caption();
            columns << c->index();
        }
    QVector<QVariantList> rows;
    rows.reserve(int(m_recordCount));
    for (int r = 1; r <= m_grid->rowCount(); ++r) {
        const widgets::GridRowData d = m_grid->rowData(r);
        if (d.rowType != 0)
            continue;
        QVariantList cells;
        for (int c : columns)
            cells << d.value(c);
        rows << cells;
    }
    return sheet::writeWorkbook(path, m_runTitle, captions, rows, error);
}

// Prints the pages as last laid out. False means that the user closed the dialog or that nothing
// was printed; a report without pages throws.
bool StoredReport::PrintOut(bool promptUser, QPrinter* printer) {
    if (!m_document)
        throw vb::Error(91, QStringLiteral("The report has not run."));
    QPrinter local(QPrinter::HighResolution);
    QPrinter& target = printer ? *printer : local;
    // Only a silent print to no given printer depends on the default one, so the check is limited
    // to that case.
    if (!printer && !promptUser && QPrinterInfo::defaultPrinter().isNull())
        throw vb::Error(482, QStringLiteral("Printer error: there is no default printer."));
    // Both stay 0 unless the user picks a page range, and printDocument then gets no range.
    int from = 0, to = 0;
    if (promptUser) {
        target.setFromTo(1, int(m_document->pageCount()));
        if (!ui::PrintDialog(&target))
            return false;
        if (target.printRange() == QPrinter::PageRange) {
            from = target.fromPage();
            to = target.toPage();
        }
    }
    target.setDocName(m_runTitle);
    return widgets::printDocument(*m_document, target, from, to) > 0;
}

int StoredReport::PrinterSetup() { return ui::PrintSetup() ? 0 : 1; }

// Writes the last run to a file and opens it. Without a path, or with ExportAsk, the user chooses
// both and false means the dialog was cancelled. A path given together with a format is used as it
// stands, whatever its suffix.
bool StoredReport::Export(int format, const QString& givenPath, QString* written) {
    if (!m_document || !m_grid)
        throw vb::Error(91, QStringLiteral("The report has not run."));
    QString path = givenPath;
    if (format == ExportAsk || path.isEmpty()) {
        QStringList filters;
        int index = 1;
        for (const ExportKind& k : kExports) {
            filters << QString::fromLatin1(k.filter);
            if (k.format == format)
                index = int(&k - kExports) + 1;
        }
        path = ui::GetSaveFileName(QStringLiteral("Export Report"), filters.join(QLatin1Char('|')), path, 0, &index);
        if (path.isEmpty())
            return false;
        const ExportTarget target =
            ResolveExportTarget(path, kExports[qBound(1, index, int(std::size(kExports))) - 1].format);
        // The typed suffix may have changed the format, so the one asked for is replaced along
        // with the path.
        format = target.format;
        path = target.path;
    }
    switch (format) {
        case ExportPdf: {
            // The title expanded for this run stands in when no summary title is set.
            const widgets::PdfDocumentInfo info{summaryTitle.isEmpty() ? m_runTitle : summaryTitle, applicationName,
                                                author, subject};
            writeWhole(path, [&](const QString& temp, QString* error) {
                return widgets::writePdf(*m_document, temp, info, error);
            });
            break;
        }
        case ExportRtf:
        // A Word export is the same rich text under another suffix.
        case ExportWord:
            writeWhole(
                path, [&](const QString& temp, QString* error) { return widgets::writeRtf(*m_document, temp, error); });
            break;
        case ExportExcel:
            writeWhole(path, [&](const QString& temp, QString* error) { return writeSheet(temp, error); });
            break;
        default: throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
    }
    // Reports the final path, which may differ from the one typed. It is set only after the file
    // has been written, as a failed write throws above.
    if (written)
        *written = path;
    win::launch(path);
    return true;
}

} // namespace reports

#include "moc_StoredReport.cpp"
