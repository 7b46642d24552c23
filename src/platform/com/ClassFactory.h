#pragma once
// The root object of a plug-in library: makes the objects of the programmatic
// identifiers that its metadata lists, e.g.
//   using Served = com::ClassFactoryOf<com::Serves<"a.B", B>, com::Serves<"a.C", C>>;
//   class Factory : public QObject, public Served {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "ids.json")  // {"ProgIds": ["a.B", "a.C"]}
//       Q_INTERFACES(com::ClassFactory)
//   };

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstddef>

namespace com {

class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    // A new object for `progId` (compared without regard to case), owned by the caller;
    // nullptr when the library does not serve it.
    virtual QObject* create(const QString& progId) = 0;
};

// A programmatic identifier as a template argument.
template <std::size_t N> struct ProgId {
    constexpr ProgId(const char (&id)[N]) { std::copy_n(id, N, text); } // NOLINT: implicit on purpose
    char text[N];
};

// One class a plug-in serves, by its identifier.
template <ProgId Id, class T> struct Serves {
    static QObject* create(const QString& progId) {
        return progId.compare(QLatin1String(Id.text), Qt::CaseInsensitive) == 0 ? new T : nullptr;
    }
};

// A factory of the classes listed; an identifier is found as the program finds the library,
// without regard to case or surrounding blanks.
template <class... Served> class ClassFactoryOf : public ClassFactory {
public:
    QObject* create(const QString& progId) override {
        const QString id = progId.trimmed();
        QObject* made = nullptr;
        ((made = made ? made : Served::create(id)), ...);
        return made;
    }
};

} // namespace com

#define QZ_COM_CLASS_FACTORY_IID "org.quillark.com.ClassFactory/1"
Q_DECLARE_INTERFACE(com::ClassFactory, QZ_COM_CLASS_FACTORY_IID)
