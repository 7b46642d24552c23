#pragma once
// Scanners and cameras through SANE: the devices it lists, and one picture scanned from a
// device with that device's default options.

#include <QImage>
#include <QString>
#include <QStringList>

namespace imaging {

struct ScanDevice {
    QString name; // what sane_open takes
    QString description; // maker, model and kind, for the chooser
};

// The devices SANE lists; empty when there are none or SANE cannot start.
QList<ScanDevice> scanDevices();
// One picture from the device; null when the device cannot be opened or the scan fails
// or is cancelled.
QImage scan(const QString& deviceName);

} // namespace imaging
