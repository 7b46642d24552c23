// A plug-in whose loading leaves a mark: registering it must never load it.
#include "platform/com/ClassFactory.h"

#include <QFile>

namespace {

class MarkerFactory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "ids.json")
    Q_INTERFACES(com::ClassFactory)
public:
    MarkerFactory() {
        QFile marker(qEnvironmentVariable("QZ_MARKER_FILE"));
        if (!marker.fileName().isEmpty() && marker.open(QIODevice::WriteOnly))
            marker.write("loaded");
    }
    QObject* create(const QString&) override { return new QObject; }
};

} // namespace

#include "MarkerPlugin.moc"
