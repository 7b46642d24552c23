// The wizard library as the program loads it: its creatable classes by identifier.
#include "platform/com/ClassFactory.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/CWizardDB.h"

#include <QObject>

namespace {

using Served = com::ClassFactoryOf<com::Serves<"qzWizardDB.CWizardDB", qzWizardDB::CWizardDB>,
                                     com::Serves<"qzWizardDB.CShellExecute", qzWizardDB::CShellExecute>,
                                     com::Serves<"qzWizardDB.CMenu", qzWizardDB::CMenu>>;

class WizardFactory : public QObject, public Served {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "WizardPlugin.json")
    Q_INTERFACES(com::ClassFactory)
};

} // namespace

#include "WizardPlugin.moc"
