#pragma once
// The rules that give a catalog field its data-type letter and editor on every build:
// first from the result column (text, number, date, check box), then from the field's
// cell format, whose flags and name keywords refine or force the letter. The record
// form chooses each field's editor by the control identifier stored with it.

#include <QString>

namespace catalog::build {

// The caption of a result column: the name after its first "." without a leading "qz",
// or the whole name (qualifier included) when that part does not begin with "qz".
QString ColumnCaption(const QString& strFieldName);

// By the grid's classification: text is E above 255 characters, else A; dates, times
// and date-times are D; everything else is B for a check box, else N.
QString LetterFromColumn(int nSortType, bool bCheckBox, qint64 nDefinedSize);

// The Boolean columns of a cell-format row that refine a letter.
struct CellFormatFlags {
    bool bPassword = false, bOle = false, bHtml = false, bTime = false, bDateTime = false;
    bool bCurrency = false, bColor = false;
};

// The letter after the cell format: its flags by the letter from the column (each later
// hit winning), then the "CAST ..." keywords at the front of the format name, whatever
// the letter. strFormatName is compared in capitals.
QString RefineLetter(const QString& strLetter, const CellFormatFlags& flags, const QString& strFormatName);

// "QZ.Text.1" for A and so on; empty for a letter that is no field letter.
QString ControlTypeForLetter(const QString& strLetter);
// One of the sixteen letters a result column can give (not the F and G entries).
bool IsFieldLetter(const QString& strLetter);
// I, B, L and M fields cannot be filtered on.
bool IsUnfilterableLetter(const QString& strLetter);
// A, K and P hold their column's maximum characters.
bool HoldsMaxChars(const QString& strLetter);

} // namespace catalog::build
