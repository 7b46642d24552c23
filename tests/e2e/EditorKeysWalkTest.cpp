// What is typed is what is stored: the demo's grids edited cell by cell, each kind of editor
// (text, number, date, check box, pick list) ended by every key and action a person uses
// (the arrows and Page keys, Tab, Enter, Escape, the wheel, pastes too long or with a line
// break), and the value read back from the database; then the same texts of numbers and
// dates typed into a grid cell and into the record form, taken alike or refused alike. On
// SQLite and PostgreSQL, with screenshots under build/screenshots/e2e/editor-keys/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/inputs/TypedValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using namespace qztest;
using ado::SqlTarget;

namespace {

enum class Editor { Text, Number, Date, CheckBox, PickList };
enum class Act { Up, Down, PageUp, PageDown, Tab, Enter, Escape, Wheel, PasteTooLong, PasteLineBreak };

struct EditorCase {
    Editor editor;
    const char* name;
    int catalog;
    const char* table;
    const char* key;
    const char* column;
    QString typed; // what is typed over the cell (text, number and date)
};

const EditorCase kEditors[] = {
    {Editor::Text, "text", 1, "Customers", "CustomerId", "CustomerName", QStringLiteral("Öz & Söhne d'Ivoire")},
    {Editor::Number, "number", 2, "Products", "ProductId", "UnitPrice", QStringLiteral("1,375.50")},
    {Editor::Date, "date", 3, "Orders", "OrderId", "DueDate", QStringLiteral("3/5/2025")},
    {Editor::CheckBox, "check box", 3, "Orders", "OrderId", "Shipped", QString()},
    {Editor::PickList, "pick list", 3, "Orders", "OrderId", "CustomerId", QString()},
};

struct ActCase {
    Act act;
    const char* name;
    bool typedStays; // false: the value stored before stays
    bool lineEditorsOnly;
};

const ActCase kActs[] = {
    {Act::Up, "Up", true, false},
    {Act::Down, "Down", true, false},
    {Act::PageUp, "Page Up", true, false},
    {Act::PageDown, "Page Down", true, false},
    {Act::Tab, "Tab", true, false},
    {Act::Enter, "Enter", true, false},
    {Act::Escape, "Escape", false, false},
    {Act::Wheel, "wheel", true, false},
    {Act::PasteTooLong, "paste too long", false, true}, // text only: numbers and dates hold no length
    {Act::PasteLineBreak, "paste with a line break", true, true},
};

class EditorKeysWalk : public Walk {
protected:
    EditorKeysWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/editor-keys")) {}

    QVariant stored(const EditorCase& e, const QVariant& key) {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(QLatin1String(e.column), QLatin1String(e.table), QLatin1String(e.key), key.toString()));
    }

    // The value as the test compares it, whatever type the engine hands back.
    static QString comparable(Editor editor, const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("<null>");
        switch (editor) {
            case Editor::Number: return QString::number(v.toDouble(), 'g', 15);
            case Editor::Date: return v.toDateTime().date().toString(Qt::ISODate);
            case Editor::CheckBox: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            case Editor::PickList: return QString::number(v.toLongLong());
            default: return v.toString();
        }
    }
};

// The order form's Lines page, its tab clicked: the page's sub-grid, shown (else null).
widgets::GridControl* linesPage(recordform::frmSingle* form) {
    QTabBar* tabs = form->tabStrip() ? form->tabStrip()->tabBar() : nullptr;
    if (!tabs || tabs->count() < 2)
        return nullptr;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QApplication::processEvents();
    widgets::GridControl* lines = form->gridEditSingle(1);
    return lines && lines->isVisible() ? lines : nullptr;
}

void wheelOver(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Every editor of the grid, ended or changed by every key and action: what is stored is what
// was typed (or, for Escape and a refused paste, what was there), and the program lives on.
TEST_P(EditorKeysWalk, EveryKeyThatEndsAGridEditStoresWhatWasTyped) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    for (const EditorCase& e : kEditors) {
        widgets::GridControl* grid = openCatalog(main, e.catalog);
        ASSERT_NE(grid, nullptr) << e.name;
        QAbstractItemView* view = grid->tableView();
        widgets::GridColumn* column = grid->column(QLatin1String(e.column));
        ASSERT_NE(column, nullptr) << e.column;
        const int keyColumn = grid->column(QLatin1String(e.key))->index();
        const bool lineEditor = e.editor == Editor::Text || e.editor == Editor::Number || e.editor == Editor::Date;
        int row = 1; // each case on a row of its own
        for (const ActCase& a : kActs) {
            if ((a.lineEditorsOnly && !lineEditor) || (a.act == Act::PasteTooLong && e.editor != Editor::Text))
                continue;
            const std::string what = std::string(e.name) + ", " + a.name;
            ++row;
            grid->setRow(row);
            grid->setCol(column->index());
            view->setFocus();
            QApplication::processEvents();
            const QVariant key = grid->rowData(row).value(keyColumn);
            const QString before = comparable(e.editor, stored(e, key));
            dialogs().clear();

            // The change: typed over the cell, the box ticked, or the next customer picked.
            QString typed;
            if (lineEditor) {
                QTest::keyClick(view, Qt::Key_F2);
                auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(line, nullptr) << what << ": F2 opened no editor";
                line->selectAll();
                line->insert(e.typed); // as typed: QTest types no letters beyond ASCII
                typed = e.editor == Editor::Text     ? e.typed
                    : e.editor == Editor::Number ? QStringLiteral("1375.5")
                                                 : QStringLiteral("2025-03-05");
            } else if (e.editor == Editor::CheckBox) {
                QTest::keyClick(view, Qt::Key_Space);
                typed = before == QLatin1String("true") ? QStringLiteral("false") : QStringLiteral("true");
            } else {
                QTest::keyClick(view, Qt::Key_F4);
                widgets::GridControl* list = grid->openDropDownGrid();
                ASSERT_TRUE(list && list->isVisible()) << what << ": F4 opened no list";
                QTest::keyClick(list->tableView(), Qt::Key_Down);
                QTest::keyClick(list->tableView(), Qt::Key_Return);
                QApplication::processEvents();
                typed = comparable(e.editor, grid->rowData(row).value(column->index()));
                ASSERT_NE(typed, before) << what << ": the pick changed nothing";
            }

            // The key or action, where the user's keys go now (the window active again
            // after a list's popup, as the desktop makes it).
            if (!QApplication::focusWidget()) {
                main->activateWindow();
                QApplication::processEvents();
            }
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << what;
            QPointer<QWidget> editor(focus);
            QString expectedText; // what a line editor shows after a paste
            switch (a.act) {
                case Act::Up: QTest::keyClick(focus, Qt::Key_Up); break;
                case Act::Down: QTest::keyClick(focus, Qt::Key_Down); break;
                case Act::PageUp: QTest::keyClick(focus, Qt::Key_PageUp); break;
                case Act::PageDown: QTest::keyClick(focus, Qt::Key_PageDown); break;
                case Act::Tab: QTest::keyClick(focus, Qt::Key_Tab); break;
                case Act::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
                case Act::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
                case Act::Wheel: wheelOver(focus); break;
                case Act::PasteTooLong: {
                    dialogs().expectMsgBox();
                    auto* line = qobject_cast<QLineEdit*>(focus);
                    ASSERT_NE(line, nullptr) << what;
                    expectedText = line->text();
                    line->selectAll();
                    QApplication::clipboard()->setText(QString(300, QLatin1Char('7')));
                    ModalDialogs modal;
                    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                    QApplication::processEvents();
                    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    break;
                }
                case Act::PasteLineBreak: {
                    auto* line = qobject_cast<QLineEdit*>(focus);
                    ASSERT_NE(line, nullptr) << what;
                    line->selectAll();
                    // A cell copied from a spreadsheet brings its line end along.
                    QApplication::clipboard()->setText(e.typed + QStringLiteral("\r\n"));
                    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                    QTest::keyClick(line, Qt::Key_Return);
                    break;
                }
            }
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (a.act == Act::PasteTooLong) {
                // The refusal said once, the editor still there with what it held.
                EXPECT_EQ(dialogs().messages().size(), 1) << what;
                ASSERT_TRUE(editor) << what << ": the refusal closed the editor";
                EXPECT_EQ(qobject_cast<QLineEdit*>(editor.data())->text(), expectedText) << what;
                if (e.editor == Editor::Text)
                    QTest::keyClick(editor, Qt::Key_Escape);
            }
            if (a.act == Act::Wheel && lineEditor) {
                ASSERT_TRUE(editor) << what << ": the wheel ended the edit";
                EXPECT_EQ(qobject_cast<QLineEdit*>(editor.data())->text(), e.typed) << what << ": the wheel changed it";
            }
            if (a.act != Act::PasteTooLong) {
                EXPECT_TRUE(dialogs().messages().isEmpty()) << what << ": " << dialogs().messages().join('|').toStdString();
            }
            // Whatever is still pending is written as a save does.
            dialogs().clear();
            grid->updatePendingEdit();
            QApplication::processEvents();
            if (a.act == Act::Escape && grid->editPending()) {
                QTest::keyClick(view, Qt::Key_Escape);
                QApplication::processEvents();
            }
            EXPECT_FALSE(grid->editPending()) << what;
            EXPECT_EQ(comparable(e.editor, stored(e, key)), a.typedStays ? typed : before) << what;
            if (a.act == Act::PasteTooLong || a.act == Act::Up)
                shot(main, QStringLiteral("%1-%2").arg(QLatin1String(e.name), QLatin1String(a.name)));
        }
    }
}

// One reading of numbers and dates: each text typed into a grid cell and into the same
// field of the record form is taken as the same value by both, or refused by both in the
// same words.
TEST_P(EditorKeysWalk, TheGridAndTheFormReadNumbersAndDatesAlike) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    struct Reading {
        int catalog;
        const char* table;
        const char* key;
        const char* column;
        QString typed;
        QString taken; // empty: refused
    };
    const Reading readings[] = {
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral("13,75"), {}},
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral("1,375.50"), QStringLiteral("1375.5")},
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral("1.375,50"), {}},
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral(" 12.5 "), QStringLiteral("12.5")},
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral("1e3"), QStringLiteral("1000")},
        {2, "Products", "ProductId", "UnitPrice", QStringLiteral("-0"), QStringLiteral("0")},
        {3, "Orders", "OrderId", "OrderDate", QStringLiteral("3/5/2025"), QStringLiteral("2025-03-05")},
        {3, "Orders", "OrderId", "OrderDate", QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05")},
        {3, "Orders", "OrderId", "OrderDate", QStringLiteral("13/13/2025"), {}},
    };
    for (const Reading& r : readings) {
        const std::string what = std::string(r.column) + " \"" + r.typed.toStdString() + "\"";
        const bool date = QLatin1String(r.column) == QLatin1String("OrderDate");
        const auto read = [&](const QVariant& key) {
            const QVariant v = scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                          .arg(QLatin1String(r.column), QLatin1String(r.table), QLatin1String(r.key),
                                               key.toString()));
            return date ? v.toDateTime().date().toString(Qt::ISODate) : QString::number(v.toDouble(), 'g', 15);
        };
        widgets::GridControl* grid = openCatalog(main, r.catalog);
        ASSERT_NE(grid, nullptr);
        QAbstractItemView* view = grid->tableView();
        widgets::GridColumn* column = grid->column(QLatin1String(r.column));
        ASSERT_NE(column, nullptr);
        const int keyColumn = grid->column(QLatin1String(r.key))->index();

        // The grid: typed over the cell, Enter (the window active again after the last form).
        main->activateWindow();
        QApplication::processEvents();
        grid->setRow(2);
        grid->setCol(column->index());
        view->setFocus();
        const QVariant gridKey = grid->rowData(2).value(keyColumn);
        const QString gridBefore = read(gridKey);
        dialogs().clear();
        if (r.taken.isEmpty())
            dialogs().expectMsgBox();
        QTest::keyClick(view, Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr) << what;
        line->selectAll();
        QTest::keyClicks(line, r.typed);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        const QStringList gridSaid = dialogs().messages();
        if (r.taken.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        grid->updatePendingEdit();
        QApplication::processEvents();
        EXPECT_EQ(read(gridKey), r.taken.isEmpty() ? gridBefore : r.taken) << what << " in the grid";

        // The form of the next record: typed into the field, Tab, then OK.
        grid->setRow(3);
        const QVariant formKey = grid->rowData(3).value(keyColumn);
        const QString formBefore = read(formKey);
        recordform::frmSingle* form = openForm(main, "ID_EDIT");
        ASSERT_NE(form, nullptr) << what;
        QLineEdit* field = nullptr;
        // The first field of its kind the user can type into.
        if (date) {
            for (auto* d : form->findChildren<widgets::DateEdit*>())
                if (d->isVisible() && d->isEnabled() && !d->lineEdit()->isReadOnly() && !field)
                    field = d->lineEdit();
        } else {
            for (auto* n : form->findChildren<widgets::NumberEdit*>())
                if (n->isVisible() && n->isEnabled() && !n->lineEdit()->isReadOnly() && !field)
                    field = n->lineEdit();
        }
        ASSERT_NE(field, nullptr) << what;
        dialogs().clear();
        if (r.taken.isEmpty())
            dialogs().expectMsgBox();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, r.typed);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        const QStringList formSaid = dialogs().messages();
        EXPECT_TRUE(closeWith(form, r.taken.isEmpty() ? "Cancel" : "Ok")) << what;
        QApplication::processEvents();
        EXPECT_EQ(read(formKey), r.taken.isEmpty() ? formBefore : r.taken) << what << " in the form";

        // Refused by both, in the same words (each naming the field as it shows it).
        ASSERT_EQ(gridSaid.size(), r.taken.isEmpty() ? 1 : 0) << what << ": " << gridSaid.join('|').toStdString();
        ASSERT_EQ(formSaid.size(), r.taken.isEmpty() ? 1 : 0) << what << ": " << formSaid.join('|').toStdString();
        if (r.taken.isEmpty()) {
            const QString why = date ? widgets::DateRefusal(r.typed) : widgets::NumberRefusal(r.typed, false);
            EXPECT_TRUE(gridSaid.first().endsWith(QStringLiteral(": \"") + r.typed + QStringLiteral("\" ") + why + '.'))
                << gridSaid.first().toStdString();
            EXPECT_TRUE(formSaid.first().endsWith(QStringLiteral(": \"") + r.typed + QStringLiteral("\" ") + why + '.'))
                << formSaid.first().toStdString();
        }
    }
    shot(main, QStringLiteral("read-alike"));
}

// A whole-number field refuses a fraction in the grid and the form alike, and a fraction
// stored before shows as it is held.
TEST_P(EditorKeysWalk, AWholeNumberFieldRefusesAFractionAndAStoredOneShowsAsHeld) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(openCatalog(main, 3), nullptr);
    recordform::frmSingle* order = openForm(main, "ID_EDIT");
    ASSERT_NE(order, nullptr);
    widgets::GridControl* lines = linesPage(order);
    ASSERT_NE(lines, nullptr) << "the order form shows no lines";
    ASSERT_GE(lines->rowCount(), 1);
    const int quantity = lines->column(QStringLiteral("Quantity"))->index();
    const long line = long(lines->rowData(1).value(lines->column(QStringLiteral("LineId"))->index()).toLongLong());
    const auto stored = [&] {
        return scalar(QStringLiteral("SELECT Quantity FROM OrderLines WHERE LineId = %1").arg(line)).toDouble();
    };
    const double before = stored();

    // The sub-grid: 2.5 typed, Enter: refused in the field's words, nothing stored.
    QAbstractItemView* view = lines->tableView();
    lines->setRow(1);
    lines->setCol(quantity);
    view->setFocus();
    dialogs().clear();
    dialogs().expectMsgBox();
    QTest::keyClick(view, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("2.5"));
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().endsWith(QStringLiteral(": \"2.5\" is not a whole number.")))
        << dialogs().messages().first().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    lines->updatePendingEdit();
    QApplication::processEvents();
    EXPECT_EQ(stored(), before);
    closeWith(order, "Cancel");

    // A fraction stored before (by another program, where the engine keeps one in a column of
    // whole numbers) shows as it is held in the grid.
    if (GetParam() != SqlTarget::Sqlite)
        return;
    m_db.Execute(QStringLiteral("UPDATE OrderLines SET Quantity = 2.5 WHERE LineId = %1").arg(line));
    order = openForm(main, "ID_EDIT");
    ASSERT_NE(order, nullptr);
    lines = linesPage(order);
    ASSERT_NE(lines, nullptr);
    bool shown = false;
    for (int r = 1; r <= lines->rowCount(); ++r)
        shown |= lines->rowData(r).cellText(quantity) == QLatin1String("2.5");
    EXPECT_TRUE(shown) << "the stored 2.5 shows otherwise";
    shot(order, QStringLiteral("fraction-shown"));
    closeWith(order, "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Backends, EditorKeysWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engineOf);

} // namespace
