#pragma once
// The record form's resize object: each registered control keeps the place and size it had
// at registration and follows the form's growth beyond its design size (twips). Field
// controls move through their control-array element so that their twips stay exact;
// the page container and the tab strip are plain widgets.
//
//   sizer.AddNewSizableObj(ctl, false); ... sizer.InitSizingScale(w, h);
//   on resize: sizer.SetCurScale(w, h); sizer.Scale_HeightAndWidth(ctl);

#include "core/ControlSizer.h"

#include <QObject>
#include <vector>

class QWidget;

namespace recordform {

class FormControl;

class FormSizer {
public:
    void InitSizingScale(qint32 width, qint32 height);
    void SetCurScale(qint32 width, qint32 height);
    void AddNewSizableObj(FormControl* ctl, bool ignoreMinimum);
    void AddNewSizableObj(QWidget* widget, bool ignoreMinimum);
    bool isRegistered(const QObject* object) const { return find(object) != nullptr; }

    // Each leaves an unregistered control alone.
    void Scale_HeightAndWidth(FormControl* ctl);
    void ScaleWidthOnly(FormControl* ctl);
    void MoveTopPoint(FormControl* ctl);
    void Scale_HeightAndWidth(QWidget* widget);

private:
    const sizer::Entry* find(const QObject* object) const;
    qint32 widthChange() const { return m_curWidth - m_designWidth; }
    qint32 heightChange() const { return m_curHeight - m_designHeight; }

    qint32 m_designWidth = 0, m_designHeight = 0, m_curWidth = 0, m_curHeight = 0;
    std::vector<std::pair<const QObject*, sizer::Entry>> m_entries;
};

} // namespace recordform
