#pragma once
// The query designer's entry object "qzSQL.CRunSQL": the main program sets Key, strConn,
// CompanyName and CurAppPath, sets Cmd "LOAD", calls Run and then sets SqlStatement; later
// "ACTIVATE" brings the same window back. strConn, CompanyName, CurAppPath and IsRunning
// are one per library, Key and Cmd per object; the library has one primary designer window.
// strConn carries the credentials: it can be set but not read back.

#include <QObject>
#include <QPointer>
#include <QString>

class frmSQL;

// What the library holds once for every entry object.
struct SqlLibrary {
    QString strConn;
    QString CompanyName;
    QString CurAppPath;
    bool IsRunning = false;
    QPointer<frmSQL> primary;
};
SqlLibrary& Library();

class CRunSQL : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Cmd READ writeOnly WRITE setCmd)
    Q_PROPERTY(QString strConn READ writeOnly WRITE setStrConn)
    Q_PROPERTY(bool IsRunning READ IsRunning)
    Q_PROPERTY(QString SqlStatement READ SqlStatement WRITE setSqlStatement)
    Q_PROPERTY(QString CompanyName READ writeOnly WRITE setCompanyName)
    Q_PROPERTY(QString CurAppPath READ writeOnly WRITE setCurAppPath)
public:
    explicit CRunSQL(QObject* parent = nullptr);

    QString Key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    void setCmd(const QString& cmd) { m_cmd = cmd; }
    void setStrConn(const QString& text) { Library().strConn = text; }
    bool IsRunning() const { return Library().IsRunning; }
    QString SqlStatement() const;
    void setSqlStatement(const QString& text);
    void setCompanyName(const QString& text) { Library().CompanyName = text; }
    void setCurAppPath(const QString& text) { Library().CurAppPath = text; }

    // Runs Cmd ("LOAD" when empty, which is then kept); returns "".
    Q_INVOKABLE QString Run();

private:
    // The members without a getter.
    QString writeOnly() const;

    QString m_key;
    QString m_cmd;
};
