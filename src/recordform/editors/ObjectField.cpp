#include "recordform/editors/ObjectField.h"

#include "core/FileHelpers.h"
#include "core/ShellLauncher.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/TempFiles.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

namespace recordform {

namespace {

const QByteArray Magic("QZOBJECT");
constexpr quint16 PackageVersion = 1;

ObjectField::Opener& opener() {
    static ObjectField::Opener o = [](const QString& path) { return !CShellExecute().LaunchShell(nullptr, path); };
    return o;
}

// A file name from a package is outside input: only its last part, no separators.
QString safeFileName(const QString& name) {
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    base.remove(QLatin1Char('\0'));
    if (base.startsWith(QLatin1Char('.')))
        base.prepend(QLatin1Char('_'));
    return base.left(100);
}

} // namespace

ObjectField::ObjectField(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

ObjectField::~ObjectField() { removeCopies(); }

void ObjectField::setOpener(Opener o) {
    opener() = o ? std::move(o) : [](const QString& path) { return !CShellExecute().LaunchShell(nullptr, path); };
}

QByteArray ObjectField::Pack(const QString& typeName, const QString& fileName, const QByteArray& content) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData(Magic.constData(), int(Magic.size()));
    s << PackageVersion << typeName.toUtf8() << fileName.toUtf8() << quint64(content.size());
    s.writeRawData(content.constData(), int(content.size()));
    return out;
}

bool ObjectField::Unpack(const QByteArray& package, QString* typeName, QString* fileName, QByteArray* content) {
    if (!package.startsWith(Magic))
        return false;
    QDataStream s(package);
    s.setByteOrder(QDataStream::LittleEndian);
    s.skipRawData(int(Magic.size()));
    quint16 version = 0;
    QByteArray type, name;
    quint64 size = 0;
    s >> version >> type >> name >> size;
    if (s.status() != QDataStream::Ok || version != PackageVersion)
        return false;
    const qint64 at = s.device()->pos();
    if (size != quint64(package.size() - at))
        return false;
    if (typeName)
        *typeName = QString::fromUtf8(type);
    if (fileName)
        *fileName = QString::fromUtf8(name);
    if (content)
        *content = package.mid(at);
    return true;
}

bool ObjectField::IsRefusedContent(const QString& fileName, const QByteArray& content) {
    static const QStringList refusedSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("exe"), QStringLiteral("com"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"), QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("csh"),     QStringLiteral("zsh"), QStringLiteral("py"),       QStringLiteral("pl"),
        QStringLiteral("rb"),      QStringLiteral("js"),  QStringLiteral("jar"),      QStringLiteral("ps1"),
        QStringLiteral("vbs"),     QStringLiteral("wsf"), QStringLiteral("appimage"), QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("elf"), QStringLiteral("so"),       QStringLiteral("scr"),
        QStringLiteral("pif"),     QStringLiteral("lnk"), QStringLiteral("command")};
    if (refusedSuffixes.contains(QFileInfo(fileName).suffix().toLower()))
        return true;
    if (content.startsWith("#!") ||
        content.startsWith("\x7f"
                           "ELF") ||
        content.startsWith("MZ") || content.trimmed().startsWith("[Desktop Entry]"))
        return true;
    const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(fileName, content);
    for (const char* name : {"application/x-executable", "application/x-sharedlib", "application/x-shellscript",
                             "application/x-desktop", "application/x-ms-dos-executable", "text/x-script"})
        if (mime.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

void ObjectField::setBytes(const QByteArray& bytes) {
    m_bytes = bytes;
    m_typeName.clear();
    m_fileName.clear();
    m_supported = bytes.isEmpty() || Unpack(bytes, &m_typeName, &m_fileName, nullptr);
    update();
}

void ObjectField::detachCopies() {
    // An open copy belongs to the object it was made from, not to what the field holds next.
    if (m_watcher && !m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
}

bool ObjectField::IsRunning() const { return m_watcher && !m_watcher->files().isEmpty(); }

void ObjectField::LoadBytes(const QByteArray& bytes) {
    detachCopies();
    setBytes(bytes);
    m_changed = false;
}

void ObjectField::CreateEmbed(const QString& sourceDoc, const QString& className) {
    if (sourceDoc.isEmpty())
        throw vb::Error(31037,
                        QStringLiteral("Unable to create an object of class '") + className +
                            QStringLiteral("' without a file"));
    QFile f(sourceDoc);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(31037, QStringLiteral("Error loading from file: ") + sourceDoc);
    const QByteArray content = f.readAll();
    const QString type = className.isEmpty() ? QFileInfo(sourceDoc).suffix().toUpper() : className;
    detachCopies();
    setBytes(Pack(type, QFileInfo(sourceDoc).fileName(), content));
    m_changed = true;
    emit change();
}

void ObjectField::ReadFromFile(QIODevice& file) { LoadBytes(file.readAll()); }

void ObjectField::SaveToFile(QIODevice& file) const {
    if (file.write(m_bytes) != m_bytes.size())
        throw vb::Error(31036, QStringLiteral("Error saving to file"));
}

void ObjectField::Delete() {
    if (m_bytes.isEmpty())
        return;
    detachCopies();
    setBytes(QByteArray());
    m_changed = true;
    emit change();
}

bool ObjectField::OpenCopy() {
    QString type, name;
    QByteArray content;
    if (!Unpack(m_bytes, &type, &name, &content))
        return false;
    name = safeFileName(name);
    if (IsRefusedContent(name, content)) {
        ui::MsgBox(QStringLiteral("This object is a program or script and is not opened: ") + name, ui::vbExclamation);
        return false;
    }
    // The name's suffix picks the application; the copy is private to this user.
    const QString path = win::createUniqueFile(win::tempFolder(), QStringLiteral("~qz"), QLatin1Char('-') + name);
    if (path.isEmpty())
        return false;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
            win::removeOwnTempFile(path);
            return false;
        }
    }
    m_copies.append(path);
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ObjectField::copySaved);
    }
    m_watcher->addPath(path);
    if (!opener()(path)) {
        ui::MsgBox(QStringLiteral("No application opens this object: ") + name, ui::vbExclamation);
        return false;
    }
    ++m_openings;
    return true;
}

void ObjectField::copySaved(const QString& path) {
    // Editors often save by writing a new file and renaming it over: watch the path again.
    if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString type, name;
    if (!Unpack(m_bytes, &type, &name, nullptr))
        return;
    const QByteArray package = Pack(type, name, f.readAll());
    if (package == m_bytes)
        return;
    setBytes(package);
    m_changed = true;
    emit change();
}

void ObjectField::removeCopies() {
    for (const QString& path : std::as_const(m_copies))
        win::removeOwnTempFile(path);
    m_copies.clear();
}

void ObjectField::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_bytes.isEmpty())
        return;
    QPainter p(this);
    const QRect area = contentsRect().adjusted(4, 4, -4, -4);
    if (!m_supported) {
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, tr("Unsupported object"));
        return;
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const int side = qMin(32, qMin(area.width(), area.height() / 2));
    icon.paint(&p, QRect(area.left() + (area.width() - side) / 2, area.top(), side, side));
    p.drawText(area.adjusted(0, side + 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               m_fileName + QLatin1Char('\n') + m_typeName);
}

void ObjectField::mouseDoubleClickEvent(QMouseEvent*) {
    emit dblClick();
    if (isEnabled())
        OpenCopy();
}

} // namespace recordform

#include "moc_ObjectField.cpp"
