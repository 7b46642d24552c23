/*
 * Shows a fixed page of advice on importing tables in a small modal dialog with a scrolling text
 * box, a Close button and an empty status bar. InfoText joins the text from literals, and the
 * constructor turns its line ends into single line feeds before the text box takes it. Sizes and
 * places are in twips and are converted on the way to the widgets. Close ends the dialog through
 * accept, which is where a caller waiting in exec gets control back.
 */
#include "tools/wizard/frmInfo.h"

#include "platform/win/Twips.h"
#include "tools/wizard/WizardSettings.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace qzWizardDB {

QString InfoText() {
    // Two line ends in a row: the first finishes the paragraph, the second leaves one empty line
    // before the next.
    const QString blank = QStringLiteral("\r\n\r\n");
    return QStringLiteral("This wizard uses a technology called ADOX to import tables.  ") +
        QStringLiteral("ADOX is not fully supported by all data providers.") + blank +
        QStringLiteral("Using this import wizard is an optional convenience.  You ") +
        QStringLiteral("may just as easily import your tables manually into this database, ") +
        QStringLiteral("clear the import check box, and then continue to the next step in this ") +
        QStringLiteral("Application Wizard.") + blank +
        QStringLiteral("It is important to know that Quillark is not intended to be used ") +
        QStringLiteral("as a database transfer tool.  Limited import functionality is provided ") +
        QStringLiteral("as a convience only under some situations.") + blank +
        QStringLiteral("DB Provider Support for ADOX:") + blank +
        QStringLiteral("Certain features of ADOX are unsupported, depending upon your ") +
        QStringLiteral("OLE DB data provider.  ADOX is fully supported with the OLE DB ") +
        QStringLiteral("Provider for Microsoft Jet.  ADOX is not fully supported with the ") +
        QStringLiteral("Microsoft OLE DB Provider for SQL Server, the Microsoft OLE DB ") +
        QStringLiteral("Provider for ODBC, and the Microsoft OLE DB Provider for Oracle.  ") +
        QStringLiteral("ADOX is not supported by any other Microsoft OLE DB providers.") +
        blank
        // What ADOX, MDAC, Jet and the providers named here are on this system is told in the README.
        + QStringLiteral("To read more about ADOX and MDAC please see ") +
        QStringLiteral("the section \"Importing with the Application Wizard\" of the README.") + blank +
        QStringLiteral("If importing using any non Jet provider you should verify your table ") +
        QStringLiteral("structure after the import wizard completes.  In particular, pay close ") +
        QStringLiteral("attention to all primary keys and indexes.  Be sure these column ") +
        QStringLiteral("properties are set.  As well, be sure to reset any 'Auto Increment' ") +
        QStringLiteral("columns.  In general, you should closely examine all of your tables ") +
        QStringLiteral("for correctness.") + blank +
        QStringLiteral("Quillark requires all SQL Server table columns be set to allow Null; ") +
        QStringLiteral("except key and boolean (bit) columns.  Key and boolean columns ") +
        QStringLiteral("need to be set to disallow Null.  As well, boolean columns need ") +
        QStringLiteral("to have a default value of 0 (zero) specified in the table schema.");
}

// The hints ask for a title bar without a close box, so the ways out are the Close button and
// Escape, which QDialog handles itself.
frmInfo::frmInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Wizard Table Import Information"));
    setModal(true);
    // Set before font() is copied for the text box below, so that copy starts from the library's
    // face.
    setFont(LibraryFont());
    setFixedSize(win::TwipsToPixels(8580), win::TwipsToPixels(5205));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A copy of the dialog's font with another size; the dialog and its button keep theirs.
    QFont textFont = font();
    textFont.setPointSizeF(9.75);
    txtInfo->setFont(textFont);
    PlaceTwips(txtInfo, 120, 120, 7095, 4695);
    // Each carriage return and line feed pair becomes one line feed, so an empty line in the text
    // stays a single empty line in the box.
    txtInfo->setPlainText(QString(InfoText()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    PlaceTwips(cmdClose, 7440, 240, 975, 375);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // 5205 - 255 puts the bar at 4950 twips, so it ends on the window's bottom edge; the text box
    // above ends at 120 + 4695 = 4815 and stays clear of it.
    PlaceTwips(StatusBar1, 0, 5205 - 255, 8580, 255);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace qzWizardDB

#include "moc_frmInfo.cpp"
