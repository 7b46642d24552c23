#pragma once
// Shared helpers for the tests.

#include "platform/ui/ScriptedAnswerer.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QStandardPaths>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <ostream>

namespace qztest {

// The answerer installed for every test; queue answers with expect()/expectMsgBox().
// It is cleared before each test.
ui::ScriptedAnswerer& dialogs();

// Writes a small executable script (for tests of program launching) and returns its path.
inline QString writeExecutable(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Closes every top-level window and deletes those that delete themselves on close.
// Closing one may delete others (a main window takes its menus along), so each is
// looked at only while it still exists.
inline void closeAllWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (w)
            w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands between the code and the installed answerer for the life of the scope and notes,
// for each dialog, whether the hourglass was showing while it waited for the user.
class PointerAtDialogs : public ui::Answerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        hourglass << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return m_next ? m_next->answer(call) : QVariant();
    }
    QList<bool> hourglass;

private:
    ui::Answerer* m_next = ui::answerer();
    ui::ScopedAnswerer m_installed{*this};
};

// While this lives, every dialog stands in the way a real modal one does: a window of its own
// takes the activation and the focus, and events run while it is open (an editor losing the
// focus may close, a deferred delete happens), before the next answerer answers and the
// focus goes back where it was.
class ModalDialogs : public ui::Answerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        const QPointer<QWidget> focused = QApplication::focusWidget();
        const QPointer<QWidget> active = QApplication::activeWindow();
        {
            QWidget box;
            box.setWindowModality(Qt::ApplicationModal);
            box.setFocusPolicy(Qt::StrongFocus);
            box.show();
            box.activateWindow();
            box.setFocus();
            QEventLoop open;
            QTimer::singleShot(20, &open, &QEventLoop::quit);
            open.exec();
            ++shown;
        }
        const QVariant a = m_next ? m_next->answer(call) : QVariant();
        if (active)
            active->activateWindow();
        if (focused)
            focused->setFocus();
        QApplication::processEvents();
        return a;
    }
    int shown = 0;

private:
    ui::Answerer* m_next = ui::answerer();
    ui::ScopedAnswerer m_installed{*this};
};

// The user's home (and with it the documents folder, where reports are archived) in a
// folder of the test while this lives; the home before comes back afterwards.
class TestHome {
public:
    explicit TestHome(const QString& folder) : m_old(qgetenv("HOME")) {
        QDir().mkpath(folder);
        qputenv("HOME", QFile::encodeName(folder));
    }
    ~TestHome() { qputenv("HOME", m_old); }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

private:
    QByteArray m_old;
};

} // namespace qztest

// Readable QString values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
