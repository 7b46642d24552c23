// Variables of the script language: finding them, reading a term as text, DEFINE and the
// assignments, and the pending field list of a recordset variable.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptValues.h"

#include "core/FileHelpers.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

using namespace scriptvalues;

namespace {

bool isTextField(int type) {
    return type == ado::adChar || type == ado::adWChar || (type >= ado::adVarChar && type <= ado::adLongVarWChar);
}

// A field of the current row as a term reads it: dates as their day number, Null as empty
// text or "0".
QString fieldText(const ado::Field& f, bool& bIsString) {
    const int type = f.Type();
    const QVariant v = f.Value();
    bIsString = isTextField(type);
    if (vb::IsNull(v))
        return bIsString ? QString() : QStringLiteral("0");
    if (isDateField(type))
        return vb::CStr(vb::CDbl(v));
    return vb::CStr(v);
}

} // namespace

int ScriptEngine::FindVariable(const QString& strVariable) const {
    // Statements name the same variable again and again; no earlier slot can hold the name
    // while the remembered one stands, as only Define changes names.
    if (m_lastFound >= 0 && m_lastFound < int(m_vars.size()) && m_vars.at(m_lastFound).bDefined &&
        m_vars.at(m_lastFound).strName == strVariable)
        return m_lastFound;
    // Most names a statement looks up are no variable (numbers, operators, fields).
    if (!m_slotsIndexed) {
        m_slotOf.clear();
        for (int i = 0; i < int(m_vars.size()); ++i)
            if (m_vars.at(i).bDefined && !m_slotOf.contains(m_vars.at(i).strName))
                m_slotOf.insert(m_vars.at(i).strName, i);
        m_slotsIndexed = true;
    }
    const auto found = m_slotOf.constFind(strVariable);
    return found == m_slotOf.cend() ? -1 : (m_lastFound = *found);
}

void ScriptEngine::ParseFieldToken(const QString& strToken, QString& strVariable, QString& strFunction,
                                   QString& strField) {
    strVariable = strToken;
    strFunction.clear();
    strField.clear();
    const qsizetype bang = strToken.indexOf(QLatin1Char('!'));
    const qsizetype dot = strToken.indexOf(QLatin1Char('.'));
    if (bang >= 0) {
        strVariable = strToken.left(bang);
        strField = strToken.mid(bang + 1);
        strFunction = QStringLiteral("Field");
        if (dot >= 0)
            strField = strToken.mid(dot + 1);
    } else if (dot >= 0) {
        strVariable = strToken.left(dot);
        strFunction = strToken.mid(dot + 1);
    }
}

bool ScriptEngine::EvaluateExpression(const QString& strTerm, QString& strResult,
                                      std::optional<ado::Recordset>& rsResult, bool& bIsString) {
    bIsString = false;
    rsResult.reset();
    QString var, fn, field;
    ParseFieldToken(strTerm, var, fn, field);
    const int slot = FindVariable(var);
    if (slot < 0) {
        strResult = strTerm;
        return false;
    }
    try {
        ScriptVariable& v = m_vars[slot];
        const QString type = v.strType.toUpper();
        const QString prop = fn.toUpper();
        if (type == QLatin1String("NUMBER") || type == QLatin1String("DATE")) {
            strResult = vb::CStr(v.dblValue);
        } else if (type == QLatin1String("STRING")) {
            bIsString = true;
            strResult = v.strValue.contains(QLatin1Char('"'))
                ? QLatin1Char('\'') + QString(v.strValue).remove(QLatin1Char('\'')) + QLatin1Char('\'')
                : v.strValue;
        } else if (type == QLatin1String("RECORDSET")) {
            const bool open = v.rsValue && v.rsValue->State() != ado::adStateClosed;
            if (prop == QLatin1String("FIELD")) {
                strResult = fieldText(recordsetOf(v).Fields(field), bIsString);
            } else if (prop == QLatin1String("BOF")) {
                strResult = recordsetOf(v).IsBOF() ? QStringLiteral("True") : QStringLiteral("False");
            } else if (prop == QLatin1String("EOF")) {
                strResult = !open || v.rsValue->IsEOF() ? QStringLiteral("True") : QStringLiteral("False");
            } else if (prop == QLatin1String("RECORDCOUNT")) {
                strResult = open ? QString::number(v.rsValue->RecordCount()) : QStringLiteral("0");
            } else if (prop == QLatin1String("BOOKMARK")) {
                strResult = vb::CStr(recordsetOf(v).Bookmark());
            } else {
                strResult = strTerm;
                if (prop.isEmpty())
                    rsResult = v.rsValue;
                else if (prop == QLatin1String("CLONE"))
                    rsResult = recordsetOf(v).Clone(ado::adLockUnspecified);
            }
        } else if (type == QLatin1String("OBJECT")) {
            bIsString = true;
            if (prop == QLatin1String("TEXTFILE_READ"))
                strResult = modMain::FileExists(v.strValue) ? modMain::ReadTextFile(v.strValue) : QString();
            else if (prop == QLatin1String("BOX_RESULT"))
                strResult = v.strBoxResult.trimmed();
            else if (prop == QLatin1String("FILE_DRIVE"))
                strResult = v.strFileDrive;
            else if (prop == QLatin1String("FILE_FOLDER"))
                strResult = v.strFileFolder;
            else if (prop == QLatin1String("FILE_FULLNAME"))
                strResult = v.strFileFullName;
            else if (prop == QLatin1String("FILE_BASENAME"))
                strResult = v.strFileBaseName;
            else if (prop == QLatin1String("FILE_EXTENSION"))
                strResult = v.strFileExtension;
            else
                strResult = strTerm;
        } else {
            strResult = strTerm;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error parsing expression: ") + strTerm + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbCritical);
    }
    return true;
}

void ScriptEngine::ResetFieldList(ScriptVariable& v) {
    v.nFieldLast = -1;
    v.vFieldNames = QVariantList{vb::Null()};
    v.vFieldValues = QVariantList{vb::Null()};
}

void ScriptEngine::Define(const QString& strType, const QString& strVariable) {
    m_lastFound = -1;
    m_slotsIndexed = false;
    int slot = -1;
    for (int i = 0; i < int(m_vars.size()) && slot < 0; ++i)
        if (m_vars.at(i).strName == strVariable || !m_vars.at(i).bDefined)
            slot = i;
    if (slot < 0) {
        // The table doubles its upper index: 51, 101, 201 ... slots.
        slot = int(m_vars.size());
        m_vars.resize(2 * (m_vars.size() - 1) + 1);
    }
    ScriptVariable& v = m_vars[slot];
    ResetFieldList(v);
    v.bDefined = true;
    v.rsValue.reset();
    v.dblValue = 0;
    v.strValue.clear();
    v.strBoxResult.clear();
    v.strFileDrive.clear();
    v.strFileFolder.clear();
    v.strFileFullName.clear();
    v.strFileBaseName.clear();
    v.strFileExtension.clear();
    const QString upper = strType.toUpper();
    if (upper == QLatin1String("NUMBER") || upper == QLatin1String("STRING") || upper == QLatin1String("DATE") ||
        upper == QLatin1String("RECORDSET") || upper == QLatin1String("OBJECT")) {
        v.strType = strType;
        v.strName = strVariable;
    } else {
        ui::MsgBox(QStringLiteral("Error - Unknown variable type: ") + strType, ui::vbCritical);
    }
}

void ScriptEngine::Set(ScriptStatement& st, ScriptContext& ctx) {
    RemoveQuotes(st.strData);
    const int slot = FindVariable(st.strVariable);
    if (slot < 0) {
        ui::MsgBox(QStringLiteral("Error - Unknown set variable: ") + st.strVariable, ui::vbCritical);
        return;
    }
    ScriptVariable& v = m_vars[slot];
    const QString type = st.strType.toUpper();
    const QString prop = st.strFunction.toUpper();
    if (type == QLatin1String("NUMBER")) {
        v.dblValue = vb::CDbl(m_host.SolveFormula(st.strData, QStringLiteral("N"), ctx.frmCur));
        MirrorScreenVariable(st.strVariable, v.dblValue, ctx.frmCur);
    } else if (type == QLatin1String("STRING")) {
        v.strValue = vb::CStr(m_host.SolveFormula(st.strData, QStringLiteral("S"), nullptr));
        MirrorScreenVariable(st.strVariable, v.strValue, ctx.frmCur);
    } else if (type == QLatin1String("DATE")) {
        if (vb::IsNumeric(st.strData) || vb::IsDate(st.strData))
            v.dblValue = vb::DateToSerial(vb::CDate(st.strData));
        else
            v.dblValue = vb::CDbl(m_host.SolveFormula(st.strData, QStringLiteral("D"), ctx.frmCur));
        MirrorScreenVariable(st.strVariable, vb::SerialToDate(v.dblValue), ctx.frmCur);
    } else if (type == QLatin1String("RECORDSET")) {
        if (prop == QLatin1String("FIELD")) {
            ado::Field f = recordsetOf(v).Fields(st.strField);
            const QVariant value = ConvertToFieldType(f.Type(), st.strData, ctx.frmCur);
            f.setValue(value);
            PrepareRecordsetField(slot, st.strField, value);
        } else if (prop == QLatin1String("BOOKMARK")) {
            recordsetOf(v).setBookmark(m_host.SolveFormula(st.strData, QStringLiteral("N"), nullptr));
        } else if (prop == QLatin1String("MAXRECORDS")) {
            recordsetOf(v).setMaxRecords(vb::CLng(m_host.SolveFormula(st.strData, QStringLiteral("N"), nullptr)));
        } else if (prop.isEmpty()) {
            // rs = other or rs = other.CLONE: the variable takes the recordset the
            // expression named; anything else leaves it without one.
            v.rsValue = st.rsData;
            ResetFieldList(v);
        } else {
            ui::MsgBox(QStringLiteral("Property is not supported: ") + st.strFunction, ui::vbCritical);
        }
    } else if (type == QLatin1String("OBJECT")) {
        ui::MsgBox(QStringLiteral("Property is read only: ") + st.strFunction, ui::vbCritical);
    } else {
        ui::MsgBox(QStringLiteral("Error - Unknown variable type: ") + st.strType +
                       QStringLiteral("\rRValue expression: ") + st.strData,
                   ui::vbCritical);
    }
}

void ScriptEngine::PrepareRecordsetField(int nSlot, const QString& strField, const QVariant& vValue) {
    try {
        ScriptVariable& v = m_vars[nSlot];
        for (int i = 0; i <= v.nFieldLast; ++i)
            if (v.vFieldNames.at(i).toString() == strField) {
                v.vFieldValues[i] = vValue;
                return;
            }
        ++v.nFieldLast;
        v.vFieldNames.resize(v.nFieldLast + 1);
        v.vFieldValues.resize(v.nFieldLast + 1);
        v.vFieldNames[v.nFieldLast] = strField;
        v.vFieldValues[v.nFieldLast] = vValue;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error preparing record set field ") + strField + QStringLiteral(" with value: ") +
                       vValue.toString() + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbCritical);
    }
}
