#pragma once
// The root object of a plug-in library: makes the objects of the programmatic
// identifiers that its metadata lists, e.g.
//   class Factory : public QObject, public com::ClassFactory {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "ids.json")  // {"ProgIds": ["a.B"]}
//       Q_INTERFACES(com::ClassFactory)
//   public:
//       QObject* create(const QString& progId) override;
//   };

#include <QObject>
#include <QString>

namespace com {

class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    // A new object for `progId` (compared without regard to case), owned by the caller;
    // nullptr when the library does not serve it.
    virtual QObject* create(const QString& progId) = 0;
};

} // namespace com

#define QZ_COM_CLASS_FACTORY_IID "org.quillark.com.ClassFactory/1"
Q_DECLARE_INTERFACE(com::ClassFactory, QZ_COM_CLASS_FACTORY_IID)
