#pragma once
// A text field: left, right or centred, single or multi-line, with an optional password
// character, letter case and input mask. Mask characters: "&" any character, "#" a digit,
// "?" a letter, "A" a letter or digit; any other character stands as it is. A mask applies
// to single-line fields only. Maximum length 0 means no limit; typing and pasting stop at
// it (a longer paste is refused whole, and said), while a value set is shown whole.

#include "platform/widgets/inputs/FieldInput.h"
#include "platform/widgets/inputs/LineEditSteps.h"

class QLineEdit;

namespace widgets {

class MemoTextEdit;

enum class LetterCase { AsTyped, Upper, Lower };

class MaskedEdit : public FieldInput {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // 0 left, 1 right, 2 centre.
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    bool isMultiLine() const { return m_multiLine; }
    void setMultiLine(bool on);
    // Empty for plain text; otherwise every character shows as this one.
    QString passwordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString& c);
    LetterCase letterCase() const { return m_case; }
    void setLetterCase(LetterCase c);
    QString mask() const { return m_mask; }
    void setMask(const QString& mask);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    bool isReadOnly() const;
    void setReadOnly(bool on);

    int selStart() const;
    int selLength() const;
    QString selText() const;
    void setSelection(int start, int length);

    QLineEdit* lineEdit() const { return m_line; }

    // The shown part's size: a single line is one line high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void change();
    // A paste or a drop would have made the text longer than the box takes (`length`
    // characters where it takes `maxLength`): nothing of it was taken.
    void textTooLong(int length, int maxLength);

private:
    void edited();
    void applyEchoAndMask();
    QString cased(const QString& text) const;
    MemoTextEdit* multi();

    QLineEdit* m_line;
    MemoTextEdit* m_multi = nullptr;
    int m_alignment = 0;
    bool m_multiLine = false;
    QString m_passwordChar;
    LetterCase m_case = LetterCase::AsTyped;
    QString m_mask;
    QString m_lineMask; // the mask as the line edit has it
    int m_maxLength = 0;
    QString m_taken; // the text as last set or taken from the user
    LastMend m_lastMend; // of the one-line part
    bool m_adjusting = false;
};

} // namespace widgets
