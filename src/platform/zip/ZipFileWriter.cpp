/*
 * Builds a ZIP file on disk through minizip, and joins a finished archive to a program stub.
 * create() opens the handle that addFile() and addEntry() write to, and close() completes the
 * file; without an open handle both add methods fail. Each add turns the name into its stored
 * form, checks it, opens an entry, feeds it block by block and closes it. Failures leave their
 * text in the member that error() returns. makeSelfExtracting() works on closed files only and
 * shares no state with the writer.
 */
#include "platform/zip/ZipFileWriter.h"
#include "platform/zip/Archive.h"
#include "platform/zip/ZipTime.h"
#include "platform/win/WholeFile.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace zip {
namespace {

constexpr qint64 kWriterBlockSize = 64 * 1024;
constexpr qint64 kProgressEveryMs = 50;
// The high byte 3 names Unix as the creating host and the low byte 20 means ZIP version 2.0.
// ZipEntryFileMode trusts the stored mode only for host 3.
constexpr uLong kMadeByUnix = (3u << 8) | 20u;
constexpr uLong kWriterUtf8NameFlag = 0x800;

// Builds a Unix st_mode: the regular-file type plus nine permission bits. Read and write for the
// owner and read for the others give 0100644.
uLong unixMode(QFileDevice::Permissions p) {
    uLong mode = S_IFREG;
    const std::pair<QFileDevice::Permission, uLong> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},  {QFileDevice::WriteGroup, 020},  {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},   {QFileDevice::ExeOther, 01}};
    for (const auto& [perm, bit] : bits)
        if (p & perm)
            mode |= bit;
    return mode;
}

} // namespace

// Must run before isSafeEntryName, so that "a\..\b" is judged as "a/../b", the form that is
// stored.
QString storedEntryName(const QString& name) {
    QString stored = name;
    return stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The result of zipClose is lost here; a caller who must know that the archive is complete calls
// close() first.
ZipFileWriter::~ZipFileWriter() {
    if (m_zip)
        zipClose(static_cast<zipFile>(m_zip), nullptr);
}

bool ZipFileWriter::fail(const QString& text) {
    m_error = text;
    return false;
}

bool ZipFileWriter::create(const QString& path, int level) {
    // An archive still open is completed first, as its handle is about to be overwritten.
    if (m_zip)
        close();
    m_error.clear();
    m_level = qBound(0, level, 9);
    m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    return m_zip ? true : fail(QStringLiteral("Cannot create archive ") + path);
}

namespace {

// Opens an entry of the archive; the name is already in its stored form.
bool openEntry(zipFile zf, const QString& name, const QDateTime& when, uLong mode, int level, bool large) {
    zip_fileinfo info{};
    info.tmz_date = detail::toZipTime(when);
    // The upper 16 bits of the external attributes hold the Unix mode, the lower ones the DOS
    // attributes, left at zero.
    info.external_fa = mode << 16;
    const QByteArray raw = name.toUtf8();
    // Plain ASCII names need no flag; for others it tells extractors that the name is UTF-8.
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return zipOpenNewFileInZip4_64(zf, raw.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   nullptr, 0, kMadeByUnix, ascii ? 0 : kWriterUtf8NameFlag, large ? 1 : 0) == ZIP_OK;
}

} // namespace

bool ZipFileWriter::addFile(const QString& path) {
    if (!m_zip)
        return fail(QStringLiteral("No archive is open"));
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read ") + path);
    const QString name = storedEntryName(m_nameHook ? m_nameHook(path) : info.fileName());
    if (!isSafeEntryName(name))
        return fail(QStringLiteral("Unsafe entry name: ") + name);
    auto* zf = static_cast<zipFile>(m_zip);
    const qint64 size = info.size();
    // Sizes from 0xffffffff up do not fit the 32-bit fields, so minizip must be told before the
    // first byte that the entry needs ZIP64.
    if (!openEntry(zf, name, info.lastModified(), unixMode(info.permissions()), m_level, size >= 0xffffffffLL))
        return fail(QStringLiteral("Cannot write archive entry ") + name);
    QElapsedTimer sinceReport;
    QByteArray block(kWriterBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    bool ok = true;
    if (m_progress) {
        m_progress(path, 0);
        sinceReport.start();
    }
    while (ok) {
        const qint64 n = file.read(block.data(), kWriterBlockSize);
        if (n < 0)
            ok = fail(QStringLiteral("Cannot read ") + path);
        if (n <= 0)
            break;
        ok = zipWriteInFileInZip(zf, block.constData(), static_cast<unsigned>(n)) == ZIP_OK;
        if (!ok)
            fail(QStringLiteral("Cannot write archive entry ") + name);
        done += n;
        if (m_progress && sinceReport.elapsed() >= kProgressEveryMs) {
            // With a size of 204800 bytes, the first 65536 give 32 percent. The size was taken
            // before reading, and an empty file never gets here.
            m_progress(path, size > 0 ? static_cast<int>(done * 100 / size) : 100);
            sinceReport.restart();
        }
    }
    // The entry is closed even after a failed read or write, so that the next one can be opened.
    // Testing `ok` second keeps the text of the first failure.
    if (zipCloseFileInZip(zf) != ZIP_OK && ok)
        ok = fail(QStringLiteral("Cannot write archive entry ") + name);
    return ok;
}

bool ZipFileWriter::addEntry(const QString& name, const QByteArray& data) {
    if (!m_zip)
        return fail(QStringLiteral("No archive is open"));
    const QString stored = storedEntryName(name);
    if (!isSafeEntryName(stored))
        return fail(QStringLiteral("Unsafe entry name: ") + stored);
    auto* zf = static_cast<zipFile>(m_zip);
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
    bool ok = openEntry(zf, stored, midnight, S_IFREG | 0644, m_level, false);
    // 150000 bytes go out as 65536, 65536 and 18928; empty data skips the loop and leaves an entry
    // of length zero.
    for (qsizetype at = 0; ok && at < data.size();) {
        const qsizetype n = qMin<qsizetype>(data.size() - at, kWriterBlockSize);
        ok = zipWriteInFileInZip(zf, data.constData() + at, static_cast<unsigned>(n)) == ZIP_OK;
        at += n;
    }
    if (zipCloseFileInZip(zf) != ZIP_OK)
        ok = false;
    return ok ? true : fail(QStringLiteral("Cannot write archive entry ") + stored);
}

bool ZipFileWriter::close() {
    if (!m_zip)
        return true;
    const bool ok = zipClose(static_cast<zipFile>(m_zip), nullptr) == ZIP_OK;
    // Cleared even on failure, so that neither the destructor nor a second close() hands the same
    // handle to zipClose again.
    m_zip = nullptr;
    return ok ? true : fail(QStringLiteral("Cannot complete the archive"));
}

bool makeSelfExtracting(const QString& stubPath, const QString& archivePath, const QString& programPath,
                        QString* error) {
    auto failWith = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile stub(stubPath);
    QFile archive(archivePath);
    if (!stub.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("Cannot read ") + stubPath);
    if (!archive.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("Cannot read ") + archivePath);
    // A program cut short by a kill would start and find no archive: it is put in place whole.
    const bool written = win::WriteWhole(
        programPath,
        [&](const QString& temp) {
            QFile out(temp);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            QByteArray block(kWriterBlockSize, Qt::Uninitialized);
            // The stub must come first, for the system to start it. The archive's own offsets are
            // not adjusted; a reader has to work out how many bytes lie in front, as
            // ZipOpenArchive does.
            for (QFile* in : {&stub, &archive}) {
                qint64 n = 0;
                while ((n = in->read(block.data(), kWriterBlockSize)) > 0)
                    if (out.write(block.constData(), n) != n)
                        return false;
                if (n < 0)
                    return false;
            }
            // QFile buffers its writes, so a full disk may show only here.
            return out.flush();
        },
        win::Replacing::Allowed, 0755);
    if (!written)
        return failWith(QStringLiteral("Cannot write ") + programPath);
    return true;
}

} // namespace zip
