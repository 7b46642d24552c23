#pragma once
// A record form, as placeholder expansion sees one, whose controls hold given values with
// their field kinds; a control not given is an empty text. For expansions without a window
// (qzprobe, the fuzz targets).

#include "catalog/PlaceholderSources.h"

#include <QHash>
#include <QPair>
#include <QVariant>

namespace qztest {

class ControlsRecordForm : public catalog::RecordForm {
public:
    QHash<QString, QPair<QVariant, qint32>> controls; // name -> (value, field kind)
    QVariant FindControlValue(const QString& name, qint32& kind, bool) override {
        const auto c = controls.value(name, {QVariant(QString()), 0});
        kind = c.second;
        return c.first;
    }
    QString GetSelectedTab() override { return QStringLiteral("0"); }
    QString GetMode() override { return QStringLiteral("C"); }
    int actionToolCount() override { return 0; }
    void setActionToolEnabled(int, bool) override {}
    void tlbSinglePushButton(qint32) override {}
};

} // namespace qztest
