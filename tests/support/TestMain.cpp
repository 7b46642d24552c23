// Test main for every GoogleTest program: a QApplication on the offscreen platform,
// the en_US locale, and a scripted dialog answerer that turns any unexpected dialog
// into a test failure instead of a hang.
#include "support/TestSupport.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace qztest {
namespace {
ui::ScriptedAnswerer* g_answerer = nullptr;

class ResetAnswerer : public ::testing::EmptyTestEventListener {
    // A test is an action of its own: a fault told in the one before is no echo here.
    void OnTestStart(const ::testing::TestInfo&) override {
        g_answerer->clear();
        ui::endAction();
    }
};
} // namespace

ui::ScriptedAnswerer& dialogs() { return *g_answerer; }
} // namespace qztest

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("QT_FONT_DPI").isEmpty())
        qputenv("QT_FONT_DPI", "96");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    ui::ScriptedAnswerer answerer([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    qztest::g_answerer = &answerer;
    ui::setAnswerer(&answerer);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qztest::ResetAnswerer);
    return RUN_ALL_TESTS();
}
