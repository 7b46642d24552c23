#pragma once
// The installer builder's side menu: three groups of items (questions answered in a
// balloon, help entries, the repair tool), and where the balloon opens beside the
// clicked item. Positions are in twips.

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;

namespace kitwright {

struct SideGroup {
    QString key;
    QString caption;
    QList<std::pair<QString, QString>> items; // key, caption
};
const QList<SideGroup>& sideGroups();

// The answer of Questions item 1 to 6 and its line count for placing the balloon.
struct Answer {
    QString text;
    int lines = 0;
};
Answer questionAnswer(int item);
// The About entry's text: its first two lines.
Answer aboutAnswer();

struct BalloonInput {
    int group = 1; // 1 Questions, 2 Help, 3 Tools
    int item = 1;
    int lines = 1;
    bool questionsExpanded = true;
    bool helpExpanded = false;
    int captionAndFrame = 0; // twips
    int windowLeft = 0, windowTop = 0, barLeft = 0; // twips
    double clickX = 0; // pixels
    int balloonWidth = 0; // pixels
};
// Left and top of the balloon, each 0 at least.
std::pair<int, int> balloonPlace(const BalloonInput& in);

// A frameless pop-up: the item as title, the answer, and "Close".
class Balloon : public QFrame {
    Q_OBJECT
public:
    explicit Balloon(QWidget* parent = nullptr);
    void showAt(int leftTwips, int topTwips, const QString& title, const QString& text);
    QString title() const;
    QString text() const;

private:
    QLabel* m_title;
    QLabel* m_text;
};

} // namespace kitwright
