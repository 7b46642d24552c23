/*
 * Enciphers a connection string with one CEncr object and reads it back with another and through
 * modMain, so the result depends on the shared key file, not on the object.
 */
#include "core/CEncr.h"
#include "platform/crypt/Cipher.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CEncr, AnotherWrapperDeciphersAndFailuresAreEmpty) {
    QTemporaryDir dir;
    cipher::setKeyFile(dir.filePath(QStringLiteral("k/cipher.key")));
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/app.db");
    const QString token = CEncr().EncryptString(text);
    EXPECT_NE(token, text);
    EXPECT_EQ(CEncr().DecryptString(token), text);
    EXPECT_EQ(modMain::DecryptText(token), text);
    EXPECT_EQ(modMain::DecryptText(text), QString()); // plain text is no token
    EXPECT_EQ(modMain::DecodeText(QStringLiteral("3595354554D4")), QStringLiteral("SYSTEM"));

    // The token itself is unchanged; only the key differs now.
    cipher::setKeyFile(dir.filePath(QStringLiteral("missing/cipher.key")));
    EXPECT_EQ(modMain::DecryptText(token), QString());
}
