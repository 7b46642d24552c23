// The streaming zip reader as the self-extractor uses it: an archive appended to the
// program file, every entry extracted into a fresh folder (names checked, passwords
// asked, CRCs compared). The folder is private to the run and emptied after each input.

#include "FuzzSupport.h"

#include "install/stub/SfxSession.h"

#include <QDir>

namespace {

class QuietHost final : public sfx::SfxHost {
public:
    bool chooseDestination(sfx::SfxSession&) override { return false; }
    QString askPassword(const QString&) override { return QStringLiteral("secret"); }
    int start(const QString&, const QString&) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    // A few bytes of "program" in front, as the stub carries its archive.
    const QString program = fuzz::writeFile(QStringLiteral("setup.bin"),
                                            QByteArray("\x7f"
                                                       "ELF stub ") +
                                                fuzz::bytes(data, size));
    const QString out = QDir(fuzz::folder()).filePath(QStringLiteral("out"));
    QuietHost host;
    sfx::SfxSession session(program, QString(), fuzz::folder(), host);
    session.extractTo(out);
    QDir(out).removeRecursively();
    return 0;
}
