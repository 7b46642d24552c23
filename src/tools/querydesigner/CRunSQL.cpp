/*
 * Turns the commands set on an entry object into actions on one shared designer window. The
 * connection string, the running flag and the window pointer sit in a single static record, so all
 * entry objects work on the same window. LOAD creates or reuses that window and connects it.
 * ACTIVATE and the SQL text reach only a window that already exists, so LOAD has to run first.
 * Exceptions raised by a command or by setting the text end in a message box.
 */
#include "tools/querydesigner/CRunSQL.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/querydesigner/frmSQL.h"

SqlLibrary& Library() {
    static SqlLibrary library;
    return library;
}

namespace {

const QString kEntryTitle = QStringLiteral("Run SQL");

// The primary window, created on first use.
frmSQL* primary() {
    SqlLibrary& lib = Library();
    // A QPointer turns null once its window is destroyed, so a later LOAD builds a new one.
    if (!lib.primary) {
        // Set before the window loads, so that its status texts reach it.
        auto* w = new frmSQL;
        lib.primary = w;
    }
    return lib.primary;
}

} // namespace

CRunSQL::CRunSQL(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("CRunSQL"));
    Library().IsRunning = true;
}

QString CRunSQL::writeOnly() const {
    throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
}

QString CRunSQL::Run() {
    try {
        if (m_cmd.isEmpty())
            m_cmd = QStringLiteral("LOAD");
        if (m_cmd == QLatin1String("LOAD")) {
            frmSQL* w = primary();
            // Handed over on each LOAD, so a strConn changed since the last one reaches a reused
            // window too.
            w->setConnectionString(Library().strConn);
            w->MakeConnection();
        } else if (m_cmd == QLatin1String("ACTIVATE")) {
            if (frmSQL* w = Library().primary) {
                // Clears the minimized bit alone, so a maximized window comes back maximized.
                if (w->isMinimized())
                    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                w->show();
                w->raise();
                w->activateWindow();
                w->setFocus();
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbOKOnly, kEntryTitle);
    }
    return QString();
}

QString CRunSQL::SqlStatement() const {
    if (frmSQL* w = Library().primary)
        return w->sqlText();
    return QString();
}

void CRunSQL::setSqlStatement(const QString& text) {
    try {
        // A window that closed (or never connected) is not opened for a text: it is dropped.
        if (frmSQL* w = Library().primary)
            w->setSqlText(text);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbOKOnly, kEntryTitle);
    }
}

#include "moc_CRunSQL.cpp"
