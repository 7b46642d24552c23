// Commands on the application database itself: compact and repair of an embedded file
// (with the auto-number columns re-seeded first), the build screen and the system build.
#include "mainwindow/frmMain.h"

#include "catalog/build/frmBuild.h"
#include "core/ConnectionFiles.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <optional>

namespace {

// A name between brackets; a "]" inside it is doubled so it cannot end the name early.
QString bracketed(const QString& name) {
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

// The next value of an auto-number column of an embedded file is kept in the engine's
// sequence table: setting it to `next - 1` makes `next` the next one given.
void setNextAutoNumber(ado::Connection& c, const QString& table, qint64 next) {
    const QString name = ado::SqlLiteral(table, ado::SqlTarget::Sqlite);
    qint64 changed = 0;
    c.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = %2").arg(next - 1).arg(name), &changed);
    if (changed == 0)
        c.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)").arg(name).arg(next - 1));
}

bool hasSequenceTable(ado::Connection& c) {
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'"));
    return !rs.IsEOF();
}

} // namespace

QString frmMain::GetDatabasePath(const QString& connectionString) {
    try {
        const qsizetype found = connectionString.indexOf(QLatin1String("Data Source="), 0, Qt::CaseInsensitive);
        if (found < 0)
            return QString();
        const qsizetype a = found + 12;
        const qsizetype b = connectionString.indexOf(QLatin1String(".mdb;"), a, Qt::CaseInsensitive);
        if (b < 0 || b <= a)
            return QString();
        return connectionString.mid(a, b - a + 4);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error getting database path from the connection string.") + e.description());
        return QString();
    }
}

QStringList frmMain::ReseedAutoNumbers(ado::Connection& c) {
    QStringList ran;
    try {
        const bool sequences = hasSequenceTable(c);
        ado::Recordset tables = c.OpenSchema(20);
        QStringList names;
        for (; !tables.IsEOF(); tables.MoveNext())
            if (tables.Fields(QStringLiteral("TABLE_TYPE"))
                    .Value()
                    .toString()
                    .compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                names << tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString();
        tables.Close();
        for (const QString& name : names) {
            const QString t = bracketed(name);
            ado::Recordset empty;
            empty.Open(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE 1=0"), c, ado::adOpenKeyset,
                       ado::adLockReadOnly);
            const int count = empty.Fields().Count();
            for (int i = 0; i < count; ++i) {
                if (!empty.Fields(i).Properties(QStringLiteral("ISAUTOINCREMENT")).toBool())
                    continue;
                const QString base = empty.Fields(i).Properties(QStringLiteral("BASECOLUMNNAME")).toString();
                if (base.isEmpty())
                    continue;
                const QString k = bracketed(base);
                qint64 n = 0;
                {
                    ado::Recordset last;
                    last.Open(QStringLiteral("SELECT Max(") + k + QStringLiteral(") As LastSeq FROM ") + t, c,
                              ado::adOpenKeyset, ado::adLockReadOnly);
                    const QVariant v = last.Fields(QStringLiteral("LastSeq")).Value();
                    n = modMain::IsBlank(v) ? 0 : v.toLongLong();
                    last.Close();
                }
                const QString statement =
                    QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 COUNTER(%3,1)").arg(t, k).arg(n + 1);
                // An embedded file keeps the seed in its sequence table, and only tables
                // declared with AUTOINCREMENT have one there.
                if (sequences)
                    setNextAutoNumber(c, name, n + 1);
                ran << statement;
            }
            empty.Close();
        }
    } catch (const vb::Error&) {
        // The tables not yet visited keep their seeds; the compaction goes on.
    }
    return ran;
}

void frmMain::CompactAndRepair() {
    SessionState& s = Session();
    std::optional<ui::WaitCursor> waiting;
    try {
        const QString cs = m_connection.ConnectionString();
        if (modMain::GetProviderKind(cs) != 1) {
            ui::MsgBox(QStringLiteral("This feature is applicable to MS Access only."), ui::vbCritical, s.gstrAppTitle);
            return;
        }
        QString path = GetDatabasePath(cs);
        // Our files need not end in ".mdb": then the connection's own data source is compacted.
        if (path.isEmpty())
            path = ado::ConnectionStringValue(cs, QStringLiteral("Data Source"));
        path.replace(QLatin1String(".\\"), s.gstrAppPath + QLatin1Char('/'), Qt::CaseInsensitive);
        path.replace(QLatin1String("./"), s.gstrAppPath + QLatin1Char('/'));
        if (ui::MsgBox(QStringLiteral("Compact And Repair Database Now?"), ui::vbExclamation | ui::vbOKCancel,
                       s.gstrAppTitle) != ui::vbOK)
            return;
        waiting.emplace();
        QApplication::processEvents();
        bool compacted = false;
        try {
            m_connection.Close();
            m_connection.setMode(ado::adModeShareExclusive);
            m_connection.Open(cs);
            ReseedAutoNumbers(m_connection);
            m_connection.Close();
            m_connection.setMode(ado::adModeUnknown);
            std::unique_ptr<QObject> helper = com::CreateObject(QStringLiteral("qzWizDAO.clsJetDb"));
            compacted =
                com::CallMethod(helper.get(), QStringLiteral("CompactDatabase"), {path, s.gstrDbPassword}).toBool();
        } catch (const vb::Error&) {
            // Whatever failed, the window gets its connection back before it says so.
            if (m_connection.State() == ado::adStateOpen)
                m_connection.Close();
            m_connection.setMode(ado::adModeUnknown);
            modMain::OpenDatabaseConnection(m_connection, cs, s.gstrUser, s.gstrPassword);
            throw;
        }
        waiting.reset();
        modMain::OpenDatabaseConnection(m_connection, cs, s.gstrUser, s.gstrPassword);
        // A compaction that failed has said so; the session works on as it was.
        if (!compacted)
            return;
        ui::MsgBox(QStringLiteral("Compact Complete. Restarting."), ui::vbInformation, s.gstrAppTitle);
        // The new session starts once the menu that asked for this has returned: started
        // from here, its first turn of events would delete that menu under our feet.
        Restart();
    } catch (const vb::Error& e) {
        waiting.reset();
        ui::MsgBox(QStringLiteral("Error processing compact and repair.\r") + e.description(), ui::vbCritical,
                   s.gstrAppTitle);
    }
}

void frmMain::LoadBuildScreen() {
    try {
        catalog::build::frmBuild f(this);
        f.Build(m_connection, false, false);
        f.exec();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading build screen.\r") + e.description());
    }
}

void frmMain::qzBuildSystemView() {
    if (!Session().gbRunningFromIDE)
        return;
    try {
        catalog::build::frmBuild f(this);
        f.Build(m_connection, true, false);
        f.exec();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("qzBuildSystemView: ") + e.description());
    }
}
