// Probe verbs of the application wizard: its field readers, provider kinds, step rules,
// shell launcher, the data link writer, the menu model, and the loading and Finish of the
// wizard window.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "core/Icons.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/MenuDesignerRules.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmInfo.h"
#include "tools/wizard/frmProgress.h"
#include "tools/wizard/frmWizard.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>
#include "tools/wizard/WizardSteps.h"
#include "tools/wizard/modWizardDB.h"

namespace {

// The first row of `statement` on a new connection, kept open while the reader runs.
template <typename F> QVariant onFirstRow(const QStringList& args, F&& read) {
    probe::PrintingAnswerer boxes;
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    ado::Recordset rs = conn.Execute(probe::arg(args, 1));
    const QVariant value = read(rs);
    return QVariantList{boxes.lines, value};
}

QString wizardTrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QStringList launchResult(qzWizardDB::CShellExecute& shell, int result, const QStringList& boxes) {
    return QStringList(boxes) << QString::number(result) << wizardTrueFalse(shell.StillExecuting());
}

bool isTrue(const QString& text) { return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

// A groups array given as names joined by ",".
QVariantList groupsOf(const QString& text) {
    QVariantList out;
    if (!text.isEmpty())
        for (const QString& name : text.split(QLatin1Char(',')))
            out << name;
    return out;
}

QString groupsText(const QVariantList& groups) {
    QStringList names;
    for (const QVariant& g : groups)
        names << g.toString();
    return names.join(QLatin1Char(','));
}

qzWizardDB::MenuItemFields fieldsOf(const QStringList& p, int from) {
    qzWizardDB::MenuItemFields f;
    f.strDisplayName = p.value(from);
    f.intIcon = qint16(p.value(from + 1).toInt());
    f.strGenerator = p.value(from + 2);
    f.vararrGroups = groupsOf(p.value(from + 3));
    f.lngGroupTop = p.value(from + 4, QStringLiteral("-1")).toInt();
    f.blnUseTable = isTrue(p.value(from + 5));
    f.blnUseCatalog = isTrue(p.value(from + 6));
    f.blnUseSQL = isTrue(p.value(from + 7));
    f.strTableName = p.value(from + 8);
    f.strCatId = p.value(from + 9);
    f.strSQL = p.value(from + 10);
    return f;
}

// One `Member|arg|...` call on the model: its result, "-" for none, or its outputs joined
// by "|". Unknown members give null.
std::optional<QString> scriptCall(qzWizardDB::CMenu& m, const QString& call) {
    const QStringList p = call.split(QLatin1Char('|'));
    const QString& member = p.value(0);
    const auto n = [&](int i) { return p.value(i).toInt(); };
    const QString none = QStringLiteral("-");
    if (member == QLatin1String("MenuAdd"))
        return QString::number(m.MenuAdd(fieldsOf(p, 1)));
    if (member == QLatin1String("MenuEdit")) {
        m.MenuEdit(n(1), fieldsOf(p, 2));
        return none;
    }
    if (member == QLatin1String("MenuRead")) {
        qzWizardDB::MenuItemFields f;
        m.MenuRead(n(1), f);
        return QStringList{f.strDisplayName,
                           QString::number(f.intIcon),
                           f.strGenerator,
                           groupsText(f.vararrGroups),
                           QString::number(f.lngGroupTop),
                           wizardTrueFalse(f.blnUseTable),
                           wizardTrueFalse(f.blnUseCatalog),
                           wizardTrueFalse(f.blnUseSQL),
                           f.strTableName,
                           f.strCatId,
                           f.strSQL}
            .join(QLatin1Char('|'));
    }
    if (member == QLatin1String("MenuDelete")) {
        m.MenuDelete(n(1));
        return none;
    }
    if (member == QLatin1String("GeneratorTop"))
        return QString::number(m.GeneratorTop());
    if (member == QLatin1String("GetGeneratorName"))
        return m.GetGeneratorName(n(1));
    if (member == QLatin1String("GeneratorAdd"))
        return wizardTrueFalse(m.GeneratorAdd(p.value(1), isTrue(p.value(2)), isTrue(p.value(3)), isTrue(p.value(4))));
    if (member == QLatin1String("GeneratorDelete")) {
        m.GeneratorDelete(p.value(1));
        return none;
    }
    if (member == QLatin1String("GeneratorRead")) {
        bool add = false, modify = false, del = false;
        m.GeneratorRead(p.value(1), add, modify, del);
        return QStringList{wizardTrueFalse(add), wizardTrueFalse(modify), wizardTrueFalse(del)}.join(QLatin1Char('|'));
    }
    if (member == QLatin1String("GroupTop"))
        return QString::number(m.GroupTop());
    if (member == QLatin1String("GetGroupName"))
        return m.GetGroupName(n(1));
    if (member == QLatin1String("GroupAdd"))
        return wizardTrueFalse(m.GroupAdd(p.value(1)));
    if (member == QLatin1String("GroupDelete")) {
        m.GroupDelete(p.value(1));
        return none;
    }
    if (member == QLatin1String("TableTop"))
        return QString::number(m.TableTop());
    if (member == QLatin1String("GetTableName"))
        return m.GetTableName(n(1));
    if (member == QLatin1String("TableAdd")) {
        m.TableAdd(p.value(1), isTrue(p.value(2)), isTrue(p.value(3)));
        return none;
    }
    if (member == QLatin1String("TableClearAll")) {
        m.TableClearAll();
        return none;
    }
    if (member == QLatin1String("CatalogTop"))
        return QString::number(m.CatalogTop());
    if (member == QLatin1String("GetCatalogName"))
        return m.GetCatalogName(n(1));
    if (member == QLatin1String("GetCatalogId"))
        return m.GetCatalogId(n(1));
    if (member == QLatin1String("CatalogAdd")) {
        m.CatalogAdd(p.value(1), p.value(2));
        return none;
    }
    if (member == QLatin1String("ErrTop"))
        return QString::number(m.ErrTop());
    if (member == QLatin1String("GetErrDetails")) {
        QString msg, table, column;
        m.GetErrDetails(n(1), msg, table, column);
        return QStringList{msg, table, column}.join(QLatin1Char('|'));
    }
    if (member == QLatin1String("ErrAdd")) {
        m.ErrAdd(p.value(1), p.value(2), p.value(3));
        return none;
    }
    return std::nullopt;
}

// Runs the calls, each line after the boxes it showed.
QStringList runScript(qzWizardDB::CMenu& m, const QStringList& calls) {
    probe::PrintingAnswerer boxes;
    QStringList out;
    for (const QString& call : calls) {
        const std::optional<QString> result = scriptCall(m, call);
        out << boxes.lines;
        boxes.lines.clear();
        out << result.value_or(QStringLiteral("unknown call ") + call);
    }
    return out;
}

// The wizard window loaded from `connection` as "LOAD" loads it.
qzWizardDB::frmWizard* loadWizard(const QString& connection) {
    modMain::RegisterIconLibrary();
    qzWizardDB::Settings() = {};
    qzWizardDB::Settings().strConn = connection;
    qzWizardDB::Settings().running = true;
    qzWizardDB::frmWizard::ShowForm();
    return qzWizardDB::frmWizard::instance();
}

QStringList describeLoaded(qzWizardDB::frmWizard* w) {
    QStringList out;
    widgets::ButtonBar* bar = w->ButtonBar1;
    for (int g = 1; g <= bar->groupCount(); ++g) {
        out << QStringLiteral("section %1|%2|%3").arg(bar->groupCaption(g), bar->groupTag(g)).arg(bar->groupStyle(g));
        for (int k = 1; k <= bar->itemCount(g); ++k)
            out << QStringLiteral("item %1|%2").arg(bar->itemCaption(g, k), bar->itemTag(g, k));
    }
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    for (qint32 i = 0; i <= m->menuTop(); ++i) {
        if (m->menuDeleted(i))
            continue;
        qzWizardDB::MenuItemFields f;
        m->MenuRead(i, f);
        out << QStringLiteral("menu %1|%2|%3|%4|%5|%6")
                   .arg(i)
                   .arg(f.strDisplayName)
                   .arg(f.intIcon)
                   .arg(f.strGenerator, groupsText(f.vararrGroups), f.strCatId);
    }
    for (qint32 i = 0; i <= m->GeneratorTop(); ++i) {
        const QString name = m->GetGeneratorName(i);
        if (name.isEmpty())
            continue;
        bool add = false, modify = false, del = false;
        m->GeneratorRead(name, add, modify, del);
        out << QStringLiteral("generator %1|%2|%3|%4").arg(name, wizardTrueFalse(add), wizardTrueFalse(modify), wizardTrueFalse(del));
    }
    for (qint32 i = 0; i <= m->GroupTop(); ++i)
        if (!m->GetGroupName(i).isEmpty())
            out << QStringLiteral("group ") + m->GetGroupName(i);
    for (qint32 i = 0; i <= m->CatalogTop(); ++i)
        out << QStringLiteral("catalog %1|%2").arg(m->GetCatalogId(i), m->GetCatalogName(i));
    return out;
}

// A step of frmWizard.Finish on the bar; false when it is no bar step.
bool barStep(qzWizardDB::frmWizard* w, const QString& step) {
    const QStringList p = step.split(QLatin1Char('|'));
    widgets::ButtonBar* bar = w->ButtonBar1;
    const auto n = [&](int i) { return p.value(i).toInt(); };
    const QString& verb = p.value(0);
    if (verb == QLatin1String("Section")) {
        const int g = bar->addGroup(p.value(1));
        bar->setGroupTag(g, QStringLiteral("0"));
        bar->setGroupStyle(g, n(2));
        bar->setCurrentGroup(g);
    } else if (verb == QLatin1String("Current")) {
        bar->setCurrentGroup(n(1));
    } else if (verb == QLatin1String("Caption")) {
        bar->setGroupCaption(n(1), p.value(2));
    } else if (verb == QLatin1String("RemoveSection")) {
        bar->removeGroup(n(1));
    } else if (verb == QLatin1String("BarItem")) {
        qzWizardDB::MenuItemFields f;
        qzWizardDB::TheMenu()->MenuRead(n(1), f);
        const QString key = w->AddBarItem(f.strDisplayName, f.intIcon);
        const int g = bar->buttonGroup(key);
        bar->setItemTag(g, bar->buttonKeys(g).indexOf(key) + 1, QString::number(n(1)));
    } else if (verb == QLatin1String("RemoveItem")) {
        bar->removeItem(n(1), n(2));
    } else {
        return false;
    }
    return true;
}

// Prints the boxes as PrintingAnswerer does; asking boxes take the answers given in order
// (OK, Cancel, Yes, No, password=<text>), then their first button.
class ListAnswerer : public probe::PrintingAnswerer {
public:
    explicit ListAnswerer(const QString& answers) {
        if (!answers.isEmpty())
            m_answers = answers.split(QLatin1Char(','));
    }
    QVariant answer(const ui::DialogCall& call) override {
        probe::PrintingAnswerer::answer(call);
        // A password box takes the next answer "password=<text>", else is cancelled.
        if (call.kind == QLatin1String("PasswordBox")) {
            if (!m_answers.isEmpty() && m_answers.first().startsWith(QLatin1String("password=")))
                return m_answers.takeFirst().mid(9);
            return QVariant();
        }
        const int buttons = call.flags & 7;
        if (buttons == ui::vbOKOnly)
            return int(ui::vbOK);
        if (!m_answers.isEmpty()) {
            const QString a = m_answers.takeFirst().trimmed().toLower();
            if (a == QLatin1String("cancel"))
                return int(ui::vbCancel);
            if (a == QLatin1String("yes"))
                return int(ui::vbYes);
            if (a == QLatin1String("no"))
                return int(ui::vbNo);
            if (a == QLatin1String("ok"))
                return int(ui::vbOK);
        }
        return int(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    }

private:
    QStringList m_answers;
};

QStringList messageLines(const qzWizardDB::CMenu& m) {
    QStringList out;
    for (qint32 i = 0; i <= m.ErrTop(); ++i) {
        QString message, table, column;
        m.GetErrDetails(i, message, table, column);
        out << QStringLiteral("message ") + message + QLatin1Char('|') + table + QLatin1Char('|') + column;
    }
    return out;
}

// Opens both connections as the update run does and gives the model their kinds.
void openForImport(qzWizardDB::CMenu& m, ado::Connection& target, ado::Connection& source, const QStringList& args) {
    target.setConnectionString(probe::arg(args, 0));
    qzWizardDB::OpenApp(target);
    source.setConnectionString(probe::arg(args, 1));
    try { // as in the wizard's run: the import says why a source does not open
        source.Open(QString(), QString(), QString());
    } catch (const vb::Error&) {}
    m.setProviderKinds(modWizardDB::GetProviderKind(target.ConnectionString()),
                       modWizardDB::GetProviderKind(source.ConnectionString()));
}

qzWizardDB::frmProgress* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<qzWizardDB::frmProgress*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

// CMenu.Script <call>...: a new model; per call its result, "-" for none, or its outputs.
QZ_PROBE("CMenu.Script") {
    qzWizardDB::CMenu m;
    return runScript(m, args);
}

// frmWizard.LoadMenu <connection string>: the bar's sections and items, then the model.
QZ_PROBE("frmWizard.LoadMenu") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::frmWizard* w = loadWizard(probe::arg(args, 0));
    QStringList out = boxes.lines;
    out << describeLoaded(w);
    w->close();
    return out;
}

// frmWizard.Finish <connection string> <step>...: loads, applies the steps (bar steps or
// model calls), presses Finish and prints the progress window as it ends.
QZ_PROBE("frmWizard.Finish") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::frmWizard* w = loadWizard(probe::arg(args, 0));
    QStringList out = boxes.lines;
    boxes.lines.clear();
    for (const QString& step : args.mid(1)) {
        if (barStep(w, step))
            continue;
        const std::optional<QString> result = scriptCall(*qzWizardDB::TheMenu(), step);
        out << boxes.lines;
        boxes.lines.clear();
        if (!result)
            out << QStringLiteral("unknown step ") + step;
    }
    if (w->LoadFailed()) {
        out << QStringLiteral("Finish disabled");
        w->close();
        return out;
    }
    w->Finish();
    out << boxes.lines;
    if (qzWizardDB::frmProgress* p = progressWindow()) {
        out << QStringLiteral("lblShow ") + p->lblShow->text() << QStringLiteral("lblTable ") + p->lblTable->text();
        out << (p->cmdViewDetails->isHidden() ? QStringLiteral("buttons Close")
                                              : QStringLiteral("buttons View Details, Close"));
        p->close();
    }
    return out;
}

// CMenu.MdbPathFromConnect <connection string>: the path, or an empty line.
QZ_PROBE("CMenu.MdbPathFromConnect") { return qzWizardDB::CMenu::MdbPathFromConnect(probe::arg(args, 0)); }

// CMenu.ImportTable <target> <source> <table> [<answers>]: the boxes, the messages, the result.
QZ_PROBE("CMenu.ImportTable") {
    ListAnswerer boxes(args.value(3));
    qzWizardDB::CMenu m;
    ado::Connection target, source;
    openForImport(m, target, source, args);
    const qint32 result = m.ImportTable(probe::arg(args, 2), target, probe::arg(args, 2), source);
    return QStringList(boxes.lines) << messageLines(m) << QStringLiteral("result ") + QString::number(result);
}

// CMenu.ImportTablesAndViews <target> <source> <answers> <entry>...: entries "view:<name>"
// are views. The boxes, the status lines, the messages and the progress bar at the end
// ("progress hidden" while it is not shown).
QZ_PROBE("CMenu.ImportTablesAndViews") {
    modMain::RegisterJetHelper();
    ListAnswerer boxes(args.value(2));
    qzWizardDB::CMenu m;
    for (const QString& entry : args.mid(3)) {
        const bool view = entry.startsWith(QLatin1String("view:"));
        m.TableAdd(view ? entry.mid(5) : entry, !view, view);
    }
    ado::Connection target, source;
    openForImport(m, target, source, args);
    qzWizardDB::frmProgress progress;
    m.setProgressWindow(&progress);
    m.ImportTablesAndViews(target, source);
    m.SyncDaoProperties(target, source);
    QStringList out = boxes.lines;
    if (!progress.txtStatus->isHidden())
        for (const QString& line : progress.txtStatus->toPlainText().split(QLatin1Char('\n')))
            out << QStringLiteral("status ") + line;
    out << messageLines(m);
    if (progress.ProgressBar1->isHidden())
        out << QStringLiteral("progress hidden");
    else
        out << QStringLiteral("progress %1 of %2")
                   .arg(progress.ProgressBar1->value())
                   .arg(progress.ProgressBar1->maximum());
    return out;
}

// modWizardDB.GetProviderKind <connection string>: 0 other, 1 Jet, 2 SQL Server, 3 ODBC.
QZ_PROBE("modWizardDB.GetProviderKind") { return modWizardDB::GetProviderKind(probe::arg(args, 0)); }

// modWizardDB.FieldText <connection string> <statement> <field> <default>: the reader on the first row.
QZ_PROBE("modWizardDB.FieldText") {
    return onFirstRow(args, [&](const ado::Recordset& rs) {
        return modWizardDB::FieldText(rs, probe::arg(args, 2), probe::arg(args, 3));
    });
}

// modWizardDB.FieldLong <connection string> <statement> <field> <default>
QZ_PROBE("modWizardDB.FieldLong") {
    return onFirstRow(args, [&](const ado::Recordset& rs) {
        return modWizardDB::FieldLong(rs, probe::arg(args, 2), qint32(probe::number(probe::arg(args, 3))));
    });
}

// modWizardDB.FieldBool <connection string> <statement> <field>
QZ_PROBE("modWizardDB.FieldBool") {
    return onFirstRow(args, [&](const ado::Recordset& rs) { return modWizardDB::FieldBool(rs, probe::arg(args, 2)); });
}

// frmWizard.IsSystemTable <name>: True or False.
QZ_PROBE("frmWizard.IsSystemTable") { return qzWizardDB::IsSystemTable(probe::arg(args, 0)); }

// frmWizard.NavLayout <inner width> <inner height> <button width> <strip height> (twips).
QZ_PROBE("frmWizard.NavLayout") {
    const qzWizardDB::NavPlacement p =
        qzWizardDB::navLayout(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                              int(probe::number(probe::arg(args, 2))), int(probe::number(probe::arg(args, 3))));
    if (!p.changed)
        return QStringLiteral("unchanged");
    return QStringList{QStringLiteral("picNav ") + wizardTrueFalse(p.stripVisible),
                       QStringLiteral("Cancel %1").arg(p.cancel),
                       QStringLiteral("Back %1").arg(p.back),
                       QStringLiteral("Next %1").arg(p.next),
                       QStringLiteral("Finish %1").arg(p.finish),
                       QStringLiteral("top %1").arg(p.top)};
}

// frmWizard.StepText <step>: the step's label, one line per line.
QZ_PROBE("frmWizard.StepText") {
    return qzWizardDB::StepText(int(probe::number(probe::arg(args, 0)))).split(QLatin1Char('\r'));
}

// frmWizard.Navigate <import True|False> <connection text> <Back|Next>...: per press the step
// and whether Finish is enabled, after the box the press showed. No tree is built.
QZ_PROBE("frmWizard.Navigate") {
    const bool import = probe::arg(args, 0).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const bool connectionEmpty = probe::arg(args, 1).isEmpty();
    qzWizardDB::NavState state;
    QStringList out;
    for (const QString& press : args.mid(2)) {
        const auto button = press.compare(QLatin1String("Back"), Qt::CaseInsensitive) == 0
            ? qzWizardDB::NavButton::Back
            : qzWizardDB::NavButton::Next;
        const qzWizardDB::NavOutcome o = qzWizardDB::navigate(state, button, import, connectionEmpty, true);
        if (o.needConnection)
            out << QStringLiteral("MsgBox: Please specify a connect string before continuing.");
        if (o.newStep >= 0)
            qzWizardDB::enterStep(state, o.newStep);
        out << QStringLiteral("%1 %2").arg(state.step).arg(wizardTrueFalse(state.finishReady));
    }
    return out;
}

// CShellExecute.LaunchDocument <document> <start folder>: the result, then StillExecuting.
QZ_PROBE("CShellExecute.LaunchDocument") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::CShellExecute shell;
    const int result = shell.LaunchDocument(QVariant(), probe::arg(args, 0), args.value(1));
    return launchResult(shell, result, boxes.lines);
}

// CShellExecute.LaunchProgram <program> [<parameters>]: the result, then StillExecuting.
QZ_PROBE("CShellExecute.LaunchProgram") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::CShellExecute shell;
    const int result = shell.LaunchProgram(QVariant(), probe::arg(args, 0), args.value(1));
    return launchResult(shell, result, boxes.lines);
}

// ado.WriteDataLink <file> <connection string>: writes the data link file.
QZ_PROBE("ado.WriteDataLink") {
    ado::WriteDataLink(probe::arg(args, 0), probe::arg(args, 1));
    return QStringList();
}

// frmCatalog.CheckItem <display name> <icon text> <icon count> <generator> <checked groups>
// <source table|catalog|sql|none> <value>: the message of the first failing check, or OK.
QZ_PROBE("frmCatalog.CheckItem") {
    qzWizardDB::ItemState item;
    item.displayName = probe::arg(args, 0);
    item.iconText = probe::arg(args, 1);
    item.iconCount = int(probe::number(probe::arg(args, 2)));
    item.generatorSelected = !probe::arg(args, 3).isEmpty();
    item.groupChecked = !probe::arg(args, 4).isEmpty();
    const QString source = probe::arg(args, 5).toLower();
    item.source = source == QLatin1String("table") ? qzWizardDB::ItemSource::Table
        : source == QLatin1String("catalog")       ? qzWizardDB::ItemSource::Catalog
        : source == QLatin1String("sql")           ? qzWizardDB::ItemSource::Sql
                                                   : qzWizardDB::ItemSource::None;
    item.value = args.value(6);
    const QString message = qzWizardDB::firstFailingCheck(item);
    return message.isEmpty() ? QStringLiteral("OK") : message;
}

// frmCatalog.IconNumber <text>: the icon number the icon box's text gives.
QZ_PROBE("frmCatalog.IconNumber") { return int(qzWizardDB::iconNumber(probe::arg(args, 0))); }

// frmWizard.BarMenu <button> <hit test result> <current Style>: the menu a mouse button opens.
QZ_PROBE("frmWizard.BarMenu") {
    const qzWizardDB::BarMenu m =
        qzWizardDB::barMenuFor(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                               int(probe::number(probe::arg(args, 2))));
    switch (m.kind) {
        case qzWizardDB::BarMenuKind::None: return QStringLiteral("none");
        case qzWizardDB::BarMenuKind::Group: return QStringLiteral("mnuGroup");
        case qzWizardDB::BarMenuKind::Item: break;
    }
    return QStringList{QStringLiteral("mnuItem"), wizardTrueFalse(m.deleteEnabled), wizardTrueFalse(m.editEnabled),
                       wizardTrueFalse(m.largeIconsChecked)}
        .join(QLatin1Char(' '));
}

// frmInfo.Text: the import information text, one line per line.
QZ_PROBE("frmInfo.Text") { return qzWizardDB::InfoText().split(QStringLiteral("\r\n")); }

// ado.SetField <connection string> <statement> <field> <value>: the statement's first row
// given a new value for the field and saved through a recordset, as a record form saves it
// (an imported table's triggers fire); "saved", or the error.
QZ_PROBE("ado.SetField") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0), QString(), qEnvironmentVariable("QZ_DB_PASSWORD"));
    ado::Recordset rs;
    rs.Open(probe::arg(args, 1), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    if (rs.IsEOF())
        return QStringLiteral("no row");
    rs.Fields(probe::arg(args, 2)).setValue(probe::arg(args, 3));
    rs.Update();
    return QStringLiteral("saved");
}
