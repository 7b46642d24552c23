// Probe verbs of the record form's pick-list type-ahead and of the file picker control.
#include "Probe.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/win/Twips.h"
#include "recordform/editors/FieldPicker.h"
#include "core/FieldKinds.h"
#include "recordform/form/PickCompletion.h"

#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString rect(const QString& name, const QRect& r) {
    return name + QStringLiteral(" %1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

// frmSingle.ResolvePick KIND ENFORCED TEXT CURRENT DISPLAY=LINK...: a pick-replace field of
// the kind typed TEXT, its list (link column 1, display column 2, an empty link for Null)
// standing on row CURRENT (0: before the first). Prints the row found (0 for none), the
// field's text afterwards, the completion left selected and the stored value. A text no
// display starts with that is a row's link finds that row.
QZ_PROBE("frmSingle.ResolvePick") {
    const qint32 kind = qint32(probe::number(probe::arg(args, 0)));
    const bool enforced = probe::arg(args, 1).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const QString typed = probe::arg(args, 2);
    const long current = long(probe::number(probe::arg(args, 3)));
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:memory:"));
    conn.Execute(QStringLiteral("CREATE TABLE Pick (Id INTEGER PRIMARY KEY, Link TEXT, Display TEXT)"));
    ado::Recordset rows;
    rows.Open(QStringLiteral("SELECT Id, Link, Display FROM Pick"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    for (qsizetype i = 4; i < args.size(); ++i) {
        const qsizetype eq = args[i].lastIndexOf(QLatin1Char('='));
        const QString link = eq < 0 ? QString() : args[i].mid(eq + 1);
        rows.AddNew({QStringLiteral("Id"), QStringLiteral("Link"), QStringLiteral("Display")},
                    {i, link.isEmpty() ? vb::Null() : QVariant(link), args[i].left(eq)});
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT Link, Display FROM Pick ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
    if (current > 0 && current <= rs.RecordCount())
        rs.setAbsolutePosition(current);
    else if (rs.RecordCount() > 0 && current > 0)
        rs.MoveLast(), rs.MoveNext();
    // A number box reads Null when empty and its number otherwise.
    const QVariant read = !recordform::IsPickNumberKind(kind) ? QVariant(typed)
        : typed.isEmpty()                                     ? vb::Null()
        : vb::IsNumeric(typed)                                ? QVariant(vb::CDbl(typed))
                                                              : QVariant(typed);
    QVariant search;
    const bool empty = !recordform::PickSearchValue(kind, read, search);
    bool found = !empty && recordform::FindPickRow(rs, 1, kind, search);
    // As the form does: a key typed where the list shows texts picks its row too.
    const bool byKey = !found && !empty && recordform::FindPickKeyRow(rs, 0, read);
    found = found || byKey;
    recordform::PickOutcome o = recordform::SettlePick(&rs, found, empty, read, 1, 2, enforced);
    if (byKey)
        o.nTyped = 0;
    const bool shows = o.bComplete && modMain::IsTypedTextKind(kind);
    return QStringList{found ? QString::number(rs.AbsolutePosition()) : QStringLiteral("0"),
                       shows ? o.strDisplay : typed, shows ? o.strDisplay.mid(o.nTyped) : QString(),
                       o.bPickValueEmpty ? QStringLiteral("Empty") : vb::CStr(o.vPickValue)};
}

// fldPicker.RefreshField WIDTH HEIGHT SHOWBUTTON LNGHEIGHT (twips): where the parts stand.
QZ_PROBE("fldPicker.RefreshField") {
    recordform::FieldPicker picker;
    picker.resize(win::TwipsToPixels(probe::number(probe::arg(args, 0))),
                  win::TwipsToPixels(probe::number(probe::arg(args, 1))));
    picker.setShowButton(int(probe::number(probe::arg(args, 2))));
    picker.RefreshField(int(probe::number(probe::arg(args, 3))));
    return QStringList{rect(QStringLiteral("txtData"), win::PixelsToTwips(picker.textBox()->geometry())),
                       rect(QStringLiteral("btnDD"), win::PixelsToTwips(picker.button()->geometry()))};
}

// fldPicker.SetToolTip TEXT: the help id and the tooltip (of both parts, or both apart).
QZ_PROBE("fldPicker.SetToolTip") {
    recordform::FieldPicker picker;
    picker.SetToolTip(probe::arg(args, 0));
    const QString box = picker.lineEdit()->toolTip(), button = picker.button()->toolTip();
    return QStringList{QString::number(picker.HelpContextID()),
                       box == button ? box : box + QStringLiteral(" | ") + button};
}
