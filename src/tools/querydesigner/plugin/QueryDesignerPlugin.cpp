// The query designer's plug-in: serves "qzSQL.CRunSQL".
#include "platform/com/ClassFactory.h"
#include "tools/querydesigner/CRunSQL.h"

namespace {

class Factory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "QueryDesigner.json")
    Q_INTERFACES(com::ClassFactory)
public:
    QObject* create(const QString& progId) override {
        if (progId.compare(QLatin1String("qzSQL.CRunSQL"), Qt::CaseInsensitive) == 0)
            return new CRunSQL;
        return nullptr;
    }
};

} // namespace

#include "QueryDesignerPlugin.moc"
