#pragma once
// CSizer keeps chosen controls of a resizable form in step with the form's size. The
// form gives its design size once, registers each control that follows it, and on each
// resize gives its current size and stretches, widens or moves each registered control:
// a control grows by exactly as much as the form has grown beyond its design size, and
// below the design size keeps its registered size or top unless registered to shrink.
//
//   sizer.InitSizingScale(w, h); sizer.AddNewSizableObj(tabs, false, -1);
//   on resize: sizer.SetCurScale(w, h); sizer.Scale_HeightAndWidth(tabs, -1);
//
// Sizes and places are twips: the form's scale and the controls' geometry both.

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace sizer {

// One registered control: its key and its geometry at registration.
struct Entry {
    QString name;
    qint32 height = 0;
    qint32 width = 0;
    qint32 top = 0;
    qint32 left = 0;
    bool ignoreMinimum = false;
};

// The control's new place and size for the form's growth (negative when it shrank).
QRect HeightAndWidth(const Entry& e, qint32 widthChange, qint32 heightChange);
// The new width, or none when the form is narrower than its design (the width stays).
std::optional<qint32> WidthOnly(const Entry& e, qint32 widthChange);
qint32 Top(const Entry& e, qint32 heightChange);

} // namespace sizer

class CSizer {
public:
    void InitSizingScale(qint32 lngScaleWidth, qint32 lngScaleHeight);
    // Registers the control with its present geometry. intIndex >= 0 names an element of
    // a control array: the key becomes "name(index)".
    void AddNewSizableObj(QWidget* objCur, bool blnIgnoreMin, qint16 intIndex);
    void SetCurScale(qint32 lngCurScaleWidth, qint32 lngCurScaleHeight);
    // Each does nothing for a control never registered; the first entry of a key counts.
    void Scale_HeightAndWidth(QWidget* objCur, qint16 intIndex);
    void ScaleWidthOnly(QWidget* objCur, qint16 intIndex);
    void MoveTopPoint(QWidget* objCur, qint16 intIndex);

    const std::vector<sizer::Entry>& entries() const { return m_entries; }

private:
    QString MakeSizerName(QWidget* objCur, qint16 intIndex) const;
    const sizer::Entry* find(QWidget* objCur, qint16 intIndex) const;

    qint32 m_designWidth = 0;
    qint32 m_designHeight = 0;
    qint32 m_curWidth = 0;
    qint32 m_curHeight = 0;
    std::vector<sizer::Entry> m_entries;
};
