#pragma once
// One element of a record form's control array: the widget with the properties every
// element offers (name, index, tag, visibility, tab order, geometry in twips, help ids,
// font with its character set, OLE colours, border) and the events every element raises.
// Kind-specific properties (the state settings of the field styles) are set by name.

#include "core/StdFont.h"
#include "platform/win/OleColor.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

namespace recordform {

class FormControl : public QObject {
    Q_OBJECT
public:
    FormControl(const QString& name, qint32 index, QWidget* widget);

    QString Name() const { return m_name; }
    qint32 Index() const { return m_index; }
    QWidget* widget() const { return m_widget; }
    template <class T> T* as() const { return qobject_cast<T*>(m_widget.data()); }

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool on);
    qint32 TabIndex() const { return m_tabIndex; }
    void setTabIndex(qint32 index) { m_tabIndex = index; }
    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool on) { m_causesValidation = on; }

    // Twips; the widget gets pixels.
    qint32 Left() const { return m_left; }
    qint32 Top() const { return m_top; }
    qint32 Width() const { return m_width; }
    qint32 Height() const { return m_height; }
    void Move(qint32 left, qint32 top, qint32 width, qint32 height);
    void setLeft(qint32 v) { Move(v, m_top, m_width, m_height); }
    void setTop(qint32 v) { Move(m_left, v, m_width, m_height); }
    void setWidth(qint32 v) { Move(m_left, m_top, v, m_height); }
    void setHeight(qint32 v) { Move(m_left, m_top, m_width, v); }

    QString ToolTipText() const { return m_toolTip; }
    void setToolTipText(const QString& tip);
    qint32 HelpContextID() const { return m_helpContextId; }
    void setHelpContextID(qint32 id) { m_helpContextId = id; }
    qint32 WhatsThisHelpID() const { return m_whatsThisId; }
    void setWhatsThisHelpID(qint32 id) { m_whatsThisId = id; }

    // The character set is kept for the stored settings; Qt's fonts do not use it.
    const StdFont& Font() const { return m_font; }
    void setFont(const StdFont& font);
    void setFontBold(bool bold);
    win::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(win::OleColor color);
    win::OleColor BackColor() const { return m_backColor; }
    void setBackColor(win::OleColor color);
    // The ForeColor and BackColor properties together, applied to the widget once.
    void setColours(const QVariant& fore, const QVariant& back);
    // Text boxes: 0 none (3-D frame of the style), 3 flat; pictures 0 flat, 4 sunken.
    qint32 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint32 style);
    // 0 flat, 1 three-dimensional.
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 appearance);

    // Any property by name: the common ones above (Font.Bold and FontBold for the bold
    // weight) and the editors' own (ReadOnly, EditMode, ShowButton, RefreshField, ...);
    // others are kept and read back.
    void set(const QString& property, const QVariant& value);
    QVariant get(const QString& property) const;

signals:
    void gotFocus();
    void lostFocus();
    void change();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    void dblClick();
    void click(); // buttons, check boxes, picture links
    void buttonUp(); // the picker's "..." button
    void dropDownRequest(); // a number box's drop-down serves a pick list
    void spinUp();
    void spinDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hookEvents();
    void applyColours();
    void applyBorder();

    QString m_name;
    qint32 m_index;
    QPointer<QWidget> m_widget;
    QString m_tag;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_tabStop = true;
    qint32 m_tabIndex = 0;
    bool m_causesValidation = true;
    qint32 m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    QString m_toolTip;
    qint32 m_helpContextId = 0;
    qint32 m_whatsThisId = 0;
    StdFont m_font;
    win::OleColor m_foreColor = win::vbWindowText;
    win::OleColor m_backColor = win::vbWindowBackground;
    bool m_coloursSet = false;
    // The colours last applied and the palettes they were applied against.
    struct Applied {
        win::OleColor fore = 0, back = 0;
        qint64 appPalette = -1, ownPalette = -1;
        bool operator==(const Applied&) const = default;
    } m_applied;
    qint32 m_borderStyle = 0;
    qint32 m_appearance = 1;
    QHash<QString, QVariant> m_extra; // read by name only, never in order
    std::vector<std::pair<QPointer<QWidget>, int>> m_focusPolicies; // each part's own, as kept on it
};

} // namespace recordform
