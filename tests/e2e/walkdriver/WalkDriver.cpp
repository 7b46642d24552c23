// A user's hands inside the real program: a Qt input plug-in that the tests load into a
// Quillark child process (QT_QPA_GENERIC_PLUGINS=qzwalk:<walk file>). It reads the walk
// file and works the windows as a person would, one step after the other:
//   shots <folder>            pictures of each step go there, numbered
//   logon <user> <password>   waits for the log-on dialog, types both and presses Enter
//   window <title>            waits until the main window with this title is ready
//   menu <menu>|<entry>       opens the menu on the menu bar with the mouse, clicks the entry
//   click <caption>           waits for an enabled button of that caption on a window in
//                             front (a box, a dialog or any window) and clicks it
//   box <text>                waits for a message box with this text and presses Enter
// A step may begin with "<program>: ", the name of the program it is for: a walk through a
// chain of programs (a setup starting its helpers) gives each its own steps, and a program
// that has none in the file is left alone.
// Each step done is written to stdout as "walk: <step>"; a step that cannot be done
// within a minute ends the process with status 3 after saying why.
#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

QAction* actionNamed(QWidget* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->isVisible() && plain(a->text()) == caption)
            return a;
    return nullptr;
}

class WalkDriver : public QObject {
public:
    explicit WalkDriver(const QString& walkFile) {
        QFile f(walkFile);
        bool any = false;
        const QString mine = QCoreApplication::applicationName() + QStringLiteral(": ");
        static const QRegularExpression forProgram(QStringLiteral("^[\\w.-]+: "));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& line : f.readAll().split('\n')) {
                const QString step = QString::fromUtf8(line.trimmed());
                if (step.isEmpty())
                    continue;
                any = true;
                if (step.startsWith(mine))
                    m_steps << step.mid(mine.size());
                else if (!forProgram.match(step).hasMatch())
                    m_steps << step;
            }
        if (!any)
            fail(QStringLiteral("no steps in ") + walkFile);
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &WalkDriver::tick);
        m_timer.start();
        m_since.start();
    }

private:
    [[noreturn]] void fail(const QString& why) {
        std::printf("walk: failed: %s\n", qPrintable(why));
        std::fflush(stdout);
        ::_exit(3);
    }

    // The window's picture, with the popup open over it where it stands.
    void shot(QWidget* w, const QString& name, QWidget* popup = nullptr) {
        if (m_shots.isEmpty() || !w)
            return;
        QPixmap picture = w->grab();
        if (popup) {
            QPainter painter(&picture);
            painter.drawPixmap(popup->mapToGlobal(QPoint()) - w->mapToGlobal(QPoint()), popup->grab());
        }
        picture.save(
            QDir(m_shots).filePath(QStringLiteral("%1-%2.png").arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name)));
    }

    // The visible main window, when no dialog or menu stands in front of it.
    static QMainWindow* mainWindow() {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && m->menuBar()->isVisible())
                return m;
        return nullptr;
    }

    // One try at the present step; true when it is done.
    bool attempt(const QString& step) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("shots")) {
            m_shots = rest;
            QDir().mkpath(m_shots);
            return true;
        }
        if (verb == QLatin1String("logon")) {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return false;
            QLineEdit *user = nullptr, *password = nullptr;
            for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
                if (e->isVisible())
                    (e->echoMode() == QLineEdit::Password ? password : user) = e;
            if (!user || !password)
                return false;
            user->selectAll();
            QTest::keyClicks(user, rest.section(QLatin1Char(' '), 0, 0));
            QTest::keyClicks(password, rest.section(QLatin1Char(' '), 1));
            shot(dialog, QStringLiteral("log-on-") + rest.section(QLatin1Char(' '), 0, 0));
            QTest::keyClick(password, Qt::Key_Return);
            return true;
        }
        if (verb == QLatin1String("window")) {
            QMainWindow* m = mainWindow();
            if (!m || m->windowTitle() != rest) {
                m_settled.invalidate();
                return false;
            }
            // Ready once nothing has stood in front of it for a moment.
            if (!m_settled.isValid())
                m_settled.start();
            if (m_settled.elapsed() < 300)
                return false;
            m_settled.invalidate();
            shot(m, QString(rest).replace(QLatin1Char(' '), QLatin1Char('-')));
            return true;
        }
        if (verb == QLatin1String("menu")) {
            QMainWindow* m = mainWindow();
            if (!m)
                return false;
            QMenuBar* bar = m->menuBar();
            QAction* menu = actionNamed(bar, rest.section(QLatin1Char('|'), 0, 0));
            if (!menu || !menu->menu())
                fail(QStringLiteral("no menu ") + rest);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
            QPointer<QMenu> popup = menu->menu();
            if (!QTest::qWaitFor([&] { return popup && popup->isVisible(); }, 5000))
                fail(QStringLiteral("the menu did not open: ") + rest);
            QAction* entry = actionNamed(popup, rest.section(QLatin1Char('|'), 1));
            if (!entry)
                fail(QStringLiteral("no menu entry ") + rest);
            shot(m, QStringLiteral("menu-") + plain(entry->text()).replace(QLatin1Char(' '), QLatin1Char('-')), popup);
            // Queued: an entry that opens a box of its own must not hold the walk.
            const QPoint at = popup->actionGeometry(entry).center();
            QTimer::singleShot(0, popup, [popup, at] {
                if (popup)
                    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
            });
            return true;
        }
        if (verb == QLatin1String("click")) {
            QList<QWidget*> windows;
            if (QWidget* modal = QApplication::activeModalWidget())
                windows << modal;
            else
                windows = QApplication::topLevelWidgets();
            for (QWidget* w : windows) {
                if (!w->isVisible())
                    continue;
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() && plain(b->text()) == rest) {
                        shot(w, QStringLiteral("click-") + QString(rest).replace(QLatin1Char(' '), QLatin1Char('-')));
                        // Queued: a click that opens a box of its own must not hold the walk.
                        QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                        return true;
                    }
            }
            return false;
        }
        if (verb == QLatin1String("box")) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->text() != rest)
                return false;
            shot(box, QStringLiteral("box"));
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        }
        fail(QStringLiteral("unknown step ") + step);
    }

    void tick() {
        if (m_busy || m_next >= m_steps.size())
            return;
        m_busy = true; // a step may run an event loop of its own
        const QString step = m_steps.at(m_next);
        if (attempt(step)) {
            const QString shown =
                step.startsWith(QLatin1String("logon ")) ? step.section(QLatin1Char(' '), 0, 1) : step;
            std::printf("walk: %s\n", qPrintable(shown));
            std::fflush(stdout);
            ++m_next;
            m_since.restart();
        } else if (m_since.elapsed() > 60000) {
            fail(QStringLiteral("timed out at ") + step.section(QLatin1Char(' '), 0, 1));
        }
        m_busy = false;
    }

    QStringList m_steps;
    int m_next = 0;
    bool m_busy = false;
    QString m_shots;
    int m_shot = 0;
    QTimer m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_settled;
};

class WalkDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WalkDriver.json")
public:
    QObject* create(const QString& key, const QString& options) override {
        return key == QLatin1String("qzwalk") ? new WalkDriver(options) : nullptr;
    }
};

} // namespace

#include "WalkDriver.moc"
