#include "grid/RecordChecks.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/ValueReaders.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"

#include <optional>

namespace modMain {

namespace {

QVariant currentValue(widgets::GridControl& grid, int column) {
    const int row = grid.row();
    if (row <= 0)
        return QVariant();
    return grid.rowData(row).value(column);
}

std::optional<double> numericBound(const QString& text) {
    if (text.trimmed().isEmpty() || !vb::IsNumeric(text))
        return std::nullopt;
    return vb::CDbl(text);
}

} // namespace

QString RangeMessage(const QVariant& vValue, const QString& strType, const QString& strMinimum,
                     const QString& strMaximum, const QString& strPrompt, const QString& strValidationMessage) {
    try {
        if (strType != QLatin1String("Numeric"))
            return {};
        const std::optional<double> minimum = numericBound(strMinimum), maximum = numericBound(strMaximum);
        const int rangeCase = maximum && !minimum ? 1 : minimum && !maximum ? 2 : minimum && maximum ? 3 : 0;
        if (rangeCase == 0 || IsBlank(vValue))
            return {};
        bool out = !vb::IsNumeric(vValue);
        if (!out) {
            const double v = vb::CDbl(vValue);
            out = (maximum && v > *maximum) || (minimum && v < *minimum);
        }
        if (!out)
            return {};
        QString message = strValidationMessage;
        if (message.isEmpty())
            message = strPrompt +
                (rangeCase == 1       ? QStringLiteral(" Is Above The Maximum.")
                     : rangeCase == 2 ? QStringLiteral(" Is Below The Minimum.")
                                      : QStringLiteral(" Is Out Of Range."));
        if (rangeCase == 1)
            message += QStringLiteral(" (") + strMaximum + QLatin1Char(')');
        else if (rangeCase == 2)
            message += QStringLiteral(" (") + strMinimum + QLatin1Char(')');
        else
            message += QStringLiteral(" (") + strMinimum + QStringLiteral(" - ") + strMaximum + QLatin1Char(')');
        return message;
    } catch (const std::exception&) {
        return {};
    }
}

QString CheckFieldRange(const QVariant& vValue, int nField, const QString& strType, bool bFromForm,
                        const QString& strFormInstance, cCodeEnv& oEnv, const ado::Recordset* rsCur,
                        catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frmCur, catalog::GridView* grGrid,
                        double nBeginTime) {
    if (nField < 0)
        return {};
    try {
        const catalog::CodeEnvFields fields(oEnv);
        const auto expand = [&](const QString& text) {
            return ExpandPlaceholders(rsCur, frmCallingScreen, frmCur, grGrid, text, strFormInstance, bFromForm,
                                      nBeginTime, &fields);
        };
        QString minimum = expand(oEnv.CatDet.qzMinimumValue(nField));
        QString maximum = expand(oEnv.CatDet.qzMaximumValue(nField));
        if (!numericBound(minimum))
            minimum.clear();
        if (!numericBound(maximum))
            maximum.clear();
        const QString validation = expand(oEnv.CatDet.qzValidationMessage(nField).trimmed());
        return RangeMessage(vValue, strType, minimum, maximum, oEnv.CatDet.qzFieldPrompt(nField), validation);
    } catch (const std::exception&) {
        return {};
    }
}

bool CheckGridRangeValues(widgets::GridControl& grid, const QString& strFormInstance, cCodeEnv& oEnv) {
    try {
        catalog::GridControlView view(grid);
        QStringList messages;
        for (int n = 0; n <= oEnv.CatDet.Top(); ++n) {
            widgets::GridColumn* col = grid.column(oEnv.CatDet.qzFieldName(n));
            if (!col || col->editType() == widgets::EditNone)
                continue;
            const int sort = col->sortType();
            const QString type = sort == widgets::SortNumeric            ? QStringLiteral("Numeric")
                : sort >= widgets::SortDate && sort <= widgets::SortTime ? QStringLiteral("Date")
                                                                         : QStringLiteral("String");
            const QVariant raw = currentValue(grid, col->index());
            QVariant value;
            if (type == QLatin1String("String"))
                value = IsBlank(raw) ? QVariant(QString()) : raw;
            else if (type == QLatin1String("Numeric"))
                value = IsBlank(raw) || !vb::IsNumeric(raw) ? 0.0 : vb::CDbl(raw);
            else
                value = IsBlank(raw) || !vb::IsDate(raw) ? vb::SerialToDate(0) : vb::CDate(raw);
            const QString message =
                CheckFieldRange(value, n, type, false, strFormInstance, oEnv, nullptr, nullptr, nullptr, &view, 0);
            if (!message.isEmpty())
                messages << message;
        }
        if (messages.isEmpty())
            return false;
        ui::ResetWait();
        ui::MsgBox(messages.join(QLatin1Char('\r')), ui::vbExclamation, QString());
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error checking range values against the grid.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
        return false;
    }
}

bool CheckGridMustInput(widgets::GridControl& grid, const QString& strFormInstance, cCodeEnv& oEnv) {
    try {
        catalog::GridControlView view(grid);
        const catalog::CodeEnvFields fields(oEnv);
        QStringList messages;
        for (int n = 0; n <= oEnv.MICount(); ++n) {
            const QString name = oEnv.MIGetFieldName(n);
            widgets::GridColumn* col = grid.column(name);
            if (!col)
                throw vb::Error(5, QStringLiteral("The grid has no column for the field ") + name + QLatin1Char('.'));
            if (col->editType() == widgets::EditNone || !IsBlank(currentValue(grid, col->index())))
                continue;
            QString message = oEnv.MIGetErrorMsg(n);
            if (message.isEmpty())
                message = Lang().GetLang(172).replace(QStringLiteral("%1"), oEnv.MIGetFieldPrompt(n));
            messages << ExpandPlaceholders(nullptr, nullptr, nullptr, &view, message, strFormInstance, false, 0,
                                           &fields);
        }
        if (messages.isEmpty())
            return false;
        ui::ResetWait();
        ui::MsgBox(messages.join(QLatin1Char('\r')), ui::vbExclamation, QString());
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error checking grid's must input fields.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
        return false;
    }
}

bool ValidateWriteEvent(cCodeEnv& oEnv, const QString& strFormInstance, double nBeginTime, catalog::RecordForm*& frmCur,
                        const ado::Recordset* rsCur, catalog::RecordForm*& frmCallingScreen, bool bAdd,
                        widgets::GridControl* grGrid, const QString& strTitle, QObject* frmParentShow) {
    try {
        int event = bAdd ? EventHooks::On_ValidateAdd : EventHooks::On_ValidateChange;
        if (!bAdd && grGrid) {
            // A row being added in a grid is a new record: it meets the add check, and the
            // recordset stays on it (a move would take the addition back).
            const std::optional<ado::Recordset> rs = grGrid->adoRecordset();
            if (rs && rs->EditMode() == ado::adEditAdd) {
                event = EventHooks::On_ValidateAdd;
            } else if (!SyncRecordsetToGrid(*grGrid)) {
                ui::MsgBox(QStringLiteral("Error validating write event.\rThe row could not be found among the "
                                          "records."),
                           ui::vbExclamation, strTitle);
                return false;
            }
        }
        std::optional<catalog::GridControlView> view;
        if (grGrid)
            view.emplace(*grGrid);
        ScriptContext ctx;
        ctx.strFormInstance = strFormInstance;
        ctx.nBeginTime = nBeginTime;
        ctx.frmCur = dynamic_cast<ScriptRecordForm*>(frmCur);
        ctx.frmCallingScreen = dynamic_cast<ScriptRecordForm*>(frmCallingScreen);
        if (rsCur)
            ctx.rsCur = *rsCur;
        ctx.grGrid = view ? &*view : nullptr;
        ctx.frmParentShow = frmParentShow;
        bool bSet = false;
        QVariant vReturn;
        oEnv.qzEvents(event, QString(), ctx, true, bSet, vReturn);
        if (ctx.frmCur != frmCur)
            frmCur = ctx.frmCur;
        if (ctx.frmCallingScreen != frmCallingScreen)
            frmCallingScreen = ctx.frmCallingScreen;
        if (!bSet)
            return true;
        const QString text = vb::CStr(vReturn);
        if (text.isEmpty())
            return true;
        ui::MsgBox(QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r")), ui::vbInformation, strTitle);
        return false;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error validating write event.\r") + QString::fromUtf8(e.what()), ui::vbExclamation,
                   strTitle);
        return false;
    }
}

bool CheckEditCancel(qint16 nColumn, widgets::GridControl& grid, cCodeEnv& oEnv) {
    try {
        widgets::GridColumn* edited = grid.column(int(nColumn));
        if (!edited)
            throw vb::Error::subscriptOutOfRange();
        const int n = oEnv.CatDetFindName(edited->key());
        if (n < 0)
            throw vb::Error(5, QStringLiteral("The column ") + edited->key() + QStringLiteral(" has no field."));
        const QString field = oEnv.CatDet.qzFieldName(n);
        for (int r = 0; r <= oEnv.SFCount(); ++r) {
            if (oEnv.SFGetActOnField(r) != field)
                continue;
            const QString control = oEnv.SFGetControlField(r);
            int controlIndex = 0;
            for (int c = 1; c <= grid.columnCount(); ++c)
                if (grid.column(c)->key() == control)
                    controlIndex = c;
            if (controlIndex == 0)
                continue;
            const widgets::GridColumn* col = grid.column(controlIndex);
            QString kind;
            switch (col->editType()) {
                case widgets::EditCheckBox: kind = QStringLiteral("BOOLEAN"); break;
                case widgets::EditCalendarCombo: kind = QStringLiteral("NUMERIC"); break;
                case widgets::EditTextBox:
                case widgets::EditDropDown: kind = QStringLiteral("STRING"); break;
                case widgets::EditCustom:
                    kind = col->markerText() == QLatin1String("R") ? QStringLiteral("NUMERIC")
                        : col->markerText() == QLatin1String("P")  ? QStringLiteral("STRING")
                                                                   : QString();
                    break;
                default: break;
            }
            bool set = false;
            const QString condition = oEnv.SFGetCondition(r);
            if (!condition.isEmpty()) {
                set = condition == GetGridCellText(grid, controlIndex);
            } else if (!kind.isEmpty()) {
                const QVariant v = currentValue(grid, controlIndex);
                if (kind == QLatin1String("BOOLEAN"))
                    set = v.isValid() && !vb::IsNull(v) && vb::CBool(v);
                else if (kind == QLatin1String("NUMERIC"))
                    set = !IsBlank(v) && !(vb::IsNumeric(v) && vb::CDbl(v) == 0);
                else
                    set = !IsBlank(v);
            }
            if (set != oEnv.SFGetEnableIfSet(r))
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Check Edit Cancel Error\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   ui::applicationTitle());
        return false;
    }
}

QString GetGridCellText(widgets::GridControl& grid, int nColumn) {
    try {
        const QVariant v = currentValue(grid, nColumn);
        return !v.isValid() || vb::IsNull(v) ? QString() : vb::CStr(v);
    } catch (const std::exception&) {
        return {};
    }
}

bool SyncRecordsetToGrid(widgets::GridControl& grid) {
    try {
        const int row = grid.row();
        if (row <= 0 || grid.rowIndex(row) <= 0)
            return false;
        std::optional<ado::Recordset> rs = grid.adoRecordset();
        if (!rs)
            return false;
        rs->setBookmark(grid.rowBookmark(row));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SyncGridToRecordset(widgets::GridControl& grid) {
    try {
        std::optional<ado::Recordset> rs = grid.adoRecordset();
        if (!rs)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        grid.moveToBookmark(vb::CDbl(rs->Bookmark()));
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error synchronizing the grid to the recordset.\r") + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

QString MakeNullSafeKey(const QString& strPrefix, const QVariant& vValue) {
    static qint32 nullKeys = 0;
    QString text;
    if (vb::IsNull(vValue))
        text = QString::number(++nullKeys);
    else
        text = vb::CStr(vValue);
    return strPrefix + QLatin1Char('-') + text;
}

QString PadRight(const QString& strText, qint32 nWidth) {
    return strText.size() >= nWidth ? strText : strText + QString(nWidth - strText.size(), QLatin1Char(' '));
}

} // namespace modMain
