/*
 * Lists the devices SANE reports and scans one picture from a named device into a 32-bit image.
 * Both entry points hold a SANE session for their whole run, so the library is up before the first
 * call and ends after the device handle is closed. A scan goes frame by frame until the device
 * marks the last one, and frames that carry a single colour are merged into the same image. A
 * failure in one frame discards the whole picture.
 */
#include "platform/imaging/Scanner.h"

#include "platform/imaging/Imaging.h"

#include <sane/sane.h>

#include <cstring>

namespace imaging {

namespace {

// SANE is started for each use and ended after it, so no backend stays loaded.
class SaneSession {
public:
    SaneSession() { m_ok = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SaneSession() {
        // sane_exit is paired with a successful sane_init only.
        if (m_ok)
            sane_exit();
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// One frame's samples as 8-bit values (16-bit samples come in host order).
quint8 sample(const QByteArray& data, qsizetype offset, int depth) {
    // The offset counts samples, not bytes, hence the doubling. The high byte is kept: 0x1234
    // gives 0x12.
    if (depth == 16) {
        quint16 v;
        std::memcpy(&v, data.constData() + offset * 2, 2);
        return quint8(v >> 8);
    }
    return quint8(data[offset]);
}

} // namespace

QList<ScanDevice> scanDevices() {
    QList<ScanDevice> devices;
    SaneSession session;
    if (!session.ok())
        return devices;
    // The list and its strings belong to SANE, so their texts are copied into QStrings before the
    // session ends. SANE_TRUE asks for local devices only.
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (int i = 0; list[i]; ++i)
        devices.append({QString::fromUtf8(list[i]->name),
                        QStringLiteral("%1 %2, %3 (%4)")
                            .arg(QString::fromUtf8(list[i]->vendor), QString::fromUtf8(list[i]->model),
                                 QString::fromUtf8(list[i]->type), QString::fromUtf8(list[i]->name))});
    return devices;
}

QImage scan(const QString& deviceName) {
    SaneSession session;
    if (!session.ok())
        return {};
    SANE_Handle handle = nullptr;
    if (sane_open(deviceName.toUtf8().constData(), &handle) != SANE_STATUS_GOOD)
        return {};
    QImage image;
    bool failed = false;
    SANE_Parameters p{};
    for (bool last = false; !last && !failed;) {
        // The parameters are asked for after sane_start because only then do they describe the
        // frame about to be read.
        if (sane_start(handle) != SANE_STATUS_GOOD || sane_get_parameters(handle, &p) != SANE_STATUS_GOOD ||
            p.pixels_per_line <= 0 || !(p.depth == 1 || p.depth == 8 || p.depth == 16)) {
            failed = true;
            break;
        }
        QByteArray data;
        SANE_Byte buffer[32768];
        SANE_Int length = 0;
        SANE_Status status;
        while ((status = sane_read(handle, buffer, sizeof buffer, &length)) == SANE_STATUS_GOOD)
            data.append(reinterpret_cast<const char*>(buffer), length);
        // A frame ends properly with EOF; another status, such as a cancel or a paper jam, fails
        // the scan.
        if (status != SANE_STATUS_EOF) {
            failed = true;
            break;
        }
        last = p.last_frame != SANE_FALSE;
        const int w = p.pixels_per_line, bpl = p.bytes_per_line;
        // The height comes from the bytes received, as a device may not know its line count
        // beforehand. An incomplete last line is dropped.
        const int h = bpl > 0 ? int(data.size() / bpl) : 0;
        // The limit is 20000 * 20000 / 4, that is 100 million pixels, multiplied in 64 bits so the
        // product cannot overflow.
        if (h <= 0 || qint64(w) * h > qint64(Limits::MaxSide) * Limits::MaxSide / 4) {
            failed = true;
            break;
        }
        // The first frame fixes the size; later frames are clipped to it. Black leaves the
        // channels not yet scanned at 0.
        if (image.isNull()) {
            image = QImage(w, h, QImage::Format_RGB32);
            image.fill(Qt::black);
        }
        const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
        for (int y = 0; y < qMin(h, image.height()); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < qMin(w, image.width()); ++x) {
                quint8 v[3];
                for (int c = 0; c < channels; ++c) {
                    if (p.depth == 1) {
                        // The leftmost pixel is the highest bit: x = 10 is bit 5 of the line's
                        // second byte.
                        const quint8 byte = quint8(data[qsizetype(y) * bpl + x / 8]);
                        v[c] = (byte >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
                    } else {
                        // The line start is converted from bytes to samples. With 16 bits, 600
                        // bytes per line and 3 channels, y = 2, x = 5, c = 1 gives 600 + 15 + 1 =
                        // 616.
                        v[c] = sample(data, qsizetype(y) * bpl / (p.depth / 8) + qsizetype(x) * channels + c, p.depth);
                    }
                }
                QRgb& px = row[x];
                switch (p.format) {
                    // A single-colour frame replaces its own channel and keeps the other two, so
                    // the three may come in any order.
                    case SANE_FRAME_RED: px = qRgb(v[0], qGreen(px), qBlue(px)); break;
                    case SANE_FRAME_GREEN: px = qRgb(qRed(px), v[0], qBlue(px)); break;
                    case SANE_FRAME_BLUE: px = qRgb(qRed(px), qGreen(px), v[0]); break;
                    case SANE_FRAME_RGB: px = qRgb(v[0], v[1], v[2]); break;
                    default: px = qRgb(v[0], v[0], v[0]); break;
                }
            }
        }
    }
    // Reached after failures too, since the loop breaks instead of returning; the handle is always
    // released here.
    sane_cancel(handle);
    sane_close(handle);
    return failed ? QImage() : image;
}

} // namespace imaging
