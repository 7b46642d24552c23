// A tool object reached only by name: properties, a command, a result and failures. And a
// tool started as the program starts its tools, which uses what the program offers: an
// object the program serves in-process, a question through the dialog seam and an export
// through the writer the program registered.
#include "platform/com/ClassFactory.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"

#include <QObject>
#include <QVariant>

namespace {

class TestTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ConnectString MEMBER m_connect)
    Q_PROPERTY(int UserId MEMBER m_userId)
    Q_PROPERTY(QVariant Tag MEMBER m_tag)
    Q_PROPERTY(QString Cmd READ cmd WRITE setCmd)
    Q_PROPERTY(bool IsRunning READ isRunning)
public:
    QString cmd() const { return m_cmd; }
    void setCmd(const QString& c) {
        if (c != QLatin1String("LOAD") && c != QLatin1String("ACTIVATE"))
            throw vb::Error(380, QStringLiteral("Invalid property value"));
        m_cmd = c;
    }
    bool isRunning() const { return m_running; }

    Q_INVOKABLE void Run() { m_running = m_cmd == QLatin1String("LOAD"); }
    Q_INVOKABLE QString Describe() const {
        return QStringLiteral("%1|%2|%3").arg(m_connect).arg(m_userId).arg(m_tag.toString());
    }
    Q_INVOKABLE int Add(int a, int b) const { return a + b; }
    Q_INVOKABLE QVariant Echo(const QVariant& v) const { return v; }
    Q_INVOKABLE void Fail() { throw vb::Error(31001, QStringLiteral("The tool could not start.")); }
    Q_INVOKABLE void Crash() { throw std::runtime_error("bad state"); }

private:
    QString m_connect;
    int m_userId = 0;
    QVariant m_tag;
    QString m_cmd;
    bool m_running = false;
};

// "LOAD" (or "LOAD_MODAL") counts the program's icons and asks whether to stay open;
// Close ends it as closing its window would.
class IconTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key MEMBER m_key)
    Q_PROPERTY(QString strConn MEMBER m_connect)
    Q_PROPERTY(QString DisplayName MEMBER m_displayName)
    Q_PROPERTY(QString Cmd MEMBER m_cmd)
    Q_PROPERTY(bool IsRunning READ isRunning)
public:
    bool isRunning() const { return m_running; }

    Q_INVOKABLE QString Run() {
        if (!m_cmd.startsWith(QLatin1String("LOAD")))
            return {};
        const std::unique_ptr<QObject> icons = com::CreateObject(QStringLiteral("prjIcons.clsIcons"));
        const int count = com::CallMethod(icons.get(), QStringLiteral("GetPictureMax")).toInt();
        const int answer =
            ui::MsgBox(QStringLiteral("%1 icons for %2. Keep the tool open?").arg(count).arg(m_displayName),
                       ui::vbYesNo | ui::vbQuestion);
        m_running = answer == ui::vbYes && m_cmd == QLatin1String("LOAD");
        return {};
    }
    Q_INVOKABLE void Close() { m_running = false; }
    // A one-line document exported as RTF to `path`: whether the export went through.
    Q_INVOKABLE bool Export(const QString& path) {
        widgets::PageDocument doc;
        doc.setExportFile(path);
        doc.setExportFormat(widgets::PageDocument::ExportRtf);
        doc.startDoc();
        doc.paragraph(m_displayName);
        doc.endDoc();
        return doc.lastExportOk();
    }

private:
    QString m_key, m_connect, m_displayName, m_cmd;
    bool m_running = false;
};

using Served = com::ClassFactoryOf<com::Serves<"test.Tool", TestTool>, com::Serves<"test.IconTool", IconTool>>;

class Factory : public QObject, public Served {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QZ_COM_CLASS_FACTORY_IID FILE "TestTool.json")
    Q_INTERFACES(com::ClassFactory)
};

} // namespace

#include "TestToolPlugin.moc"
