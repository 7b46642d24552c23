// Memo text with links: reading and storing a 1 MB memo with 500 links against loading and
// writing the same text without links through the editor's own HTML (goal: at most 3).
#include "core/CHtml.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include "BenchTiming.h"

#include <QApplication>
#include <cstdio>

namespace {

// Paragraphs of words, to `bytes` in all, with `links` links of the kinds spread evenly.
QString memoText(int bytes, int links) {
    const QStringList markups = {
        QStringLiteral("<a href=\"http://example.org/p%1\">page %1</a>"),
        QStringLiteral("<a href=\"mailto:m%1@example.org\">mail %1</a>"),
        QStringLiteral("««Field%1»»"),
        QStringLiteral(
            "<form action=\"http://example.org/b%1\"><input type=\"submit\" value=\"B%1\" name=\"B1\"></form>"),
    };
    const QString words = QStringLiteral("the customer <b>paid</b> late again for the invoice and the delivery ");
    QString text;
    const int every = links > 0 ? bytes / links : bytes + 1;
    int placed = 0;
    while (text.size() < bytes) {
        text += words;
        if (text.size() % 600 < words.size())
            text += QStringLiteral("<BR>");
        if (placed < links && text.size() >= (placed + 1) * every) {
            text += markups.at(placed % markups.size()).arg(placed);
            ++placed;
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int bytes = 1024 * 1024;
    const QString withLinks = memoText(bytes, 500);
    const QString without = memoText(bytes, 0);
    RichTextEdit tx;
    RichTextEdit plain;
    const CHtml html;
    long fields = 0;
    const double memoMs = bench::bestOf(
        3,
        [&] {
            html.qzImportHtmlFromMemory(&tx, withLinks);
            const long n = tx.FieldNumbers().size();
            return n + long(html.qzExtractHtmlFromTx(&tx).size() > 0);
        },
        fields);
    long unused = 0;
    const double refMs = bench::bestOf(
        3,
        [&] {
            plain.setHtml(without);
            return long(plain.toHtml().size());
        },
        unused);
    std::printf("reading and storing a 1 MB memo with 500 links (%ld fields): %.1f ms\n", fields - 1, memoMs);
    std::printf("setHtml and toHtml of 1 MB without links: %.1f ms\n", refMs);
    std::printf("ratio: %.2f (goal: at most 3)\n", memoMs / refMs);
    return 0;
}
