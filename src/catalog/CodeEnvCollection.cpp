/*
 * Keeps one shared cCodeEnv per catalog and table set in a hash that lives as long as the process.
 * GetCodeEnv answers from the hash when it can; otherwise it loads the configuration, watermarks,
 * icon, events and pick lists, and registers the object as its last step. RebuildCodeEnv is a
 * removal followed by GetCodeEnv, with the old object put back when the load fails. Failures
 * caught here are shown in a message box and come back as nullptr, false or empty bytes.
 */
#include "catalog/CodeEnvCollection.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QHash>

namespace modMain {

namespace {

// Keys compare without regard to case, as the collection always did.
QHash<QString, CodeEnvPtr>& collection() {
    // The hash itself is case sensitive: insert, lookup and removal each fold the key first, so a
    // new access must call toCaseFolded as well or it will miss existing entries.
    static QHash<QString, CodeEnvPtr> c;
    return c;
}

LargeIconProvider& largeIconProvider() {
    static LargeIconProvider p;
    return p;
}

ScriptHostFactory& factorySlot() {
    static ScriptHostFactory f;
    return f;
}

QString describe(const std::exception& e) {
    // vb::Error holds its text as a QString and is used directly; another exception offers only
    // bytes, which are read in the local 8-bit encoding.
    if (const auto* v = dynamic_cast<const vb::Error*>(&e))
        return v->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

void SetScriptHostFactory(ScriptHostFactory factory) { factorySlot() = std::move(factory); }
const ScriptHostFactory& scriptHostFactory() { return factorySlot(); }
void SetLargeIconProvider(LargeIconProvider provider) { largeIconProvider() = std::move(provider); }

QString CodeEnvKey(long nCatalog, bool bSystemMode) {
    // Catalog 12 of the system set gives "Cat12-1". RemoveCodeEnvs selects a set by this ending,
    // so the set digit must stay last.
    return QStringLiteral("Cat%1-%2").arg(nCatalog).arg(bSystemMode ? 1 : 0);
}

CodeEnvPtr FindCodeEnv(const QString& key) { return collection().value(key.toCaseFolded()); }

CodeEnvPtr GetCodeEnv(const ado::Connection& conn, long nCatalog, bool bSystemMode, const QIcon& icon) {
    const QString key = CodeEnvKey(nCatalog, bSystemMode);
    // On a hit conn is not used: the caller gets the object with the connection it was loaded
    // with.
    if (CodeEnvPtr env = FindCodeEnv(key)) {
        if (!icon.isNull())
            env->setIcoPicture(icon);
        return env;
    }
    try {
        auto env = std::make_shared<cCodeEnv>();
        if (!env->InitCatConfig(nCatalog, conn, bSystemMode)) {
            ui::MsgBox(QStringLiteral("Unable to initialize catalog %1").arg(nCatalog), ui::vbExclamation,
                       ui::applicationTitle());
            return nullptr;
        }
        // RemoveCodeEnv and RebuildCodeEnv find the hash entry through this stored key, so it must
        // be the key used for the insert below.
        env->setStrCollectionKey(key);
        env->setOTitleWatermark(LoadCatalogObject(conn, bSystemMode, env->nTitleWatermarkId()));
        env->setOBodyWatermark(LoadCatalogObject(conn, bSystemMode, env->nBodyWatermarkId()));
        QIcon picture = icon;
        // The provider is asked only when the caller brought no icon; an icon passed in wins, even
        // for type M.
        if (env->strCatalogType() == QLatin1String("M") && icon.isNull() && largeIconProvider())
            picture = largeIconProvider()(env->nIcon(), bSystemMode);
        env->setIcoPicture(picture);
        env->EventsStart();
        LoadPickListInfo(*env);
        // Registering last means an exception above leaves no half-loaded object behind, and the
        // next call tries again. LoadPickListInfo handles its own exceptions, so an object with an
        // incomplete pick-list table is still registered.
        collection().insert(key.toCaseFolded(), env);
        return env;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error creating code object.\r") + describe(e), ui::vbCritical,
                   ui::applicationTitle());
        return nullptr;
    }
}

void RemoveCodeEnv(const CodeEnvPtr& env) {
    if (!env)
        return;
    // The icon is cleared on the shared object itself, so windows still holding it lose the icon
    // too.
    env->setIcoPicture(QIcon());
    if (collection().remove(env->strCollectionKey().toCaseFolded()) == 0)
        ui::MsgBox(QStringLiteral("Error cleaning code collection.\r") +
                       vb::Error::invalidProcedureCall().description(),
                   ui::vbCritical, ui::applicationTitle());
}

void RemoveCodeEnvs(bool bSystemMode) {
    // The loop takes its next position from erase, because the erased iterator is no longer valid.
    // Objects dropped here keep their icon, unlike in RemoveCodeEnv.
    const QString tail = bSystemMode ? QStringLiteral("-1") : QStringLiteral("-0");
    for (auto it = collection().begin(); it != collection().end();) {
        if (it.key().endsWith(tail))
            it = collection().erase(it);
        else
            ++it;
    }
}

void RemoveAllCodeEnvs() { collection().clear(); }

bool RebuildCodeEnv(CodeEnvPtr& env) {
    if (!env)
        return false;
    // A second reference keeps the old object alive while env is overwritten, possibly with
    // nullptr.
    const CodeEnvPtr kept = env;
    // Copied now because RemoveCodeEnv clears the icon, and the failure path has to restore it.
    const QIcon picture = kept->icoPicture();
    try {
        const ado::Connection conn = env->conn();
        const bool system = env->bSystemMode();
        const long catalog = env->nCatalog();
        // A type-M catalog takes its icon from the image list again.
        const QIcon icon = env->strCatalogType() != QLatin1String("M") ? env->icoPicture() : QIcon();
        // The removal has to come first: with the key still registered, GetCodeEnv would return
        // the old object instead of loading a new one.
        RemoveCodeEnv(env);
        env = GetCodeEnv(conn, catalog, system, icon);
    } catch (const std::exception& e) {
        env.reset();
        ui::MsgBox(QStringLiteral("Error rebuilding code collection.\r") + describe(e), ui::vbCritical,
                   ui::applicationTitle());
    }
    if (env)
        return true;
    // Not loaded (the database away, say): whoever holds the object goes on with it, and the
    // next rebuild finds it in the collection again.
    env = kept;
    env->setIcoPicture(picture);
    // The entry can still be there if the exception came before the removal, so it is inserted
    // only when absent.
    if (!FindCodeEnv(env->strCollectionKey()))
        collection().insert(env->strCollectionKey().toCaseFolded(), env);
    return false;
}

void LoadPickListInfo(cCodeEnv& env) {
    const CCatDet& d = env.CatDet;
    try {
        // Top() is the last valid index, not a count, hence the inclusive bound. A field needs
        // both a link column and a sub-catalog above zero: link 3 with sub-catalog 0 adds nothing.
        // An exception ends the loop but keeps the entries already added.
        for (int n = 0; n <= d.Top(); ++n) {
            const CatDetRow& f = d.row(n);
            if (f.qzlngPickLink > 0 && f.qzSubCatalogId > 0)
                env.DDAddNext(f.qzFieldName, f.qzSubCatalogId, f.qzlngPickReplace, f.qzlngPickLink,
                              f.qzstrPickDataSource, f.qzblnPickEnforce, f.qzstrPickFormatRow, f.qzlngPickColorCol,
                              f.qzblnPickUnderSort, f.qzstrPickData);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error with pick list info.\r") + describe(e), ui::vbExclamation,
                   ui::applicationTitle());
    }
}

QByteArray LoadCatalogObject(const ado::Connection& conn, bool bSystemMode, long objectId) {
    if (objectId <= 0)
        return QByteArray();
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM %1 WHERE qzObjectID=%2")
                    .arg(catalog::ConfigSchema::prefix(bSystemMode) + QStringLiteral("CatalogObjects"),
                         ado::SqlLiteral(qint64(objectId), conn.Target())),
                conn, ado::adOpenKeyset, ado::adLockReadOnly);
        QByteArray bytes;
        // Exactly one row is accepted; no row and duplicate rows both leave the bytes empty,
        // without a message.
        if (rs.RecordCount() == 1)
            bytes = rs.Fields(QStringLiteral("qzObject")).Value().toByteArray();
        rs.Close();
        return bytes;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error with watermark #%1\r").arg(objectId) + describe(e), ui::vbExclamation,
                   ui::applicationTitle());
        return QByteArray();
    }
}

} // namespace modMain
