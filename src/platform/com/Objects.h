#pragma once
// Objects by programmatic identifier, and late binding by member name.
//
// An identifier is served by an in-process class (registerClass) or by a plug-in
// library in the program's own plug-in folder or the user's (see ClassFactory.h); nothing is ever
// loaded from elsewhere. Members are reached through the Qt meta-object system: Qt
// properties and invokable methods (or slots), names compared as VB does, exact case
// first, then without regard to case. A missing member is reported, never created.
//
// Errors travel as vb::Error: an object raises one by throwing it from a method or a
// property setter, and the caller receives it with the same number and description.
// Failures of the binding itself use VB's numbers: 91 no object, 429 cannot create,
// 438 no such member, 450 wrong number of arguments, 13 type mismatch, 94 Null given,
// 440 any other failure inside the object.

#include "platform/vb/Error.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace com {

using Factory = std::function<std::unique_ptr<QObject>()>;

// Serves `progId` by an in-process class; replaces an earlier registration of it.
void registerClass(const QString& progId, Factory factory);
void unregisterClass(const QString& progId);

// The program's plug-in folder: "lib/quillark" beside the program's own folder.
QString pluginFolder();
// The user's plug-in folder, searched after the program's own. Only the installation
// helper writes it, so it is as trusted as the program's folder.
QString userPluginFolder();
// The identifiers a plug-in library declares in its metadata, read without loading it;
// empty for a file that is no plug-in of ours.
QStringList pluginProgIds(const QString& path);
// The library that serves `progId` after a fresh look at both folders; "" for none.
QString pluginFileOf(const QString& progId);

// A new object for `progId`; throws vb::Error 429 when nothing serves it.
std::unique_ptr<QObject> CreateObject(const QString& progId);

// Property by name; throws 438 when the object has no such property (or it is read-only).
void SetProperty(QObject* object, const QString& name, const QVariant& value);
QVariant GetProperty(QObject* object, const QString& name);

// Calls the method `name` with the arguments (converted to its parameter types) and
// returns its result (Empty for a method without one).
QVariant CallMethod(QObject* object, const QString& name, const QVariantList& args = {});
// As CallMethod; what the member leaves in the arguments it takes by reference
// (QVariant&, QString&, ...) is written back into `args`.
QVariant CallMethodByRef(QObject* object, const QString& name, QVariantList& args);

} // namespace com
