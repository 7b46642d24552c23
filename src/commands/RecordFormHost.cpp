/*
 * Creates record forms through a replaceable factory and finds or drops running items by key, with
 * gcolRunning in the session as the shared list.
 */
#include "commands/RecordFormHost.h"

#include "commands/StandInRecordForm.h"
#include "core/SessionState.h"
#include "platform/com/Objects.h"

namespace {
// The function-local static is built on first use, so a factory can be registered even during
// static initialisation.
RecordFormFactory& factory() {
    static RecordFormFactory f;
    return f;
}
} // namespace

namespace modMain {

void SetRecordFormFactory(RecordFormFactory f) { factory() = std::move(f); }

CommandRecordForm* CreateRecordForm() {
    if (factory())
        return factory()();
    return new StandInRecordForm;
}

// Casts across from QObject to an unrelated base; null gives null.
CommandRecordForm* RunningRecordForm(QObject* item) { return dynamic_cast<CommandRecordForm*>(item); }

QString RunningItemKey(QObject* item) {
    if (CommandRecordForm* form = RunningRecordForm(item))
        return form->Key();
    return com::GetProperty(item, QStringLiteral("Key")).toString();
}

void UnloadRunningForm(const QString& formKey) {
    auto& running = Session().gcolRunning;
    if (!formKey.isEmpty() && running.Contains(formKey))
        running.Remove(formKey);
}

} // namespace modMain
