#pragma once
// An object field: holds one embedded file as a package (a header with the format version,
// the type name and the file name, then the file's bytes). Bytes that are no such package
// show as an unsupported object and are kept byte for byte. A double click opens a private
// copy with the desktop's default application and watches it: each save there is read
// back and counts as a change. Copies are removed when the field goes away. Programs,
// scripts and desktop entries are never opened.

#include <QFrame>
#include <QStringList>
#include <functional>

class QFileSystemWatcher;
class QIODevice;

namespace recordform {

class ObjectField : public QFrame {
    Q_OBJECT
public:
    explicit ObjectField(QWidget* parent = nullptr);
    ~ObjectField() override;

    // The package of a file's bytes, and the parts of one; false for bytes that are no package.
    static QByteArray Pack(const QString& typeName, const QString& fileName, const QByteArray& content);
    static bool Unpack(const QByteArray& package, QString* typeName, QString* fileName, QByteArray* content);
    // True for content that must not be opened: programs, scripts, desktop entries.
    static bool IsRefusedContent(const QString& fileName, const QByteArray& content);

    bool HasObject() const { return !m_bytes.isEmpty(); }
    // The object changed since it was loaded (an embed, a delete, a save of the open copy).
    bool DataChanged() const { return m_changed; }
    void setDataChanged(bool on) { m_changed = on; }
    bool IsSupported() const { return m_supported; }
    QString Class() const { return m_class; }
    void setClass(const QString& className) { m_class = className; }
    QString TypeName() const { return m_typeName; }
    QString FileName() const { return m_fileName; }
    // The stored bytes as they are written to the record.
    QByteArray Bytes() const { return m_bytes; }

    // Loads stored bytes (empty: no object); the field counts as unchanged.
    void LoadBytes(const QByteArray& bytes);
    // Packs a file; the class names its type (else the file's suffix). A class name
    // without a file makes nothing. Throws vb::Error 31037 when the file cannot be read.
    void CreateEmbed(const QString& sourceDoc, const QString& className = QString());
    // Reads the rest of an open file as stored bytes / writes the stored bytes into it.
    void ReadFromFile(QIODevice& file);
    void SaveToFile(QIODevice& file) const;
    void Delete();

    // Opens the private copy (the double click). False when there is nothing to open or
    // the content is refused; the refusal is told to the user.
    bool OpenCopy();
    QStringList openCopies() const { return m_copies; }
    // An opened copy is still watched for saves.
    bool IsRunning() const;
    // Stops watching the opened copies (the form closes). The application they were
    // handed to keeps them open: it is the desktop's, not ours to end.
    void CloseObject() { detachCopies(); }
    // How many times a copy was opened with an application.
    int openings() const { return m_openings; }
    // Opens a path with the desktop's default application; true when it started. Tests
    // replace it.
    using Opener = std::function<bool(const QString& path)>;
    static void setOpener(Opener opener);

signals:
    void change();
    void dblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setBytes(const QByteArray& bytes);
    void copySaved(const QString& path);
    void detachCopies();
    void removeCopies();

    QByteArray m_bytes;
    QString m_typeName;
    QString m_fileName;
    QString m_class;
    bool m_supported = true;
    bool m_changed = false;
    QStringList m_copies;
    int m_openings = 0;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace recordform
