#pragma once
// What the main window learns at log-on: the catalogs of the start-up record's SC line
// (in the record's order, first entry per id kept) and the views each catalog offers
// the user. Both are plain data so that start-up, the probe and the bench share them.

#include "platform/ado/Connection.h"
#include "platform/vb/Collection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mainwindow {

struct CatalogEntry {
    long id = 0;
    long icon = 0;
    long group = 0;
    bool smallIcons = false;
    QString description; // of the button group
    QString name; // display name
};

class CatalogList {
public:
    // False when the id is already listed: the first entry stays.
    bool add(const CatalogEntry& e);
    const QList<CatalogEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<CatalogEntry> m_entries;
    QSet<long> m_ids;
};

// Adds the catalogs of one SC line's fields (field 3 on, six per catalog; an incomplete
// last group is dropped). Numbers and flags that do not convert read as 0 and False.
void AddCatalogEntries(const QStringList& fields, CatalogList& list);

// The start-up record's texts split into lines and fields: the SC line's catalogs go to
// `list`, the SI line's fields are returned (empty without one).
QStringList ParseStartupText(const QString& text, CatalogList& list);

// The views the user's groups grant, keyed "S"/"K" + catalog id, each an array
// [catalog id, view id, name, view id, name, ...] in view-id order. User and group
// names compare without regard to case; the user name is a bound value. False (and
// `views` untouched, the reason in `error`) when the query cannot be opened; a later
// error keeps what was read.
bool LoadUserViews(const ado::Connection& conn, vb::Collection<QVariant>& views, bool bSystemMode,
                   const QString& userId, QString* error = nullptr);

// A user added to a group after the catalogs were built has no views of them yet: the
// views of each built catalog that the user's groups may open and that shows the user
// nothing are renewed as the build renews them. The application's set only; silent when
// nothing is missing.
void MakeMissingUserViews(const ado::Connection& conn, const QString& userId);

} // namespace mainwindow
