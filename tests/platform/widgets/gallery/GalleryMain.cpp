// qzwidgetgallery: shows the platform widgets with sample contents.

#include "gallery/Gallery.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gallery::GalleryWindow w;
    w.show();
    return app.exec();
}
