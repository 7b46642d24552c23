#pragma once
// The default views of a catalog that a build makes and keeps (see DefaultViews.cpp).

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace catalog::build {

// Makes the default views of the generator row that are missing and keeps the views
// there are while their group may open the catalog; a kept view's stored layout that
// no longer fits `defaultLayout` is reset, with a line in `notes`. Nothing happens
// without a generator row.
void UpdateViews(const ado::Recordset* rsGenerator, long mCat, const ado::Connection& conn, bool bSystemFileSet,
                 const QByteArray& defaultLayout = {}, QStringList* notes = nullptr);
// "<user or group or Shared>: <view name>".
QString ViewDisplayName(const QString& strGroup, const QString& strUser, const QString& strViewName);
// Whether a view row is one the build made (its name as the build names it, or none)
// rather than one a designer or user made and named.
bool IsBuildView(const QString& strName, const QString& strGroup, const QString& strUser, const QString& strViewName);
// Whether a stored view layout still shows the columns of the default layout.
bool LayoutFits(const QByteArray& stored, const QByteArray& defaultLayout);
void AddNewView(ado::Recordset& rsViews, long mCat, const QString& strStyle, const QString& strGroup,
                const QString& strUser, const QString& strViewName);

} // namespace catalog::build
