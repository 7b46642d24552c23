#pragma once
// Small row sources the grid tests make for themselves.

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridRowSource.h"

#include <QDir>
#include <QImage>
#include <memory>

namespace gridtest {

// Id, Name, City, Amount, Joined, Active, CityId over `rows` rows: ids run from 1, cities
// cycle through four names (id % 4), amounts are id * 7 % 10, Active is id % 3 == 0.
inline std::unique_ptr<widgets::MemoryRowSource> people(int rows) {
    auto src = std::make_unique<widgets::MemoryRowSource>(std::vector<widgets::MemoryRowSource::Field>{
        {"Id", 3}, {"Name", 202}, {"City", 202}, {"Amount", 5}, {"Joined", 7}, {"Active", 11}, {"CityId", 3}});
    const char* cities[] = {"Paris", "berlin", "Oslo", "Athens"};
    for (int i = 1; i <= rows; ++i)
        src->appendRow({i, QStringLiteral("Person %1").arg(i, 3, 10, QChar('0')), QString::fromLatin1(cities[i % 4]),
                        double((i * 7) % 10), QDateTime(QDate(2020, 1, 1).addDays(i), QTime(0, 0)), i % 3 == 0,
                        (i % 4) + 1});
    return src;
}

// Saves a widget's picture for a person to look at; returns the image.
inline QImage screenshot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    const QImage img = w->grab().toImage();
    img.save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    return img;
}

} // namespace gridtest
