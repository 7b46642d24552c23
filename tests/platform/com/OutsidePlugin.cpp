// A library with the same factory interface that lives outside the plug-in folder.
#include "platform/com/ClassFactory.h"

namespace {
class OutsideFactory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "Outside.json")
    Q_INTERFACES(com::ClassFactory)
public:
    QObject* create(const QString&) override { return new QObject; }
};
} // namespace

#include "OutsidePlugin.moc"
