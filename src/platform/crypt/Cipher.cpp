/*
 * Turns text into printable tokens and back, in two forms. An installation token holds only the
 * sealed text and opens with the key in the key file; a package token carries its own key in front
 * of the sealed text. Both share seal, open and the base64 settings, so a change to any of these
 * makes existing tokens unreadable. Only encrypt may create the key file. Failures come back as
 * "", which is also what a token made from an empty text deciphers to.
 */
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

// The two prefixes differ at their third character, so no token can match both and the order of
// the tests does not matter.
constexpr QLatin1StringView kPrefix("qz1");
constexpr QLatin1StringView kPackagePrefix("qzp1");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

// An empty path counts as not set; keyFile then goes on to the environment variable and the
// default.
QString& configuredPath() {
    static QString path;
    return path;
}

bool readKey(const QString& path, Key& key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a key is asked for, so that a file that is too long shows itself: with a
    // 32-byte key, a longer file yields 33 bytes and is refused instead of being cut to size.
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
    // Only a folder made here is narrowed to its owner; one that exists keeps its permissions.
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return false;
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The temporary file lies beside the final one because link() cannot cross file systems.
    // mkstemp writes the chosen name over the X's in place.
    QByteArray tmp = QFile::encodeName(info.absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    KeyHolder fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    // Written in full and flushed to disk before it is linked, so the final name never stands for
    // a partial key.
    bool ok =
        ::write(fd, fresh.key.data(), fresh.key.size()) == static_cast<ssize_t>(fresh.key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // EEXIST counts as success although `fresh` is then dropped; the caller must read the file to
    // learn which key holds. An existing file of the wrong length is not replaced either.
    if (ok)
        ok = ::link(tmp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0 || errno == EEXIST;
    ::unlink(tmp.constData());
    return ok;
}

// nonce, then the secretbox of `plain` under `key`.
QByteArray seal(const QString& plain, const Key& key) {
    const QByteArray msg = plain.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication code, then the text; 5 bytes of text make a
    // box of 45. The nonce is new for each call, so equal texts give different tokens.
    QByteArray box(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + msg.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce, key.data());
    return box;
}

// The text of a sealed box; false when it does not open under `key`.
bool open(const QByteArray& box, const Key& key, QString& plain) {
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A shorter box would give `msg` a negative size. One of exactly 40 bytes is a sealed empty
    // text.
    if (box.size() < overhead)
        return false;
    QByteArray msg(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   key.data()) != 0)
        return false;
    plain = QString::fromUtf8(msg);
    return true;
}

// Checks the prefix and the characters after it, not whether they decode. The limit of 128 keeps
// out letters such as "é", which isLetterOrNumber accepts.
bool hasTokenForm(const QString& text, QLatin1StringView prefix) {
    if (!text.startsWith(prefix) || text.size() == prefix.size())
        return false;
    for (qsizetype i = prefix.size(); i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QByteArray tokenBytes(const QString& token, QLatin1StringView prefix) {
    // Without the abort flag Qt would skip foreign characters and decode the rest. A failed
    // decoding gives no bytes, which decrypt rejects by size.
    const auto decoded = QByteArray::fromBase64Encoding(token.mid(prefix.size()).toLatin1(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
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
    // The key is read again after createKey, so that the one on disk is used even when another
    // program made it first.
    if (!readKey(path, k.key) && !(createKey(path) && readKey(path, k.key)))
        return {};
    return kPrefix + QString::fromLatin1(seal(plain, k.key).toBase64(kBase64));
}

QString encryptForPackage(const QString& plain) {
    if (!detail::sodiumReady())
        return {};
    KeyHolder k;
    randombytes_buf(k.key.data(), k.key.size());
    // The key goes in front, where decrypt cuts it off again. A 5-byte text gives 32 + 45 = 77
    // bytes, which is 103 characters of base64 after the prefix.
    QByteArray bytes(reinterpret_cast<const char*>(k.key.data()), qsizetype(k.key.size()));
    bytes += seal(plain, k.key);
    const QString token = kPackagePrefix + QString::fromLatin1(bytes.toBase64(kBase64));
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return token;
}

bool looksEnciphered(const QString& text) { return hasTokenForm(text, kPrefix) || hasTokenForm(text, kPackagePrefix); }

// Looser than looksEnciphered: "qz1ab cd" passes here and fails there because of its blank.
bool startsEnciphered(const QString& text) {
    return (text.startsWith(kPrefix) && text.size() > kPrefix.size()) ||
        (text.startsWith(kPackagePrefix) && text.size() > kPackagePrefix.size());
}

QString decrypt(const QString& token) {
    if (!detail::sodiumReady())
        return {};
    QString plain;
    if (hasTokenForm(token, kPackagePrefix)) {
        const QByteArray bytes = tokenBytes(token, kPackagePrefix);
        KeyHolder k;
        // Checked before the copy, which would otherwise read past the end of a short token.
        if (bytes.size() < qsizetype(k.key.size()))
            return {};
        std::copy(bytes.begin(), bytes.begin() + qsizetype(k.key.size()), k.key.begin());
        return open(bytes.mid(qsizetype(k.key.size())), k.key, plain) ? plain : QString();
    }
    if (!hasTokenForm(token, kPrefix))
        return {};
    const QByteArray box = tokenBytes(token, kPrefix);
    KeyHolder k;
    // A token that does not decode is turned away before the key file is touched.
    if (box.isEmpty() || !readKey(keyFile(), k.key))
        return {};
    return open(box, k.key, plain) ? plain : QString();
}

} // namespace cipher
