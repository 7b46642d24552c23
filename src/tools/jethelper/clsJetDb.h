#pragma once
// Compacts an embedded database file in place: the file is copied compacted beside itself
// and the copy renamed over the original, so a failure never leaves less than the original.
// Created by name as "qzWizDAO.clsJetDb" (RegisterJetHelper).

#include <QObject>
#include <QString>

class clsJetDb : public QObject {
    Q_OBJECT
public:
    // False after a failure, which it has shown ("Error Repairing And Compacting.").
    Q_INVOKABLE bool CompactDatabase(const QString& strFullPath, const QString& strDatabasePassword);
};

namespace modMain {
// Serves "qzWizDAO.clsJetDb" in this process.
void RegisterJetHelper();
} // namespace modMain
