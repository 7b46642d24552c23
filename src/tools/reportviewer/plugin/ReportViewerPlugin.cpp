// The report viewer plug-in: serves "qzReports.CRunRep".
#include "platform/com/ClassFactory.h"
#include "tools/reportviewer/CRunRep.h"

#include <QObject>

namespace {

class Factory : public QObject, public com::ClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "ReportViewer.json")
    Q_INTERFACES(com::ClassFactory)
public:
    QObject* create(const QString& progId) override {
        if (progId.compare(QLatin1String("qzReports.CRunRep"), Qt::CaseInsensitive) == 0)
            return new reportviewer::CRunRep;
        return nullptr;
    }
};

} // namespace

#include "ReportViewerPlugin.moc"
