#pragma once
// Makes a folder the process's current folder, touching the process state only when
// it really differs. Reports nothing: a folder that cannot be entered leaves the
// current folder as it was.

#include <QString>

class CChgDirToApp {
public:
    // Folders are compared exactly: on this file system folders differing in letter
    // case are different folders. "\" in a stored path separates folders too.
    void ChgDirTo(const QString& strDir) const;
};
