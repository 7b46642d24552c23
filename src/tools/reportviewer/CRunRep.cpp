/*
 * Passes the caller's settings to the shared store and carries out the command word. A new object
 * resets the link lists, LoadField and LoadValue fill them, and Run then opens or activates the
 * one viewer window. Because the store is shared, creating or destroying a second object also
 * empties the lists that the first one filled.
 */
#include "tools/reportviewer/CRunRep.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/reportviewer/frmRepView.h"

namespace reportviewer {

CRunRep::CRunRep() {
    ReportSettings& s = Settings();
    s.running = true;
    s.linkFieldTop = -1;
    s.linkValueTop = -1;
}

CRunRep::~CRunRep() {
    ReportSettings& s = Settings();
    s.linkFields.clear();
    s.linkValues.clear();
}

bool CRunRep::isRunning() const { return Settings().running; }

void CRunRep::setCmd(const QString& c) {
    // Upper-casing lets Run compare exactly: "load_modal" is kept as "LOAD_MODAL" and sets the
    // modal flag.
    m_cmd = c.toUpper();
    Settings().modal = m_cmd == QLatin1String("LOAD_MODAL");
}

bool CRunRep::secure() const { return Settings().Secure; }
void CRunRep::setSecure(bool on) { Settings().Secure = on; }
int CRunRep::dataFontCharset() const { return Settings().DataFontCharset; }
void CRunRep::setDataFontCharset(int v) { Settings().DataFontCharset = v; }
double CRunRep::dataFontSize() const { return Settings().DataFontSize; }
void CRunRep::setDataFontSize(double v) { Settings().DataFontSize = v; }
int CRunRep::captionFontCharset() const { return Settings().CaptionFontCharset; }
void CRunRep::setCaptionFontCharset(int v) { Settings().CaptionFontCharset = v; }
double CRunRep::captionFontSize() const { return Settings().CaptionFontSize; }
void CRunRep::setCaptionFontSize(double v) { Settings().CaptionFontSize = v; }

void CRunRep::LoadField(int lngIndex, const QString& eValue) {
    ReportSettings& s = Settings();
    StoreLinkEntry(s.linkFields, s.linkFieldTop, lngIndex, eValue);
}

void CRunRep::LoadValue(int lngIndex, const QString& eValue) {
    ReportSettings& s = Settings();
    StoreLinkEntry(s.linkValues, s.linkValueTop, lngIndex, eValue);
}

QString CRunRep::Run() {
    try {
        if (m_cmd.isEmpty()) {
            // Bypasses setCmd, so the modal flag has to be cleared by hand. cmd() reads "LOAD"
            // from then on.
            m_cmd = QStringLiteral("LOAD");
            Settings().modal = false;
        }
        if (m_cmd == QLatin1String("LOAD") || m_cmd == QLatin1String("LOAD_MODAL")) {
            frmRepView::instance(true)->ShowReport();
        } else if (m_cmd == QLatin1String("ACTIVATE")) {
            frmRepView* window = frmRepView::instance();
            // ACTIVATE needs a window that is already visible. The error thrown here is caught
            // below and shown in the "Execute" box.
            if (!window || !window->isVisible())
                throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
            // Raising a minimized window does not restore it, so it is restored first.
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
            window->setFocus();
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly, QStringLiteral("Execute"));
    }
    return QString();
}

} // namespace reportviewer

#include "moc_CRunRep.cpp"
