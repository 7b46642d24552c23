/*
 * Stands in for external tool objects in tests and keeps a written trace of how they were driven.
 * A caller sets properties by name through Qt's meta-object system, each write reaches a setter
 * that stores the value and passes it to one private log method, and Run adds a line with the
 * command set last. The trace and the count of living objects are static, so they outlast the
 * objects and carry over from one test to the next unless cleared. Reading a property leaves no
 * line. A second, smaller class writes to the same trace and serves for tools that offer less.
 */
#pragma once
// A tool plug-in that records every member the caller sets or calls, in order, as
// "<member>=<value>" lines in one log shared by all its objects. Its Run knows "LOAD",
// "LOAD_MODAL" and "ACTIVATE"; IsRunning stays True until a test sets stopped.

#include <QObject>
#include <QStringList>
#include <QVariant>

// The properties are the surface a caller finds by name, so renaming one changes what the caller
// can set. The name in the log is a separate string in the setter and has to be kept the same by
// hand.
class RecorderTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ getKey WRITE setKey)
    Q_PROPERTY(QString strConn READ getstrConn WRITE setstrConn)
    Q_PROPERTY(QString CompanyName READ getCompanyName WRITE setCompanyName)
    Q_PROPERTY(QString User READ getUser WRITE setUser)
    Q_PROPERTY(QString Password READ getPassword WRITE setPassword)
    Q_PROPERTY(QString ParamOne READ getParamOne WRITE setParamOne)
    Q_PROPERTY(QString ValueOne READ getValueOne WRITE setValueOne)
    Q_PROPERTY(QString ParamTwo READ getParamTwo WRITE setParamTwo)
    Q_PROPERTY(QString ValueTwo READ getValueTwo WRITE setValueTwo)
    Q_PROPERTY(QString ParamThree READ getParamThree WRITE setParamThree)
    Q_PROPERTY(QString ValueThree READ getValueThree WRITE setValueThree)
    Q_PROPERTY(QString DisplayName READ getDisplayName WRITE setDisplayName)
    Q_PROPERTY(QString CurAppPath READ getCurAppPath WRITE setCurAppPath)
    Q_PROPERTY(QString ExportDir READ getExportDir WRITE setExportDir)
    Q_PROPERTY(QString ExportPrefix READ getExportPrefix WRITE setExportPrefix)
    Q_PROPERTY(QString DataFontName READ getDataFontName WRITE setDataFontName)
    Q_PROPERTY(QString CaptionFontName READ getCaptionFontName WRITE setCaptionFontName)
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
    Q_PROPERTY(QString Cmd READ getCmd WRITE setCmd)
    Q_PROPERTY(QString SqlStatement READ getSqlStatement WRITE setSqlStatement)
    Q_PROPERTY(bool Secure READ getSecure WRITE setSecure)
    Q_PROPERTY(QObject* hWndParent READ gethWndParent WRITE sethWndParent)
    Q_PROPERTY(int CalledFromCatalogId READ getCalledFromCatalogId WRITE setCalledFromCatalogId)
    Q_PROPERTY(int CalledFromTool READ getCalledFromTool WRITE setCalledFromTool)
    Q_PROPERTY(qint16 DataFontCharset READ getDataFontCharset WRITE setDataFontCharset)
    Q_PROPERTY(double DataFontSize READ getDataFontSize WRITE setDataFontSize)
    Q_PROPERTY(qint16 CaptionFontCharset READ getCaptionFontCharset WRITE setCaptionFontCharset)
    Q_PROPERTY(double CaptionFontSize READ getCaptionFontSize WRITE setCaptionFontSize)
    Q_PROPERTY(bool IsRunning READ isRunning)
public:
    // Returned by reference, so a test can clear the log as well as read it. Being a static inside
    // an inline member function, it is one list for all files of a program that include this
    // header.
    static QStringList& calls() {
        static QStringList c;
        return c;
    }
    // Goes up in the constructor and down in the destructor, so a test can see whether a tool was
    // really released. BareTool objects are not counted.
    static int& alive() {
        static int n = 0;
        return n;
    }
    RecorderTool() { ++alive(); }
    ~RecorderTool() override { --alive(); }

    // A plain member and no property: a test sets it on the C++ object, and the change leaves no
    // line in the log.
    bool stopped = false;
    // True from construction on, even before Run is called, because it depends on nothing but
    // stopped.
    bool isRunning() const { return !stopped; }
    // Writes the command that is current at the call, so Cmd has to be set first. Setting Cmd to
    // LOAD and calling Run gives the lines "Cmd=LOAD" and "Run=LOAD". The result is an empty
    // string for each command.
    Q_INVOKABLE QString Run() {
        log("Run", m_Cmd);
        return QString();
    }
    // Puts number and name into one line: index 0 with Name gives "LoadField=0 Name". The name
    // goes in last, so a percent sign in it is not taken for a place to fill.
    Q_INVOKABLE void LoadField(int index, const QString& name) {
        log("LoadField", QStringLiteral("%1 %2").arg(index).arg(name));
    }
    // Has the same form as LoadField, so a field and its value can be matched by the index in
    // front.
    Q_INVOKABLE void LoadValue(int index, const QString& value) {
        log("LoadValue", QStringLiteral("%1 %2").arg(index).arg(value));
    }

    QString getKey() const { return m_Key; }
    // The pattern of the setters below: store, then log without comparing with the old value.
    // Setting the same value twice therefore gives two lines, which lets tests see repeated
    // writes.
    void setKey(const QString& v) {
        m_Key = v;
        log("Key", v);
    }
    QString getstrConn() const { return m_strConn; }
    void setstrConn(const QString& v) {
        m_strConn = v;
        log("strConn", v);
    }
    QString getCompanyName() const { return m_CompanyName; }
    void setCompanyName(const QString& v) {
        m_CompanyName = v;
        log("CompanyName", v);
    }
    QString getUser() const { return m_User; }
    void setUser(const QString& v) {
        m_User = v;
        log("User", v);
    }
    QString getPassword() const { return m_Password; }
    void setPassword(const QString& v) {
        m_Password = v;
        log("Password", v);
    }
    QString getParamOne() const { return m_ParamOne; }
    // A tool record with the parameter "one" leaves the line "ParamOne=one", which the tests look
    // up as a whole entry.
    void setParamOne(const QString& v) {
        m_ParamOne = v;
        log("ParamOne", v);
    }
    QString getValueOne() const { return m_ValueOne; }
    void setValueOne(const QString& v) {
        m_ValueOne = v;
        log("ValueOne", v);
    }
    QString getParamTwo() const { return m_ParamTwo; }
    void setParamTwo(const QString& v) {
        m_ParamTwo = v;
        log("ParamTwo", v);
    }
    QString getValueTwo() const { return m_ValueTwo; }
    void setValueTwo(const QString& v) {
        m_ValueTwo = v;
        log("ValueTwo", v);
    }
    QString getParamThree() const { return m_ParamThree; }
    void setParamThree(const QString& v) {
        m_ParamThree = v;
        log("ParamThree", v);
    }
    QString getValueThree() const { return m_ValueThree; }
    void setValueThree(const QString& v) {
        m_ValueThree = v;
        log("ValueThree", v);
    }
    QString getDisplayName() const { return m_DisplayName; }
    void setDisplayName(const QString& v) {
        m_DisplayName = v;
        log("DisplayName", v);
    }
    QString getCurAppPath() const { return m_CurAppPath; }
    void setCurAppPath(const QString& v) {
        m_CurAppPath = v;
        log("CurAppPath", v);
    }
    QString getExportDir() const { return m_ExportDir; }
    void setExportDir(const QString& v) {
        m_ExportDir = v;
        log("ExportDir", v);
    }
    QString getExportPrefix() const { return m_ExportPrefix; }
    void setExportPrefix(const QString& v) {
        m_ExportPrefix = v;
        log("ExportPrefix", v);
    }
    QString getDataFontName() const { return m_DataFontName; }
    void setDataFontName(const QString& v) {
        m_DataFontName = v;
        log("DataFontName", v);
    }
    QString getCaptionFontName() const { return m_CaptionFontName; }
    void setCaptionFontName(const QString& v) {
        m_CaptionFontName = v;
        log("CaptionFontName", v);
    }
    QString getMenuFontName() const { return m_MenuFontName; }
    void setMenuFontName(const QString& v) {
        m_MenuFontName = v;
        log("MenuFontName", v);
    }
    QString getTextOk() const { return m_TextOk; }
    // Texts go into the log unchanged; an empty one still leaves its line, "TextOk=", so set to
    // empty and not set at all can be told apart.
    void setTextOk(const QString& v) {
        m_TextOk = v;
        log("TextOk", v);
    }
    QString getTextCancel() const { return m_TextCancel; }
    void setTextCancel(const QString& v) {
        m_TextCancel = v;
        log("TextCancel", v);
    }
    QString getTextFile() const { return m_TextFile; }
    void setTextFile(const QString& v) {
        m_TextFile = v;
        log("TextFile", v);
    }
    QString getTextFilePageSetup() const { return m_TextFilePageSetup; }
    void setTextFilePageSetup(const QString& v) {
        m_TextFilePageSetup = v;
        log("TextFilePageSetup", v);
    }
    QString getTextFilePrint() const { return m_TextFilePrint; }
    void setTextFilePrint(const QString& v) {
        m_TextFilePrint = v;
        log("TextFilePrint", v);
    }
    QString getTextFileExit() const { return m_TextFileExit; }
    void setTextFileExit(const QString& v) {
        m_TextFileExit = v;
        log("TextFileExit", v);
    }
    QString getTextView() const { return m_TextView; }
    void setTextView(const QString& v) {
        m_TextView = v;
        log("TextView", v);
    }
    QString getTextItemSelectedSingle() const { return m_TextItemSelectedSingle; }
    void setTextItemSelectedSingle(const QString& v) {
        m_TextItemSelectedSingle = v;
        log("TextItemSelectedSingle", v);
    }
    QString getTextItemSelectedMultiple() const { return m_TextItemSelectedMultiple; }
    void setTextItemSelectedMultiple(const QString& v) {
        m_TextItemSelectedMultiple = v;
        log("TextItemSelectedMultiple", v);
    }
    QString getCmd() const { return m_Cmd; }
    // The stored value is read again by Run, so the last Cmd before a Run is the one that counts.
    void setCmd(const QString& v) {
        m_Cmd = v;
        log("Cmd", v);
    }
    QString getSqlStatement() const { return m_SqlStatement; }
    void setSqlStatement(const QString& v) {
        m_SqlStatement = v;
        log("SqlStatement", v);
    }
    bool getSecure() const { return m_Secure; }
    // A bool reads "true" or "false" in the log, not 1 or 0.
    void setSecure(bool v) {
        m_Secure = v;
        log("Secure", QVariant::fromValue(v));
    }
    QObject* gethWndParent() const { return m_hWndParent; }
    // Wrapped as a QObject pointer so that log() can recognize its type. The tool keeps the bare
    // pointer and does not take ownership.
    void sethWndParent(QObject* v) {
        m_hWndParent = v;
        log("hWndParent", QVariant::fromValue(v));
    }
    int getCalledFromCatalogId() const { return m_CalledFromCatalogId; }
    // Numbers are logged as decimal text, so 12 gives "CalledFromCatalogId=12".
    void setCalledFromCatalogId(int v) {
        m_CalledFromCatalogId = v;
        log("CalledFromCatalogId", QVariant::fromValue(v));
    }
    int getCalledFromTool() const { return m_CalledFromTool; }
    void setCalledFromTool(int v) {
        m_CalledFromTool = v;
        log("CalledFromTool", QVariant::fromValue(v));
    }
    qint16 getDataFontCharset() const { return m_DataFontCharset; }
    // The property is 16 bits wide. A value set by name as an int is converted to that type before
    // it arrives here.
    void setDataFontCharset(qint16 v) {
        m_DataFontCharset = v;
        log("DataFontCharset", QVariant::fromValue(v));
    }
    double getDataFontSize() const { return m_DataFontSize; }
    // Logged in the shortest form: 8.25 gives "8.25" and 10.0 gives "10", without a decimal point.
    void setDataFontSize(double v) {
        m_DataFontSize = v;
        log("DataFontSize", QVariant::fromValue(v));
    }
    qint16 getCaptionFontCharset() const { return m_CaptionFontCharset; }
    void setCaptionFontCharset(qint16 v) {
        m_CaptionFontCharset = v;
        log("CaptionFontCharset", QVariant::fromValue(v));
    }
    double getCaptionFontSize() const { return m_CaptionFontSize; }
    void setCaptionFontSize(double v) {
        m_CaptionFontSize = v;
        log("CaptionFontSize", QVariant::fromValue(v));
    }

private:
    // The one place where the setters' lines are made. Taking a QVariant lets text, numbers, flags
    // and pointers share it.
    void log(const char* member, const QVariant& v) {
        QString text = v.toString();
        // A pointer has no text of its own, and an address would differ from run to run. A fixed
        // word for set and for null keeps the lines comparable.
        if (v.metaType().id() == QMetaType::QObjectStar)
            text = v.value<QObject*>() ? QStringLiteral("window") : QStringLiteral("none");
        // Appended at the end, so the list gives the order of calls across objects as well as
        // within one.
        calls() << QString::fromLatin1(member) + QLatin1Char('=') + text;
    }
    // From here on, the stored values behind the properties. Each is written by its setter alone,
    // so a value never changes without a line in the log.
    QString m_Key;
    QString m_strConn;
    QString m_CompanyName;
    QString m_User;
    QString m_Password;
    QString m_ParamOne;
    QString m_ValueOne;
    QString m_ParamTwo;
    QString m_ValueTwo;
    QString m_ParamThree;
    QString m_ValueThree;
    QString m_DisplayName;
    QString m_CurAppPath;
    QString m_ExportDir;
    QString m_ExportPrefix;
    QString m_DataFontName;
    QString m_CaptionFontName;
    QString m_MenuFontName;
    QString m_TextOk;
    QString m_TextCancel;
    QString m_TextFile;
    QString m_TextFilePageSetup;
    QString m_TextFilePrint;
    QString m_TextFileExit;
    QString m_TextView;
    QString m_TextItemSelectedSingle;
    QString m_TextItemSelectedMultiple;
    QString m_Cmd;
    QString m_SqlStatement;
    // The braces give false, zero or null. Without them, reading one of these members before it is
    // set would yield an undefined value; the strings start out empty by themselves.
    bool m_Secure{};
    // Not owned: whoever set it must keep the object alive for as long as the pointer is used.
    QObject* m_hWndParent{};
    int m_CalledFromCatalogId{};
    int m_CalledFromTool{};
    qint16 m_DataFontCharset{};
    double m_DataFontSize{};
    qint16 m_CaptionFontCharset{};
    double m_CaptionFontSize{};
};

// A tool with nothing but Key, Cmd and Run: no IsRunning to ask.
class BareTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key MEMBER key)
    Q_PROPERTY(QString Cmd MEMBER cmd)
public:
    // The properties are bound straight to these members, so setting Key or Cmd leaves no line in
    // the log, unlike in RecorderTool.
    QString key, cmd;
    // The prefix sets these lines apart from those of RecorderTool: with the command LOAD the
    // entry is "Bare Run=LOAD". Nothing is returned, so a caller has to manage without a result.
    Q_INVOKABLE void Run() { RecorderTool::calls() << QStringLiteral("Bare Run=") + cmd; }
};
