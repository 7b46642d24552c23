#pragma once
// Writes extracted entries below one destination folder and nowhere else: every level
// is opened without following links, so a link planted in the destination (or an
// entry naming one) cannot send a file outside it; only folders and regular files
// are ever made, with no set-id bits.

#include "platform/win/WholeFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace sfx {

enum class OutputStatus { Ok, Unsafe, Failed };

// Splits an entry name into its levels; false when the name could leave the folder
// ("..", ".", empty levels, absolute names, drive letters, backslashes).
bool entryLevels(const QString& name, QStringList* levels);

class OutputFolder {
public:
    explicit OutputFolder(const QString& path);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Creates the folders `levels` name, below this one.
    OutputStatus makeFolders(const QStringList& levels);
    // Creates a new file beside the one `levels` name, its folders first, under a temporary
    // name noted until it is put in place or removed (a kill's copy goes at the next
    // start); the descriptor in *fd. Failed leaves errno telling why.
    OutputStatus createFile(const QStringList& levels, int* fd);
    // Puts the file last created in place of the one `levels` name, once it is whole;
    // false with errno telling why not.
    bool commitFile(const QStringList& levels);
    // Removes the file last created (one whose extraction failed); its folders stay.
    void removeFile(const QStringList& levels);
    // Removes the file `levels` name, or with `folder` the folder when it is empty; never
    // through a link.
    void removeEntry(const QStringList& levels, bool folder);

private:
    // Descriptor of the folder named by the first `count` levels, created when missing.
    OutputStatus openFolder(const QStringList& levels, qsizetype count, int* fd);

    QString m_path;
    int m_fd = -1;
    QByteArray m_temp; // the name of the file being written, in its folder
    std::unique_ptr<win::UnfinishedCopy> m_noted;
};

} // namespace sfx
