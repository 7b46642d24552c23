/*
 * Matches each dialog call against the head of a queue of kind and answer pairs and logs the
 * calls. A mismatch leaves the queue untouched, so the queued answer still waits for a call of its
 * kind.
 */
#include "platform/ui/ScriptedAnswerer.h"

namespace ui {

ScriptedAnswerer::ScriptedAnswerer(FailureHandler onUnexpected) : m_onUnexpected(std::move(onUnexpected)) {}

void ScriptedAnswerer::expect(const QString& kind, const QVariant& answer) { m_queue.append({kind, answer}); }

QVariant ScriptedAnswerer::answer(const DialogCall& call) {
    // A progress box shows on a slow run only: unless a test asked for it, it goes on unrecorded.
    if (call.kind == QLatin1String("Progress") && (m_queue.isEmpty() || m_queue.first().first != call.kind))
        return QVariant();
    // Logged before the match is tested, so an unexpected call shows up in calls() and messages()
    // too.
    m_calls.append(call);
    if (m_queue.isEmpty() || m_queue.first().first != call.kind) {
        if (m_onUnexpected)
            m_onUnexpected(QStringLiteral("Unexpected %1: \"%2\" (title \"%3\", flags %4)")
                               .arg(call.kind, call.text, call.title)
                               .arg(call.flags));
        // Only a message box has a Cancel button value to return; other kinds get an invalid
        // QVariant.
        return call.kind == QLatin1String("MsgBox") ? QVariant(int(vbCancel)) : QVariant();
    }
    return m_queue.takeFirst().second;
}

QStringList ScriptedAnswerer::messages() const {
    QStringList out;
    for (const DialogCall& c : m_calls)
        if (c.kind == QLatin1String("MsgBox"))
            out << c.text;
    return out;
}

void ScriptedAnswerer::clear() {
    m_queue.clear();
    m_calls.clear();
}

} // namespace ui
