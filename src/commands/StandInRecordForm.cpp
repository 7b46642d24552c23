/*
 * Shows one record of a recordset as a two-column table of field names and values. EditRecord and
 * NewRecord both run through open(), which keeps the recordset so that recordValue can later serve
 * FindControlValue and BuildWhere from its current row. The form may be listed among the session's
 * running forms under its key, and both closing and destruction drop that entry. Calls that need
 * an action toolbar or tabs throw, as the form has neither.
 */
#include "commands/StandInRecordForm.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

StandInRecordForm::StandInRecordForm() {
    // Closing schedules the deletion, so a caller must not keep a plain pointer past close(). Qt
    // defers it to the event loop, which lets open() return normally after closing itself.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_fields = new QTableWidget(0, 2, this);
    m_fields->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->verticalHeader()->hide();
    m_fields->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_heading);
    layout->addWidget(m_fields);
    resize(520, 360);
}

// Covers a form destroyed without a close event; after one the key is already empty and nothing
// happens.
StandInRecordForm::~StandInRecordForm() { dropKey(); }

void StandInRecordForm::closeEvent(QCloseEvent* event) {
    dropKey();
    QWidget::closeEvent(event);
}

void StandInRecordForm::dropKey() {
    // Only this form's own entry: a key it could not take belongs to another form.
    auto& running = Session().gcolRunning;
    if (!m_key.isEmpty() && running.Contains(m_key) && running.Item(m_key).data() == this)
        running.Remove(m_key);
    m_key.clear();
}

void StandInRecordForm::EditRecord(const RecordFormOpen& open) { this->open(open, false); }

void StandInRecordForm::NewRecord(const RecordFormOpen& open) { this->open(open, true); }

void StandInRecordForm::open(const RecordFormOpen& request, bool adding) {
    m_adding = adding;
    m_rs = request.rs;
    // State 0 is a closed recordset: the form gives up its key and closes without filling the
    // table or calling show().
    if (m_rs.State() == 0) {
        ui::MsgBox(QStringLiteral("No table specified."), ui::vbExclamation);
        dropKey();
        close();
        return;
    }
    setWindowTitle(m_env ? m_env->strScreenName() : QString());
    m_heading->setText(adding ? QStringLiteral("New record") : QString());
    m_heading->setVisible(adding);
    const ado::Fields fields = m_rs.Fields();
    m_fields->setRowCount(int(fields.Count()));
    // Without a current row the field names are still listed, with blank values beside them.
    const bool onRecord = !adding && !m_rs.IsEOF() && !m_rs.IsBOF();
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field f = fields.Item(i);
        m_fields->setItem(i, 0, new QTableWidgetItem(f.Name()));
        QString text;
        if (onRecord) {
            try {
                // Null shows as blank. A value that raises an error shows as "***", so one bad
                // field does not stop the rest of the list.
                text = vb::IsNull(f.Value()) ? QString() : vb::CStr(f.Value());
            } catch (const vb::Error&) {
                text = QStringLiteral("***");
            }
        }
        m_fields->setItem(i, 1, new QTableWidgetItem(text));
    }
    m_fields->resizeColumnToContents(0);
    show();
}

QVariant StandInRecordForm::recordValue(const QString& field) const {
    // The state is tested first so that a closed recordset is not asked for its position.
    if (m_adding || m_rs.State() == 0 || m_rs.IsEOF() || m_rs.IsBOF())
        return QVariant();
    return m_rs.Fields(field).Value();
}

QVariant StandInRecordForm::FindControlValue(const QString& strControl, qint32& typCurFieldType, bool) {
    typCurFieldType = 0;
    const QVariant v = recordValue(strControl);
    // Null and Empty both become an empty string, so the caller gets a string in either case.
    return vb::IsNull(v) || vb::IsEmpty(v) ? QString() : QVariant(vb::CStr(v));
}

QString StandInRecordForm::BuildWhere(const QString& strFilter1, const QString& strValue1, const QString& strFilter2,
                                      const QString& strValue2, const QString& strFilter3, const QString& strValue3) {
    // The first filter decides: without it the second and third are ignored even when given.
    if (strFilter1.isEmpty())
        return QString();
    const ado::SqlTarget target = m_rs.ActiveConnection().Target();
    QStringList terms;
    const std::pair<const QString*, const QString*> pairs[] = {
        {&strFilter1, &strValue1}, {&strFilter2, &strValue2}, {&strFilter3, &strValue3}};
    // Each value argument names a column of the shown record and is not itself the value: filter
    // "A" with value "B" compares A with what column B holds now.
    for (const auto& [filter, value] : pairs)
        if (!filter->isEmpty())
            terms << *filter + QStringLiteral(" = ") + ado::SqlLiteral(recordValue(*value), target);
    return terms.join(QStringLiteral(" AND "));
}

int StandInRecordForm::actionToolCount() { throw vb::Error(91, QStringLiteral("The form has no action toolbar")); }

void StandInRecordForm::SetTabVisible(int, bool) { throw vb::Error::subscriptOutOfRange(); }

void StandInRecordForm::SetTabEnabled(int, bool) { throw vb::Error::subscriptOutOfRange(); }

#include "moc_StandInRecordForm.cpp"
