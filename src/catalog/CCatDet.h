#pragma once
// The field definitions of one catalog, as its compiled record carries them: one row per
// XD line, 66 typed columns each (the 45 stored columns of the catalog details table, the
// key flag, 12 pick-list values and 8 cell-format values). Filled once by the
// configuration object, read-only afterwards; every getter takes the row position
// 0 .. Top() and throws vb::Error 9 "Subscript out of range" outside it.

#include <QString>
#include <QStringList>
#include <vector>

// X(name, type): the 66 columns in their record order; type is Long, Bool or Text.
#define QZ_CATDET_COLUMNS(X)                                                                                           \
    X(qzCatalogId, Long)                                                                                               \
    X(qzFieldId, Long) X(qzFieldName, Text) X(qzFieldPrompt, Text) X(qzShortPrompt, Text) X(qzFieldMaxChars, Long)     \
        X(qzFieldDisplayChars, Long) X(qzSubCatalogId, Long) X(qzFieldBuddy, Bool) X(qzAlignRight, Bool) X(            \
            qzFieldTabDialogPage, Long) X(qzFieldTabOrder, Long) X(qzFieldDefaultValue, Text) X(qzFieldDataType, Text) \
            X(qzFilterable, Bool) X(qzCalculated, Bool) X(qzNoChange, Bool) X(qzDisplayOnly, Bool)                     \
                X(qzMustInput, Bool) X(qzMustInputErrorMsg, Text) X(qzFormatName, Text) X(qzVisibleInGrid, Bool)       \
                    X(qzVisibleInEdit, Bool) X(qzFieldX, Long) X(qzFieldY, Long) X(qzFieldHeight, Long)                \
                        X(qzFieldWidth, Long) X(qzPromptVisible, Bool) X(qzFieldPromptX, Long) X(qzFieldPromptY, Long) \
                            X(qzFieldPromptHeight, Long) X(qzFieldPromptWidth, Long) X(qzFieldAmendOnly, Bool)         \
                                X(qzFieldControlType, Text) X(qzFieldDescription, Text) X(qzValidationMessage, Text)   \
                                    X(qzNoGridEdit, Bool) X(qzDBZero, Bool) X(qzMinimumValue, Text) X(                 \
                                        qzMaximumValue, Text) X(qzEnableIfFieldSet, Text) X(qzDisableIfFieldSet, Text) \
                                        X(qzOverrideGridColWidth, Bool) X(qzGridColWidth, Long)                        \
                                            X(qzSkipLinesBefore, Long) X(qzblnIsKey, Bool) X(qzlngPickLink, Long)      \
                                                X(qzlngPickReplace, Long) X(qzstrPickFormatRow, Text) X(               \
                                                    qzstrPickDataSource, Text) X(qzstrPickReplNewFieldDataType, Text)  \
                                                    X(qzstrPickReplNewCellFormat, Text) X(qzlngPickReplFieldMax, Long) \
                                                        X(qzstrPickReplNewFileField, Text) X(qzblnPickUnderSort, Bool) \
                                                            X(qzblnPickEnforce, Bool) X(qzlngPickColorCol, Long)       \
                                                                X(qzstrPickData, Text) X(qzblnCellFormatSet, Bool)     \
                                                                    X(qzstrCellFormatDispEdit, Text)                   \
                                                                        X(qzstrCellFormatDispGrid, Text)               \
                                                                            X(qzstrCellFormatInputMask, Text)          \
                                                                                X(qzlngCellFormatDecimals, Long)       \
                                                                                    X(qzblnCellFormatCalculator, Bool) \
                                                                                        X(qzblnCellFormatSpin, Bool)   \
                                                                                            X(qzlngCellFormatSpinIncr, \
                                                                                              Long)

namespace catalog::catdet {
using Long = qint32;
using Bool = bool;
using Text = QString;
} // namespace catalog::catdet

// One field definition; a fresh row holds 0, false and "".
struct CatDetRow {
#define QZ_CATDET_MEMBER(name, type) catalog::catdet::type name{};
    QZ_CATDET_COLUMNS(QZ_CATDET_MEMBER)
#undef QZ_CATDET_MEMBER
};

class CCatDet {
public:
    static constexpr int ColumnCount = 66;

    // Appends the next row from one XD line split at ","; positions 2 .. 67 fill columns
    // 1 .. 66 (decoded), the rest is ignored. The first call sizes the table to
    // lngTopCatDet rows; a line beyond them is dropped. Never fails: a value that does
    // not convert leaves its column fresh.
    void DbAddCatDetRow(const QStringList& strCols, long lngTopCatDet);
    // Position of the last row, -1 when never sized.
    int Top() const { return int(m_rows.size()) - 1; }

    // The whole row at a position (throws like the getters).
    const CatDetRow& row(int nRec) const;

#define QZ_CATDET_GETTER(name, type)                                                                                   \
    catalog::catdet::type name(int nRec) const { return row(nRec).name; }
    QZ_CATDET_COLUMNS(QZ_CATDET_GETTER)
#undef QZ_CATDET_GETTER

private:
    std::vector<CatDetRow> m_rows;
    long m_last = -1;
};
