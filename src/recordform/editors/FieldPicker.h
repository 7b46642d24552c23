#pragma once
// fldPicker: the record form's text box with a "..." button, for file names, picture links
// and large objects. The button stands 375 twips wide at the right edge, 30 twips below
// the top; without it the text box fills the width.

#include "platform/widgets/inputs/FieldInput.h"

class QLineEdit;
class QToolButton;

namespace recordform {

class FieldPicker : public widgets::FieldInput {
    Q_OBJECT
public:
    explicit FieldPicker(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    // A numeric text becomes the help context id, any other the tooltip of box and button.
    void SetToolTip(const QString& tip);
    int HelpContextID() const { return m_helpContextId; }
    // 0 left, 1 right.
    void setAlignment(int alignment);
    void setMaxLength(int length);
    int maxLength() const;
    // 0 flat text box and button, 1 three-dimensional.
    int Appearance() const { return m_appearance; }
    void setAppearance(int appearance);
    // Box and button together; the box's tab stop follows.
    void setPickerEnabled(bool on);
    int ShowButton() const { return m_showButton; }
    // 1 shows the button, 0 hides it; other values are only stored.
    void setShowButton(int show);
    // Lays the box and button out; the box gets the height (twips).
    void RefreshField(int heightTwips);
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* button() const { return m_button; }

signals:
    void change();
    void buttonUp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    int m_helpContextId = 0;
    int m_appearance = 1;
    int m_showButton = 1;
    int m_boxHeightTwips = 0;
};

} // namespace recordform
