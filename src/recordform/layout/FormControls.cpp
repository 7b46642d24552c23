/*
 * Holds a record form's generated controls together with their descriptors and works on them by
 * descriptor index. During a build, PutControlOnPage hands out controls and tab positions for the
 * descriptor being filled; ApplyTabOrder and GiveUniqueAccessKeys then need the finished set.
 * Later, SetFieldState turns a descriptor and the edit styles into an ordered list of property
 * settings and applies them to the field and its companions. Descriptors refer to controls by
 * array name and index, so each use looks the control up again and has to allow for none being
 * found.
 */
#include "recordform/layout/FormControls.h"

#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/FileHelpers.h"
#include "recordform/editors/ObjectField.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/win/TempFiles.h"

#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractScrollArea>

using namespace modMain;

namespace recordform {

FormControls::FormControls(QWidget* pageContainer, const cCodeEnv* env) : m_arrays(pageContainer), m_env(env) {}

FormControl* FormControls::ControlOf(qint32 nInfo) const {
    if (nInfo < 0 || size_t(nInfo) >= aFieldInfo.size())
        return nullptr;
    const EditFieldInfo& fi = aFieldInfo[size_t(nInfo)];
    return m_arrays.control(fi.strControlName, fi.nControlIndex);
}

void FormControls::PutControlOnPage(qint32 nKind, FormControl*& ctl, qint32& nIndex, qint32 nPage, qint32& nTabIndex) {
    // The entry at nFieldInfoCount is the one under construction, so its nSubCatalogId must be
    // filled in before this call. If the entry doesn't exist yet, the field counts as having no
    // pick list.
    const bool pick = nFieldInfoCount >= 0 && size_t(nFieldInfoCount) < aFieldInfo.size() &&
        aFieldInfo[size_t(nFieldInfoCount)].nSubCatalogId > 0;
    const PlacedControls placed =
        recordform::PutControlOnPage(counters, m_arrays, nKind, nPage, pick, nIndex, nTabIndex);
    if (!placed.ctl.isNull()) {
        ctl = m_arrays.control(placed.ctl);
        // A prompt waits here for the next control handed out, which becomes its buddy, so that
        // the prompt's access key moves the focus there. The pointer is then cleared: after
        // prompt, text box, button, only the text box is joined to the prompt.
        if (nKind == kindPrompt) {
            m_pendingPrompt = ctl;
        } else if (m_pendingPrompt && ctl) {
            if (auto* label = m_pendingPrompt->as<QLabel>())
                label->setBuddy(ctl->widget());
            m_pendingPrompt = nullptr;
        }
    }
    // Tab positions are applied before an error is shown, so controls placed ahead of the failure
    // keep theirs.
    for (const TabAssignment& t : placed.tabs)
        if (FormControl* c = m_arrays.control(t.control))
            c->setTabIndex(t.tab);
    if (!placed.strError.isEmpty())
        ui::MsgBox(placed.strError, ui::vbCritical, m_caption);
}

// Goes over the prompts twice with one shared `taken`, first for fields that take input, then for
// read-only ones. With prompts at 0 and 2, and a read-only field at 1, prompt 2 chooses before
// prompt 0.
void FormControls::GiveUniqueAccessKeys(const QString& reserved) {
    QString taken = reserved.toLower();
    for (const bool readOnly : {false, true})
        for (qint32 n = 0; n < nFieldInfoCount; ++n) {
            if (aFieldInfo[size_t(n)].nKind != kindPrompt)
                continue;
            // The prompt's field is the next descriptor.
            const bool fieldReadOnly = n + 1 < nFieldInfoCount && aFieldInfo[size_t(n) + 1].bReadOnly;
            // A prompt in the last descriptor has no field after it and counts as one for input,
            // so it is handled in the first pass.
            auto* label = fieldReadOnly == readOnly && ControlOf(n) ? ControlOf(n)->as<QLabel>() : nullptr;
            if (label)
                label->setText(widgets::captionWithFreeKey(label->text(), taken));
        }
}

namespace {

// The widget that takes the keyboard for a control: a box made of parts hands the focus
// to its part, and Qt orders only widgets that take the focus themselves.
QWidget* tabStop(QWidget* w) {
    // Follows the proxies to the end, since a proxy may have one itself; the self check keeps a
    // widget that names itself from looping forever.
    while (w && w->focusProxy() && w->focusProxy() != w)
        w = w->focusProxy();
    return w;
}

} // namespace

// Controls with a TabIndex of 0, the starting value, or less are left out. The sort is stable, so
// controls that share an index stay in the order of their arrays.
QList<QWidget*> FormControls::TabStops() const {
    QList<FormControl*> ordered;
    for (const QString& array : ControlArrays::ArrayNames())
        for (FormControl* c : m_arrays.elements(array))
            if (c->TabIndex() > 0)
                ordered.append(c);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const FormControl* a, const FormControl* b) { return a->TabIndex() < b->TabIndex(); });
    QList<QWidget*> stops;
    for (FormControl* c : ordered)
        if (QWidget* w = tabStop(c->widget()))
            stops.append(w);
    return stops;
}

QWidget* FormControls::FirstInput() const {
    for (QWidget* w : TabStops()) {
        // isVisible() is true only when all parents are shown too, so this finds nothing until the
        // form itself is on screen.
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (const auto* line = qobject_cast<const QLineEdit*>(w); line && line->isReadOnly())
            continue;
        // Read by property name, so it covers text editors of different classes; a scroll area
        // without the property gives false and stays a candidate.
        if (const auto* text = qobject_cast<const QAbstractScrollArea*>(w);
            text && text->property("readOnly").toBool())
            continue;
        return w;
    }
    return nullptr;
}

void FormControls::ApplyTabOrder() {
    const QList<QWidget*> stops = TabStops();
    // A part that takes no focus now (a disabled picker) still gets its place for later;
    // Qt leaves such widgets out of an ordering, so each takes the focus while it is placed.
    QList<QWidget*> lent;
    // Only NoFocus widgets are lent a policy, and they are remembered so that exactly those are
    // set back below.
    for (QWidget* w : stops)
        if (w->focusPolicy() == Qt::NoFocus) {
            w->setFocusPolicy(Qt::TabFocus);
            lent.append(w);
        }
    // Each call places the second widget right after the first, so the pairs must run from front
    // to back: stops A, B, C give (A, B), then (B, C). With fewer than two stops there is nothing
    // to chain.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    for (QWidget* w : lent)
        w->setFocusPolicy(Qt::NoFocus);
}

bool FormControls::HasOleObject(qint32 nIndex) const {
    const FormControl* c = m_arrays.control(QStringLiteral("fldOLE"), nIndex);
    const auto* field = c ? c->as<ObjectField>() : nullptr;
    return field && field->HasObject();
}

// Errors end in a message and never reach the caller. Settings applied before the failure stay in
// place, so a field can be left partly styled.
void FormControls::SetFieldState(qint32 nInfo, bool bEnabled, bool bForce) {
    try {
        if (nInfo < 0 || size_t(nInfo) >= aFieldInfo.size())
            throw vb::Error::subscriptOutOfRange();
        const EditFieldInfo& fi = aFieldInfo[size_t(nInfo)];
        FormControl* control = m_arrays.control(fi.strControlName, fi.nControlIndex);
        if (!control)
            throw vb::Error(340,
                            QStringLiteral("Control array element '") + QString::number(fi.nControlIndex) +
                                QStringLiteral("' doesn't exist"));
        // Without bForce an unchanged state costs nothing; a caller that needs new styles or a
        // changed object to show must force it.
        if (control->Enabled() == bEnabled && !bForce)
            return;
        FieldStateInput in;
        in.nKind = fi.nKind;
        in.nControlIndex = fi.nControlIndex;
        in.nSubCatalogId = fi.nSubCatalogId;
        in.bEnabled = bEnabled;
        in.nLeft = control->Left();
        // The index counts within the field's own array, so it may be used on fldOLE only when the
        // field is of that kind; another kind's index could hit an unrelated object.
        in.bHasOleObject = fi.nKind == kindOle && HasOleObject(fi.nControlIndex);
        in.bCutIsCut = Lang().GetLang(108) == QLatin1String("Cut");
        const QList<PropertySetting> settings = FieldStateSettings(in, ReadEditStyles(m_env));
        for (qsizetype n = 0; n < settings.size(); ++n) {
            const PropertySetting& s = settings[n];
            // An empty array name means the field's own control; anything else names a companion
            // that must exist.
            FormControl* target = s.array.isEmpty() ? control : m_arrays.control(s.array, s.index);
            if (!target)
                throw vb::Error(340,
                                QStringLiteral("Control array element '") + QString::number(s.index) +
                                    QStringLiteral("' doesn't exist"));
            // A fore colour with its back colour next: the widget's colours change once.
            if (const PropertySetting* next = n + 1 < settings.size() ? &settings[n + 1] : nullptr; next &&
                s.property == QLatin1String("ForeColor") && next->property == QLatin1String("BackColor") &&
                next->array == s.array && next->index == s.index) {
                target->setColours(s.value, next->value);
                // Steps over the back colour just used: with the pair at 4 and 5, the loop goes on
                // at 6.
                ++n;
                continue;
            }
            target->set(s.property, s.value);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with field state.\r") + e.description(), ui::vbExclamation, m_caption);
    }
}

// The return value decides, not strPath: after a failed write strPath still holds the name of the
// removed file, and on the early returns it is left untouched.
bool FormControls::SaveOleToTempFile(QString& strPath, qint32 nIndex) {
    // Also proves that the control exists and is an ObjectField, which the unchecked lookup below
    // relies on.
    if (!HasOleObject(nIndex))
        return false;
    const auto* field = m_arrays.control(QStringLiteral("fldOLE"), nIndex)->as<ObjectField>();
    if (!field->DataChanged())
        return false;
    // Made new and private (0600) in one step, and written through that name at once.
    strPath = MakeTempFile(QStringLiteral("tmp"));
    try {
        if (strPath.isEmpty())
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        QFile f(strPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        field->SaveToFile(f);
        // Closed before the check because buffered data may be written only now, so a full disk
        // can first show up here.
        f.close();
        if (f.error() != QFileDevice::NoError)
            throw vb::Error(61, QStringLiteral("Disk full"));
        return true;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Temporary OLE File Error.\r") + e.description(), ui::vbCritical, m_caption);
        // The QFile has already gone out of scope and closed the file, which Windows generally
        // requires before a file can be deleted.
        if (!strPath.isEmpty())
            win::removeOwnTempFile(strPath);
        return false;
    }
}

void FormControls::RefreshTimePickers() {
    for (qint32 i = 0; i < nFieldInfoCount && size_t(i) < aFieldInfo.size(); ++i) {
        const EditFieldInfo& fi = aFieldInfo[size_t(i)];
        if (fi.nPage < 2 || (fi.nKind != kindTime && fi.nKind != kindDateTime))
            continue;
        if (FormControl* c = m_arrays.control(fi.strControlName, fi.nControlIndex)) {
            // The order matters: each picker ends up hidden, with Visible() false, whatever its
            // state was before.
            c->setVisible(true);
            c->setVisible(false);
        }
    }
}

} // namespace recordform
