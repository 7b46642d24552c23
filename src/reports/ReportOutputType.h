#pragma once
// The ways a report can be produced.

namespace reports {

enum ReportOutputType {
    OutputNone = 0,
    OutputGrid = 1,
    OutputPdf = 2,
    OutputHtml = 3,
    OutputWord = 4,
    OutputRegular = 5
};

} // namespace reports
