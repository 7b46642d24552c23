// Probe verbs of the record form's action toolbar: keys, captions and pictures of its
// buttons, and the start value of a spun empty number.
#include "Probe.h"

#include "recordform/toolbar/ToolbarRecords.h"

#include <QSet>

using namespace recordform::toolbar;

// recordform.ButtonKey ROW GROUP SUB: the key between brackets and its length.
QZ_PROBE("recordform.ButtonKey") {
    const QString key = ButtonKey(int(qint16(probe::number(probe::arg(args, 0)))),
                                  long(probe::number(probe::arg(args, 1))), long(probe::number(probe::arg(args, 2))));
    return QStringList{QLatin1Char('[') + key + QLatin1Char(']'), QString::number(key.size())};
}

// recordform.RowKeys NAME ...: one row per name, each holding a tool; one key per row.
QZ_PROBE("recordform.RowKeys") {
    QSet<QString> rows;
    QStringList out;
    int ordinal = 0;
    for (const QString& name : args) {
        const QString key = RowKey(name, ++ordinal, [&](const QString& k) { return rows.contains(k.toUpper()); });
        rows.insert(key.toUpper());
        out << key;
    }
    return out;
}

// recordform.ToolCaption MODE CATALOGID CAPTION DISPLAYNAME: the caption between brackets,
// then each message.
QZ_PROBE("recordform.ToolCaption") {
    QStringList messages;
    const QString caption =
        ToolCaption(probe::arg(args, 0), long(probe::number(probe::arg(args, 1))), probe::arg(args, 2),
                    probe::arg(args, 3), [&](const QString& m) { messages << QStringLiteral("MsgBox: ") + m; });
    return QStringList{QLatin1Char('[') + caption + QLatin1Char(']')} + messages;
}

// recordform.ToolIcon COMMAND MODE CATALOGID ICON CATALOGICON
QZ_PROBE("recordform.ToolIcon") {
    return ToolIcon(probe::arg(args, 0), probe::arg(args, 1), long(probe::number(probe::arg(args, 2))),
                    long(probe::number(probe::arg(args, 3))), long(probe::number(probe::arg(args, 4))));
}

// recordform.SpinStart UP|DOWN MIN MAX
QZ_PROBE("recordform.SpinStart") {
    return SpinStart(probe::arg(args, 0).compare(QLatin1String("UP"), Qt::CaseInsensitive) == 0,
                     probe::number(probe::arg(args, 1)), probe::number(probe::arg(args, 2)));
}
