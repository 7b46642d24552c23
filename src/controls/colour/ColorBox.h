#pragma once
// The palette grid (TnColorCombo.ColorBox): the cells of one palette in a grid, with an
// optional "Automatic" area above and a "More Colors..." area below, picked by mouse or
// keyboard. It raises events and never closes itself; the drop-down window hosts it.

#include "controls/colour/ColorCells.h"

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QWidget>

namespace TnColorCombo {

class ColorBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PickStyle READ PickStyle WRITE setPickStyle)
    Q_PROPERTY(QString ColorName READ ColorName)
    Q_PROPERTY(int AutoColor READ AutoColor WRITE setAutoColor)
    Q_PROPERTY(QString AutomaticText READ AutomaticText WRITE setAutomaticText)
    Q_PROPERTY(QString MoreColorsText READ MoreColorsText WRITE setMoreColorsText)
    Q_PROPERTY(bool IsAutomatic READ IsAutomatic WRITE setIsAutomatic)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(bool AllowAutomatic READ AllowAutomatic WRITE setAllowAutomatic)
    Q_PROPERTY(bool AllowMoreColors READ AllowMoreColors WRITE setAllowMoreColors)

public:
    explicit ColorBox(QWidget* parent = nullptr);
    ~ColorBox() override;

    // Every write but IsAutomatic (and the library's ColorName) reloads, repaints and
    // notifies the container through PropertyChanged.
    int PickStyle() const { return m_pickStyle; }
    void setPickStyle(int value);
    QString ColorName() const { return m_colorName; }
    void setColorName(const QString& value) { m_colorName = value; }
    int AutoColor() const { return m_autoColor; }
    void setAutoColor(int value);
    QString AutomaticText() const { return m_automaticText; }
    void setAutomaticText(const QString& value);
    QString MoreColorsText() const { return m_moreColorsText; }
    void setMoreColorsText(const QString& value);
    bool IsAutomatic() const { return m_isAutomatic; }
    void setIsAutomatic(bool value) { m_isAutomatic = value; }
    int Color() const { return m_color; }
    void setColor(int value);
    bool AllowAutomatic() const { return m_allowAutomatic; }
    void setAllowAutomatic(bool value);
    bool AllowMoreColors() const { return m_allowMoreColors; }
    void setAllowMoreColors(bool value);

    // Reloads the palette, lays out, repaints and raises Resize.
    Q_INVOKABLE void Refresh();

    void InitProperties();
    void ReadProperties(const QJsonObject& bag);
    QJsonObject WriteProperties() const;

    // The loaded palette and the drawing, for the hosting window and for tests.
    const CColorboxCol& cells() const { return m_cells; }
    int Columns() const { return m_columns; }
    QString GapRows() const { return m_gapRows; }
    int FocusArea() const { return m_focusArea; }
    int FocusIndex() const { return m_focusIndex; }
    QRect AutoRect() const { return m_autoRect; }
    QRect MoreRect() const { return m_moreRect; }
    const QImage& image() const { return m_screen; }

    // A press outside the grid while it holds the pointer (the drop-down forwards these).
    void pressOutside();

signals:
    void OverColor(int lColor, bool bOverAutomatic);
    // Values a handler writes into lColor or bIsAutomatic are discarded.
    void Click(int& lColor, const QString& sColorName, bool& bIsAutomatic);
    void MoreColorClick();
    void UserCancel();
    void Resize();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setDefaults();
    void afterWrite(const char* label);
    void loadPalette();
    int GetTextHeight() const;
    int GetAreaWidth() const { return 18 * m_columns - 6; }
    void DrawButton(const ColorCell& cell, bool focused);
    void DrawAutoBorder(bool focused);
    void DrawMoreColorBorder(bool focused);
    void SetValue();
    bool OverAutoText(int x, int y) const;
    bool OverMoreText(int x, int y) const;
    bool outside(int x, int y) const;
    void cancel();
    template <class F> void raise(F&& emitter);

    // Persisted.
    int m_pickStyle = 0;
    int m_color = 0;
    bool m_isAutomatic = true;
    int m_autoColor = 0;
    QString m_automaticText;
    QString m_moreColorsText;
    bool m_allowAutomatic = true;
    bool m_allowMoreColors = true;
    // Run time.
    QString m_colorName;
    CColorboxCol m_cells;
    int m_columns = 8;
    QString m_gapRows;
    int m_focusArea = 1;
    int m_focusIndex = 0;
    ColorCell m_hotCell;
    QRect m_autoRect, m_moreRect; // edges inclusive in hit tests
    QPoint m_downPoint, m_lastMovePoint{-1, -1};
    bool m_raisingEvent = false;
    QImage m_screen;
};

} // namespace TnColorCombo
