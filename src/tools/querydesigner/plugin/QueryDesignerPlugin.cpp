// The query designer's plug-in: serves "qzSQL.CRunSQL".
#include "platform/com/ClassFactory.h"
#include "tools/querydesigner/CRunSQL.h"

namespace {

using Served = com::ClassFactoryOf<com::Serves<"qzSQL.CRunSQL", CRunSQL>>;

// QObject stands first among the bases, as moc requires; Served ties the class name to CRunSQL for
// whoever loads the plug-in.
class Factory : public QObject, public Served {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "QueryDesigner.json")
    Q_INTERFACES(com::ClassFactory)
};

} // namespace

#include "QueryDesignerPlugin.moc"
