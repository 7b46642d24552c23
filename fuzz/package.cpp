// Package files "dblic.qzl": the header, entries and splash as the start-up and the
// builder read them (CPackageInfo), and the entries as the installation helper reads them.

#include "FuzzSupport.h"

#include "branding/CPackageInfo.h"
#include "install/helper/HelperState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString path = fuzz::writeFile(QStringLiteral("dblic.qzl"), fuzz::bytes(data, size));
    CPackageInfo package;
    package.LoadPackage(path);
    package.strPackageName();
    for (qint32 i = 0; i <= qMin(package.lngPackageFileCount(), qint32(64)) + 1; ++i) {
        package.DataGetRec(i);
        package.strFile();
    }
    qzload::HelperState state;
    qzload::ReadPackageFile(state, path);
    return 0;
}
