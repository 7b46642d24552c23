/*
 * Restores and saves the main window's geometry and the user's settings through one table of name,
 * value and type rows. InitRegistryArray must build the table first, since loading and saving
 * address its rows by Entry number. Loading lets CRegistry fill the values, places the window and
 * hands the rest back through reference parameters; saving puts the current values in the same
 * rows and writes them out. The tip state travels through the shared Session object instead of
 * parameters. Geometry is worked out in twips and turned into pixels when a widget is moved or
 * sized.
 */
#include "core/WindowSettings.h"

#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace modMain {

namespace {

// These numbers are row positions in the table and in the names array of InitRegistryArray, so
// both must keep this order. Top to Height must also stay 0 to 3, because LoadWindowSettings uses
// them as indexes into its place array. A new entry goes before EntryCount and needs a name at the
// same position.
enum Entry {
    Top,
    Left,
    Width,
    Height,
    ActiveCat,
    Tree,
    IconBar,
    IconBarWidth,
    TreeWidth,
    Preview,
    EMail,
    From,
    ShowTips,
    TipNextDeve,
    TipNextUser,
    EntryCount
};

constexpr int MinWidth = 10035; // twips
constexpr int MinHeight = 7575;
// How far, in twips, a restored window may reach past a screen edge.
constexpr int Slack = 60;

QRect screenTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect px = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    return QRect(0, 0, px.width() * win::TwipsPerPixel, px.height() * win::TwipsPerPixel);
}

// A row whose value was never filled in is not present, which is what makes the loader choose a
// default. The row number itself is not checked, so the table must hold all the rows.
bool present(const RegistryValueTable& t, int i) { return t[i].size() > 1 && t[i][1].isValid() && !t[i][1].isNull(); }
bool numeric(const RegistryValueTable& t, int i) { return present(t, i) && vb::IsNumeric(t[i][1]); }
// Converts without a test of its own; call it after numeric() has said yes.
int number(const RegistryValueTable& t, int i) { return vb::CLng(t[i][1]); }

void setValue(RegistryValueTable& t, int i, const QVariant& v) { t[i][1] = v; }
// True is stored as -1. The loader compares with 0, so a stored 1 reads as true as well.
int truth(bool b) { return b ? -1 : 0; }

} // namespace

QRect FormRectTwips(const QWidget* form) {
    const QPoint pos = form->pos();
    return win::PixelsToTwips(QRect(pos, form->size()));
}

void SetFormRectTwips(QWidget* form, const QRect& twips) {
    const QRect px = win::TwipsToPixels(twips);
    form->move(px.topLeft());
    form->resize(px.size());
}

void InitRegistryArray(RegistryValueTable& table, QString& key, const QString& appTitle, const QString& userName) {
    static const char* const names[EntryCount] = {"Top",   "Left",    "Width",        "Height",      "ActiveCat",
                                                  "Tree",  "IconBar", "IconBarWidth", "TreeWidth",   "Preview",
                                                  "EMail", "From",    "ShowTips",     "TipNextDeve", "TipNextUser"};
    try {
        table.clear();
        for (int i = 0; i < EntryCount; ++i)
            table.append(QVariantList{QString::fromLatin1(names[i]), QVariant(),
                                      i == From ? QStringLiteral("STRING") : QStringLiteral("NUMBER")});
        // The user name is the last part of the key, so each log-on user has separate settings.
        key = QStringLiteral("Software\\Brackenfold Solutions\\") + appTitle + QLatin1Char('\\') + userName;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error initializing the registry array.\r") + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, Session().gstrAppTitle);
    }
}

// Every missing or non-numeric entry falls back on its own, so one bad value does not discard the
// others. If a vb::Error interrupts the work, the outputs not yet reached keep what the caller put
// in them, so they should be initialised before the call.
void LoadWindowSettings(RegistryValueTable& table, const QString& key, QWidget* mainWindow, int& activeCat,
                        bool& treeShown, bool& iconBarShown, int& iconBarWidth, int& treeWidth, int& outputType,
                        bool& emailOn, QString& from) {
    SessionState& s = Session();
    try {
        CRegistry().GetHKEY_CURRENT_USER(key, table);

        const QRect current = FormRectTwips(mainWindow);
        // Starts from the window's present geometry. If just Top is missing, the saved width and
        // height still apply, but the window is centred.
        int place[] = {current.top(), current.left(), current.width(), current.height()}; // by Entry
        bool centre = false;
        for (const int i : {Top, Left, Width, Height}) {
            if (!numeric(table, i))
                centre = true;
            else
                place[i] = number(table, i);
        }
        // A place slightly off the screen is pulled in: a left of -200 becomes -60. Sizes below
        // the minimum are raised before the fit test, so the test sees the size that will really
        // be used.
        const int left = qMax(place[Left], -Slack), top = qMax(place[Top], -Slack);
        const int width = qMax(place[Width], MinWidth), height = qMax(place[Height], MinHeight);
        const QRect screen = screenTwips();
        // Summed in 64 bits: a damaged value near the limit must not wrap round and pass.
        if (qint64(left) + width > screen.width() + Slack || qint64(top) + height > screen.height() + Slack)
            centre = true;
        if (centre) {
            // The size must be set first, since CenterForm works from the form's actual size.
            mainWindow->resize(win::TwipsToPixels(QRect(0, 0, width, height)).size());
            CenterForm(mainWindow, nullptr);
        } else {
            SetFormRectTwips(mainWindow, QRect(left, top, width, height));
        }

        activeCat = numeric(table, ActiveCat) ? number(table, ActiveCat) : 0;
        treeShown = numeric(table, Tree) ? number(table, Tree) != 0 : false;
        iconBarShown = numeric(table, IconBar) ? number(table, IconBar) != 0 : true;
        // A width of 0 or less counts as missing, so a pane is not restored without any width.
        iconBarWidth =
            numeric(table, IconBarWidth) && number(table, IconBarWidth) > 0 ? number(table, IconBarWidth) : 1200;
        treeWidth = numeric(table, TreeWidth) && number(table, TreeWidth) > 0 ? number(table, TreeWidth) : 1800;
        outputType = numeric(table, Preview) ? number(table, Preview) : 1;
        emailOn = numeric(table, EMail) ? number(table, EMail) != 0 : false;
        from = present(table, From) ? vb::CStr(table[From][1]) : QString();
        // The entry's sense is the reverse of its name: a non-zero ShowTips turns the tips off.
        // SaveWindowSettings writes it the same way.
        s.gbTipsOff = numeric(table, ShowTips) ? number(table, ShowTips) != 0 : false;
        s.glngTipNextDeve =
            numeric(table, TipNextDeve) && number(table, TipNextDeve) > 0 ? number(table, TipNextDeve) : 0;
        s.glngTipNextUser =
            numeric(table, TipNextUser) && number(table, TipNextUser) > 0 ? number(table, TipNextUser) : 0;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error reading from the registry.\r") + e.description(), ui::vbOKOnly,
                   s.gstrAppTitle);
    }
}

void SaveWindowSettings(RegistryValueTable& table, const QString& key, QWidget* mainWindow, int activeCat,
                        bool treeShown, bool iconBarShown, int iconBarWidth, int treeWidth, int outputType,
                        bool emailOn, const QString& from) {
    SessionState& s = Session();
    try {
        const QRect r = FormRectTwips(mainWindow);
        // Replaces the value cell alone; the name and type set by InitRegistryArray stay for the
        // registry write.
        setValue(table, Top, r.top());
        setValue(table, Left, r.left());
        setValue(table, Width, r.width());
        setValue(table, Height, r.height());
        setValue(table, ActiveCat, activeCat);
        setValue(table, Tree, truth(treeShown));
        setValue(table, IconBar, truth(iconBarShown));
        setValue(table, IconBarWidth, iconBarWidth);
        setValue(table, TreeWidth, treeWidth);
        setValue(table, Preview, outputType);
        setValue(table, EMail, truth(emailOn));
        setValue(table, From, from);
        setValue(table, ShowTips, truth(s.gbTipsOff));
        setValue(table, TipNextDeve, s.glngTipNextDeve);
        setValue(table, TipNextUser, s.glngTipNextUser);
        // Nothing is written until all the rows hold their new values.
        CRegistry().CreateHKEY_CURRENT_USER(key, table);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error saving to the registry.\r") + e.description(), ui::vbOKOnly, s.gstrAppTitle);
    }
}

void CenterForm(QWidget* form, QWidget* parent) {
    try {
        // Caught at the end of this function, so a null form gives a message box and the caller
        // carries on.
        if (!form)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        double cx, cy;
        if (parent) {
            const QRect p = FormRectTwips(parent);
            cx = std::round(p.left() + p.width() / 2.0);
            cy = std::round(p.top() + p.height() / 2.0);
        } else {
            const QRect screen = screenTwips();
            cx = std::round(screen.width() / 2.0);
            cy = std::round(screen.height() / 2.0);
        }
        const QRect r = FormRectTwips(form);
        double top = std::round(cy - r.height() / 2.0);
        double left = std::round(cx - r.width() / 2.0);
        // Drops the part below a whole pixel. With 15 twips to a pixel, a form 7575 high centred
        // on 8100 gets a top of 4313 after rounding, which becomes 4305, or pixel 287.
        top = std::trunc(top / win::TwipsPerPixel) * win::TwipsPerPixel;
        left = std::trunc(left / win::TwipsPerPixel) * win::TwipsPerPixel;
        // A form larger than the area it is centred on would get a negative place; its top left
        // corner is kept in view instead.
        if (top < 0)
            top = 0;
        if (left < 0)
            left = 0;
        form->move(win::TwipsToPixels(left), win::TwipsToPixels(top));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Form centering error.\r") + e.description(), ui::vbCritical, Session().gstrAppTitle);
    }
}

} // namespace modMain
