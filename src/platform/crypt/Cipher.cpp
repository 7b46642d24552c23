#include "platform/crypt/Cipher.h"

#include "platform/crypt/Sodium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cipher {
namespace {

constexpr QLatin1StringView kPrefix("qz1");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

QString& configuredPath() {
    static QString path;
    return path;
}

bool readKey(const QString& path, Key& key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = f.read(static_cast<qint64>(key.size()) + 1);
    if (raw.size() != static_cast<qsizetype>(key.size()))
        return false;
    std::copy(raw.begin(), raw.end(), key.begin());
    return true;
}

// Makes the key file without a window in which another process could see a half-written
// or world-readable key: the key goes to a private temporary file first, which is then
// linked under the final name. link() never replaces a file, so when two programs race
// the first key wins and both use it.
bool createKey(const QString& path) {
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return false;
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray tmp = QFile::encodeName(info.absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    KeyHolder fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    bool ok = ::write(fd, fresh.key.data(), fresh.key.size()) == static_cast<ssize_t>(fresh.key.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (ok)
        ok = ::link(tmp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0 || errno == EEXIST;
    ::unlink(tmp.constData());
    return ok;
}

} // namespace

void setKeyFile(const QString& path) { configuredPath() = path; }

QString keyFile() {
    if (!configuredPath().isEmpty())
        return configuredPath();
    const QString env = qEnvironmentVariable("QZ_KEY_FILE");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillark/cipher.key");
}

QString encrypt(const QString& plain) {
    if (!detail::sodiumReady())
        return {};
    const QString path = keyFile();
    KeyHolder k;
    if (!readKey(path, k.key) && !(createKey(path) && readKey(path, k.key)))
        return {};
    const QByteArray msg = plain.toUtf8();
    QByteArray box(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + msg.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce, k.key.data());
    return kPrefix + QString::fromLatin1(box.toBase64(kBase64));
}

bool looksEnciphered(const QString& text) {
    if (!text.startsWith(kPrefix) || text.size() == kPrefix.size())
        return false;
    for (qsizetype i = kPrefix.size(); i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString decrypt(const QString& token) {
    if (!detail::sodiumReady() || !looksEnciphered(token))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(token.mid(kPrefix.size()).toLatin1(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || box.size() < overhead)
        return {};
    KeyHolder k;
    if (!readKey(keyFile(), k.key))
        return {};
    QByteArray msg(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   k.key.data()) != 0)
        return {};
    return QString::fromUtf8(msg);
}

} // namespace cipher
