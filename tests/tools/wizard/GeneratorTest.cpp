// The generator editor: a name is required, blanks around it are kept, Cancel hands nothing back.
#include "WizardFixture.h"

#include "tools/wizard/frmGenerator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace wizardtest;
using qzWizardDB::frmGenerator;

namespace {

// Works the dialog once it is up.
void whenOpen(const std::function<void(frmGenerator*)>& work) {
    // ShowForm does not return until the dialog closes, so the work must be queued before it is
    // called. The timer fires in the dialog's own event loop, when the dialog is the active modal
    // widget. The work is captured by value because whenOpen has returned by then.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<frmGenerator*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

TEST(GeneratorTest, ANameIsRequiredAndComesBackWithItsBlanks) {
    QString name;
    bool add = false, modify = false, del = false;
    qztest::dialogs().expectMsgBox();
    whenOpen([](frmGenerator* d) {
        EXPECT_FALSE(d->chkAdd->isChecked());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Generator Editor"));
        // Three blanks count as no name, yet " A " is accepted and handed back untrimmed: the
        // check ignores blanks, the result keeps them.
        QTest::keyClicks(d->txtName, QStringLiteral("   "));
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()); // still open after the message
        d->txtName->setText(QStringLiteral(" A "));
        d->chkModify->click();
        shot(d, QStringLiteral("wizard-generator"));
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
    });
    // Returns after the second click on cmdClose; the first one raised the message and left the
    // dialog up.
    EXPECT_TRUE(frmGenerator::ShowForm(name, add, modify, del));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Generator Name is required.")});
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Application Wizard"));
    EXPECT_EQ(name, QStringLiteral(" A "));
    EXPECT_FALSE(add);
    EXPECT_TRUE(modify);
    EXPECT_FALSE(del);
}

// The name and one check box are changed before Cancel, so a write to the arguments would show:
// "Other" for "Main", and add turned false.
TEST(GeneratorTest, CancelLeavesTheArgumentsAlone) {
    QString name = QStringLiteral("Main");
    bool add = true, modify = true, del = true;
    whenOpen([](frmGenerator* d) {
        EXPECT_EQ(d->txtName->text(), QStringLiteral("Main"));
        EXPECT_TRUE(d->chkDelete->isChecked());
        d->txtName->setText(QStringLiteral("Other"));
        d->chkAdd->click();
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(frmGenerator::ShowForm(name, add, modify, del));
    EXPECT_EQ(name, QStringLiteral("Main"));
    EXPECT_TRUE(add && modify && del);
}

} // namespace
