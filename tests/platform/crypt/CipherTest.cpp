/*
 * Tests token encryption tied to a key file, tokens that need no key file, and Argon2id password
 * hashes. The Cipher fixture points the process-wide key path into a new temporary directory for
 * each test, and the helper program repeats calls in a second process to show that the file alone
 * carries the key. The PasswordHash tests use fixed stored hashes and watch the memory that checks
 * keep between runs. That memory and its idle time are also process-wide, so the last test first
 * drains what earlier ones left.
 */
#include "platform/crypt/Cipher.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/crypt/PasswordMemory.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Cipher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Nothing here creates the conf directory or the key, so the first encrypt of a test has
        // to make both.
        key = dir.filePath(QStringLiteral("conf/cipher.key"));
        cipher::setKeyFile(key);
    }
    // The key path outlives the fixture, so it is moved off this test's key before the directory
    // is removed.
    void TearDown() override { cipher::setKeyFile(dir.filePath(QStringLiteral("unused.key"))); }

    // Arguments go to the program without a shell, so spaces and semicolons in the text arrive as
    // they are. The one character chopped is the newline the helper prints after its result.
    static QString helper(const QString& verb, const QString& keyFile, const QString& text) {
        QProcess p;
        p.start(QStringLiteral(QZ_CIPHER_HELPER), {verb, keyFile, text});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).chopped(1);
    }

    QTemporaryDir dir;
    QString key;
};

} // namespace

TEST_F(Cipher, RoundTripsAndGivesOnePrintableToken) {
    const QStringList texts = {QString(), QStringLiteral("Provider=SQLOLEDB;Data Source=h;Password=p w"),
                               QStringLiteral("line1\r\nline2\ttab"),
                               QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1 \u5317\u4eac"),
                               QString(3000, QLatin1Char('z'))};
    for (const QString& text : texts) {
        const QString token = cipher::encrypt(text);
        ASSERT_FALSE(token.isEmpty());
        EXPECT_TRUE(cipher::looksEnciphered(token));
        EXPECT_FALSE(token.contains(QLatin1Char(' ')) || token.contains(QLatin1Char('\r')) ||
                     token.contains(QLatin1Char('\n')) || token.contains(QLatin1Char('=')));
        EXPECT_FALSE(token.contains(QLatin1String("PROVIDER="), Qt::CaseInsensitive));
        // Decrypt also gives empty text for a token it refuses, so for the empty text this line
        // alone proves little; the token checks above carry that case.
        EXPECT_EQ(cipher::decrypt(token), text);
        EXPECT_NE(cipher::encrypt(text), token); // a fresh nonce every time
    }
}

TEST_F(Cipher, KeyFileIsMadeOnceAndPrivate) {
    EXPECT_FALSE(QFile::exists(key));
    const QString token = cipher::encrypt(QStringLiteral("x"));
    const QFileInfo info(key);
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, read and write for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Had this call replaced the key, the token made before it would no longer open on the next
    // line.
    cipher::encrypt(QStringLiteral("y")); // reuses the key
    EXPECT_EQ(cipher::decrypt(token), QStringLiteral("x"));
    // Hidden files are listed too, so a temporary file left from writing the key would show up
    // here.
    EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("cipher.key")});
}

TEST_F(Cipher, DamagedForeignOrKeylessTokensGiveEmptyText) {
    const QString token = cipher::encrypt(QStringLiteral("Password=secret"));
    QStringList bad = {token.left(token.size() - 1), token.left(10),
                       token + QLatin1String("A"),   QStringLiteral("qz1"),
                       QStringLiteral("plain text"), QStringLiteral("qz1!!!!")};
    // Position 3 is the first character after the "qz1" prefix; the others fall early, in the
    // middle and near the end, so a change in any of these stretches must be noticed.
    for (qsizetype at : {qsizetype(3), qsizetype(20), token.size() / 2, token.size() - 2}) {
        QString t = token;
        // An A becomes B and anything else becomes A, so the copy always differs from the token.
        t[at] = t[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        bad << t;
    }
    for (const QString& b : bad)
        EXPECT_EQ(cipher::decrypt(b), QString()) << b.toStdString();

    cipher::setKeyFile(dir.filePath(QStringLiteral("other.key")));
    EXPECT_EQ(cipher::decrypt(token), QString()); // missing key: nothing, and no key is made
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.key"))));
    // Now other.key exists, so the refusal that follows comes from a wrong key and not from a
    // missing one.
    cipher::encrypt(QStringLiteral("makes the other key"));
    EXPECT_EQ(cipher::decrypt(token), QString()); // a foreign key
}

TEST_F(Cipher, TokensPassBetweenProcesses) {
    const QString text = QStringLiteral("Data Source=c:\\db.mdb;\u00e9");
    // No call in this process has made a key yet, so the helper makes it and the decrypt below
    // reads a file written by another process. The last line then goes the other way.
    const QString fromHelper = helper(QStringLiteral("encrypt"), key, text);
    EXPECT_EQ(cipher::decrypt(fromHelper), text);
    EXPECT_EQ(helper(QStringLiteral("decrypt"), key, cipher::encrypt(text)), text);
}

TEST_F(Cipher, PackageTokensOpenUnderAnyKeyFileButNotWhenDamaged) {
    const QString token = cipher::encryptForPackage(QStringLiteral("Pw-1234"));
    EXPECT_TRUE(token.startsWith(QStringLiteral("qzp1")));
    EXPECT_TRUE(cipher::looksEnciphered(token));
    EXPECT_FALSE(QFile::exists(key)); // no installation key is needed or made
    // This path has no file behind it, so opening the token cannot depend on a stored key.
    cipher::setKeyFile(dir.filePath(QStringLiteral("other.key")));
    EXPECT_EQ(cipher::decrypt(token), QStringLiteral("Pw-1234"));
    QString damaged = token;
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_TRUE(cipher::decrypt(damaged).isEmpty());
    EXPECT_TRUE(cipher::decrypt(token.left(20)).isEmpty());
    EXPECT_NE(cipher::encryptForPackage(QStringLiteral("Pw-1234")), token);
}

TEST(PasswordHash, MatchesIgnoringCaseOnly) {
    const QString stored = cipher::hashPassword(QStringLiteral("Secret\u03c2"));
    EXPECT_TRUE(cipher::isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("ecret"), Qt::CaseInsensitive));
    EXPECT_NE(cipher::hashPassword(QStringLiteral("Secret\u03c2")), stored); // salted
    // Capital sigma, final sigma (U+03C2) and plain sigma (U+03C3) all case-fold to U+03C3.
    // Lowercasing alone would leave the final sigma distinct, and these two spellings would not
    // match.
    EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("SECRET\u03a3"), stored));
    EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("sECRET\u03c3"), stored));
    EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("secret"), stored));
    EXPECT_FALSE(cipher::verifyPassword(QString(), stored));
    EXPECT_FALSE(cipher::isPasswordHash(QStringLiteral("secret")));
    // The text equals the stored value, yet it must fail: a value that is not a hash is never
    // compared as plain text.
    EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("secret"), QStringLiteral("secret"))); // plain value
}

// Hashes libsodium wrote at several costs, as existing databases hold them; the password
// is "Secretς", which folds to "secretσ".
namespace {
// Order matters: later tests take entry 0 for its 64 MiB cost (m counts KiB, so 65536) and entry 2
// as the cheapest, at 4 MiB.
const QStringList kStoredHashes = {
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$5isw76ZT5jYuJCJ0mqnCoA$MWzLbwLjSiu4ILROfgZTFnbc+JEKINS9YVaq8R/FEhM"),
    QStringLiteral("$argon2id$v=19$m=8192,t=3,p=1$CZrEIN/SbzUG85KsHOEitg$Gwd5ZvMsaY8zRS9EkH/2Xz2jhdjdqJgzZzBqFEpqRZA"),
    QStringLiteral("$argon2id$v=19$m=4096,t=1,p=1$Ok6/7RN2nXFTurv+4q+/mw$bn3hgaSjQgGpIz9Ns38z+usAH+LVRtD3AFy60FwXRqA"),
};
} // namespace

TEST(PasswordHash, StoredHashesOfEveryCostVerifyOnKeptMemory) {
    for (const QString& stored : kStoredHashes) {
        EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("SECRET\u03a3"), stored)) << stored.toStdString();
        EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("Secret"), stored)) << stored.toStdString();
    }
    EXPECT_GT(cipher::keptPasswordMemory(), 0u); // the checks ran on the kept blocks
}

TEST(PasswordHash, ChangedCostsOrDamagedHashesNeverMatch) {
    // The replacements below need the exact texts m=4096, t=1, p=1 and v=19. In an entry without
    // them replace would change nothing, and the intact hash would match the password, which is
    // the right one.
    const QString good = kStoredHashes[2];
    const QStringList bad = {
        QString(good).replace(QLatin1String("m=4096"), QLatin1String("m=4095")),
        QString(good).replace(QLatin1String("t=1"), QLatin1String("t=2")),
        QString(good).replace(QLatin1String("p=1"), QLatin1String("p=2")),
        QString(good).replace(QLatin1String("v=19"), QLatin1String("v=16")),
        QString(good).replace(QLatin1String("$Ok6/"), QLatin1String("$Pk6/")), // another salt
        good.chopped(1),
        good + QLatin1Char('A'),
        QString(good).replace(QLatin1String("m=4096"), QLatin1String("m=")),
        QString(good).replace(QLatin1String("m=4096"), QLatin1String("m=99999999999")),
        QString(good).replace(QLatin1String("m=4096"), QLatin1String("m=-4096")),
        QStringLiteral("$argon2id$v=19$m=4096,t=1,p=1$$"),
        QStringLiteral("$argon2id$"),
    };
    for (const QString& b : bad)
        EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("secret\u03c3"), b)) << b.toStdString();
}

TEST(PasswordHash, ChecksAtOnceEachGetTheirOwnMemoryWhichGoesBackWhenIdle) {
    // The second field of statm is the number of resident pages, turned into bytes by the page
    // size.
    const auto residentBytes = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
    };
    // Polls for up to 100 times 50 ms, about five seconds, because the memory is given back some
    // time after the idle time is set.
    const auto released = [] {
        for (int waited = 0; waited < 100 && cipher::keptPasswordMemory() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return cipher::keptPasswordMemory() == 0;
    };
    cipher::setPasswordMemoryIdleTime(std::chrono::milliseconds(0)); // what earlier checks kept
    ASSERT_TRUE(released());
    // Long enough that the blocks are still kept when they are counted after the threads end.
    cipher::setPasswordMemoryIdleTime(std::chrono::seconds(5));
    const QString stored = kStoredHashes[0];
    std::atomic<int> right{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> checks;
    for (int i = 0; i < 4; ++i)
        checks.emplace_back([&] {
            // The bool adds 1 or 0, so four threads with the right password make 4, and any wrong
            // match would lift the other counter above 0.
            right += cipher::verifyPassword(QStringLiteral("secret\u03c3"), stored);
            wrong += cipher::verifyPassword(QStringLiteral("secret"), stored);
        });
    for (std::thread& t : checks)
        t.join();
    EXPECT_EQ(right, 4);
    EXPECT_EQ(wrong, 0);
    const std::size_t kept = cipher::keptPasswordMemory();
    // One block is 64 MiB, or 67108864 bytes. Threads that happen to run one after another can
    // share a block, so one is the least and four, 256 MiB, the most.
    EXPECT_GE(kept, std::size_t(64) << 20);
    EXPECT_LE(kept, std::size_t(4 * 64) << 20);
    // Measured while the blocks are still held; shortening the idle time first could let them go
    // before this reading.
    const qint64 before = residentBytes();
    cipher::setPasswordMemoryIdleTime(std::chrono::milliseconds(100));
    EXPECT_TRUE(released());
    // The kernel's count of resident pages lags by some megabytes; half the blocks is plain.
    EXPECT_GE(before - residentBytes(), qint64(kept) / 2);
    cipher::setPasswordMemoryIdleTime(std::chrono::seconds(5));
}
