/*
 * Passes the focus and key signals of one KeyReporter on as the field's own; subclasses register
 * the inner widgets it listens to.
 */
#include "platform/widgets/inputs/FieldInput.h"

#include "platform/widgets/common/KeyReporter.h"

#include <QFocusEvent>

namespace widgets {

FieldInput::FieldInput(QWidget* parent) : QWidget(parent), m_reporter(new KeyReporter(this)) {
    connect(m_reporter, &KeyReporter::gotFocus, this, &FieldInput::gotFocus);
    connect(m_reporter, &KeyReporter::lostFocus, this, &FieldInput::lostFocus);
    connect(m_reporter, &KeyReporter::keyDown, this, &FieldInput::keyDown);
    connect(m_reporter, &KeyReporter::keyUp, this, &FieldInput::keyUp);
}

void FieldInput::reportRefused(const QFocusEvent* leaving) {
    if (m_refusedText.isEmpty())
        return;
    const Qt::FocusReason reason = leaving->reason();
    // Other reasons, such as a click elsewhere, keep the refused text without a signal.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        emit inputRefused(m_refusedText);
}

// The proxy sends setFocus() on the field to this part; watchPart() adds a part without moving the
// proxy.
void FieldInput::setFocusPart(QWidget* part) {
    setFocusProxy(part);
    m_reporter->watch(part);
}

} // namespace widgets

namespace widgets {

void FieldInput::watchPart(QWidget* part) { m_reporter->watch(part); }

} // namespace widgets

#include "moc_FieldInput.cpp"
