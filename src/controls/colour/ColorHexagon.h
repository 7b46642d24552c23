#pragma once
// The honeycomb picker (TnColorCombo.ColorHexagon): 127 hexagonal colour cells in 13 rows
// and a row of greys between a large white and a large black cell. The More Colors
// dialog hosts it; it keeps a current colour and an automatic flag and reports changes.

#include "controls/colour/ColorCells.h"

#include <QImage>
#include <QJsonObject>
#include <QPolygon>
#include <QWidget>

class QLabel;
class QTimer;

namespace TnColorCombo {

class ColorHexagon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int AutoColor READ AutoColor WRITE setAutoColor)
    Q_PROPERTY(QString AutomaticText READ AutomaticText WRITE setAutomaticText)
    Q_PROPERTY(bool IsAutomatic READ IsAutomatic WRITE setIsAutomatic)
    Q_PROPERTY(int Color READ Color WRITE setColor)

public:
    explicit ColorHexagon(QWidget* parent = nullptr);
    ~ColorHexagon() override;

    int BackColor() const { return m_backColor; }
    void setBackColor(int value) { m_backColor = value; } // shows at the next Refresh
    int AutoColor() const { return m_autoColor; }
    void setAutoColor(int value) { m_autoColor = value; }
    QString AutomaticText() const { return m_automaticText; }
    void setAutomaticText(const QString& value) { m_automaticText = value; }
    bool IsAutomatic() const { return m_isAutomatic; }
    void setIsAutomatic(bool value);
    int Color() const { return m_color; }
    // Not automatic: marks the cell of that colour (or the first cell) and raises ColorChanged.
    void setColor(int value);
    Q_INVOKABLE void Refresh();

    // The honeycomb cell nearest in packed value, or none.
    ColorCell FindClosest(int lColor) const;

    void InitProperties();
    void ReadProperties(const QJsonObject& bag);
    QJsonObject WriteProperties() const;

    const CColorboxCol& cells() const { return m_cells; }
    ColorCell SelectedCell() const { return m_selected; }
    const QImage& image() const { return m_screen; }
    QString OverColorText() const;

    // The position an arrow moves to: direction 1 left, 2 right, 3 up, 4 down.
    static int GetNextIndex(int position, int direction, int count);
    // The outline of a cell on the drawing surface.
    static QPolygon cellPolygon(const CColorboxEl& cell);

signals:
    void ColorChanged(int NewColor, const QString& NewColorName, const QString& ColorHex);
    void IsAutomaticChanged(bool NewValue);
    void ColorClick(int Color, const QString& ColorName, short Button, short Shift, int X, int Y);
    void ColorDblClick(int Color, const QString& ColorName);
    void ColorOver(int Color, const QString& ColorName, short Button, short Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void startUp();
    void LoadHexColors();
    void DrawShape(const ColorCell& cell, bool selected);
    void CurrentColor(const ColorCell& cell);

    CColorboxCol m_cells;
    bool m_isAutomatic = true;
    QString m_automaticText;
    int m_autoColor = 0;
    int m_color = 0;
    int m_backColor = 0;
    ColorCell m_selected;
    QPoint m_downPoint;
    bool m_pointerOutside = false;
    bool m_lastClickHit = false;
    QImage m_screen;
    QLabel* m_lblOverColor = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace TnColorCombo
