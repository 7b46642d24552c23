#pragma once
// The file names a package object lists, in record order.

#include "branding/CPackageInfo.h"

#include <QStringList>

inline QStringList packageFiles(CPackageInfo& p) {
    QStringList out;
    for (qint32 i = 1; i <= p.GetPackageFileMax(); ++i) {
        p.DataGetRec(i);
        out << p.strFile();
    }
    return out;
}
