// A paste with nothing copied pastes nothing in every text editor; one with text pastes it.

#include "platform/widgets/inputs/MemoTextEdit.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs one paste scenario over a table of four text editors. Each row names the editor for the
// failure trace, builds it and reads its text back through plainText, so a further editor needs
// only a new row. Both halves share one widget: the paste with nothing copied must leave it empty,
// or the exact comparison after the second paste fails too.
struct Editor {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
};

QString plainText(QWidget* w) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    // Neither Qt class derives from the other, so both are tried; whatever is not a QPlainTextEdit
    // must derive from QTextEdit, since this cast makes no check at run time.
    return static_cast<QTextEdit*>(w)->toPlainText();
}

TEST(Paste, NothingCopiedPastesNothingAndTextCopiedPastesIt) {
    const Editor editors[] = {
        {"plain", [] { return new QPlainTextEdit; }, plainText},
        {"rich", [] { return new QTextEdit; }, plainText},
        {"memo", [] { return new widgets::MemoTextEdit; }, plainText},
        {"rich text field", [] { return new RichTextEdit; }, plainText},
    };
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.name);
        std::unique_ptr<QWidget> w(editor.make());
        w->show();
        w->setFocus();
        // A clipboard that holds nothing, as at the start of a session.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_Insert, Qt::ShiftModifier);
        if (auto* rich = qobject_cast<RichTextEdit*>(w.get()))
            rich->Clip(3);
        EXPECT_EQ(editor.text(w.get()), QString());

        QGuiApplication::clipboard()->setText(QStringLiteral("Ölçü 日本"));
        QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor.text(w.get()), QStringLiteral("Ölçü 日本"));
    }
}

} // namespace
