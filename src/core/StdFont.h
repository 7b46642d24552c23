#pragma once
// The font object the interface fonts and the font dialog hand around: name, size in
// points, bold, italic, underline, strike-through, weight and the Windows character-set
// number. Users share one object (std::shared_ptr<StdFont>), so a change through one
// reference is seen by all, as with the font objects forms pass to their controls.

#include <QFont>
#include <QString>

struct StdFont {
    QString Name = QStringLiteral("Sans Serif");
    double Size = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Weight = 400; // 100 to 900; a weight other than 400 and 700 keeps Bold as it is
    int Charset = 0;

    // Bold with the weight that goes with it (700 or 400).
    void SetBold(bool bold) {
        Bold = bold;
        Weight = bold ? 700 : 400;
    }

    // The Qt font that shows it; the character set means nothing to Qt's fonts.
    QFont toQFont() const;
};
