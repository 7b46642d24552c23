#include "platform/widgets/richtext/RichTextEdit.h"

#include "platform/win/Twips.h"

#include <QPalette>

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setPageWidthTwips(m_pageWidth);
    applyColors();
}

void RichTextEdit::ResetContents() {
    clear();
    document()->clearUndoRedoStacks();
}

void RichTextEdit::setPageWidthTwips(int twips) {
    m_pageWidth = twips;
    setLineWrapColumnOrWidth(win::TwipsToPixels(twips));
}

void RichTextEdit::setPageHeightTwips(int twips) { m_pageHeight = twips; }

void RichTextEdit::setBackColor(win::OleColor c) {
    m_back = c;
    applyColors();
}

void RichTextEdit::setForeColor(win::OleColor c) {
    m_fore = c;
    applyColors();
}

void RichTextEdit::setBorderStyle(int style) {
    m_border = style;
    setFrameShape(style ? QFrame::Box : QFrame::NoFrame);
}

void RichTextEdit::placeChild(QWidget* child, const QRect& twips) {
    child->setParent(viewport());
    child->setGeometry(win::TwipsToPixels(twips));
    child->show();
}

void RichTextEdit::applyColors() {
    QPalette p = palette();
    p.setColor(QPalette::Base, win::OleToColor(m_back));
    p.setColor(QPalette::Text, win::OleToColor(m_fore));
    setPalette(p);
}
