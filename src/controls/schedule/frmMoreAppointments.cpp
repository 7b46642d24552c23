/*
 * Shows a modal list of appointments and hands the chosen Id back through one global. Rows are
 * added first; exec then empties MoreAppointmentsResult and runs the dialog, and a double click or
 * Enter in the list leads to SelectComplete, which fills the global and accepts. Since the global
 * is shared, the answer has to be read before the next exec.
 */
#include "controls/schedule/frmMoreAppointments.h"

#include "controls/schedule/Globals.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

MoreAppointmentsChoice MoreAppointmentsResult;

namespace {
constexpr int kMoreAppointmentsTwipsPerPixel = 15;
}

frmMoreAppointments::frmMoreAppointments(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("<APPOINTMENTS::DATE>"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setSizeGripEnabled(true);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see Enter before the list handles it.
    m_list->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { SelectComplete(); });
    resize(3705 / kMoreAppointmentsTwipsPerPixel, 2535 / kMoreAppointmentsTwipsPerPixel);
}

QString frmMoreAppointments::FormatMultilineText(const QString& text) {
    const QString trimmed = text.trimmed();
    // Trimming came first, so a leading line break does not leave a bare "...". The cut is made at
    // a carriage return and line feed pair; a lone line feed stays.
    const qsizetype crlf = trimmed.indexOf(QStringLiteral("\r\n"));
    return crlf < 0 ? trimmed : trimmed.left(crlf) + QStringLiteral("...");
}

void frmMoreAppointments::AddAppointment(const std::shared_ptr<CScheduleEl>& oScheduleItem) {
    if (!oScheduleItem)
        return;
    // Passing the list as parent appends the row and gives the list ownership.
    auto* row = new QListWidgetItem(FormatMultilineText(oScheduleItem->DisplayText()), m_list);
    row->setData(Qt::UserRole, oScheduleItem->Id());
    row->setToolTip(oScheduleItem->DisplayText());
}

void frmMoreAppointments::setDisplayDate(double v) { m_displayDate = Globals::GetDate(v); }

void frmMoreAppointments::SelectComplete() {
    const QListWidgetItem* row = m_list->currentItem();
    // The current row can be unselected, so both are checked.
    if (!row || !row->isSelected())
        return;
    // Stored before accept, as closeEvent and the caller rely on it.
    MoreAppointmentsResult = {1, row->data(Qt::UserRole).toInt()};
    accept();
}

int frmMoreAppointments::exec() {
    // A window closed any other way must not hand back an earlier choice.
    MoreAppointmentsResult = {};
    if (m_list->count() > 0)
        m_list->setFocus();
    return QDialog::exec();
}

bool frmMoreAppointments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectComplete();
            // Stops the key here, so it is not handled a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMoreAppointments::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        MoreAppointmentsResult = {};
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter chooses only in the list
    QDialog::keyPressEvent(event);
}

void frmMoreAppointments::closeEvent(QCloseEvent* event) {
    // An accepted dialog keeps its choice; any other close clears it.
    if (result() != QDialog::Accepted)
        MoreAppointmentsResult = {};
    QDialog::closeEvent(event);
}

#include "moc_frmMoreAppointments.cpp"
