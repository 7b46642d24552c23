#pragma once
// The data link dialog: builds the connection string of an SQLite file, a PostgreSQL server
// (host, port, database, user) or an ODBC data source or driver string, and saves it into a
// data link file. It opens modeless on the string the file holds. A password goes into the
// file only when "Allow saving password" is ticked (off unless the file held one).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qzWizardDB {

class frmDataLink : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString path READ path)
public:
    enum Page { PageSqlite = 0, PagePostgres = 1, PageOdbc = 2 };

    // Deletes itself when closed.
    explicit frmDataLink(const QString& path, QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // The string the fields make; with the password even when it is not to be saved.
    QString connectionString(bool withPassword) const;

    QComboBox* cboProvider = nullptr;
    QStackedWidget* pages = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QRadioButton* optDsn = nullptr;
    QLineEdit* txtDsn = nullptr;
    QRadioButton* optDriver = nullptr;
    QLineEdit* txtDriver = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkSavePassword = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

signals:
    // OK wrote the string into the file; the fields still hold what was typed.
    void saved();

private:
    void loadFrom(const QString& text);
    void providerChanged();
    void browse();
    void testConnection();
    void save();

    QString m_path;
    QWidget* m_login = nullptr;
};

} // namespace qzWizardDB
