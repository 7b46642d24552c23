#pragma once
// The report viewer's one store of settings: every value given to an entry object (but its
// key and command word), shared by all entry objects of the calling thread and read by the
// viewer window, its toolbar and the page setup dialog.

#include <QString>
#include <QStringList>

namespace reportviewer {

struct ReportSettings {
    QString strConn, User, CompanyName, Password;
    bool Secure = false;
    QString ParamOne, ParamTwo, ParamThree, ValueOne, ValueTwo, ValueThree;
    QString DisplayName, CurAppPath, ExportDir, ExportPrefix;
    QString DataFontName;
    int DataFontCharset = 0;
    double DataFontSize = 0;
    QString CaptionFontName;
    int CaptionFontCharset = 0;
    double CaptionFontSize = 0;
    QString MenuFontName;
    QString TextOk, TextCancel, TextFile, TextFilePageSetup, TextFilePrint, TextFileExit, TextView;
    QString TextItemSelectedSingle, TextItemSelectedMultiple;

    bool running = false;
    bool modal = false;
    // The link lists: entry i names (values) the report parameter {?LINKFIELD<i+1>}
    // ({?LINKVALUE<i+1>}); each top is the highest index ever given, -1 for none.
    QStringList linkFields, linkValues;
    int linkFieldTop = -1, linkValueTop = -1;
};

// The calling thread's store.
ReportSettings& Settings();

// The largest index LoadField and LoadValue take: each list grows to the index given, so one
// huge index would ask for gigabytes.
constexpr int kMaxLinkIndex = 65535;

// Stores `value` at `index` of a link list as LoadField and LoadValue do: the top rises to the
// index, the list is cut or grown to end at it. A negative index or one above kMaxLinkIndex
// changes nothing.
void StoreLinkEntry(QStringList& list, int& top, int index, const QString& value);

} // namespace reportviewer
