#pragma once
// The ruler over a rich-text editor: inches and their quarters from the left edge of the
// editor's text, the page width white and the rest grey, the caret paragraph's indents as
// marks. It follows one editor at a time; without one it stays an empty strip.

#include <QPointer>
#include <QWidget>

class RichTextEdit;

class RichTextRuler : public QWidget {
    Q_OBJECT
public:
    explicit RichTextRuler(QWidget* parent = nullptr);

    void setEditor(RichTextEdit* editor);
    RichTextEdit* editor() const { return m_editor; }
    // Where the editor's text begins and the page ends, in the ruler's pixels; both 0
    // without an editor.
    int textLeft() const;
    int pageRight() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(bool on);

    QPointer<RichTextEdit> m_editor;
    const QObject* m_watched = nullptr;
    QList<QMetaObject::Connection> m_watches;
};
