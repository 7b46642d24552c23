#pragma once
// Compacts an embedded database file in place: the file is copied compacted beside itself
// and the copy renamed over the original, so a failure never leaves less than the original.
// Created by name as "qzWizDAO.clsJetDb" (RegisterJetHelper).

#include <QObject>
#include <QString>

class clsJetDb : public QObject {
    Q_OBJECT
public:
    // False after a failure, which it has shown ("Error Repairing And Compacting.", titled
    // "qzWizDAO"): a damaged file, a file in use, or "<path>.TMP" left by an earlier run
    // (perhaps the only copy of the data) all leave every file as it was.
    Q_INVOKABLE bool CompactDatabase(const QString& strFullPath, const QString& strDatabasePassword);
    // Without a database password.
    Q_INVOKABLE bool CompactDatabase(const QString& strFullPath) { return CompactDatabase(strFullPath, QString()); }
};

namespace modMain {
// Serves "qzWizDAO.clsJetDb" and "qzWizDAO.clsWizDAO" in this process.
void RegisterJetHelper();
// The title of the helper's message boxes.
inline QString JetHelperTitle() { return QStringLiteral("qzWizDAO"); }
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>", with the database password when one is given.
QString JetConnectionString(const QString& path, const QString& password = QString());
} // namespace modMain
