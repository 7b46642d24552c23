#pragma once
// The build run: housekeeping once, then the listed catalogs one after the other, each
// through its own frmBuildProc, with the set's start-up record rewritten after each.
// Needs only an open connection: the build screen drives it, and so does the creation of
// a new database, which compiles the system catalogs with Run and no window.
//
//   catalog::build::Run(conn, true);          // every catalog of the system set
//   catalog::build::Run(conn, false, {12});    // catalog 12 of the application

#include "catalog/build/CompiledRecordWriter.h"
#include "platform/ado/Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace catalog::build {

// The catalogs waiting for the build, first one first.
class BuildList {
public:
    virtual ~BuildList() = default;
    virtual std::optional<long> First() = 0;
    virtual void RemoveFirst() = 0;
};

class MemoryBuildList : public BuildList {
public:
    explicit MemoryBuildList(QList<long> ids) : m_ids(std::move(ids)) {}
    std::optional<long> First() override { return m_ids.isEmpty() ? std::nullopt : std::optional(m_ids.first()); }
    void RemoveFirst() override { m_ids.removeFirst(); }
    const QList<long>& ids() const { return m_ids; }

private:
    QList<long> m_ids;
};

class BuildDriver {
public:
    BuildDriver(const ado::Connection& conn, bool bSystemMode);

    // The status line of the run; without one the texts go nowhere.
    void setStatus(std::function<void(const QString&)> status) { m_status = std::move(status); }
    QString formInstance() const { return m_strFormInstance; }

    // Builds the listed catalogs in list order, taking each off the list once built.
    // Stops, leaving the rest listed, at an id built just before or at a catalog without a
    // type; an id without a catalog row is dropped with a warning. True when the list
    // was emptied.
    bool BuildSelectedCatalogs(BuildList& list);
    // Builds one catalog from its settings, then rewrites the start-up record; false (the
    // catalog listed in failures()) when it was not built.
    bool BuildOneCatalog(CatalogBuildSettings s);
    // What the designer should know after the run, one line each: stored layouts that
    // were reset, menu catalogs no group may open yet.
    const QStringList& notes() const { return m_notes; }
    // The catalogs the run did not build, one line each with the reason ("Items (catalog
    // 12): The record source returns no columns.").
    const QStringList& failures() const { return m_failures; }

private:
    void status(const QString& text) const;

    ado::Connection m_conn;
    bool m_bSystemMode;
    QString m_strFormInstance;
    std::function<void(const QString&)> m_status;
    QStringList m_notes;
    QStringList m_failures;
};

// The set's catalogs in the order Add All lists them: by type ("C", "M", "S"), then id.
QList<long> AllCatalogIds(const ado::Connection& conn, bool bSystemMode);
// The built catalogs of the set (in the same order) whose record source no longer returns
// a field they were built with: a column renamed or dropped under them. A source that
// cannot be described now is passed over (the build itself says why).
QList<long> CatalogsWhoseSourceChanged(const ado::Connection& conn, bool bSystemMode);

// The list run without a window: ids empty means every catalog. True when every listed
// catalog was built. Messages go through the message-box seam.
bool Run(const ado::Connection& conn, bool bSystemMode, const QList<long>& ids = {});

} // namespace catalog::build
