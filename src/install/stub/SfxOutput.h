#pragma once
// Writes extracted entries below one destination folder and nowhere else: every level
// is opened without following links, so a link planted in the destination (or an
// entry naming one) cannot send a file outside it; only folders and regular files
// are ever made, with no set-id bits.

#include <QByteArray>
#include <QString>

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
    // Creates (or empties) the file `levels` name, its folders first; the descriptor in *fd.
    OutputStatus createFile(const QStringList& levels, int* fd);
    // Removes the file `levels` name (one whose extraction failed); its folders stay.
    void removeFile(const QStringList& levels);

private:
    // Descriptor of the folder named by the first `count` levels, created when missing.
    OutputStatus openFolder(const QStringList& levels, qsizetype count, int* fd);

    int m_fd = -1;
};

} // namespace sfx
