// The wizard library as the program loads it: its creatable classes by identifier.
#include "platform/com/ClassFactory.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/CWizardDB.h"

#include <QObject>

namespace {

class WizardFactory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "WizardPlugin.json")
    Q_INTERFACES(com::ClassFactory)
public:
    QObject* create(const QString& progId) override {
        if (progId.compare(QLatin1String("qzWizardDB.CWizardDB"), Qt::CaseInsensitive) == 0)
            return new qzWizardDB::CWizardDB;
        if (progId.compare(QLatin1String("qzWizardDB.CShellExecute"), Qt::CaseInsensitive) == 0)
            return new qzWizardDB::CShellExecute;
        if (progId.compare(QLatin1String("qzWizardDB.CMenu"), Qt::CaseInsensitive) == 0)
            return new qzWizardDB::CMenu;
        return nullptr;
    }
};

} // namespace

#include "WizardPlugin.moc"
