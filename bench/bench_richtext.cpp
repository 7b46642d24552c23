// The memo editor: one typed character at the end of a 1 MB memo against one at the end of
// a 1 KB memo, with the undo step's classification and as-you-type spelling included
// (goal: at most 2).
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/SpellCheck.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>

namespace {

// Paragraphs of ordinary words with a misspelling now and then, to `bytes` in all.
QString memoText(int bytes) {
    const QStringList words = {QStringLiteral("the"),     QStringLiteral("customer"), QStringLiteral("paid"),
                               QStringLiteral("late"),    QStringLiteral("again"),    QStringLiteral("recieved"),
                               QStringLiteral("invoice"), QStringLiteral("order"),    QStringLiteral("teh"),
                               QStringLiteral("delivery")};
    QString text;
    int n = 0;
    while (text.size() < bytes) {
        text += words.at(n % words.size());
        text += ++n % 12 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text.truncate(bytes);
    return text;
}

struct Editor {
    explicit Editor(int bytes) {
        tx.resize(600, 400);
        tx.setLineWrapMode(QTextEdit::WidgetWidth);
        tx.setPlainText(memoText(bytes));
        modMain::SetupSpellChecker(&tx);
        tx.show();
        QApplication::processEvents();
        tx.moveCursor(QTextCursor::End);
    }
    // Types `count` characters at the end; each one is classified and spell-checked.
    long type(int count) {
        long states = 0;
        for (int i = 0; i < count; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(&tx, &press);
            states += tx.UndoState();
            if (i % 8 == 7) {
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(&tx, &space);
            }
        }
        QApplication::processEvents();
        return states;
    }
    RichTextEdit tx;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int chars = 400;
    Editor small(1024);
    Editor large(1024 * 1024);
    long unused = 0;
    const double smallMs = bench::bestOf(
        3, [&] { return small.type(chars); }, unused);
    const double largeMs = bench::bestOf(
        3, [&] { return large.type(chars); }, unused);
    std::printf("typing %d characters at the end of a 1 KB memo: %.2f ms (%.1f us each)\n", chars, smallMs,
                1000.0 * smallMs / chars);
    std::printf("typing %d characters at the end of a 1 MB memo: %.2f ms (%.1f us each)\n", chars, largeMs,
                1000.0 * largeMs / chars);
    std::printf("ratio: %.2f (goal: at most 2)\n", largeMs / smallMs);
    return 0;
}
