// The views and triggers of the imported tables: made from the source's own statements where
// the application database is of the same engine, each one that is not carried said with why.
#include "tools/wizard/CMenu.h"

#include "platform/ado/Adox.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "tools/wizard/frmProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>

#include <functional>

namespace qzWizardDB {

namespace {

using namespace ado::adox;

template <typename F> void quietly(F&& step) {
    try {
        step();
    } catch (const vb::Error&) {}
}

// The names among `relations` (lower case) that a statement mentions, as a word or quoted,
// the function bodies it holds included.
QSet<QString> namesIn(const QString& text, const QHash<QString, QString>& relations) {
    static const QRegularExpression name(
        QStringLiteral("\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([A-Za-z_][A-Za-z0-9_$]*)"));
    QSet<QString> out;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString found;
        for (int g = 1; g <= 4 && found.isEmpty(); ++g)
            found = m.captured(g);
        found = found.replace(QLatin1String("\"\""), QLatin1String("\"")).toLower();
        if (relations.contains(found))
            out.insert(found);
    }
    return out;
}

// One statement of the source's that makes a view, trigger or function, and nothing after it.
bool makesOnly(const QString& statement, const char* what) {
    static const QRegularExpression start(
        QStringLiteral("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?(TEMP\\w*\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = start.match(statement);
    return m.hasMatch() && m.captured(3).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// A step of its own inside the import's transaction, taken back alone when refused.
void inStep(ado::Connection& conn, const QString& statement) {
    conn.BeginTrans();
    try {
        conn.ExecuteNative(statement);
    } catch (const vb::Error&) {
        quietly([&] { conn.RollbackTrans(); });
        throw;
    }
    conn.CommitTrans();
}

QString engineName(ado::SqlTarget t) {
    return t == ado::SqlTarget::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

// The triggers of the made tables, after every row is in so that the copy fires none of
// them; `otherEngine` (empty between two of one engine) says why none can come.
void carryTriggers(ado::Connection& conTarget, Catalog& catSource, const QHash<QString, QString>& relations,
                   const QSet<QString>& carried, const QStringList& madeTables, const QString& otherEngine,
                   const std::function<void(const QString&, const QString&)>& note) {
    QSet<QString> functions;
    for (const QString& table : madeTables) {
        std::vector<Trigger> triggers;
        quietly([&] { triggers = catSource.Tables().Item(ado::adox::PlainName(table)).Triggers(); });
        for (const Trigger& trigger : triggers) {
            const auto notCarried = [&](const QString& why) {
                note(QStringLiteral("Warning - The trigger %1 was not carried over: ").arg(trigger.name) + why, table);
            };
            if (!otherEngine.isEmpty()) {
                notCarried(otherEngine);
                continue;
            }
            QSet<QString> reads = namesIn(trigger.definition + QLatin1Char(' ') + trigger.functionDefinition,
                                          relations);
            QStringList lacking;
            for (const QString& r : reads)
                if (!carried.contains(r))
                    lacking << relations.value(r);
            lacking.sort();
            if (!lacking.isEmpty()) {
                notCarried(QStringLiteral("it writes or reads %1, which the import did not make.")
                               .arg(lacking.join(QStringLiteral(", "))));
                continue;
            }
            if (!makesOnly(trigger.definition, "TRIGGER") ||
                (!trigger.function.isEmpty() && !makesOnly(trigger.functionDefinition, "FUNCTION"))) {
                notCarried(QStringLiteral("its definition is not one CREATE TRIGGER."));
                continue;
            }
            try {
                // The function once, made anew: one of that name already there is the
                // application's own, never replaced.
                if (!trigger.function.isEmpty() && !functions.contains(trigger.function.toLower())) {
                    static const QRegularExpression orReplace(QStringLiteral("^\\s*CREATE\\s+OR\\s+REPLACE\\s+"),
                                                              QRegularExpression::CaseInsensitiveOption);
                    QString function = trigger.functionDefinition;
                    inStep(conTarget, function.replace(orReplace, QStringLiteral("CREATE ")));
                    functions.insert(trigger.function.toLower());
                }
                inStep(conTarget, trigger.definition);
            } catch (const vb::Error& e) {
                notCarried(vb::WithDetails(QStringLiteral("the application database refused it."),
                                           vb::DetailsOf(e.description()).isEmpty() ? e.description()
                                                                                    : vb::DetailsOf(e.description())));
            }
        }
    }
}

} // namespace

void CMenu::CarryViewsAndTriggers(ado::Connection& conTarget, ado::Connection& conSource) {
    if (m_madeTables.isEmpty())
        return;
    Catalog catSource;
    QHash<QString, QString> relations; // every table and view of the source, by its name in lower case
    QSet<QString> made, listedViews;
    std::vector<View> views;
    try {
        catSource.setActiveConnection(conSource);
        for (int i = 0; i < catSource.Tables().Count(); ++i)
            relations.insert(catSource.Tables().Item(i).Name().toLower(), catSource.Tables().Item(i).Name());
        for (int i = 0; i < catSource.Views().Count(); ++i)
            views.push_back(catSource.Views().Item(i));
    } catch (const vb::Error& e) {
        // A cause that stopped tables too (the source locked, the link lost) is said already.
        if (!m_fatalCauses.contains(vb::WithoutDetails(e.description())))
            failed(QStringLiteral("The views and triggers of the imported tables could not be read. ") +
                       e.description(),
                   QString());
        return;
    }
    for (const QString& t : m_madeTables)
        made.insert(ado::adox::PlainName(t).toLower());
    for (const TableEntry& entry : m_tables)
        if (entry.isView)
            listedViews.insert(entry.name.toLower());
    // Each said in View Details: what the application database has not as the source has it.
    const auto note = [this](const QString& message, const QString& table) { ErrAdd(message, table, QString()); };
    const ado::SqlTarget from = conSource.Target(), to = conTarget.Target();
    const bool sameEngine = from == to;
    const QString otherEngine =
        QStringLiteral("its definition is %1's, which the %2 application database does not take as written.")
            .arg(engineName(from), engineName(to));
    if (m_progress)
        m_progress->lblTable->setText(QStringLiteral("Adding the views and triggers of the imported tables"));
    QCoreApplication::processEvents();

    // Views: those reading an imported table (or such a view), made once all they read is there.
    std::vector<std::pair<View, QSet<QString>>> ours;
    for (const View& v : views) {
        const QString name = v.Name().toLower();
        if (listedViews.contains(name) || made.contains(name))
            continue;
        QSet<QString> reads = namesIn(v.Definition(), relations);
        reads.remove(name);
        ours.push_back({v, reads});
    }
    QSet<QString> carried = made, of = made;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [v, reads] : ours)
            if (!of.contains(v.Name().toLower()) && reads.intersects(of)) {
                of.insert(v.Name().toLower());
                grew = true;
            }
    }
    std::erase_if(ours, [&](const auto& o) { return !of.contains(o.first.Name().toLower()); });
    const auto missing = [&](const QSet<QString>& reads) {
        QStringList out;
        for (const QString& r : reads)
            if (!carried.contains(r))
                out << relations.value(r);
        out.sort();
        return out;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = ours.begin(); it != ours.end();) {
            const View& v = it->first;
            if (sameEngine && !missing(it->second).isEmpty()) {
                ++it;
                continue;
            }
            if (!sameEngine) {
                note(QStringLiteral("Warning - The view %1 was not carried over: ").arg(v.Name()) + otherEngine,
                       v.Name());
            } else if (!makesOnly(v.Definition(), "VIEW")) {
                note(QStringLiteral("Warning - The view %1 was not carried over: its definition is not one CREATE "
                                      "VIEW.")
                           .arg(v.Name()),
                       v.Name());
            } else {
                try {
                    inStep(conTarget, v.Definition());
                    carried.insert(v.Name().toLower());
                    grew = true;
                } catch (const vb::Error& e) {
                    note(vb::WithDetails(QStringLiteral("Warning - The view %1 was not carried over: the "
                                                          "application database refused it.")
                                               .arg(v.Name()),
                                           vb::DetailsOf(e.description()).isEmpty() ? e.description()
                                                                                    : vb::DetailsOf(e.description())),
                           v.Name());
                }
            }
            it = ours.erase(it);
        }
    }
    for (const auto& [v, reads] : ours)
        note(QStringLiteral("Warning - The view %1 was not carried over: it reads %2, which the import did not "
                              "make.")
                   .arg(v.Name(), missing(reads).join(QStringLiteral(", "))),
               v.Name());

    carryTriggers(conTarget, catSource, relations, carried, m_madeTables, sameEngine ? QString() : otherEngine, note);
    if (m_progress)
        m_progress->lblTable->clear();
}

} // namespace qzWizardDB
