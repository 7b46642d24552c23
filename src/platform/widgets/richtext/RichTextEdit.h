#pragma once
// A rich-text page: a document laid out on a page of a set size (twips), with its own
// back and fore colours, over which child controls (text boxes, pictures, buttons) can
// be placed. The start page and its text boxes use it; editing comes later.

#include "platform/win/OleColor.h"

#include <QTextEdit>

class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget* parent = nullptr);

    // An empty document.
    void ResetContents();

    int pageWidthTwips() const { return m_pageWidth; }
    void setPageWidthTwips(int twips);
    int pageHeightTwips() const { return m_pageHeight; }
    void setPageHeightTwips(int twips);

    win::OleColor backColor() const { return m_back; }
    void setBackColor(win::OleColor c);
    win::OleColor foreColor() const { return m_fore; }
    void setForeColor(win::OleColor c);

    // Box lines around the control (0 none, 1 a single line).
    int borderStyle() const { return m_border; }
    void setBorderStyle(int style);
    // A child control over the page (twips from the page's top left).
    void placeChild(QWidget* child, const QRect& twips);

private:
    void applyColors();
    int m_pageWidth = 12240;
    int m_pageHeight = 15840;
    win::OleColor m_back = 0xFFFFFF;
    win::OleColor m_fore = 0;
    int m_border = 1;
};
