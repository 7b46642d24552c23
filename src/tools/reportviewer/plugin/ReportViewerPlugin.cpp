// The report viewer plug-in: serves "qzReports.CRunRep".
#include "platform/com/ClassFactory.h"
#include "tools/reportviewer/CRunRep.h"

#include <QObject>

namespace {

using Served = com::ClassFactoryOf<com::Serves<"qzReports.CRunRep", reportviewer::CRunRep>>;

// QObject stands first among the bases because moc requires it, and the .moc include at the end
// supplies the code for Q_OBJECT here.
class Factory : public QObject, public Served {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "ReportViewer.json")
    Q_INTERFACES(com::ClassFactory)
};

} // namespace

#include "ReportViewerPlugin.moc"
