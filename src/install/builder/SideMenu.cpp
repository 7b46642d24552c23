/*
 * Holds the side menu's entries and answer texts, computes where the answer balloon opens, and
 * implements the balloon itself. A click reaches this code as a group and an item number, both
 * counted from 1: the number selects an Answer, the Answer's line count goes into BalloonInput,
 * balloonPlace turns that into twips, and Balloon::showAt converts the twips to pixels. The entry
 * table, the answer numbers and the item counts in the placement formula describe the same menu,
 * so they have to change together.
 */
#include "install/builder/SideMenu.h"

#include "platform/win/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kitwright {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The order matters: the window derives group and item numbers from the positions, not
// from the keys. Keys such as "Tool1" repeat in each group and identify an item only together with
// the group's key.
const QList<SideGroup>& sideGroups() {
    static const QList<SideGroup> groups = {
        {QStringLiteral("Frame 1"),
         QStringLiteral("Questions"),
         {{QStringLiteral("Tool1"), QStringLiteral("What are packages?")},
          {QStringLiteral("Tool2"), QStringLiteral("How do I create a package?")},
          {QStringLiteral("Tool3"), QStringLiteral("What files do I include?")},
          {QStringLiteral("Tool4"), QStringLiteral("Why hide the progress?")},
          {QStringLiteral("Tool5"), QStringLiteral("Why include Quillark RunTime?")},
          {QStringLiteral("Tool6"), QStringLiteral("Why include MDAC?")}}},
        {QStringLiteral("Frame 2"),
         QStringLiteral("Help"),
         {{QStringLiteral("Tool1"), QStringLiteral("Contents")},
          {QStringLiteral("Tool2"), QStringLiteral("Discussion Forum")},
          {QStringLiteral("Tool3"), QStringLiteral("Knowledge Base")},
          {QStringLiteral("Tool4"), QStringLiteral("Email Technical Support")},
          {QStringLiteral("Tool5"), QStringLiteral("Ordering Information")},
          {QStringLiteral("Tool6"), QStringLiteral("License Agreement")},
          {QStringLiteral("Tool7"), QStringLiteral("Brackenfold Home Page")},
          {QStringLiteral("Tool8"), QStringLiteral("About Kitwright")}}},
        {QStringLiteral("Frame 3"),
         QStringLiteral("Tools"),
         {{QStringLiteral("Tool1"), QStringLiteral("Detect And Repair")}}},
    };
    return groups;
}

// The number after each text is the line count that balloonPlace uses to raise the balloon. It is
// written by hand and not measured, so a longer or shorter text needs a new number. An item
// outside 1 to 6 gives an empty text and 0 lines.
Answer questionAnswer(int item) {
    const QString crlf = QStringLiteral("\r\n");
    switch (item) {
        case 1:
            return {QStringLiteral(
                        "Packages are files that contain a sub directory name and a list of application files.") +
                        crlf + crlf +
                        QStringLiteral("Each package file contains information for one database application."),
                    6};
        case 2:
            return {QStringLiteral("Packages are created when logging into Quillark as user 'System'.") + crlf + crlf +
                        QStringLiteral("From the top Quillark Tools menu select Branding and Packaging.") + crlf +
                        crlf + QStringLiteral("The Files toolbar item allows adding files."),
                    7};
        case 3:
            return {QStringLiteral("When adding files to a package include:") + crlf + QStringLiteral("Quillark.exe") +
                        crlf + QStringLiteral("qzTrusted.txt") + crlf + QStringLiteral("dblic.qzl") + crlf +
                        QStringLiteral("qzdata.mdb") + crlf + crlf +
                        QStringLiteral("Also include any additional files you want to deploy."),
                    8};
        case 4:
            return {
                QStringLiteral("The progress indicator is a file transfer indicator displayed during the execution of "
                               "your setup.  This is an English only feature since there is a Cancel button caption "
                               "that can not be changed.  If your installation is for another language you may want "
                               "to suppress this display.") +
                    crlf + crlf +
                    QStringLiteral("To hide the progress indicator set the Kitwright check box, 'Hide Progress "
                                   "Indicator?'"),
                11};
        case 5:
            return {
                QStringLiteral("Including the Quillark RunTime adds the files necessary to run your application.  If "
                               "you are creating multiple database application setups then you may prefer to include "
                               "the Quillark RunTime with only one of them.  This is because the component is "
                               "relatively large.") +
                    crlf + crlf +
                    QStringLiteral("Including the Quillark RunTime also enables a Repair feature on your application's "
                                   "help menu.") +
                    crlf + crlf +
                    QStringLiteral("To include Quillark RunTime set the Kitwright check box, 'Include Quillark "
                                   "RunTime?'"),
                15};
        case 6:
            // The download address is not ours to give: that sentence is left out.
            return {
                QStringLiteral("MDAC (Microsoft Data Access Component) is a required component to run your "
                               "application.  MDAC is already installed with Windows 2000 and newer. You should only "
                               "include MDAC if you plan on installing your application on older operating systems.") +
                    crlf + crlf +
                    QStringLiteral("Your application requires MDAC version 2.5 sp3 or newer. If you include MDAC we "
                                   "recommend you include version 2.5 sp3 since that version does not require Internet "
                                   "Explorer.") +
                    crlf + crlf + QStringLiteral("To include MDAC, set the Kitwright check box, 'Include MDAC?'") +
                    crlf + crlf +
                    QStringLiteral("After downloading the file, rename it to 'mdac.exe' and place it in the Kitwright "
                                   "directory."),
                21};
        default: return {};
    }
}

// The version macro has to be a string literal, since the compiler joins it to the text before it.
// The \r\n makes two lines, matching the count of 2.
Answer aboutAnswer() { return {QStringLiteral("Brackenfold's Kitwright \r\nVersion " QZ_KITWRIGHT_VERSION), 2}; }

std::pair<int, int> balloonPlace(const BalloonInput& in) {
    // A group takes 675 twips for its head and, when open, 240 more for each item. Six questions
    // give 675 + 1440 = 2115 and eight help entries 675 + 1920 = 2595; the counts passed below
    // must match sideGroups().
    auto height = [](bool expanded, int items) { return expanded ? 675 + 240 * items : 675; };
    const int questions = height(in.questionsExpanded, 6);
    const int help = height(in.helpExpanded, 8);
    // Each group starts below the ones before it. With Questions open, Help starts at 630 + 2115 =
    // 2745; with both closed, Tools starts at 630 + 675 + 675 = 1980.
    const int groupTop = in.group == 1 ? 630 : in.group == 2 ? 630 + questions : 630 + questions + help;
    // Every line beyond the first raises the balloon by 195 twips. For Help item 8 with 2 lines,
    // Questions closed and a caption of 450, this is 1305 + 450 + 1680 - 195 - 1800 = 1440.
    const int v = groupTop + in.captionAndFrame + (in.item - 1) * 240 - (in.lines - 1) * 195 - 1800;
    // Only clickX and balloonWidth are in pixels and need converting. Taking off half the width
    // centres the balloon on the click, apart from the fixed 90 twips to the left.
    const double left =
        in.barLeft + in.windowLeft + in.clickX * win::TwipsPerPixel - in.balloonWidth * win::TwipsPerPixel / 2.0 - 90;
    const int top = in.windowTop + v;
    return {qMax(0, static_cast<int>(left)), qMax(0, top)};
}

// Qt closes a Popup window when the user clicks outside it, so the Close button is not the only
// way out. The labels and the button are children of the balloon and are deleted with it.
Balloon::Balloon(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_title(new QLabel(this)), m_text(new QLabel(this)) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    setPalette(p);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setWordWrap(true);
    // The fixed width makes the wrapped text grow downwards, so a long answer gives a taller
    // balloon and not a wider one.
    m_text->setFixedWidth(320);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // The button only hides the balloon, since the same object is filled again by the next showAt.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void Balloon::showAt(int leftTwips, int topTwips, const QString& title, const QString& text) {
    m_title->setText(title);
    QString shown = text;
    // The replacement works on a copy because it changes the string in place. text() afterwards
    // returns the version with plain "\n".
    m_text->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The size is fitted after both texts are set and before the balloon appears; otherwise it
    // would open with the size of the previous answer.
    adjustSize();
    move(leftTwips / win::TwipsPerPixel, topTwips / win::TwipsPerPixel);
    show();
}

QString Balloon::title() const { return m_title->text(); }
QString Balloon::text() const { return m_text->text(); }

} // namespace kitwright

#include "moc_SideMenu.cpp"
