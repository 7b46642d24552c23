#pragma once
// A stand-in user for tests: records every dialog call and answers from a queue.
// A call with no queued answer is reported through the failure handler (the test
// main makes it a test failure naming the dialog's text) and answered "Cancel".

#include "platform/ui/Dialogs.h"

#include <QList>
#include <functional>

namespace ui {

class ScriptedAnswerer : public Answerer {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    explicit ScriptedAnswerer(FailureHandler onUnexpected = {});

    // Queues the next answer; kinds must match in order ("MsgBox", "InputBox", ...). A
    // "Progress" call with none queued goes on, unrecorded (a slow run shows one, a fast one not).
    void expect(const QString& kind, const QVariant& answer);
    void expectMsgBox(int answer = vbOK) { expect(QStringLiteral("MsgBox"), answer); }

    QVariant answer(const DialogCall& call) override;
    // Waits for the database are answered only when "Wait" is the next answer queued.
    bool answersWaits() const override { return !m_queue.isEmpty() && m_queue.first().first == QLatin1String("Wait"); }

    const QList<DialogCall>& calls() const { return m_calls; }
    // Texts of the message boxes shown so far, in order.
    QStringList messages() const;
    bool allAnswered() const { return m_queue.isEmpty(); }
    void clear();

private:
    FailureHandler m_onUnexpected;
    QList<QPair<QString, QVariant>> m_queue;
    QList<DialogCall> m_calls;
};

// Ends the user's action now (see setSoleFaults): a test starts one without the program
// waiting for the user between them.
void endAction();

// Installs an answerer for the life of the scope and restores the previous one.
class ScopedAnswerer {
public:
    explicit ScopedAnswerer(Answerer& a) : m_prev(answerer()) { setAnswerer(&a); }
    ~ScopedAnswerer() { setAnswerer(m_prev); }
    ScopedAnswerer(const ScopedAnswerer&) = delete;
    ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

private:
    Answerer* m_prev;
};

} // namespace ui
