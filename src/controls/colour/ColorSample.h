#pragma once
// The colour sample (TnColorCombo.ColorSample): a text centred in a foreground colour
// and font on a background colour, optionally inside a one-pixel black border.

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QWidget>
#include <optional>

namespace TnColorCombo {

enum KDBorderConstants { bcNone = 0, bcFixedSingle = 1 };

class ColorSample : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)

public:
    explicit ColorSample(QWidget* parent = nullptr);

    // Each assignment stores, notifies the container (PropertyChanged) and redraws.
    int BackColor() const { return m_backColor; }
    void setBackColor(int value);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int value);
    QFont Font() const;
    void setFontProperty(const std::optional<QFont>& value); // none: the container's font
    QString Text() const { return m_text; }
    void setText(const QString& value);
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int value);
    Q_INVOKABLE void Refresh();

    void InitProperties();
    void ReadProperties(const QJsonObject& bag);
    QJsonObject WriteProperties() const;
    const QImage& image() const { return m_screen; }

signals:
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void DrawBorder();
    template <class F> void assign(const char* label, F&& store);

    int m_backColor = 0xFFFFFF;
    int m_foreColor = 0;
    QString m_text;
    int m_borderStyle = bcFixedSingle;
    std::optional<QFont> m_font;
    QImage m_screen;
};

} // namespace TnColorCombo
