#pragma once
// The bulk mailer's entry object, created by name as "qzEMail.CEMail" and driven as the
// program drives its tools: settings by property, a command word in Cmd, then Run. The
// settings go to the library-wide set that the one window reads; only Key reads back.
// Run: "" or "LOAD" shows the window, "ACTIVATE" brings it back, any other word (compared
// with regard to case) does nothing.

#include <QObject>
#include <QString>

class CEMail : public QObject {
    Q_OBJECT
    // In the interface's slot order.
    Q_PROPERTY(bool IsRunning READ isRunning)
    Q_PROPERTY(QString Key READ key WRITE setKey)
    Q_PROPERTY(QString Cmd READ writeOnlyText WRITE setCmd)
    Q_PROPERTY(QString strConn READ writeOnlyText WRITE setStrConn)
    Q_PROPERTY(QString User READ writeOnlyText WRITE setUser)
    Q_PROPERTY(bool Secure READ writeOnlyBool WRITE setSecure)
    Q_PROPERTY(QString CompanyName READ writeOnlyText WRITE setCompanyName)
    Q_PROPERTY(QString Password READ writeOnlyText WRITE setPassword)
    Q_PROPERTY(QString ParamOne READ writeOnlyText WRITE setParamOne)
    Q_PROPERTY(QString ParamTwo READ writeOnlyText WRITE setParamTwo)
    Q_PROPERTY(QString DisplayName READ writeOnlyText WRITE setDisplayName)
public:
    // Sets the library-wide IsRunning: a new object means the caller expects a tool.
    explicit CEMail(QObject* parent = nullptr);

    bool isRunning() const;
    QString key() const { return m_key; }
    void setKey(const QString& v) { m_key = v; }
    // The command word as Run left it ("LOAD" after a Run with none set).
    QString cmd() const { return m_cmd; }
    void setCmd(const QString& v) { m_cmd = v; }
    void setStrConn(const QString& v);
    void setUser(const QString& v);
    void setSecure(bool v);
    void setCompanyName(const QString& v);
    void setPassword(const QString& v);
    void setParamOne(const QString& v);
    void setParamTwo(const QString& v);
    void setDisplayName(const QString& v);

    // Always "". A failure while showing or activating the window is shown in a box
    // titled "Execute".
    Q_INVOKABLE QString Run();

private:
    // Reading a write-only setting fails as a missing member does (438).
    QString writeOnlyText() const;
    bool writeOnlyBool() const;

    QString m_key;
    QString m_cmd;
};
