// The root object of the bulk mailer's plug-in: serves "qzEMail.CEMail".
#include "platform/com/ClassFactory.h"
#include "tools/bulkmail/CEMail.h"

#include <QObject>

namespace {

using Served = com::ClassFactoryOf<com::Serves<"qzEMail.CEMail", CEMail>>;

class CEMailFactory : public QObject, public Served {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "qzEMail.json")
    Q_INTERFACES(com::ClassFactory)
};

} // namespace

#include "CEMailFactory.moc"
