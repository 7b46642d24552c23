// The write-back of the menu model into the configuration tables, and the update run.
// Each writer reads its whole table, deletes the rows the model no longer holds, then edits
// or adds one row per live entry. All writers run in one transaction: the disk is written
// once, not once a row, and a failure leaves the stored menu as it was. Names and ids are
// looked up as values, never pasted into a criterion.
#include "tools/wizard/CMenu.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmProgress.h"
#include "tools/wizard/modWizardDB.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace qzWizardDB {
namespace {

int columnOf(const ado::Recordset& rs, const QString& name) {
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Item(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw vb::Error(3265,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                   "or ordinal."));
}

// Stands on the first row whose `field` holds `value`, texts compared exactly; false (at
// the end) when there is none.
bool lookUp(ado::Recordset& rs, const QString& field, const QVariant& value) {
    if (rs.RecordCount() <= 0)
        return false;
    rs.MoveFirst();
    ado::ColumnFind find;
    find.column = columnOf(rs, field);
    find.value = value;
    while (rs.FindValue(find)) {
        if (value.typeId() != QMetaType::QString || modWizardDB::FieldText(rs, field, QString()) == value.toString())
            return true;
        // The search ignores letter case; names compare exactly.
        rs.MoveNext();
    }
    return false;
}

bool isWholeNumber(const QString& text, qint32* value = nullptr) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool isSystemGroup(const QString& name) { return name.toUpper() == QLatin1String("SYSTEM"); }

// The record source over a table: the plain name as it stands, any other name bracketed.
QString tableSource(const QString& table) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(table).hasMatch())
        return QStringLiteral("SELECT * FROM ") + table;
    return QStringLiteral("SELECT * FROM [") + QString(table).replace(QLatin1Char(']'), QStringLiteral("]]")) +
        QLatin1Char(']');
}

// Ends the menu update once its failure has been reported.
struct MenuUpdateFailed {
    QString description;
};

// One writer's error trap: a failing row's edit is cancelled, and any failure is reported
// and ends the whole menu update, which is then rolled back.
class Writer {
public:
    explicit Writer(const char* sentence) : m_sentence(QString::fromLatin1(sentence)) {}

    template <typename F> void row(ado::Recordset& rs, F&& change) {
        try {
            change();
        } catch (const vb::Error&) {
            try {
                if (rs.State() == ado::adStateOpen && rs.EditMode() != ado::adEditNone)
                    rs.CancelUpdate();
            } catch (const vb::Error&) {}
            throw;
        }
    }
    // The delete pass: every row `keep` refuses is deleted.
    template <typename F> void sweep(ado::Recordset& rs, F&& keep) {
        if (rs.RecordCount() <= 0)
            return;
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            if (!keep())
                row(rs, [&] { rs.Delete(); });
            rs.MoveNext();
        }
    }
    template <typename F> void run(F&& work) {
        try {
            work();
        } catch (const vb::Error& e) {
            FailBox(m_sentence, e);
            throw MenuUpdateFailed{e.description()};
        }
    }

private:
    QString m_sentence;
};

void cMenuUpdatePumpOnce() { QCoreApplication::processEvents(); }

bool tableIsThere(ado::Connection& conCur, const QString& table) {
    return !conCur.OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), ado::adox::PlainName(table)}).IsEOF();
}

std::function<void(const QString&)>& stepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void SetUpdateStepHook(std::function<void(const QString& step)> hook) { stepHook() = std::move(hook); }

void UpdateStep(const QString& step) {
    if (stepHook())
        stepHook()(step);
}

ado::Recordset CMenu::openTable(ado::Connection& conCur, const QString& statement, bool clientCursor) const {
    ado::Recordset rs;
    if (clientCursor && m_appProviderKind == 3)
        rs.setCursorLocation(ado::adUseClient);
    rs.Open(statement, conCur, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdUnspecified);
    return rs;
}

// ---- sections

void CMenu::UpdateButtonGroups(widgets::ButtonBar* btnBar, ado::Connection& conCur) {
    Writer w("Error updating button section changes.");
    w.run([&] {
        const QString key = QStringLiteral("qzUserConfigButtonGroup");
        const int n = btnBar->groupCount();
        ado::Recordset rs = openTable(conCur, QStringLiteral("SELECT * FROM qzUserConfigButtonGroup"), true);
        // New ids follow the highest key kept, whatever order the rows come in.
        qint32 nextId = 1;
        w.sweep(rs, [&] {
            const qint32 id = modWizardDB::FieldLong(rs, key, 0);
            bool kept = false;
            for (int g = 1; g <= n && !kept; ++g)
                kept = btnBar->groupTag(g) == QString::number(id);
            if (kept)
                nextId = std::max(nextId, id + 1);
            return kept;
        });
        bool added = false;
        for (int g = 1; g <= n; ++g) {
            const QString tag = btnBar->groupTag(g);
            qint32 id = 0;
            const bool found = tag != QLatin1String("0") && isWholeNumber(tag, &id) && lookUp(rs, key, id);
            w.row(rs, [&] {
                if (!found) {
                    rs.AddNew();
                    rs.Fields(key).setValue(nextId);
                    btnBar->setGroupTag(g, QString::number(nextId));
                    ++nextId;
                    added = true;
                }
                rs.Fields(QStringLiteral("qzUserConfigButtonDesc")).setValue(btnBar->groupCaption(g));
                rs.Fields(QStringLiteral("qzUseSmallIcons")).setValue(btnBar->groupStyle(g) == 1);
                rs.Update();
            });
        }
        rs.Close();
        // Rows were added with explicit keys: a later default id must come after them.
        if (added)
            if (const catalog::TableDef* t = catalog::ConfigSchema::find(key))
                for (const QString& sql : catalog::ConfigSchema::resyncIdentityStatements(*t, key, conCur.Target()))
                    conCur.ExecuteNative(sql);
    });
}

// ---- user groups

void CMenu::UpdateUserGroups(ado::Connection& conCur) {
    Writer w("Error updating user group changes.");
    w.run([&] {
        const QString key = QStringLiteral("qzGroup");
        ado::Recordset rs = openTable(conCur, QStringLiteral("SELECT * FROM qzGroup"), true);
        w.sweep(rs, [&] { return liveGroup(modWizardDB::FieldText(rs, key, QString())); });
        for (const GroupEntry& g : m_groups) {
            if (g.deleted || lookUp(rs, key, g.name))
                continue;
            w.row(rs, [&] {
                rs.AddNew();
                rs.Fields(key).setValue(g.name);
                rs.Fields(QStringLiteral("qzDescription")).setValue(g.name);
                rs.Update();
            });
        }
        rs.Close();
    });
}

// ---- form generators

void CMenu::UpdateGenerators(ado::Connection& conCur) {
    Writer w("Error updating generator changes.");
    w.run([&] {
        const QString key = QStringLiteral("qzFormGenerator");
        // A generator a catalog still names stays, settings and all: renaming "Default" in
        // the item editor otherwise took the form settings from every catalog built on it.
        QSet<QString> named;
        for (ado::Recordset c =
                 conCur.Execute(QStringLiteral("SELECT DISTINCT qzFormGenerator FROM qzUserConfigCatalog"));
             !c.IsEOF(); c.MoveNext())
            named << modWizardDB::FieldText(c, key, QString());
        ado::Recordset rs = openTable(conCur, QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator"), true);
        w.sweep(rs, [&] {
            const QString name = modWizardDB::FieldText(rs, key, QString());
            return liveGenerator(name) || named.contains(name);
        });
        for (const GeneratorEntry& g : m_generators) {
            if (g.deleted)
                continue;
            const bool found = lookUp(rs, key, g.name);
            w.row(rs, [&] {
                if (!found) {
                    rs.AddNew();
                    const std::pair<const char*, QVariant> fresh[] = {
                        {"qzFormGenerator", g.name},
                        {"qzMemoRows", 8},
                        {"qzPublicDirectoryView", false},
                        {"qzPublicCardView", false},
                        {"qzPublicHeaderView", false},
                        {"qzUserDirectoryView", true},
                        {"qzUserCardView", true},
                        {"qzUserHeaderView", true},
                        {"qzDirectoryViewName", QStringLiteral("Directory")},
                        {"qzCardViewName", QStringLiteral("Card")},
                        {"qzCardHeaderViewName", QStringLiteral("Card Header")},
                        {"qzShowGroupByBox", true},
                        {"qzShowColumnHeaders", true},
                        {"qzShowAutoPreview", true},
                        {"qzAutoPreviewLines", 3},
                    };
                    for (const auto& [column, value] : fresh)
                        rs.Fields(QString::fromLatin1(column)).setValue(value);
                }
                rs.Fields(QStringLiteral("qzAllowAdd")).setValue(g.allowAdd);
                rs.Fields(QStringLiteral("qzAllowDelete")).setValue(g.allowDelete);
                rs.Fields(QStringLiteral("qzAllowModify")).setValue(g.allowModify);
                rs.Update();
            });
        }
        rs.Close();
    });
}

// ---- the section of a menu item

namespace {

// The section id of every menu index the bar's items carry, the first item's where two
// carry one; 0 for a section whose tag is no whole number.
QHash<qint32, qint32> sectionsOfItems(widgets::ButtonBar* btnBar) {
    QHash<qint32, qint32> out;
    const int groups = btnBar->groupCount();
    for (int g = 1; g <= groups; ++g) {
        qint32 section = 0;
        isWholeNumber(btnBar->groupTag(g), &section);
        const int items = btnBar->itemCount(g);
        for (int k = 1; k <= items; ++k) {
            qint32 tag = 0;
            if (isWholeNumber(btnBar->itemTag(g, k), &tag) && !out.contains(tag))
                out.insert(tag, section);
        }
    }
    return out;
}

} // namespace

qint32 CMenu::FindSection(widgets::ButtonBar* btnBar, qint32 item) {
    try {
        return sectionsOfItems(btnBar).value(item, 0);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Error finding section."), e);
    }
    return 0;
}

// ---- menu catalogs and their rights

void CMenu::UpdateCatalogs(widgets::ButtonBar* btnBar, ado::Connection& conCur) {
    Writer w("Error updating catalog changes.");
    w.run([&] {
        const QString id = QStringLiteral("qzCatalogId");
        const QString group = QStringLiteral("qzGroup");
        ado::Recordset rs =
            openTable(conCur, QStringLiteral("SELECT * FROM qzUserConfigCatalog WHERE qzCatalogType='M'"), true);
        w.sweep(rs, [&] {
            const QString rowId = QString::number(modWizardDB::FieldLong(rs, id, 0));
            return std::any_of(m_menu.begin(), m_menu.end(), [&](const MenuItemEntry& m) {
                return !m.deleted && m.f.blnUseCatalog && m.f.strCatId.trimmed() == rowId;
            });
        });
        bool swept = false;
        // Looked up once: asking the bar item by item costs the square of the items.
        QHash<qint32, qint32> sections;
        try {
            sections = sectionsOfItems(btnBar);
        } catch (const vb::Error& e) {
            FailBox(QStringLiteral("Error finding section."), e);
        }
        for (size_t i = 0; i < m_menu.size(); ++i) {
            const MenuItemEntry& m = m_menu[i];
            if (m.deleted)
                continue;
            const MenuItemFields& f = m.f;
            if (f.blnUseCatalog) {
                qint32 existing = 0;
                if (!isWholeNumber(f.strCatId, &existing) || !lookUp(rs, id, existing)) {
                    ui::MsgBox(QStringLiteral("Can not find existing catalog ") + f.strCatId, ui::vbExclamation,
                               LibraryTitle());
                    continue;
                }
            }
            // After an import a catalog comes over a table that is there only: one the
            // import did not make (cancelled, refused) gets none.
            if (m_catalogsNeedTables && !f.blnUseCatalog && f.blnUseTable && !tableIsThere(conCur, f.strTableName)) {
                if (!m_importCancelled)
                    failed(QStringLiteral("The catalog %1 was not made: its table %2 is not in the application "
                                          "database.")
                               .arg(f.strDisplayName, ado::adox::PlainName(f.strTableName)),
                           ado::adox::PlainName(f.strTableName));
                continue;
            }
            w.row(rs, [&] {
                if (!f.blnUseCatalog) {
                    rs.AddNew();
                    rs.Fields(QStringLiteral("qzCatalogType")).setValue(QStringLiteral("M"));
                }
                rs.Fields(QStringLiteral("qzDisplayName")).setValue(f.strDisplayName);
                rs.Fields(QStringLiteral("qzIconIndex")).setValue(int(f.intIcon));
                rs.Fields(QStringLiteral("qzFormGenerator")).setValue(f.strGenerator);
                if (f.blnUseSQL)
                    rs.Fields(QStringLiteral("qzDataSource")).setValue(f.strSQL);
                if (f.blnUseTable)
                    rs.Fields(QStringLiteral("qzDataSource")).setValue(tableSource(f.strTableName));
                rs.Fields(QStringLiteral("qzButtonGroup")).setValue(sections.value(qint32(i), 0));
                rs.Update();
            });
            const qint32 catalogId = modWizardDB::FieldLong(rs, id, 0);

            // Rights of groups no longer live go, for every catalog; the system group's stay.
            // Once is enough: the rights this run writes are all of live groups.
            if (!swept) {
                ado::Recordset sweep =
                    openTable(conCur, QStringLiteral("SELECT * FROM qzUserConfigCatalogGroups"), false);
                w.sweep(sweep, [&] {
                    const QString name = modWizardDB::FieldText(sweep, group, QString());
                    return isSystemGroup(name) || liveGroup(name);
                });
                sweep.Close();
                swept = true;
            }

            for (const GroupEntry& g : m_groups) {
                if (g.deleted || isSystemGroup(g.name))
                    continue;
                ado::Recordset right;
                right.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogGroups WHERE qzCatalogId=? and qzGroup=?"),
                           conCur, ado::adOpenKeyset, ado::adLockOptimistic, QVariantList{catalogId, g.name});
                w.row(right, [&] {
                    if (right.IsEOF()) {
                        right.AddNew();
                        right.Fields(id).setValue(catalogId);
                        right.Fields(group).setValue(g.name);
                    }
                    bool granted = false;
                    for (qint32 k = 0; k <= f.lngGroupTop && k < f.vararrGroups.size() && !granted; ++k)
                        granted = f.vararrGroups.at(k).toString() == g.name;
                    right.Fields(QStringLiteral("qzSelect")).setValue(granted);
                    right.Update();
                });
                right.Close();
            }
        }
        rs.Close();
    });
}

// ---- the update run

void CMenu::UpdateMenu(widgets::ButtonBar* btnBar, ado::Connection& conCur) {
    QString failure;
    try {
        conCur.BeginTrans();
        UpdateButtonGroups(btnBar, conCur);
        UpdateUserGroups(conCur);
        UpdateGenerators(conCur);
        if (m_progress)
            m_progress->lblShow->setText(QStringLiteral("Updating Catalogs ... Please Wait"));
        cMenuUpdatePumpOnce();
        UpdateCatalogs(btnBar, conCur);
        conCur.CommitTrans();
        UpdateStep(QStringLiteral("menu written"));
        return;
    } catch (const MenuUpdateFailed& f) {
        failure = f.description;
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Error updating wizard changes."), e);
        failure = e.description();
    }
    try {
        if (conCur.TransactionLevel() > 0)
            conCur.RollbackTrans();
    } catch (const vb::Error&) {}
    failed(QStringLiteral("The menu was left as it was. ") + failure, QString());
}

void CMenu::WizUpdNow(widgets::ButtonBar* btnBar, ado::Connection& conCur, ado::Connection& conExternal) {
    const auto closeApp = [&] {
        try {
            if (conCur.State() == ado::adStateOpen)
                conCur.Close();
        } catch (const vb::Error&) {}
    };
    frmProgress* progress = nullptr;
    m_failed = false;
    try {
        m_appProviderKind = modWizardDB::GetProviderKind(conCur.ConnectionString());
        OpenApp(conCur);
        progress = new frmProgress;
        m_progress = progress;
        progress->cmdViewDetails->hide();
    } catch (const vb::Error& e) {
        delete progress;
        closeApp();
        ui::MsgBox(QStringLiteral("Error updating wizard changes.\r") + e.description(), ui::vbOKOnly, LibraryTitle());
        return;
    }

    // From here on a failing step never stops the run; each reports on its own.
    const auto ignoring = [](auto&& step) {
        try {
            step();
        } catch (const vb::Error&) {}
    };
    ignoring([&] {
        try {
            progress->ShowForm(weak_from_this().lock());
        } catch (const vb::Error& e) {
            ui::MsgBox(QStringLiteral("Error showing progress screen.\r") + e.description(), ui::vbOKOnly,
                       LibraryTitle());
        }
    });
    // The tables come before the menu: a run killed or failing on the way leaves no catalog
    // over a table it did not make.
    m_catalogsNeedTables = !conExternal.ConnectionString().isEmpty();
    if (m_catalogsNeedTables) {
        ignoring([&] {
            // The import opens the source, and says so in its box when it cannot.
            m_externalProviderKind = modWizardDB::GetProviderKind(conExternal.ConnectionString());
            if (m_progress)
                m_progress->lblShow->setText(QStringLiteral("Importing Tables ... Please Wait"));
            cMenuUpdatePumpOnce();
        });
        ignoring([&] { ImportTablesAndViews(conCur, conExternal); });
        ignoring([&] { SyncDaoProperties(conCur, conExternal); });
        ignoring([&] {
            if (conExternal.State() == ado::adStateOpen)
                conExternal.Close();
        });
    }
    ignoring([&] {
        if (m_progress)
            m_progress->lblShow->setText(QStringLiteral("Updating ... Please Wait"));
        cMenuUpdatePumpOnce();
    });
    UpdateMenu(btnBar, conCur);
    m_catalogsNeedTables = false;

    try {
        conCur.Close();
        if (m_progress) {
            m_progress->ShowButtons(ErrTop() >= 0);
            m_progress->lblShow->setText(QStringLiteral("This database wizard has completed the requested changes."));
            m_progress->lblTable->setText(
                QStringLiteral("You will need to 'Build Layouts' before the changes will take affect."));
            if (m_failed)
                m_progress->lblShow->setText(
                    QStringLiteral("Some of the requested changes failed: see View Details."));
            if (m_importCancelled) {
                m_progress->lblShow->setText(QStringLiteral("The import was cancelled."));
                m_progress->lblTable->setText(
                    QStringLiteral("The application database is as it was before the import."));
            }
        }
    } catch (const vb::Error& e) {
        closeApp();
        if (m_progress)
            m_progress->ShowButtons(ErrTop() >= 0);
        ui::MsgBox(QStringLiteral("Error updating wizard changes.\r") + e.description(), ui::vbOKOnly, LibraryTitle());
    }
}

} // namespace qzWizardDB
