// Probe verbs of the interface texts, the control sizer, the gradient's bands and the
// font-size conversion of the font dialog.
//   CLang.GetLang n
//   CSizer.Scale_HeightAndWidth designW designH curW curH left top width height ignoreMin
//   CSizer.ScaleWidthOnly designW curW width ignoreMin      ("unchanged" when it keeps its width)
//   CSizer.MoveTopPoint designH curH top ignoreMin
//   CComDlg32Font.PointsToHeight points [pixelsPerInch]; CComDlg32Font.HeightToPoints height [pixelsPerInch]
//   CGradient.BandHeight h
#include "Probe.h"

#include "core/CLang.h"
#include "core/CommonDialogs.h"
#include "core/ControlSizer.h"
#include "core/GradientBanner.h"
#include "platform/vb/Convert.h"

namespace {
qint32 whole(const QStringList& args, int i) { return static_cast<qint32>(probe::number(probe::arg(args, i))); }
bool uitextsFlag(const QStringList& args, int i) { return vb::CBool(probe::arg(args, i)); }
qint32 ppi(const QStringList& args) { return args.size() > 1 ? whole(args, 1) : 96; }
} // namespace

QZ_PROBE("CLang.GetLang") { return CLang().GetLang(whole(args, 0)); }

QZ_PROBE("CSizer.Scale_HeightAndWidth") {
    const sizer::Entry e{QString(), whole(args, 7), whole(args, 6), whole(args, 5), whole(args, 4), uitextsFlag(args, 8)};
    const QRect r = sizer::HeightAndWidth(e, whole(args, 2) - whole(args, 0), whole(args, 3) - whole(args, 1));
    return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QZ_PROBE("CSizer.ScaleWidthOnly") {
    sizer::Entry e;
    e.width = whole(args, 2);
    e.ignoreMinimum = uitextsFlag(args, 3);
    const auto width = sizer::WidthOnly(e, whole(args, 1) - whole(args, 0));
    return width ? QVariant(*width) : QVariant(QStringLiteral("unchanged"));
}

QZ_PROBE("CSizer.MoveTopPoint") {
    sizer::Entry e;
    e.top = whole(args, 2);
    e.ignoreMinimum = uitextsFlag(args, 3);
    return sizer::Top(e, whole(args, 1) - whole(args, 0));
}

QZ_PROBE("CComDlg32Font.PointsToHeight") {
    return comdlg::PointsToHeight(probe::number(probe::arg(args, 0)), ppi(args));
}
QZ_PROBE("CComDlg32Font.HeightToPoints") { return comdlg::HeightToPoints(whole(args, 0), ppi(args)); }
QZ_PROBE("CGradient.BandHeight") { return gradient::BandHeight(whole(args, 0)); }
