#pragma once
// Copies the field properties of one table onto a table of the same shape in another
// embedded database file, for the wizard's table import. Created by name as
// "qzWizDAO.clsWizDAO" (modMain::RegisterJetHelper).
//
// Caption, Description, Format and every other user property live in the table
// qzZSystemFieldProperty of each file; Required and DefaultValue are the column's own
// NOT NULL and DEFAULT. Name, type, size and position are never copied.

#include <QObject>
#include <QString>

class clsWizDAO : public QObject {
    Q_OBJECT
public:
    // Each property of each source field the target table also has is set on the target
    // field (created with the source's type when it lacks it); a property that cannot be
    // set is passed over. A file or table that cannot be opened shows "Error updating DAO
    // properties for " + the target table (titled "qzWizDAO") and changes nothing.
    Q_INVOKABLE void ImportSyncDAOProperties(const QString& strTargetTable, const QString& strDbTarget,
                                             const QString& strSourceTable, const QString& strDbSource);
};
