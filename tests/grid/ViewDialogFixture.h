#pragma once
// A small grid for the view dialogs, and a way to act on a modal dialog once it is up.

#include "platform/widgets/grid/GridControl.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace viewtest {

// Columns Id, Name, City, Amount (marker texts = captions), `rows` rows.
struct Grid {
    std::unique_ptr<widgets::MemoryRowSource> src;
    std::unique_ptr<widgets::GridControl> grid;
    widgets::GridControl* operator->() { return grid.get(); }
    widgets::GridControl& operator*() { return *grid; }
    int index(const char* key) { return grid->column(QString::fromLatin1(key))->index(); }
};

inline Grid people(int rows = 6) {
    Grid g{std::make_unique<widgets::MemoryRowSource>(
               std::vector<widgets::MemoryRowSource::Field>{{"Id", 3}, {"Name", 202}, {"City", 202}, {"Amount", 5}}),
           std::make_unique<widgets::GridControl>()};
    const char* cities[] = {"Paris", "Oslo", "Athens"};
    for (int i = 1; i <= rows; ++i)
        g.src->appendRow({i, QStringLiteral("Person %1").arg(i), QString::fromLatin1(cities[i % 3]), double(i * 10)});
    g.grid->resize(600, 300);
    g.grid->setRecordset(g.src.get());
    for (int c = 1; c <= g.grid->columnCount(); ++c) {
        widgets::GridColumn* col = g.grid->column(c);
        col->setCaption(col->key());
        col->setMarkerText(col->key());
    }
    return g;
}

// Runs `drive` on the modal dialog of type T once it shows; closes it with Escape-like
// reject when `drive` left it open.
template <class T> void whenShown(std::function<void(T&)> drive) {
    QTimer::singleShot(0, [drive] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog of the expected type is up";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        drive(*d);
        if (d->isVisible())
            d->reject();
    });
}

inline void screenshot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace viewtest
