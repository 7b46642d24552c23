#pragma once
// Message boxes of the verbs are not shown: each is recorded as a line "MsgBox: <text>",
// line breaks (CR LF or CR) as " | ", for the verb to print before its result.

#include "platform/ui/Dialogs.h"

#include <QStringList>

namespace probe {

class PrintingAnswerer : public ui::Answerer {
public:
    PrintingAnswerer() : m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~PrintingAnswerer() override { ui::setAnswerer(m_previous); }
    PrintingAnswerer(const PrintingAnswerer&) = delete;
    PrintingAnswerer& operator=(const PrintingAnswerer&) = delete;

    QVariant answer(const ui::DialogCall& call) override {
        QString text = call.text;
        lines << QStringLiteral("MsgBox: ") +
                text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
                    .replace(QLatin1Char('\r'), QStringLiteral(" | "));
        return int(ui::vbOK);
    }
    QStringList lines;

private:
    ui::Answerer* m_previous;
};

} // namespace probe
