#pragma once
// The session's configuration objects, one per catalog and table set, under the key
// "Cat" + catalog number + "-1" (system set) or "-0" (user set). GetCodeEnv makes an
// object on first use and hands the same object to every later caller until it is
// removed; windows keep their shared_ptr, so a removed object lives while one holds it.

#include "catalog/cCodeEnv.h"

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

namespace modMain {

using CodeEnvPtr = std::shared_ptr<cCodeEnv>;

// "Cat12-0" for catalog 12 of the user set.
QString CodeEnvKey(long nCatalog, bool bSystemMode);

// The configuration object of a catalog, made and registered when there is none yet;
// nullptr (after "Unable to initialize catalog " n) when it cannot be made. A non-null
// icon replaces the icon of an existing object.
CodeEnvPtr GetCodeEnv(const ado::Connection& conn, long nCatalog, bool bSystemMode, const QIcon& icon = QIcon());
// Drops the object from the collection.
void RemoveCodeEnv(const CodeEnvPtr& env);
// Drops every object of a set (the designer's test and the branding editor do this).
void RemoveCodeEnvs(bool bSystemMode);
// Drops every object (the main window unloading).
void RemoveAllCodeEnvs();
// Drops env and puts a freshly loaded object for the same catalog and set in its place. False
// (the failure told) when none could be loaded: env and the collection keep the object they had.
bool RebuildCodeEnv(CodeEnvPtr& env);
// The object registered under a key, nullptr when none.
CodeEnvPtr FindCodeEnv(const QString& key);

// Fills the pick-list table from the field definitions.
void LoadPickListInfo(cCodeEnv& env);
// The bytes of a stored picture of the set; empty for ids below 1 or a missing row.
QByteArray LoadCatalogObject(const ado::Connection& conn, bool bSystemMode, long objectId);

// The large icon of a type-M catalog made without one (the main window's image list
// provides it); none installed gives no icon.
using LargeIconProvider = std::function<QIcon(long nIcon, bool bSystemMode)>;
void SetLargeIconProvider(LargeIconProvider provider);

} // namespace modMain
