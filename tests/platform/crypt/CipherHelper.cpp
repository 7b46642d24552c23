// qzcipher_helper encrypt|decrypt <key file> <text>: prints the result on one line.
#include "platform/crypt/Cipher.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return 2;
    cipher::setKeyFile(a[2]);
    const QString out = a[1] == QLatin1String("encrypt") ? cipher::encrypt(a[3]) : cipher::decrypt(a[3]);
    std::fputs((out + QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}
