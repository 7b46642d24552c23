// The root object of the bulk mailer's plug-in: serves "qzEMail.CEMail".
#include "platform/com/ClassFactory.h"
#include "tools/bulkmail/CEMail.h"

#include <QObject>

namespace {

class CEMailFactory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "qzEMail.json")
    Q_INTERFACES(com::ClassFactory)
public:
    QObject* create(const QString& progId) override {
        if (progId.trimmed().compare(QLatin1String("qzEMail.CEMail"), Qt::CaseInsensitive) == 0)
            return new CEMail;
        return nullptr;
    }
};

} // namespace

#include "CEMailFactory.moc"
