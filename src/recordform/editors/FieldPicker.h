#pragma once
// fldPicker: the record form's text box with a "..." button, for file names, picture links
// and large objects. It knows nothing of files: it lays its two parts out, passes the text
// box's properties through and reports Change, KeyDown and KeyUp (Windows key codes),
// and ButtonUp. It keeps nothing with its host: every instance starts empty, disabled,
// without button (ShowButton 0) and with Appearance 1 stored; the host sets the rest.
//
// With the button the text box ends where the button begins, 375 twips from the right
// edge; the button stands 30 twips below the top. RefreshField(height) gives the text box
// the height; a resize lays the parts out again for the new size.

#include "platform/widgets/inputs/FieldInput.h"

#include <QRect>

class QFrame;
class QLineEdit;
class QToolButton;

namespace recordform {

// The parts' places in twips for a control of width W and height H (RefreshField).
struct PickerLayout {
    QRect txtData;
    QRect btnDD;
};
PickerLayout LayoutPicker(int width, int height, int showButton, int lngHeight);

class FieldPicker : public widgets::FieldInput {
    Q_OBJECT
public:
    explicit FieldPicker(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    // A numeric text (as IsNumeric judges) becomes the help context id and empties both
    // tooltips; any other gives id 0 and becomes the tooltip of box and button.
    void SetToolTip(const QString& tip);
    int HelpContextID() const { return m_helpContextId; }
    // 0 left, 1 right, 2 centre; other values are ignored.
    int alignment() const;
    void setAlignment(int alignment);
    void setMaxLength(int length);
    int maxLength() const;
    // 0 flat (border style 3, flat button), 1 to 3 border styles 0 to 2 with a raised
    // button; other values are only stored.
    int Appearance() const { return m_appearance; }
    void setAppearance(int appearance);
    // The text box's border: 0 the platform's own, 1 a single line, 2 sunken, 3 flat.
    int borderStyle() const { return m_borderStyle; }
    // Box and button together; the box leaves the tab order while disabled.
    void setPickerEnabled(bool on);
    bool pickerEnabled() const;
    int ShowButton() const { return m_showButton; }
    // 1 shows the "..." button, 0 hides it; other values are only stored.
    void setShowButton(int show);
    // Lays the box and button out; the box gets lngHeight (twips).
    void RefreshField(int lngHeight);
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    QFrame* textBox() const { return m_box; }

signals:
    void change();
    void buttonUp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* m_box;
    QLineEdit* m_edit;
    QToolButton* m_button;
    int m_helpContextId = 0;
    int m_appearance = 1;
    int m_borderStyle = 0;
    int m_showButton = 0;
};

} // namespace recordform
