#pragma once
// The wizard's entry object, "qzWizardDB.CWizardDB", driven by name as the program drives
// its tools: settings written by name, a command word in Cmd, then Run. The settings go to
// the library's one store (WizardSettings.h); Key and Cmd belong to the object. Creating
// one sets the library's running flag; the wizard window's unload clears it.

#include <QObject>
#include <QString>

namespace qzWizardDB {

class CWizardDB : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsRunning READ IsRunning)
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Cmd READ writeOnly WRITE setCmd)
    Q_PROPERTY(QString strConn READ writeOnly WRITE setStrConn)
    Q_PROPERTY(QString User READ writeOnly WRITE setUser)
    Q_PROPERTY(bool Secure READ writeOnlyBool WRITE setSecure)
    Q_PROPERTY(QString CompanyName READ writeOnly WRITE setCompanyName)
    Q_PROPERTY(QString Password READ writeOnly WRITE setPassword)
    Q_PROPERTY(QString ParamOne READ writeOnly WRITE setParamOne)
    Q_PROPERTY(QString ParamTwo READ writeOnly WRITE setParamTwo)
    Q_PROPERTY(QString DisplayName READ writeOnly WRITE setDisplayName)
    Q_PROPERTY(QString CurAppPath READ writeOnly WRITE setCurAppPath)
public:
    CWizardDB();

    bool IsRunning() const;
    QString Key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    void setCmd(const QString& value) { m_cmd = value; }
    void setStrConn(const QString& value);
    void setUser(const QString& value);
    void setSecure(bool value);
    void setCompanyName(const QString& value);
    void setPassword(const QString& value);
    void setParamOne(const QString& value);
    void setParamTwo(const QString& value);
    void setDisplayName(const QString& value);
    void setCurAppPath(const QString& value);

    // "LOAD" (also for an empty Cmd, which then keeps "LOAD") shows the wizard window;
    // "ACTIVATE" restores it when minimised and gives it the focus; any other word,
    // compared exactly, does nothing. Always returns "". Errors show a box titled "Execute".
    Q_INVOKABLE QString Run();

    QString commandWord() const { return m_cmd; } // for tests: what Run will carry out

private:
    // The settings cannot be read back: reading one by name fails as a missing member does.
    QString writeOnly() const;
    bool writeOnlyBool() const;

    QString m_key;
    QString m_cmd;
};

} // namespace qzWizardDB
