#pragma once
// The runtime's Format function in the en_US locale.
//
// Named formats (any case): "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time".
//
// User formats, up to four sections separated by ";" (positive; negative; zero; Null):
//   numbers  0 # . , % E+ E- e+ e-; a "," between digits groups thousands, "," before the
//            point divides by 1000; an integer "#" after a "0" shows a digit as "0" does;
//            rounding is half away from zero (Format(2.5, "0") is "3")
//   dates    d dd ddd dddd ddddd dddddd w ww m mm mmm mmmm q y yy yyyy h hh n nn s ss ttttt c
//            AM/PM am/pm A/P a/p AMPM, "/" and ":"; m right after h or hh means minutes
//   text     @ (character or space) & (character or nothing) < (lower case) > (upper case)
//            ! (fill from the left); text longer than its placeholders fills from the left
//            and the rest follows at the end; two sections: the second for "" and Null
//   literals "quoted text", \x, and any other character
// Numbers given to a date format are serials; text that reads as a number or a date is
// formatted as one, other text is returned as it is. Null and Empty give "" unless a
// section is meant for them. Without a format the value's text is returned (CStr).

#include <QString>
#include <QVariant>

namespace vb {

QString Format(const QVariant& value, const QString& format = QString());

// Format as the program shows a stored number: a number whose decimals the format would
// round away shows them (2.5 under "0" is "2.5", 13.755 under "Currency" is "$13.755"), so
// what is shown is the number held. Everything else is Format's.
QString FormatShown(const QVariant& value, const QString& format);
// The decimals a number needs to be shown as held (at most 15 significant digits): 2.5 needs 1.
int DecimalsHeld(double x);

} // namespace vb
