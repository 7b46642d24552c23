// The statement executor: DEFINE, SET and the commands written on a variable.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptValues.h"
#include "catalog/GridServices.h"

#include "core/CLang.h"
#include "core/FileHelpers.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

#include <QFile>

using namespace scriptvalues;

namespace {

// Commands that act on the current form get it here, so a run without a form raises an error
// instead of following a null pointer.
ScriptRecordForm& formOf(const ScriptContext& ctx) {
    if (!ctx.frmCur)
        throw noObject();
    return *ctx.frmCur;
}

// "\n" written in a script is a line break; there is no escape for a literal "\n".
QString withBreaks(const QString& text) { return QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r")); }

// Pads the label to 16 characters so that the values start in one column where the font has a
// fixed width: "Data:" gets 11 blanks, "System Message:" gets one.
QString line(const char* label, const QString& value) { return QString::fromLatin1(label).leftJustified(16) + value; }

} // namespace

// Runs one fully collected statement. A standard exception ends here as a message, so the script
// goes on with its next statement; an unknown operation or variable is also just reported.
void ScriptEngine::ExecuteStatement(ScriptStatement& st, ScriptContext& ctx) {
    // Both are declared outside the try block because the handler needs them: RunCommand sets the
    // flag by reference, and the slot tells whose recordset has the open change.
    bool bPendingChange = false;
    int slot = -1;
    try {
        const QString op = st.strOperation.toUpper();
        if (op == QLatin1String("DEFINE")) {
            Define(st.strType, st.strVariable);
        } else if (op == QLatin1String("SET")) {
            Set(st, ctx);
        } else if (op == QLatin1String("KEYSET")) {
            // Only commands show the title (read here, not for every assignment).
            QString title = ui::applicationTitle();
            // Without a form the application title stays; a form that fails to give its caption
            // leaves the title empty, and the command still runs.
            if (ctx.frmCur) {
                try {
                    title = ctx.frmCur->Caption();
                } catch (...) {
                    title.clear();
                }
            }
            slot = FindVariable(st.strVariable);
            if (slot < 0) {
                ui::MsgBox(QStringLiteral("Error - Unknown set variable: ") + st.strVariable, ui::vbCritical);
                return;
            }
            RemoveQuotes(st.strData);
            RunCommand(slot, st, ctx, title, bPendingChange);
        } else {
            ui::MsgBox(QStringLiteral("Error - Unknown command: ") + st.strOperation, ui::vbCritical);
        }
    } catch (const std::exception& e) {
        // The flag is set only inside RunCommand, which is reached with a slot of 0 or more, so
        // the index is valid here.
        if (bPendingChange) {
            // A refused write is cancelled quietly; a failing cancel reaches the run.
            recordsetOf(m_vars[slot]).CancelUpdate();
            return;
        }
        ReportVariableError(st, QString::fromUtf8(e.what()));
    }
}

void ScriptEngine::ReportVariableError(const ScriptStatement& st, const QString& description) {
    const QStringList lines = {QStringLiteral("Error with variable  ") + st.strVariable,
                               line("Data:", st.strData),
                               line("Operation:", st.strOperation),
                               line("Type:", st.strType),
                               line("Function:", st.strFunction),
                               line("Field:", st.strField),
                               line("System Message:", description)};
    ui::MsgBox(lines.join(QLatin1Char('\r')), ui::vbExclamation, ui::applicationTitle());
}

// Picks the command by its upper-cased function name; a name that matches no branch does nothing.
// The caller's flag is true just while a write is under way, which tells it whether an error must
// be answered with CancelUpdate.
void ScriptEngine::RunCommand(int nSlot, ScriptStatement& st, ScriptContext& ctx, const QString& strTitle,
                              bool& bPendingChange) {
    ScriptVariable& v = m_vars[nSlot];
    const QString fn = st.strFunction.toUpper();
    const QString& data = st.strData;
    auto is = [&fn](const char* word) { return fn == QLatin1String(word); };

    // Assignments belong to the row they were made on: a move, a new row or a new read
    // writes or drops them with that row, and the next UPDATE must not carry them on.
    if (is("MOVEFIRST") || is("MOVELAST") || is("MOVENEXT") || is("MOVEPREVIOUS") || is("FIND") || is("ADDNEW") ||
        is("DELETE") || is("SEARCHNEWRECORDS") || is("REBIND"))
        ResetFieldList(v);

    if (is("OPEN") || is("OPENREADONLY")) {
        ado::Recordset rs;
        // The cursor location must be set before Open, as ADO does not let it change on an open
        // recordset.
        rs.setCursorLocation(m_host.cursorLocation());
        // The variable is changed before Open runs: if Open fails, the former recordset and its
        // collected assignments are already gone from it.
        v.rsValue = rs;
        ResetFieldList(v);
        rs.Open(data, m_host.conn(), ado::adOpenKeyset, is("OPEN") ? ado::adLockOptimistic : ado::adLockReadOnly,
                ado::adCmdUnspecified);
    } else if (is("OPENGRIDLINKCLONE")) {
        v.rsValue = formOf(ctx).GetGridLink(data);
        ResetFieldList(v);
    } else if (is("FIND")) {
        recordsetOf(v).Find(data, 0, ado::adSearchForward);
    } else if (is("MOVEFIRST")) {
        recordsetOf(v).MoveFirst();
    } else if (is("MOVELAST")) {
        recordsetOf(v).MoveLast();
    } else if (is("MOVENEXT")) {
        recordsetOf(v).MoveNext();
    } else if (is("MOVEPREVIOUS")) {
        recordsetOf(v).MovePrevious();
    } else if (is("UPDATE")) {
        bPendingChange = true;
        // Below 0 no field assignment was collected, so the recordset is saved as it stands;
        // otherwise the collected names and values go out in one Update call.
        if (v.nFieldLast < 0) {
            m_host.SaveRecord(recordsetOf(v), QStringLiteral("Updating Script Recordset"));
        } else {
            // The list is written once: kept, it would carry these values into every row
            // that a later UPDATE writes.
            QStringList names;
            for (const QVariant& n : std::as_const(v.vFieldNames))
                names.append(n.toString());
            // Copied out before the reset. The reset in turn comes before Update, so a refused
            // write does not leave the values behind for the next one.
            const QVariantList values = v.vFieldValues;
            ResetFieldList(v);
            recordsetOf(v).Update(names, values);
        }
        bPendingChange = false;
    } else if (is("ADDNEW")) {
        bPendingChange = true;
        recordsetOf(v).AddNew();
        bPendingChange = false;
    } else if (is("DELETE")) {
        bPendingChange = true;
        recordsetOf(v).Delete(ado::adAffectCurrent);
        bPendingChange = false;
    } else if (is("CLOSE")) {
        recordsetOf(v).Close();
        // Dropped only after Close has returned: when Close throws, the variable still holds its
        // recordset.
        v.rsValue.reset();
        ResetFieldList(v);
    } else if (is("SEARCHNEWRECORDS") || is("REBIND")) {
        try {
            if (v.rsValue)
                m_host.RequeryRecordset(*v.rsValue, QString());
        } catch (...) {
            // The recordset keeps its rows as they were; the script's next step reads them.
        }
    } else if (is("RUN")) {
        PerformLink(nSlot, data, ctx);
    } else if (is("NEWITEM")) {
        PerformLink(nSlot, QStringLiteral("ADD,") + data, ctx);
    } else if (is("EDITITEM")) {
        // An edit link needs a comma in its data: "Orders,5" becomes "EDIT,Orders,5", while
        // "Orders" alone gives an empty link text.
        PerformLink(nSlot, data.contains(QLatin1Char(',')) ? QStringLiteral("EDIT,") + data : QString(), ctx);
    } else if (is("MSGBOX")) {
        // Each box waits for the user: the pointer is the default while it does.
        ui::ResetWait();
        ui::MsgBox(withBreaks(data), ui::vbInformation | ui::vbOKOnly, strTitle);
    } else if (is("MSGBOX_WITH_CANCEL")) {
        ui::ResetWait();
        const int answer = ui::MsgBox(withBreaks(data), ui::vbInformation | ui::vbOKCancel, strTitle);
        // Cancel, or closing the box in another way, leaves an empty result, so a script tests for
        // "OK".
        v.strBoxResult = answer == ui::vbOK ? QStringLiteral("OK") : QString();
    } else if (is("INPUTBOX")) {
        ui::ResetWait();
        v.strBoxResult = ui::InputBox(withBreaks(data), strTitle, QString());
    } else if (is("TEXTFILE_OPEN")) {
        // Opening only stores the path; the file is touched by TEXTFILE_WRITE, and TEXTFILE_CLOSE
        // just forgets the path.
        v.strValue = data;
    } else if (is("TEXTFILE_WRITE")) {
        modMain::WriteTextFile(v.strValue, withBreaks(data), true);
    } else if (is("TEXTFILE_CLOSE")) {
        v.strValue.clear();
    } else if (is("TEXTFILE_DELETE")) {
        try {
            if (modMain::FileExists(data))
                QFile::remove(data);
        } catch (...) {
            // A file that cannot be deleted stays as it was; the script goes on, as its DELETE is a tidy-up.
        }
    } else if (is("FILE_STAT")) {
        StatFile(nSlot, data);
    } else if (is("TRX_BEGIN")) {
        // A level that is still open when the script ends is rolled back by RunTransactions in
        // RunScript.
        m_host.conn().BeginTrans();
    } else if (is("TRX_COMMIT")) {
        m_host.conn().CommitTrans();
    } else if (is("TRX_ROLLBACK")) {
        m_host.conn().RollbackTrans();
    } else if (is("TAB_SHOW") || is("TAB_HIDE")) {
        ScriptRecordForm& form = formOf(ctx);
        form.SetTabVisible(vb::CLng(data), is("TAB_SHOW"));
    } else if (is("TAB_ENABLE") || is("TAB_DISABLE")) {
        ScriptRecordForm& form = formOf(ctx);
        form.SetTabEnabled(vb::CLng(data), is("TAB_ENABLE"));
    } else if (is("TAB_REQUERY")) {
        ScriptRecordForm& form = formOf(ctx);
        // This call takes a position counted from 0, unlike the show and enable calls above, which
        // get the number as written: "3" requeries position 2.
        form.RequeryMini(vb::CLng(data) - 1);
    } else if (is("REFRESH_LINK_REPLACE_COLUMNS")) {
        formOf(ctx).GlobalRefreshLinkReplaceColumns();
    }
}

// Hands a link text to the host together with the slot of the variable that asked for it. The
// parent form must exist even when the run has no current form; bFromForm tells the host which
// case it is.
void ScriptEngine::PerformLink(int nSlot, const QString& strLinkText, ScriptContext& ctx) {
    if (!ctx.frmParentShow)
        throw noObject();
    ScriptLinkCall call;
    call.linkText = strLinkText;
    call.lngTool = nSlot;
    call.strDisplayName = m_host.strScreenName();
    // Points at the caller's context, so the call record must not be kept beyond ExecuteLink.
    call.context = &ctx;
    call.bFromForm = ctx.frmCur != nullptr;
    m_host.ExecuteLink(call);
}

// The modMain qualifier is needed: without it the name would find this method and call itself.
void ScriptEnvironment::SaveRecord(ado::Recordset& rs, const QString& title) { modMain::SaveRecord(rs, title); }

void ScriptEnvironment::RequeryRecordset(ado::Recordset& rs, const QString& source) {
    modMain::RequeryRecordset(rs, source, cursorLocation());
}
