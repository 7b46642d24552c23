// The bulk mailer's split of a mailing list by letter (LoadRecipients, reached as choosing
// the letter does: the letter is read and shown too) over 10,000 subscribers and 10,000
// deliveries of the letter, against plain reads of the same rows of both tables in the same
// order (every column of every row) in the same run. Goal: at most 2 times.
#include "BenchTiming.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tools/bulkmail/CEMail.h"
#include "tools/bulkmail/frmEMail.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSubscribers = 10000;

// Every value of every row of the query.
long readAll(ado::Connection& conn, const QString& sql, qint32 key) {
    long values = 0;
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockReadOnly, QVariantList{key});
    const int columns = rs.Fields().Count();
    for (; !rs.IsEOF(); rs.MoveNext())
        for (int c = 0; c < columns; ++c)
            values += rs.Fields(c).Value().isValid() ? 1 : 0;
    rs.Close();
    return values;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv);
    QTemporaryDir dir;
    const QString connect =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("mail.db"));
    ado::Connection::CreateDatabase(connect);
    ado::Connection conn;
    conn.Open(connect);
    for (const char* table : {"qzZSystemWebMailingList", "qzZSystemWebMailingListLetters",
                              "qzZSystemWebMailingListSent", "qzZSystemWebAccounts"}) {
        const auto* t = catalog::ConfigSchema::find(QLatin1String(table));
        for (const QString& sql : catalog::ConfigSchema::createTableStatements(*t, t->name, conn.Target()))
            conn.Execute(sql);
    }
    conn.BeginTrans();
    conn.ExecuteNative(QStringLiteral("INSERT INTO qzZSystemWebMailingListLetters (qzLetterId, qzListId, qzLetterName, "
                                      "qzLetter) VALUES (1, 3, 'News', '<p>The <b>news</b>.</p>')"));
    // The list's subscribers 1 to 10,000; the letter's deliveries to every odd number up to
    // 19,999, half of them to subscribers of other lists.
    conn.ExecuteNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO qzZSystemWebMailingList (qzNameId, qzListId, qzEmail, qzFullName) "
                                      "SELECT i, 3, 'subscriber' || i || '@example.org', 'Subscriber ' || i FROM n")
                           .arg(kSubscribers));
    conn.ExecuteNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO qzZSystemWebMailingListSent (qzNameId, qzLetterId, qzDateSent) "
                                      "SELECT 2 * i - 1, 1, '2024-05-01 10:00:00' FROM n")
                           .arg(kSubscribers));
    conn.CommitTrans();

    CEMail tool;
    tool.setProperty("strConn", connect);
    tool.setProperty("ParamOne", QStringLiteral("3"));
    tool.Run();
    frmEMail* form = frmEMail::Loaded();
    if (!form || form->lvwRemaining->count() != kSubscribers / 2 || form->lvwSent->count() != kSubscribers / 2) {
        std::fprintf(stderr, "the split is wrong\n");
        return 1;
    }
    std::printf("%d subscribers, %d deliveries of the letter; split %d sent, %d remaining\n", kSubscribers,
                kSubscribers, form->lvwSent->count(), form->lvwRemaining->count());

    const QString loadBefore = bench::loadText();
    const std::vector<bench::Runs> runs = bench::interleaved(
        rounds,
        {[&] { return bench::timeMs([&] { form->cboLetter_Click(); }); },
         [&] {
             return bench::timeMs([&] {
                 readAll(conn,
                         QStringLiteral("SELECT * FROM qzZSystemWebMailingList WHERE qzListId=? ORDER BY qzNameId"), 3);
                 readAll(
                     conn,
                     QStringLiteral("SELECT * FROM qzZSystemWebMailingListSent WHERE qzLetterId=? ORDER BY qzSentId"),
                     1);
             });
         }});
    bench::printRounds(rounds, loadBefore);
    bench::printRatio("LoadRecipients (choosing the letter)", runs[0], "plain reads of both tables", runs[1], 2.0);
    form->close();
    return 0;
}
