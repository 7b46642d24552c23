// Probe verbs of the memo editors: the field lists and captions of their context menu,
// the table dialog's counts, the spell-check message and HTML as plain text.
#include "Probe.h"

#include "catalog/CCatDet.h"
#include "catalog/CompiledValues.h"
#include "core/CHtml.h"
#include "grid/CellDisplay.h"
#include "recordform/form/MemoMenus.h"
#include "richtext/SpellCheck.h"
#include "richtext/SpellHighlighter.h"
#include "richtext/frmTxTableDlg.h"

// frmSingle.InitEditMemoFieldsGet NAME:LETTER ...: the field list of such a catalog.
QZ_PROBE("frmSingle.InitEditMemoFieldsGet") {
    CCatDet cd;
    for (const QString& a : args) {
        QStringList cols(68);
        cols[3 + 1] = catalog::compiled::encodeText(a.section(QLatin1Char(':'), 0, 0));
        cols[14 + 1] = catalog::compiled::encodeText(a.section(QLatin1Char(':'), 1));
        cd.DbAddCatDetRow(cols, long(args.size()));
    }
    return recordform::InitEditMemoFieldsGet(cd);
}

// frmSingle.FillMemoFieldMenu LIST: the captions, one per line ("" for the empty entry).
QZ_PROBE("frmSingle.FillMemoFieldMenu") { return recordform::FillMemoFieldMenu(args.value(0)); }

QZ_PROBE("frmSingle.IsTemplateFormat") {
    return recordform::IsTemplateFormat(args.value(0)) ? QStringLiteral("True") : QStringLiteral("False");
}

QZ_PROBE("frmSingle.UndoCaption") { return recordform::UndoCaption(int(probe::number(probe::arg(args, 0)))); }

QZ_PROBE("frmSingle.RedoCaption") { return recordform::RedoCaption(int(probe::number(probe::arg(args, 0)))); }

// frmTxTableDlg.Counts ROWTEXT COLUMNTEXT: "rows columns" as handed to TableInsert.
QZ_PROBE("frmTxTableDlg.Counts") {
    const auto [rows, columns] = richtext::frmTxTableDlg::Counts(args.value(0), args.value(1));
    return QString::number(rows) + QLatin1Char(' ') + QString::number(columns);
}

QZ_PROBE("modMain.SpellCheckMessage") { return modMain::SpellCheckMessage(int(probe::number(probe::arg(args, 0)))); }

QZ_PROBE("modMain.HtmlToPlainText") { return modMain::HtmlToPlainText(args.value(0)); }

// SpellHighlighter.IsSql <text>: whether the as-you-type check takes the text for SQL
// (and so marks nothing in it); "\n" in the argument stands for a line break.
QZ_PROBE("SpellHighlighter.IsSql") {
    return richtext::SpellHighlighter::isSql(probe::arg(args, 0).replace(QStringLiteral("\\n"), QStringLiteral("\n")))
        ? QStringLiteral("True")
        : QStringLiteral("False");
}

// Memo text as stored: link markup parsing and the two text steps of the conversions.
QZ_PROBE("CHtml.qzPrepareParseGetLinkEndTag") { return CHtml().qzPrepareParseGetLinkEndTag(args.value(0)); }

QZ_PROBE("CHtml.qzPrepareParseGetLinkStartTag") { return CHtml().qzPrepareParseGetLinkStartTag(args.value(0)); }

QZ_PROBE("CHtml.qzPrepareParseLink") { return CHtml().qzPrepareParseLink(args.value(0), args.value(1)); }

QZ_PROBE("CHtml.qzPrepareParseContent") { return CHtml().qzPrepareParseContent(args.value(0)); }

QZ_PROBE("CHtml.LinkPlaceholder") { return CHtml::LinkPlaceholder(int(probe::number(probe::arg(args, 0)))); }

// CHtml.PrepareMemoForEdit STORED: the prepared text, then n|tag|target|content per link.
QZ_PROBE("CHtml.PrepareMemoForEdit") {
    QString text = args.value(0);
    QStringList tags, targets, contents;
    CHtml().PrepareMemoForEdit(4, text, tags, targets, contents);
    QStringList out{text};
    for (int n = 1; n < tags.size(); ++n)
        out << QStringLiteral("%1|%2|%3|%4").arg(n).arg(tags.at(n), targets.at(n), contents.at(n));
    return out;
}

// CHtml.PrepareMemoForWriting EXPORTED [N=TAG ...]: the text stored.
QZ_PROBE("CHtml.PrepareMemoForWriting") {
    QStringList tags{QString()};
    for (const QString& a : args.mid(1)) {
        const int n = a.section(QLatin1Char('='), 0, 0).toInt();
        if (n < 1)
            continue;
        if (tags.size() <= n)
            tags.resize(n + 1);
        tags[n] = a.section(QLatin1Char('='), 1);
    }
    return CHtml().PrepareMemoForWriting(args.value(0), tags, 4);
}

// CHtml.NewLinkMarkup KEY FIRST SECOND: markup and shown text, or the refusal.
QZ_PROBE("CHtml.NewLinkMarkup") {
    const CHtml::NewLink l = CHtml::NewLinkMarkup(args.value(0), args.value(1), args.value(2));
    return l.markup.isEmpty() ? QStringList{l.shown} : QStringList{l.markup, l.shown};
}
