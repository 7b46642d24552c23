// Placeholder expansion in a record form, in text mode, in SQL mode for each engine and
// for both at once, and for a connection string. The input is the text; after a line
// "--" comes the value the form's control Name holds (also read as a number and a date
// where it is one), so that values reach every quoting context.

#include "FuzzSupport.h"
#include "support/ControlsRecordForm.h"

#include "catalog/Placeholders.h"
#include "core/FieldKinds.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const auto [textBytes, valueBytes] = fuzz::split(fuzz::bytes(data, size), "\n--\n");
    const QString text = QString::fromUtf8(textBytes);
    const QString value = QString::fromUtf8(valueBytes);

    qztest::ControlsRecordForm form;
    form.controls.insert(QStringLiteral("Name"), {value, modMain::kindAlpha});
    form.controls.insert(QStringLiteral("Born"), {38000.25, modMain::kindDate});
    form.controls.insert(QStringLiteral("Amount"), {-12.5, modMain::kindNumeric});
    try {
        if (!value.isEmpty() && vb::IsNumeric(QVariant(value)))
            form.controls.insert(QStringLiteral("Number"), {vb::CDbl(QVariant(value)), modMain::kindNumeric});
        if (vb::IsDate(QVariant(value)))
            form.controls.insert(QStringLiteral("When"),
                                 {vb::CDbl(QVariant(vb::CDate(QVariant(value)))), modMain::kindDate});
    } catch (const vb::Error&) {}

    struct Pass {
        modMain::ExpandMode mode;
        std::optional<ado::SqlTarget> target;
    };
    const Pass passes[] = {{modMain::ExpandMode::Text, std::nullopt},
                           {modMain::ExpandMode::Sql, ado::SqlTarget::Sqlite},
                           {modMain::ExpandMode::Sql, ado::SqlTarget::Postgres},
                           {modMain::ExpandMode::Sql, std::nullopt},
                           {modMain::ExpandMode::ConnectionString, std::nullopt}};
    for (const Pass& p : passes) {
        for (const bool fromForm : {true, false}) {
            bool complete = true;
            try {
                modMain::ExpandPlaceholders(nullptr, &form, &form, nullptr, text, QStringLiteral("F1"), fromForm, 0,
                                            nullptr, p.mode, &complete, p.target);
            } catch (const vb::Error&) {}
        }
    }
    return 0;
}
