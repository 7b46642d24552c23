// Schemas of an outside database as the wizard's import reads them: a table's name, its
// columns' names and types, its rows, and a view's text, all as the outside file holds
// them (lines of the input in that order), imported into a new application database.

#include "FuzzSupport.h"

#include "platform/ado/Adox.h"
#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"
#include "tools/wizard/CMenu.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

QByteArray quoted(const QByteArray& name) { return '"' + QByteArray(name).replace('"', "\"\"") + '"'; }

// The outside file, made with SQLite itself so that names and types stay as given.
bool makeSource(const QString& path, const QList<QByteArray>& f) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20); // a generated column cannot ask for gigabytes
    const QByteArray table = quoted(f.value(0));
    const QByteArray create = "CREATE TABLE " + table + " (" + quoted(f.value(1)) + ' ' + f.value(2) + ", " +
        quoted(f.value(4).isEmpty() ? "b" : f.value(4)) + ' ' + f.value(5) + ')';
    bool made = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (made) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql = "INSERT INTO " + table + " VALUES (?, ?)";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) == SQLITE_OK) {
            for (int row = 0; row < 2; ++row) {
                sqlite3_bind_text(insert, 1, f.value(6).constData(), int(f.value(6).size()), SQLITE_TRANSIENT);
                if (row)
                    sqlite3_bind_int64(insert, 2, f.value(6).size());
                else
                    sqlite3_bind_blob(insert, 2, f.value(6).constData(), int(f.value(6).size()), SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_finalize(insert);
        const QByteArray view = "CREATE VIEW v AS " + f.value(3);
        sqlite3_exec(db, view.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return made;
}

// Both databases are made anew for every input: in memory where the machine has a
// memory file system, since a disk's flushes would take most of the time.
QString databaseFolder() {
    static const QString folder = [] {
        static QTemporaryDir memory(QStringLiteral("/dev/shm/qzfuzz-XXXXXX"));
        return memory.isValid() ? memory.path() : fuzz::folder();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    qzWizardDB::SkipWaits(true); // the import's two-second pause is no work of the reader
    const QList<QByteArray> fields = fuzz::bytes(data, size).split('\n');
    const QString source = databaseFolder() + QStringLiteral("/outside.db");
    const QString target = databaseFolder() + QStringLiteral("/app.db");
    for (const QString& file : {source, target}) {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
    }
    if (!makeSource(source, fields))
        return 0;
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
    // A new application database is made once and copied for every input: making one takes
    // most of a second under the sanitizers, and is no work of the import.
    static const QString blank = [&] {
        const QString file = databaseFolder() + QStringLiteral("/blank.db");
        ado::Connection::CreateDatabase(jet + file);
        return file;
    }();
    if (!QFile::copy(blank, target))
        return 0;
    try {
        ado::Connection from, to;
        from.Open(jet + source);
        to.Open(jet + target);
        ado::adox::IsSingleSelect(QString::fromUtf8(fields.value(3)), ado::SqlTarget::Sqlite);
        ado::adox::IsSingleSelect(QString::fromUtf8(fields.value(3)), ado::SqlTarget::Postgres);
        auto menu = std::make_shared<qzWizardDB::CMenu>();
        menu->setProviderKinds(1, 1); // both database files
        const QString table = QString::fromUtf8(fields.value(0));
        menu->ImportTable(table, to, table, from);
        menu->ImportView(QStringLiteral("v"), to, QStringLiteral("v"), from);
    } catch (const vb::Error&) {}
    return 0;
}
