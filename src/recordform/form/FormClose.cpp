// How a record form ends its work: the OK, Cancel, Apply and Delete buttons, deleting the
// record, closing with or without saving, and the notification it receives from the forms
// its sub-grids opened.

#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "grid/frmNowShowing.h"
#include "platform/ui/Dialogs.h"
#include "recordform/editors/ObjectField.h"
#include "platform/vb/Error.h"

#include <QCloseEvent>
#include <QPushButton>

using namespace modMain;

namespace recordform {

namespace {

// Sets the button being handled for the life of its handler, whatever happens.
class ButtonInProgress {
public:
    ButtonInProgress(frmSingle* form, qint32 value) : m_form(form) { form->cycle().setButtonInProgress(value); }
    ~ButtonInProgress() {
        if (m_form)
            m_form->cycle().setButtonInProgress(0);
    }

private:
    QPointer<frmSingle> m_form;
};

} // namespace

void frmSingle::ConnectBottomButtons() {
    connect(m_buttons[0], &QPushButton::clicked, this, [this] {
        ButtonInProgress busy(this, 1);
        try {
            close();
        } catch (const std::exception& e) {
            ui::MsgBox(QStringLiteral("Close Error.") + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbOKOnly,
                       windowTitle());
        }
    });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] {
        ButtonInProgress busy(this, 2);
        CancelRecord();
    });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        ButtonInProgress busy(this, 3);
        ApplyChanges();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        ButtonInProgress busy(this, 4);
        const int answer = ui::MsgBox(Lang().GetLang(158), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                                      Lang().GetLang(159));
        if (answer == ui::vbYes)
            DeleteRecord();
    });
}


// The copies of embedded objects this form handed to the desktop's applications cannot be
// closed from here: the form lets go of them, so a later save there changes no field of
// a form that is going.
void frmSingle::CloseObjects() {
    for (FormControl* c : m_controls->arrays().elements(QStringLiteral("fldOLE"))) {
        try {
            if (auto* ole = c ? c->as<ObjectField>() : nullptr)
                ole->CloseObject();
        } catch (const std::exception&) {
            // Closing goes on whatever one object does.
        }
    }
}

bool frmSingle::UnloadForm(QCloseEvent*) {
    if (!m_cycle->SaveOnUnload())
        return false;
    CloseObjects();
    QString stage;
    try {
        stage = QStringLiteral("Unable to save views");
        SaveSubGridViews();
        stage = QStringLiteral("Error unloading drop down grids.");
        UnloadSubGrids();
        stage = QStringLiteral("Error with terminate form event");
        raiseEvent(EventHooks::On_TerminateForm);
        stage.clear();
        InitLoadFlags();
        stage = QStringLiteral("Unable to close record sets");
        m_pickLists.clear();
        m_cycle->release();
        stage.clear();
        // The pop-up may still point at this form's fields.
        frmNowShowing::unload();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error on form unload.") + QLatin1Char('\r') + stage + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbCritical, windowTitle());
    }
    dropKey();
    m_bIsRunning = false;
    return true;
}

} // namespace recordform
