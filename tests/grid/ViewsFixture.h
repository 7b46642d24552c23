#pragma once
// The catalog 12 "Items" of GridFixture.h dressed for views and the find bar: short
// prompts and filter flags on its fields, its view tables, and a main window with the
// find tools and a sub-grid strip built the way the main toolbar and the record form do.

#include "GridFixture.h"

#include "catalog/ConfigSchema.h"
#include "core/SessionState.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>

namespace viewtest {

// Name (short prompt "Name"), Quantity ("Qty") and ColourId ("Colour") can be searched;
// Price is calculated, Active hidden in the grid, Id not filterable.
inline void dressForFind(gridtest::Catalog& cat) {
    cat.fieldExtras[2] = {{5, "Name"}, {15, "1"}};
    cat.fieldExtras[3] = {{5, "Qty"}, {15, "1"}};
    cat.fieldExtras[4] = {{5, "Price"}, {15, "1"}, {16, "1"}};
    cat.fieldExtras[5] = {{5, "Active"}, {15, "1"}, {22, "0"}};
    cat.fieldExtras[6] = {{5, "Colour"}, {15, "1"}};
}

// The view table of the application's set and the last-used table.
inline void createViewTables(gridtest::Catalog& cat) {
    const ado::SqlTarget target = cat.conn.Target();
    for (const QString& name :
         {QStringLiteral("qzUserConfigCatalogViews"), QStringLiteral("qzZSystemConfigCatalogViews"),
          QStringLiteral("qzGroupUsersViewsLastUsed")}) {
        const catalog::TableDef* t = catalog::ConfigSchema::find(name);
        for (const QString& sql : catalog::ConfigSchema::createTableStatements(*t, name, target))
            cat.exec(sql);
    }
}

// Adds a view row; returns its id.
inline qint32 addView(gridtest::Catalog& cat, const QString& style, const QVariant& layout = QVariant(),
                      const QString& table = QStringLiteral("qzUserConfigCatalogViews")) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + table, cat.conn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields("qzCatalogId").setValue(12);
    rs.Fields("qzViewStyle").setValue(style);
    rs.Fields("qzDisplayName").setValue(QStringLiteral("Shared: ") + style);
    if (layout.isValid())
        rs.Fields("qzLayout").setValue(layout);
    rs.Update();
    return rs.Fields("qzViewId").Value().toInt();
}

// The main window's view and find tools on their bands.
struct MainTools {
    QMainWindow window;
    widgets::ToolbarManager tlb{&window};

    MainTools() {
        using widgets::ToolKind;
        tlb.addTool("ID_NEW", ToolKind::Button, "&New");
        tlb.addTool("ID_EDIT", ToolKind::Button, "&Edit");
        tlb.addTool("ID_CBOSTYLE", ToolKind::Combo, "View")->setWidthTwips(2200);
        tlb.addTool("ID_FINDBUTTON", ToolKind::StateButton, "Find");
        tlb.addTool("ID_SHOWSCHED", ToolKind::StateButton, "Schedule");
        tlb.addTool("ID_FINDFIELD", ToolKind::Combo, "Field")->setWidthTwips(1600);
        tlb.addTool("ID_FINDOPERATOR", ToolKind::Combo, "Operator")->setWidthTwips(700);
        tlb.addTool("ID_FINDVALUE", ToolKind::TextBox, "Value")->setWidthTwips(1800);
        tlb.addTool("ID_FINDNEXT", ToolKind::Button, "Find Next");
        tlb.addBand("TOOL_STANDARD", widgets::BandKind::ToolBar);
        for (const char* id : {"ID_NEW", "ID_EDIT", "ID_CBOSTYLE", "ID_FINDBUTTON", "ID_SHOWSCHED"})
            tlb.addToBand("TOOL_STANDARD", id);
        tlb.addBand("TOOL_FILTER", widgets::BandKind::ToolBar);
        for (const char* id : {"ID_FINDFIELD", "ID_FINDOPERATOR", "ID_FINDVALUE", "ID_FINDNEXT"})
            tlb.addToBand("TOOL_FILTER", id);
        window.resize(900, 400);
    }
    widgets::Tool* tool(const char* id) { return tlb.tool(QString::fromLatin1(id)); }
};

// A record form's sub-grid strip with its view list, field list, operator list and find box.
struct SubGridTools {
    QWidget form;
    widgets::ButtonStrip* strip = new widgets::ButtonStrip(&form);
    QComboBox* cboView = new QComboBox(&form);
    QComboBox* cboField = new QComboBox(&form);
    QComboBox* cboOperator = new QComboBox(&form);
    QLineEdit* txtValue = new QLineEdit(&form);

    SubGridTools() {
        using widgets::StripStyle;
        for (const char* key : {"NEW", "EDIT", "PRINT", "PRINTPREVIEW", "SUMMARY", "SORT"})
            strip->addButton(key, StripStyle::Plain, QString::fromLatin1(key));
        strip->addButton("SCHED", StripStyle::Check, "Sched");
        strip->addButton("SHOWGROUPBYBOX", StripStyle::Check, "Group");
        strip->addButton("CBOSTYLE", StripStyle::Placeholder);
        strip->setWidthTwips("CBOSTYLE", 2000);
        strip->addButton("FINDBUTTON", StripStyle::Check, "Find");
        strip->addButton("FINDSEPERATE", StripStyle::Separator);
        strip->addButton("FINDFIELD", StripStyle::Placeholder);
        strip->setWidthTwips("FINDFIELD", 1400);
        strip->addButton("FINDOPERATOR", StripStyle::Placeholder);
        strip->setWidthTwips("FINDOPERATOR", 600);
        strip->addButton("FINDVALUE", StripStyle::Placeholder);
        strip->setWidthTwips("FINDVALUE", 1500);
        strip->addButton("FINDNEXT", StripStyle::Plain, "Next");
        strip->setButtonVisible("FINDNEXT", false);
        form.resize(1000, 300);
        strip->setGeometry(0, 0, 1000, 30);
    }
};

} // namespace viewtest
