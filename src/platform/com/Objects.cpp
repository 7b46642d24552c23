/*
 * Makes objects from programmatic identifiers and reaches their properties and methods by name
 * through Qt's meta-object data. Creation looks first among factories registered in the process,
 * then in a cached map from identifier to plug-in library, filled by scanning two folders.
 * Property and method access share one pattern: find the member, convert the incoming values to
 * its declared types, then make the call under a wrapper that turns C++ exceptions into vb::Error.
 * Both lookups and identifiers ignore case, though a member spelled exactly as asked is preferred.
 */
#include "platform/com/Objects.h"

#include "platform/com/ClassFactory.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QStandardPaths>

namespace com {
namespace {

// Keys of both maps must go through key(), or lookups miss them. A scan rebuilds pluginFiles from
// nothing, while classes changes only by registering and unregistering.
struct Registry {
    QHash<QString, Factory> classes; // by lower-cased identifier
    QHash<QString, QString> pluginFiles; // identifier -> library path
    bool scanned = false;
};

// Built on first use, so a registration made during static initialization already finds the maps
// constructed.
Registry& registry() {
    static Registry r;
    return r;
}

QString key(const QString& progId) { return progId.trimmed().toLower(); }

vb::Error cannotCreate() { return vb::Error(429, QStringLiteral("ActiveX component can't create object")); }
vb::Error noMember() { return vb::Error(438, QStringLiteral("Object doesn't support this property or method")); }
vb::Error noObject() { return vb::Error(91, QStringLiteral("Object variable or With block variable not set")); }

// Reads the identifiers that each library in a plug-in folder declares, without
// loading any. Files whose real place is outside the folder (links) are passed over.
// An identifier already served by an earlier folder keeps that library.
void scanFolder(Registry& r, const QString& folder) {
    // An empty path means the folder does not exist. QDir would take it as the current directory,
    // whose libraries must not be served.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        const QString real = fi.canonicalFilePath();
        // The comparison is textual, so folder has to be canonical already; both calls in
        // scanPlugins pass it that way. A dangling link has an empty canonical path and is skipped
        // too.
        if (real.isEmpty() || QFileInfo(real).absolutePath() != folder)
            continue;
        for (const QString& id : pluginProgIds(real))
            if (!r.pluginFiles.contains(key(id)))
                r.pluginFiles.insert(key(id), real);
    }
}

void scanPlugins(Registry& r) {
    r.scanned = true;
    r.pluginFiles.clear();
    // The order sets precedence: an identifier found in the application's folder is not replaced
    // by one from the user's folder.
    scanFolder(r, pluginFolder());
    scanFolder(r, QDir(userPluginFolder()).canonicalPath());
}

std::unique_ptr<QObject> createFromPlugin(const QString& path, const QString& progId) {
    QPluginLoader loader(path);
    // The root object belongs to the loaded library and is shared between loaders of the same
    // path, so it is not deleted here. The loader's destructor does not unload the library, which
    // keeps the code of the returned object in memory.
    auto* factory = qobject_cast<ClassFactory*>(loader.instance());
    if (!factory)
        return nullptr;
    return std::unique_ptr<QObject>(factory->create(progId));
}

// Runs a call into the object, turning what it throws into the error channel.
template <typename F> auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const vb::Error&) {
        // Rethrown as it is, so that the member's own error number reaches the caller instead of
        // 440.
        throw;
    } catch (const std::exception& e) {
        throw vb::Error(440, QStringLiteral("Automation error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        throw vb::Error(440, QStringLiteral("Automation error"));
    }
}

bool sameName(const char* member, const QString& name, Qt::CaseSensitivity cs) {
    return QString::fromLatin1(member).compare(name, cs) == 0;
}

QMetaProperty findProperty(const QObject* object, const QString& name) {
    const QMetaObject* mo = object->metaObject();
    // The exact spelling is tried over the whole class before case is ignored. Counting down meets
    // a derived class's properties before inherited ones, as Qt numbers the inherited ones first.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (int i = mo->propertyCount() - 1; i >= 0; --i)
            if (sameName(mo->property(i).name(), name, cs))
                return mo->property(i);
    return {};
}

// A value for a parameter or property of `type`: Empty becomes the type's default
// value, Null is refused unless the member takes any value.
QVariant convertTo(const QVariant& value, QMetaType type) {
    if (type.id() == QMetaType::QVariant || value.metaType() == type)
        return value;
    if (vb::IsNull(value))
        throw vb::Error::invalidUseOfNull();
    // For example, Empty becomes 0 for an int and an empty string for a QString.
    if (vb::IsEmpty(value))
        return QVariant(type);
    // Whole-number members take VB's conversion: halves to even, and Overflow where Qt
    // would wrap a value too large for them.
    if (type.id() == QMetaType::Int)
        return QVariant(vb::CLng(value));
    // With a short, 2.5 becomes 2 and 3.5 becomes 4, while 40000 raises Overflow rather than
    // wrapping to -25536.
    if (type.id() == QMetaType::Short)
        return QVariant::fromValue(vb::CInt(value));
    QVariant converted = value;
    if (!converted.convert(type))
        throw vb::Error::typeMismatch();
    return converted;
}

} // namespace

void registerClass(const QString& progId, Factory factory) {
    registry().classes.insert(key(progId), std::move(factory));
}

void unregisterClass(const QString& progId) { registry().classes.remove(key(progId)); }

QStringList pluginProgIds(const QString& path) {
    if (!QLibrary::isLibrary(path))
        return {};
    // Qt keeps the interface identifier at the top level and the plug-in's own JSON under
    // "MetaData". Checking the former passes over Qt plug-ins of other kinds.
    const QJsonObject meta = QPluginLoader(path).metaData();
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(QZ_COM_CLASS_FACTORY_IID))
        return {};
    QStringList out;
    for (const auto& id : meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("ProgIds")).toArray())
        if (!id.toString().isEmpty())
            out << id.toString();
    return out;
}

QString userPluginFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark/plugins");
}

QString pluginFileOf(const QString& progId) {
    Registry& r = registry();
    // Scans on each call, so the answer follows the folders as they are now. Registered classes
    // are not considered; an identifier no library declares gives an empty string.
    scanPlugins(r);
    return r.pluginFiles.value(key(progId));
}

QString pluginFolder() {
    // With the program in /opt/app/bin this is /opt/app/lib/quillark; canonicalPath gives an empty
    // string when that folder is missing.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quillark")).canonicalPath();
}

std::unique_ptr<QObject> CreateObject(const QString& progId) {
    Registry& r = registry();
    const QString k = key(progId);
    std::unique_ptr<QObject> object;
    // A registered class hides a plug-in of the same identifier, even if its factory returns null:
    // that ends in error 429 without trying the plug-ins.
    if (const auto it = r.classes.constFind(k); it != r.classes.constEnd()) {
        object = guarded([&] { return (*it)(); });
    } else {
        // An unknown identifier causes a new scan, so a library added while the program runs is
        // found. A known one uses the remembered path.
        if (!r.scanned || !r.pluginFiles.contains(k))
            scanPlugins(r);
        if (const auto p = r.pluginFiles.constFind(k); p != r.pluginFiles.constEnd())
            object = guarded([&] { return createFromPlugin(*p, progId); });
    }
    if (!object)
        throw cannotCreate();
    return object;
}

void SetProperty(QObject* object, const QString& name, const QVariant& value) {
    if (!object)
        throw noObject();
    const QMetaProperty p = findProperty(object, name);
    if (!p.isValid() || !p.isWritable())
        throw noMember();
    const QVariant converted = convertTo(value, p.metaType());
    if (!guarded([&] { return p.write(object, converted); }))
        throw vb::Error::typeMismatch();
}

QVariant GetProperty(QObject* object, const QString& name) {
    if (!object)
        throw noObject();
    const QMetaProperty p = findProperty(object, name);
    if (!p.isValid() || !p.isReadable())
        throw noMember();
    return guarded([&] { return p.read(object); });
}

namespace {

// A parameter's type; a member taking a reference (QVariant&) names the type it refers to.
QMetaType parameterType(const QMetaMethod& m, int i) {
    // Qt's normalized signatures drop "const T&" to "T", so a name still ending in "&" is normally
    // a writable reference: "int&" gives the type int.
    const QByteArray name = m.parameterTypes().value(i);
    if (!name.endsWith('&'))
        return m.parameterMetaType(i);
    return QMetaType::fromName(name.chopped(1).trimmed());
}

// True for a parameter the member takes by (non-const) reference.
bool byReference(const QMetaMethod& m, int i) {
    const QByteArray name = m.parameterTypes().value(i);
    return name.endsWith('&') && !name.startsWith("const ");
}

QVariant callMethod(QObject* object, const QString& name, const QVariantList& args, QVariantList* byRef) {
    if (!object)
        throw noObject();
    const QMetaObject* mo = object->metaObject();
    QMetaMethod chosen;
    bool nameFound = false;
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // From the most derived class down, so that a subclass's member wins.
        for (int i = mo->methodCount() - 1; i >= 0 && !chosen.isValid(); --i) {
            const QMetaMethod m = mo->method(i);
            if (m.access() != QMetaMethod::Public || m.methodType() == QMetaMethod::Signal ||
                !sameName(m.name().constData(), name, cs))
                continue;
            nameFound = true;
            // Overloads are told apart by argument count alone, not by type. A member with default
            // arguments is listed by Qt once for each count it accepts, so shorter calls match as
            // well.
            if (m.parameterCount() == args.size())
                chosen = m;
        }
        if (chosen.isValid())
            break;
    }
    if (!chosen.isValid()) {
        // A name that exists with other argument counts gives 450, and an unknown name 438.
        if (nameFound)
            throw vb::Error(450, QStringLiteral("Wrong number of arguments or invalid property assignment"));
        throw noMember();
    }

    QVariantList converted;
    for (int i = 0; i < args.size(); ++i)
        converted << convertTo(args[i], parameterType(chosen, i));
    const QMetaType returnType = chosen.returnMetaType();
    const bool hasResult = returnType.isValid() && returnType.id() != QMetaType::Void;
    // The generated code assigns the result through a pointer, so a typed result needs a
    // constructed value to assign to.
    QVariant result = hasResult && returnType.id() != QMetaType::QVariant ? QVariant(returnType) : QVariant();

    // The generated call takes a pointer to each value, a QVariant itself where the
    // member takes one, and the result's place first.
    std::vector<void*> argv(static_cast<size_t>(args.size()) + 1, nullptr);
    auto place = [](QVariant& v, QMetaType t) -> void* { return t.id() == QMetaType::QVariant ? &v : v.data(); };
    if (hasResult)
        argv[0] = place(result, returnType);
    // argv points into converted, which must not be resized or copied before the call. Two
    // arguments give three slots; slot 0 stays null for a void member.
    for (qsizetype i = 0; i < converted.size(); ++i)
        argv[static_cast<size_t>(i) + 1] = place(converted[i], parameterType(chosen, static_cast<int>(i)));
    guarded([&] { return object->qt_metacall(QMetaObject::InvokeMetaMethod, chosen.methodIndex(), argv.data()); });
    // Reached only if the call did not throw, so a failed call leaves the caller's list untouched.
    // Values come back in the parameter's type: a "5" passed to an int& returns as an int.
    if (byRef)
        for (qsizetype i = 0; i < converted.size(); ++i)
            if (byReference(chosen, static_cast<int>(i)))
                (*byRef)[i] = converted[i];
    return result;
}

} // namespace

QVariant CallMethod(QObject* object, const QString& name, const QVariantList& args) {
    return callMethod(object, name, args, nullptr);
}

QVariant CallMethodByRef(QObject* object, const QString& name, QVariantList& args) {
    // The list is both input and output; callMethod works on converted copies and writes to it
    // only after the call.
    return callMethod(object, name, args, &args);
}

} // namespace com
