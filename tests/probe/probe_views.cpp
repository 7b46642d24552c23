// Probe verbs of the views and the find bar: criteria and their validation, the operator
// list, the chooser's tabs and row filters, and the stored find value with its key.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "grid/FilterBuilding.h"
#include "grid/FindValue.h"
#include "grid/frmFilterMultiple.h"
#include "platform/widgets/grid/GridLayout.h"

#include <QComboBox>

// modMain.BuildCriteriaText <type class> <operator> <value> <field name>: the criterion.
QZ_PROBE("modMain.BuildCriteriaText") {
    QString criteria;
    modMain::BuildCriteriaText(probe::arg(args, 0), probe::arg(args, 1), probe::arg(args, 2), probe::arg(args, 3),
                               criteria);
    return criteria;
}

// modMain.ValidateCriteria <sort type> <value>: the type class, then the message or an empty line.
QZ_PROBE("modMain.ValidateCriteria") {
    widgets::GridLayout layout;
    widgets::GridColumn* column = layout.addColumn(QStringLiteral("Field"));
    column->setSortType(int(probe::number(probe::arg(args, 0))));
    QString type, message;
    modMain::ValidateCriteria(column, args.value(1), type, message, nullptr);
    return QStringList{type, message};
}

// modMain.InitOperatorList: the entry texts, one per line.
QZ_PROBE("modMain.InitOperatorList") {
    probe::PrintingAnswerer boxes;
    QComboBox list;
    modMain::InitOperatorList(list);
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.itemText(i);
    return out + boxes.lines;
}

// frmFilterMultiple.TabFilter <pick criterion> <display field> <tab caption>: the row filter.
QZ_PROBE("frmFilterMultiple.TabFilter") {
    return frmFilterMultiple::TabFilter(args.value(0), args.value(1), args.value(2));
}

// frmFilterMultiple.Tabs <number of matches>: the tab captions.
QZ_PROBE("frmFilterMultiple.Tabs") { return frmFilterMultiple::TabCaptions(int(probe::number(probe::arg(args, 0)))); }

// views.SplitFindValue <stored value>: the key, then the text.
QZ_PROBE("views.SplitFindValue") {
    const modMain::FindValueParts parts = modMain::SplitFindValue(args.value(0));
    return QStringList{parts.key, parts.text};
}

// views.JoinFindValue <key> <text>: the stored value.
QZ_PROBE("views.JoinFindValue") { return modMain::JoinFindValue(args.value(0), args.value(1)); }
