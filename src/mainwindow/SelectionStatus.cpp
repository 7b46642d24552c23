/*
 * Chooses the status text for a selection count, handing the previous text back between steps.
 */
#include "mainwindow/SelectionStatus.h"

#include "core/CLang.h"

namespace mainwindow {

namespace {

QString itemsSelected(const QString& count) {
    QString text = modMain::Lang().GetLang(167);
    return text.replace(QStringLiteral("%1"), count, Qt::CaseInsensitive);
}

} // namespace

QString SelectionStatusText(int selected, int total, const QString& before) {
    if (selected <= 0)
        return QString();
    if (selected == 1)
        return modMain::Lang().GetLang(166);
    if (selected == total || selected <= 100)
        return itemsSelected(QString::number(selected));
    const int step = selected < 1000 ? 50 : selected < 10000 ? 500 : 10000;
    // At 151 of 1000 rows, 150 % 50 is 0 and the text reads "150+"; at 152 the text before stays.
    if ((selected - 1) % step != 0)
        return before;
    return itemsSelected(QString::number(selected - 1) + QLatin1Char('+'));
}

} // namespace mainwindow
