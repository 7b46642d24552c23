// The picture fields' option links (import a file, import from a scanner, view, delete),
// each run by the picture tool on the field's bytes, and the object fields' import
// button, which embeds a chosen file.

#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/FileHelpers.h"
#include "platform/ui/Dialogs.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/editors/PictureView.h"
#include "richtext/frmImportImage.h"

#include <QCoreApplication>
#include <exception>
#include <memory>

namespace recordform {

namespace {

// The links of picture field k are fldImageOpt(4k) to fldImageOpt(4k + 3).
constexpr qint32 kLinksPerPicture = 4;
const QString kPictureImportAllFiles = QStringLiteral("All Files (*.*)|*.*");

// A vb::Error's what() is its description.
QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

void frmSingle::ConnectPictureImport() {
    ControlArrays& arrays = m_controls->arrays();
    for (FormControl* link : arrays.elements(QStringLiteral("fldImageOpt")))
        connect(link, &FormControl::click, this, [this, link] {
            bool bResult = false;
            fldImageOpt_Click(link->Index(), bResult);
        });
    for (FormControl* button : arrays.elements(QStringLiteral("cmdImportOLE")))
        connect(button, &FormControl::click, this, [this, button] { cmdImportOLE_Click(button->Index()); });
}

void frmSingle::fldImageOpt_Click(qint32 Index, bool& bResult) {
    ControlArrays& arrays = m_controls->arrays();
    // The action's dialogs let events run meanwhile.
    const QPointer<FormControl> link = arrays.control(QStringLiteral("fldImageOpt"), Index);
    if (!link)
        return;
    // The link stays disabled while its action runs: a second click starts nothing.
    const bool wasEnabled = link->Enabled();
    link->setEnabled(false);
    link->set(QStringLiteral("BorderStyle"), 1);
    QCoreApplication::processEvents();
    bResult = true;
    try {
        const qint32 k = Index / kLinksPerPicture;
        const qint32 option = Index % kLinksPerPicture;
        FormControl* picture = arrays.control(QStringLiteral("fldImage"), k);
        const int n = picture && m_env ? m_env->IXGetArrayIndex(k, picture->Tag().toInt()) : -1;
        if (n >= 0 && n < m_controls->nFieldInfoCount) {
            EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
            // A fresh tool for each click.
            auto tool = std::make_unique<richtext::frmImportImage>();
            if (tool->ShowForm(n, option, this, fi.bytImage)) {
                fi.bImageChanged = true;
                if (auto* view = picture->as<PictureView>())
                    fi.strImageFile = view->LoadPictureFromBytes(fi.bytImage);
                for (qint32 shown : {kLinksPerPicture * k + 2, kLinksPerPicture * k + 3})
                    if (FormControl* other = arrays.control(QStringLiteral("fldImageOpt"), shown))
                        other->setToolTipText(fi.strImageFile);
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error importing image.") + QLatin1Char('\r') + errorText(e), ui::vbOKOnly,
                   windowTitle());
    }
    if (link) {
        link->setEnabled(wasEnabled);
        link->set(QStringLiteral("BorderStyle"), 2);
    }
}

void frmSingle::cmdImportOLE_Click(qint32 Index) {
    try {
        QString path, extension;
        modMain::ShowFileDialog(true, QStringLiteral("Select Object"), QString(), this, kPictureImportAllFiles, QString(), path,
                                extension);
        if (!modMain::FileExists(path))
            return;
        FormControl* container = m_controls->arrays().control(QStringLiteral("fldOLE"), Index);
        if (auto* field = container ? container->as<ObjectField>() : nullptr)
            field->CreateEmbed(path);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("OLE Import Error.") + QLatin1Char('\r') + errorText(e), ui::vbOKOnly, windowTitle());
    }
}

} // namespace recordform
