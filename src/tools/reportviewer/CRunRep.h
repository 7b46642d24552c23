#pragma once
// The report viewer's entry object, served as "qzReports.CRunRep": the caller sets its
// settings by name, a command word ("LOAD", "LOAD_MODAL", "ACTIVATE") and calls Run, then
// keeps the object while IsRunning reads True. Every setting but Key and Cmd goes to the
// thread's one store (ReportSettings.h), so all entry objects drive the one viewer window.

#include "tools/reportviewer/ReportSettings.h"

#include <QObject>
#include <QString>

namespace reportviewer {

// The accessors of a text setting of the store.
#define QZ_REPORT_TEXT(name)                                                                                           \
    QString get##name() const { return Settings().name; }                                                              \
    void set##name(const QString& v) { Settings().name = v; }

class CRunRep : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsRunning READ isRunning)
    Q_PROPERTY(QString Key READ key WRITE setKey)
    Q_PROPERTY(QString Cmd READ cmd WRITE setCmd)
    Q_PROPERTY(QString strConn READ getstrConn WRITE setstrConn)
    Q_PROPERTY(QString User READ getUser WRITE setUser)
    Q_PROPERTY(bool Secure READ secure WRITE setSecure)
    Q_PROPERTY(QString CompanyName READ getCompanyName WRITE setCompanyName)
    Q_PROPERTY(QString Password READ getPassword WRITE setPassword)
    Q_PROPERTY(QString ParamOne READ getParamOne WRITE setParamOne)
    Q_PROPERTY(QString ParamTwo READ getParamTwo WRITE setParamTwo)
    Q_PROPERTY(QString ParamThree READ getParamThree WRITE setParamThree)
    Q_PROPERTY(QString ValueOne READ getValueOne WRITE setValueOne)
    Q_PROPERTY(QString ValueTwo READ getValueTwo WRITE setValueTwo)
    Q_PROPERTY(QString ValueThree READ getValueThree WRITE setValueThree)
    Q_PROPERTY(QString DisplayName READ getDisplayName WRITE setDisplayName)
    Q_PROPERTY(QString CurAppPath READ getCurAppPath WRITE setCurAppPath)
    Q_PROPERTY(QString ExportDir READ getExportDir WRITE setExportDir)
    Q_PROPERTY(QString ExportPrefix READ getExportPrefix WRITE setExportPrefix)
    Q_PROPERTY(QString DataFontName READ getDataFontName WRITE setDataFontName)
    Q_PROPERTY(int DataFontCharset READ dataFontCharset WRITE setDataFontCharset)
    Q_PROPERTY(double DataFontSize READ dataFontSize WRITE setDataFontSize)
    Q_PROPERTY(QString CaptionFontName READ getCaptionFontName WRITE setCaptionFontName)
    Q_PROPERTY(int CaptionFontCharset READ captionFontCharset WRITE setCaptionFontCharset)
    Q_PROPERTY(double CaptionFontSize READ captionFontSize WRITE setCaptionFontSize)
    Q_PROPERTY(QString MenuFontName READ getMenuFontName WRITE setMenuFontName)
    Q_PROPERTY(QString TextOk READ getTextOk WRITE setTextOk)
    Q_PROPERTY(QString TextCancel READ getTextCancel WRITE setTextCancel)
    Q_PROPERTY(QString TextFile READ getTextFile WRITE setTextFile)
    Q_PROPERTY(QString TextFilePageSetup READ getTextFilePageSetup WRITE setTextFilePageSetup)
    Q_PROPERTY(QString TextFilePrint READ getTextFilePrint WRITE setTextFilePrint)
    Q_PROPERTY(QString TextFileExit READ getTextFileExit WRITE setTextFileExit)
    Q_PROPERTY(QString TextView READ getTextView WRITE setTextView)
    Q_PROPERTY(QString TextItemSelectedSingle READ getTextItemSelectedSingle WRITE setTextItemSelectedSingle)
    Q_PROPERTY(QString TextItemSelectedMultiple READ getTextItemSelectedMultiple WRITE setTextItemSelectedMultiple)

public:
    QZ_REPORT_TEXT(strConn)
    QZ_REPORT_TEXT(User)
    QZ_REPORT_TEXT(CompanyName)
    QZ_REPORT_TEXT(Password)
    QZ_REPORT_TEXT(ParamOne)
    QZ_REPORT_TEXT(ParamTwo)
    QZ_REPORT_TEXT(ParamThree)
    QZ_REPORT_TEXT(ValueOne)
    QZ_REPORT_TEXT(ValueTwo)
    QZ_REPORT_TEXT(ValueThree)
    QZ_REPORT_TEXT(DisplayName)
    QZ_REPORT_TEXT(CurAppPath)
    QZ_REPORT_TEXT(ExportDir)
    QZ_REPORT_TEXT(ExportPrefix)
    QZ_REPORT_TEXT(DataFontName)
    QZ_REPORT_TEXT(CaptionFontName)
    QZ_REPORT_TEXT(MenuFontName)
    QZ_REPORT_TEXT(TextOk)
    QZ_REPORT_TEXT(TextCancel)
    QZ_REPORT_TEXT(TextFile)
    QZ_REPORT_TEXT(TextFilePageSetup)
    QZ_REPORT_TEXT(TextFilePrint)
    QZ_REPORT_TEXT(TextFileExit)
    QZ_REPORT_TEXT(TextView)
    QZ_REPORT_TEXT(TextItemSelectedSingle)
    QZ_REPORT_TEXT(TextItemSelectedMultiple)
    // Marks the library running and both link lists empty (their tops -1).
    CRunRep();
    // Empties both link lists; the tops stay.
    ~CRunRep() override;

    bool isRunning() const;
    QString key() const { return m_key; }
    void setKey(const QString& k) { m_key = k; }
    QString cmd() const { return m_cmd; }
    // Kept upper-cased; "LOAD_MODAL" sets the modal flag, any other word clears it.
    void setCmd(const QString& c);
    bool secure() const;
    void setSecure(bool on);
    int dataFontCharset() const;
    void setDataFontCharset(int v);
    double dataFontSize() const;
    void setDataFontSize(double v);
    int captionFontCharset() const;
    void setCaptionFontCharset(int v);
    double captionFontSize() const;
    void setCaptionFontSize(double v);

    // Entry `lngIndex` of the link-field (link-value) list; see StoreLinkEntry.
    Q_INVOKABLE void LoadField(int lngIndex, const QString& eValue);
    Q_INVOKABLE void LoadValue(int lngIndex, const QString& eValue);
    // Performs the command word: "LOAD" (also for no word) and "LOAD_MODAL" show the report,
    // returning once the window is shown (modal: closed); "ACTIVATE" brings the window back;
    // other words do nothing. Its own failures show the "Execute" box; returns "".
    Q_INVOKABLE QString Run();

private:
    QString m_key, m_cmd;
};

#undef QZ_REPORT_TEXT

} // namespace reportviewer
