#pragma once
// Keyed panes side by side and stacked, on nested splitters. Panes are numbered from 0 in
// layout order (left to right, top to bottom, depth first). Each pane holds at most one
// attached control, which fills it. Sizes are in twips. Keys are found ignoring case; a
// taken key raises error 35602, an unknown one 35601.

#include <QWidget>

class QSplitter;

namespace widgets {

enum class PaneSide { Left, Right, Below, Above };

class PaneHost : public QWidget {
    Q_OBJECT
public:
    explicit PaneHost(QWidget* parent = nullptr);

    // The first pane of an empty host, or a pane beside `relativeTo` (required once the
    // host has panes). The new pane shares the anchor's place; with `spanning` it stands
    // beside the whole group the anchor belongs to instead (a bar down the full left side
    // of a title above a row of panes). A pane added left of or above another takes its
    // number, and that pane and every later one move up by one.
    void addPane(const QString& key, const QString& relativeTo = QString(), PaneSide side = PaneSide::Right,
                 bool spanning = false);
    // Removes the pane; its attached control is deleted with it unless detached before.
    void removePane(const QString& key);
    void rekey(const QString& key, const QString& newKey);
    int count() const;
    bool hasPane(const QString& key) const;
    int indexOf(const QString& key) const; // 0-based layout order
    QString keyAt(int index) const;
    QStringList keys() const;
    QWidget* pane(const QString& key) const;

    // Puts `control` into the pane (a control already there is detached and hidden).
    void attach(const QString& key, QWidget* control);
    // Takes the pane's control out (parentless, hidden) and returns it; null when empty.
    QWidget* detach(const QString& key);
    QWidget* control(const QString& key) const;

    int widthTwips(const QString& key) const;
    int heightTwips(const QString& key) const;
    // Gives the pane that size along its splitter; its neighbour takes up the difference.
    void setWidthTwips(const QString& key, int twips);
    void setHeightTwips(const QString& key, int twips);
    // A locked pane keeps its height when the host or its neighbours resize.
    void setHeightLocked(const QString& key, bool locked);
    bool isHeightLocked(const QString& key) const;

signals:
    // The user dragged a divider.
    void panesResized();

private:
    QWidget* find(const QString& key) const;
    QSplitter* newSplitter(Qt::Orientation o);
    void collectPanes(QWidget* w, QList<QWidget*>& out) const;
    QList<QWidget*> panes() const;
    void setExtent(const QString& key, Qt::Orientation o, int twips);

    QSplitter* m_root;
};

} // namespace widgets
