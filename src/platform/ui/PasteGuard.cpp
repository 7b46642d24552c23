// Qt's text editors (6.4) read the first of the clipboard's formats without asking whether
// there is one, so a paste with nothing copied (Ctrl+V, Shift+Insert, the middle button on
// an empty selection) ended the program. Here such a paste pastes nothing, as it would anyway.

#include "platform/ui/PasteGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool nothingIn(QClipboard::Mode mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return !data || data->formats().isEmpty();
}

// The editable text editor `o` is, or whose viewport it is, unless it checks its pastes itself.
QWidget* textEditor(QObject* o, bool viewport) {
    QObject* editor = viewport ? o->parent() : o;
    if (!editor || editor->property(ui::kChecksOwnPaste).toBool())
        return nullptr;
    if (auto* e = qobject_cast<QTextEdit*>(editor); e && !e->isReadOnly() && (!viewport || e->viewport() == o))
        return e;
    if (auto* e = qobject_cast<QPlainTextEdit*>(editor); e && !e->isReadOnly() && (!viewport || e->viewport() == o))
        return e;
    return nullptr;
}

class PasteGuard : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (!key->matches(QKeySequence::Paste) || !textEditor(o, false))
                return false;
            const bool selection = key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                key->key() == Qt::Key_Insert && QGuiApplication::clipboard()->supportsSelection();
            return nothingIn(selection ? QClipboard::Selection : QClipboard::Clipboard);
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && textEditor(o, true))
            return nothingIn(QClipboard::Selection);
        return false;
    }
};

// Every program with windows, from its start.
void guardPastes() {
    static QPointer<PasteGuard> guard; // one an application: it goes with it
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (guard || !app)
        return;
    guard = new PasteGuard;
    guard->setParent(app);
    app->installEventFilter(guard);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(guardPastes)
