/*
 * Keeps one settings object per thread and stores link list entries so that the last stored index
 * is also the end of the list.
 */
#include "tools/reportviewer/ReportSettings.h"

namespace reportviewer {

ReportSettings& Settings() {
    thread_local ReportSettings settings;
    return settings;
}

void StoreLinkEntry(QStringList& list, int& top, int index, const QString& value) {
    if (index < 0 || index > kMaxLinkIndex)
        return;
    if (index > top)
        top = index;
    // Storing index 3 and then index 0 leaves a list of one entry while `top` stays 3.
    list.resize(index + 1);
    list[index] = value;
}

} // namespace reportviewer
