/*
 * Fills a database with the system set, builds it and checks the result. The order is fixed: rows
 * are loaded, a first build pass runs, the UPDATEs of the seed files adjust the field rows, and a
 * second pass builds again with those changes. CheckSystemSet then compares counts with fixed
 * expectations. Failures surface as vb::Error, and no transaction is opened here, so undoing a
 * half-finished load is left to the caller.
 */
#include "catalog/seed/SystemSet.h"

#include "catalog/ConfigSchema.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/build/StartupRecord.h"
#include "catalog/seed/SeedFiles.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QRegularExpression>

namespace catalog::seed {

namespace {

constexpr int kErrSeed = 31011;

// Stands in for the user while the build runs: every message box is kept as a reason of
// failure and answered with its most cautious button.
class CollectingAnswerer : public ui::Answerer {
public:
    // The previous answerer is fetched before this object installs itself and is put back by the
    // destructor, also when the build throws. Nested objects therefore have to end in reverse
    // order of their creation, as local variables do.
    CollectingAnswerer() : m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~CollectingAnswerer() override { ui::setAnswerer(m_previous); }
    // A copy would restore the previous answerer a second time, possibly while the original is
    // still in use.
    CollectingAnswerer(const CollectingAnswerer&) = delete;
    CollectingAnswerer& operator=(const CollectingAnswerer&) = delete;

    QVariant answer(const ui::DialogCall& call) override {
        // Every dialog is recorded, whatever its kind, and one recorded text is enough for
        // BuildPass to fail.
        m_messages << QString(call.text).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
        if (call.kind != QLatin1String("MsgBox"))
            return QVariant();
        // The low three bits of the flags name the button set; icon and default button lie above
        // them. Yes/No with a question icon is 4 + 32 = 36, and 36 & 7 gives 4 again.
        switch (call.flags & 7) {
            case ui::vbYesNo: return int(ui::vbNo);
            case ui::vbOKOnly: return int(ui::vbOK);
            default: return int(ui::vbCancel);
        }
    }
    const QStringList& messages() const { return m_messages; }

private:
    ui::Answerer* m_previous;
    QStringList m_messages;
};

QString firstLine(const QString& statement) { return statement.section(QLatin1Char('\n'), 0, 0).trimmed(); }

// Returns the number of rows changed, on which ApplyFields relies, and rethrows a database error
// with the file and the full statement added.
qint64 run(ado::Connection& conn, const QString& file, const QString& statement) {
    qint64 changed = 0;
    try {
        conn.Execute(statement, &changed, ado::adCmdText);
    } catch (const vb::Error& e) {
        // The three texts are passed to one arg call, so a "%1" inside the SQL or the error
        // description is not taken for a placeholder.
        throw vb::Error(kErrSeed, QStringLiteral("%1: %2\n%3").arg(file, e.description(), statement));
    }
    return changed;
}

// The catalogs of a set in the order both passes build them: highest id first, so that
// pick lists come before their users and no field is copied from a namesake.
QList<long> idsDescending(ado::Connection& conn, bool bSystemMode) {
    // The ids are read into a list first, so the build does not work on an open recordset over the
    // catalog table.
    QList<long> ids;
    ado::Recordset rs = conn.Execute(QStringLiteral("SELECT qzCatalogId FROM %1Catalog ORDER BY qzCatalogId DESC")
                                         .arg(ConfigSchema::prefix(bSystemMode)));
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << long(rs.Fields(0).Value().toInt());
    return ids;
}

// A query without any row counts as 0.
long systemSetScalar(ado::Connection& conn, const QString& sql) {
    ado::Recordset rs = conn.Execute(sql);
    return rs.IsEOF() ? 0 : long(rs.Fields(0).Value().toLongLong());
}

} // namespace

// Runs one build over all catalogs of the set. The pass number only serves the error text; both
// passes do the same work on whatever rows they find.
void BuildPass(ado::Connection& conn, bool bSystemMode, int pass) {
    // Has to exist before the build starts and outlive it, since it catches the build's message
    // boxes.
    CollectingAnswerer answerer;
    const bool built = build::Run(conn, bSystemMode, idsDescending(conn, bSystemMode));
    // A build that reports success but showed a message is treated as failed too, and the texts
    // become the lines of the error.
    if (!built || !answerer.messages().isEmpty()) {
        QStringList reasons{(bSystemMode ? QStringLiteral("The build of the system set (pass %1) failed:")
                                         : QStringLiteral("The build of the application (pass %1) failed:"))
                                .arg(pass)};
        reasons << answerer.messages();
        throw vb::Error(kErrSeed, reasons.join(QLatin1Char('\n')));
    }
}

void LoadRows(ado::Connection& conn, const QString& file, const QHash<QString, QString>& binds) {
    // Matches a colon followed by lower-case letters or underscores up to a word boundary. A time
    // such as 12:30 does not match, and neither does :Name.
    static const QRegularExpression bind(QStringLiteral(":([a-z_]+)\\b"));
    for (QString statement : ReadSeedFile(file).rows) {
        // Only the named values are replaced, each by the data layer's literal.
        QString out;
        qsizetype from = 0;
        for (auto it = bind.globalMatch(statement); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A name without a value stays in the text, since it may just as well be part of a
            // string in the data.
            if (!binds.contains(m.captured(1)))
                continue;
            // The result is built in a separate string because the match positions refer to the
            // unchanged statement. Inserted values are never scanned again, so a value that
            // contains ":name" stays as it is. The literal is complete in itself, so a placeholder
            // stands without quotes in the seed file.
            out += statement.mid(from, m.capturedStart() - from) +
                ado::SqlLiteral(binds.value(m.captured(1)), conn.Target());
            from = m.capturedEnd();
        }
        statement = out + statement.mid(from);
        run(conn, file, statement);
    }
}

void LoadSystemRows(ado::Connection& conn) {
    LoadRows(conn, QStringLiteral("01-system-common.sql"));
    for (const QString& file : SystemCatalogFiles())
        LoadRows(conn, file);
    // Comes last, because a resync before the final INSERT could not take the keys of the later
    // rows into account.
    ResyncSequences(conn);
}

void ResyncSequences(ado::Connection& conn) {
    for (const QString& statement : ConfigSchema::resyncIdentityStatements(conn.Target()))
        conn.Execute(statement, nullptr, ado::adCmdText);
}

void ApplyFields(ado::Connection& conn, const SeedFile& file) {
    // A misspelt field name changes no row: that fails loudly rather than silently.
    for (const QString& statement : file.fields) {
        // The last line of the statement heads the message, followed by the statement in full.
        if (run(conn, file.name, statement) == 0)
            throw vb::Error(kErrSeed,
                            QStringLiteral("%1: the UPDATE changed no row: %2\n%3")
                                .arg(file.name, firstLine(statement.section(QLatin1Char('\n'), -1)), statement));
    }
}

// The UPDATEs must come between the passes: they change field rows that the first pass has built,
// and only the second pass can carry the changes into the compiled records.
void BuildSystemSet(ado::Connection& conn) {
    BuildPass(conn, true, 1);
    for (const QString& file : SystemCatalogFiles())
        ApplyFields(conn, ReadSeedFile(file));
    BuildPass(conn, true, 2);
}

void WriteSeedVersion(ado::Connection& conn, int version) {
    // Emptying the table first leaves exactly one version row, however often this runs.
    conn.Execute(QStringLiteral("DELETE FROM qzZSystemSeedInfo"), nullptr, ado::adCmdText);
    conn.Execute(QStringLiteral("INSERT INTO qzZSystemSeedInfo (qzSeedVersion) VALUES (%1)").arg(version), nullptr,
                 ado::adCmdText);
}

// Collects all deviations before throwing, so one run reports everything that is incomplete. The
// numbers belong to the seed files: adding or removing a system catalog, grant or view means
// changing them here as well.
void CheckSystemSet(ado::Connection& conn) {
    QStringList faults;
    const auto expect = [&](const QString& what, const QString& sql, long wanted) {
        const long got = systemSetScalar(conn, sql);
        if (got != wanted)
            faults << QStringLiteral("%1: %2 instead of %3.").arg(what).arg(got).arg(wanted);
    };
    expect(QStringLiteral("System catalogs"), QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalog"), 58);
    expect(
        QStringLiteral("Grants of the group System"),
        QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogGroups WHERE qzGroup = 'System' AND qzSelect = 1"),
        34);
    // Together with the count before it, this shows that no grant exists for another group or
    // without qzSelect = 1. The two counts of views work the same way.
    expect(QStringLiteral("Grants"), QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogGroups"), 34);
    expect(QStringLiteral("Views \"System: Directory\""),
           QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogViews WHERE qzViewStyle = 'D' AND "
                          "qzDisplayName = 'System: Directory'"),
           34);
    expect(QStringLiteral("Views"), QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogViews"), 34);
    expect(QStringLiteral("Compiled records of M and S catalogs"),
           QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogXe WHERE qzCatalogId BETWEEN 1 AND 34"), 34);
    expect(QStringLiteral("Compiled records of C catalogs"),
           QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogXe WHERE qzCatalogId >= 40"), 0);
    expect(QStringLiteral("The start-up record"),
           QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalogXe WHERE qzCatalogId = -1"), 1);
    expect(
        QStringLiteral("C catalogs without field rows"),
        QStringLiteral("SELECT COUNT(*) FROM qzZSystemConfigCatalog WHERE qzCatalogType = 'C' AND qzCatalogId NOT IN "
                       "(SELECT qzCatalogId FROM qzZSystemConfigCatalogDetails)"),
        0);
    const QString startup = catalog::BuildStartupText(true, conn);
    // The comma after 21 matters: without it, a count such as 210 would pass as well. The text is
    // built afresh here, while the stored record was only counted above.
    if (!startup.startsWith(QStringLiteral("SC,1,21,")))
        faults << QStringLiteral("The start-up record lists other than 21 catalogs: %1")
                      .arg(startup.section(QLatin1Char(','), 0, 2));
    if (!faults.isEmpty())
        throw vb::Error(
            kErrSeed, (QStringList{QStringLiteral("The system set is incomplete:")} + faults).join(QLatin1Char('\n')));
}

} // namespace catalog::seed
