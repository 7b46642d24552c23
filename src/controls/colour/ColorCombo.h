/*
 * Keeps the state of a colour-picking widget in plain members that inline getters read, setters
 * change and Qt properties publish by name. The rendered face sits in a QImage that hosts can
 * inspect. Colour changes, automatic-state changes and the opening of the drop-down are each
 * announced first by a signal carrying a Cancel flag. PressButton starts the drop-down cycle, and
 * dropdown() reaches the palette while it is open.
 */
#pragma once
// The colour combo (TnColorCombo.ColorCombo): shows the current colour, or the automatic
// state, in a combo-box-like or button-like frame and opens a palette drop-down under
// itself. The pick comes back through vetoable events (Cancel flags by reference).

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace TnColorCombo {

class CEventPass;
class frmDropdown;

// Unscoped, so a value converts to the int that setComboStyle takes. m_style starts at 0, which is
// cscDropDown.
enum CCStyleConstants { cscDropDown = 0, cscCombobox = 1, cscButton = 2, cscButtonNoText = 3 };

// Enabled() and HasFocus() report this class's own flags, not QWidget::isEnabled() and hasFocus().
// Keep the two pairs apart when changing either.
class ColorCombo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AllowHotTracking READ AllowHotTracking WRITE setAllowHotTracking)
    Q_PROPERTY(bool AllowAutoColorBox READ AllowAutoColorBox WRITE setAllowAutoColorBox)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Style READ Style WRITE setComboStyle)
    Q_PROPERTY(int OpenEffect READ OpenEffect WRITE setOpenEffect)
    Q_PROPERTY(int PickStyle READ PickStyle WRITE setPickStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QString AutomaticText READ AutomaticText WRITE setAutomaticText)
    Q_PROPERTY(QString MoreColorsText READ MoreColorsText WRITE setMoreColorsText)
    Q_PROPERTY(bool IsAutomatic READ IsAutomatic WRITE setIsAutomatic)
    Q_PROPERTY(int AutoColor READ AutoColor WRITE setAutoColor)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(bool AllowAutomatic READ AllowAutomatic WRITE setAllowAutomatic)
    Q_PROPERTY(bool AllowMoreColors READ AllowMoreColors WRITE setAllowMoreColors)

public:
    explicit ColorCombo(QWidget* parent = nullptr);
    ~ColorCombo() override;

    // Every assignment notifies the container (PropertyChanged); none raises an event.
    bool AllowHotTracking() const { return m_allowHotTracking; }
    void setAllowHotTracking(bool value);
    bool AllowAutoColorBox() const { return m_allowAutoColorBox; }
    void setAllowAutoColorBox(bool value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& value);
    int Style() const { return m_style; }
    void setComboStyle(int value);
    int OpenEffect() const { return m_openEffect; }
    void setOpenEffect(int value);
    int PickStyle() const { return m_pickStyle; }
    void setPickStyle(int value); // outside 0..14 becomes 0
    bool Enabled() const { return m_enabled; }
    void setEnabledProperty(bool value);
    QString AutomaticText() const { return m_automaticText; }
    void setAutomaticText(const QString& value);
    QString MoreColorsText() const { return m_moreColorsText; }
    void setMoreColorsText(const QString& value);
    bool IsAutomatic() const { return m_isAutomatic; }
    void setIsAutomatic(bool value); // never True while AllowAutomatic is False
    int AutoColor() const { return m_autoColor; }
    void setAutoColor(int value);
    // Returns the stored colour whatever the automatic state is. A caller that wants the colour in
    // effect has to test IsAutomatic() first and read AutoColor() when it is true.
    int Color() const { return m_color; }
    void setColor(int value); // redraws the colour bar alone
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int value);
    int BackColor() const { return m_backColor; }
    void setBackColor(int value);
    // Has no member behind it: the value is the widget's own font, so a font set through
    // QWidget::setFont is reported here as well.
    QFont Font() const { return font(); }
    void setFontProperty(const QFont& value);
    bool AllowAutomatic() const { return m_allowAutomatic; }
    void setAllowAutomatic(bool value);
    bool AllowMoreColors() const { return m_allowMoreColors; }
    void setAllowMoreColors(bool value);
    // Callable by name through the meta-object system, so a caller holding only a QObject pointer
    // can reach it.
    Q_INVOKABLE void Refresh();

    // Ambient properties of the container.
    void setAmbientUserMode(bool runTime) { m_userMode = runTime; }
    void InitProperties();
    void ReadProperties(const QJsonObject& bag);
    QJsonObject WriteProperties() const;

    // The drop-down cycle: opens the palette modally and applies the pick.
    void PressButton();

    // For hosts and tests: the drawing, the access key, the name of the last pick,
    // the open drop-down (none when closed) and the measures of the face.
    const QImage& image() const { return m_screen; }
    QString AccessKey() const { return m_accessKey; }
    QString ColorName() const { return m_colorName; }
    frmDropdown* dropdown() const { return m_dropdown; }
    bool HasFocus() const { return m_hasFocus; }
    int GetHeight() const;
    int GetButtonWidth() const;

signals:
    // Cancel is a reference into the emitter, so a handler must be connected directly and set it
    // before returning; a queued call could not deliver the answer. With several handlers
    // connected, all share one flag and the last write wins.
    void BeforeColorChanged(int Color, bool& Cancel);
    void AfterColorChanged(int Color);
    void BeforeIsAutomaticChanged(bool Value, bool& Cancel);
    void AfterIsAutomaticChanged(bool Value);
    void BeforeDropDown(bool& Cancel);
    void AfterDropUp();
    void DblClick();
    // Carries no value; a listener has to read the new one back through the getter.
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setDefaults();
    void notify(const char* label);
    void setHasFocus(bool value);
    void CalculateAccessKey();
    void fitHeight();
    void DrawFrameCB();
    void DrawFrameDD();
    void DrawFrameButton();
    void frameLines(int c1, int c2, int c3, int c4);
    void DrawDropButton(bool pressed);
    void DrawColorBar();
    void syncFocusRect();
    void applyDropdownResult(int savedColor, bool savedAutomatic);
    void OverColor(int lColor, bool bOverAutomatic);

    int m_backColor = 0, m_foreColor = 0;
    bool m_allowAutomatic = true, m_allowMoreColors = true;
    int m_autoColor = 0, m_color = 0;
    QString m_automaticText, m_moreColorsText;
    // Starting true is consistent with m_allowAutomatic also starting true. The pair must never
    // become automatic without being allowed.
    bool m_isAutomatic = true, m_enabled = true;
    int m_pickStyle = 0, m_openEffect = 0, m_style = 0;
    QString m_caption;
    bool m_allowAutoColorBox = true, m_allowHotTracking = true;
    QString m_colorName;
    bool m_hasFocus = false, m_pressed = false, m_mouseDown = false;
    bool m_terminating = false, m_refreshing = false;
    // Starts as run time. setAmbientUserMode just stores the flag, without redrawing or notifying.
    bool m_userMode = true;
    bool m_focusShown = false;
    QString m_accessKey;
    int m_shortcutId = 0;
    CEventPass* m_eventPass = nullptr;
    // Becomes null by itself when the drop-down is destroyed, so dropdown() cannot hand out a
    // dangling pointer. Test it for null before each use.
    QPointer<frmDropdown> m_dropdown;
    // image() exposes this buffer by reference, so its content changes with later drawing. Copy
    // the QImage to keep a snapshot; the pixels stay shared until one side writes.
    QImage m_screen;
};

} // namespace TnColorCombo
