// Data link files (.udl) as the data layer resolves "File Name=" and as the wizard's
// data link dialog opens them.

#include "FuzzSupport.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"
#include "tools/wizard/frmDataLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString path = fuzz::writeFile(QStringLiteral("link.udl"), fuzz::bytes(data, size));
    try {
        const QString text = ado::ReadDataLink(path);
        ado::ConnectionStringValue(text, QStringLiteral("Data Source"));
        ado::ProviderKindOf(QStringLiteral("File Name=") + path + QStringLiteral(";User ID=x"));
    } catch (const vb::Error&) {}
    auto* dialog = new qzWizardDB::frmDataLink(path);
    dialog->connectionString(false);
    delete dialog;
    return 0;
}
