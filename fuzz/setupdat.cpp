// The setup settings record "_qzInfo.dat" as Kitwright and the installation helper read it.

#include "FuzzSupport.h"

#include "install/builder/SetupDat.h"
#include "install/helper/HelperState.h"

// Writes the input to one file and hands it to two readers in turn, the builder's record and the
// helper's state, each taken further only once its own load succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString path = fuzz::writeFile(QStringLiteral("_qzInfo.dat"), fuzz::bytes(data, size));
    setupdat::SetupDatRecord record;
    QString error;
    if (record.load(path, &error) == setupdat::SetupDatRecord::Loaded) {
        record.version();
        for (int i = 0; i <= 50; ++i)
            record.text(setupdat::caption(i)), record.text(setupdat::text(i)), record.text(setupdat::text2(i));
    }
    // Runs whatever the record made of the file, since neither load depends on the other.
    qzload::HelperState state;
    state.gstrInstallDir = fuzz::folder();
    if (qzload::LoadSetupDat(state, path))
        qzload::UseBuiltInTexts(state);
    return 0;
}
