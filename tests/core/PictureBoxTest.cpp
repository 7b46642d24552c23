#include "core/PictureBox.h"
#include "platform/imaging/Imaging.h"

#include <gtest/gtest.h>

// Bytes of a stored type: Qt reads what it knows; the engine reads the rest, through the
// coder of the stored type only.
TEST(LoadImageXFromBytes, ReadsWhatQtCannotThroughTheStoredTypesCoder) {
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray pcx = imaging::Picture::fromImage(red).write(imaging::Coder::Pcx);
    ASSERT_FALSE(pcx.isEmpty());

    PictureBox box;
    modMain::LoadImageXFromBytes(&box, pcx, QStringLiteral("PCX"));
    EXPECT_EQ(box.currentImage().size(), QSize(30, 20));
    EXPECT_EQ(box.currentImage().pixel(3, 3), qRgb(255, 0, 0));

    PictureBox wrongType;
    modMain::LoadImageXFromBytes(&wrongType, pcx, QStringLiteral("GIF"));
    EXPECT_TRUE(wrongType.currentImage().isNull());
    modMain::LoadImageXFromBytes(&wrongType, QByteArray("not a picture"), QStringLiteral("PCX"));
    EXPECT_TRUE(wrongType.currentImage().isNull());
}
