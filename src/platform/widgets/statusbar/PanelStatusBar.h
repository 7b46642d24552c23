#pragma once
// A status bar of keyed panels side by side. Each panel has a fixed width except one that
// takes the free width (the spring). Callers lay buttons or a progress bar over a panel
// using its left edge and width. Geometry is in twips. Keys are found ignoring case; a
// taken key raises error 35602, an unknown one 35601.

#include <QWidget>

#include <vector>

class QLabel;

namespace widgets {

class PanelStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    // Adds a panel at the end (or before 1-based `position`) with a fixed width.
    void addPanel(const QString& key, int widthTwips, const QString& text = QString(), int position = 0);
    void removePanel(const QString& key);
    int count() const { return int(m_panels.size()); }
    bool hasPanel(const QString& key) const;
    QStringList keys() const;

    QString text(const QString& key) const;
    void setText(const QString& key, const QString& text);
    QString toolTip(const QString& key) const;
    void setToolTip(const QString& key, const QString& tip);
    bool isPanelVisible(const QString& key) const;
    void setPanelVisible(const QString& key, bool visible);
    int widthTwips(const QString& key) const;
    void setWidthTwips(const QString& key, int twips);
    // The panel that takes the free width (one at most; an empty key: none).
    void setSpring(const QString& key);
    QString spring() const;
    // Left edge of a panel in the bar (twips).
    int leftTwips(const QString& key) const;
    QRect rectTwips(const QString& key) const;
    QLabel* panelLabel(const QString& key) const;

    QSize sizeHint() const override;

signals:
    void panelClick(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Panel {
        QString key;
        QLabel* label;
        int widthTwips;
    };
    int slot(const QString& key) const;
    Panel& find(const QString& key);
    const Panel& find(const QString& key) const;
    void relayout();

    std::vector<Panel> m_panels;
    QString m_spring;
};

} // namespace widgets
