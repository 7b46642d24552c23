#pragma once
// The programs a setup carries, under the names the setup's readers know (sfx.ini runs
// "setup.exe", the uninstall removes "zBase.exe" and "Setup.iss", the uninstall entry
// names "_qzLoad.exe") and the names our build gives them in build/bin. This table is
// the one place where the two meet.

#include <QString>

#include <array>

namespace setupdat {

struct SetupProgram {
    const char* setupName; // inside the setup and the installation folder
    const char* buildName; // beside Kitwright
    const char* role;
};

inline constexpr std::array<SetupProgram, 4> kSetupPrograms{{
    {"setup.exe", "qzsetup", "the setup bootstrap the self-extractor starts"},
    {"zBase.exe", "qzruntime", "the Quillark RunTime: the program, its libraries and _qzLoad"},
    {"Setup.iss", "qzruntime.iss", "the RunTime's answer file: where it goes"},
    {"_qzLoad.exe", "_qzLoad", "the installation helper"},
}};

// Our build's name of a program a setup carries; the setup name itself for any other.
inline QString buildNameOf(const QString& setupName) {
    for (const SetupProgram& p : kSetupPrograms)
        if (setupName.compare(QLatin1String(p.setupName), Qt::CaseInsensitive) == 0)
            return QLatin1String(p.buildName);
    return setupName;
}

} // namespace setupdat
