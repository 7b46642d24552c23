/*
 * Runs one named verb, lists the registered verbs, or replays a case file, as the command line
 * asks. The verbs register themselves during static initialization, so the map is already filled
 * when main reads it. Single calls and case files both go through run, which turns a result or a
 * vb::Error into lines of text, so a case compares what a direct call would print. The exit code
 * is 0 for success, 1 for a failed verb or case, and 2 when no argument is given or the case file
 * cannot be read.
 */
#include "Probe.h"

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <cstdio>

namespace probe {
namespace {
// The map is built on first use because registrars in other source files run before main in no
// fixed order; a plain global might not exist yet when they insert.
QMap<QString, Verb>& verbs() {
    static QMap<QString, Verb> map;
    return map;
}

// Written by length: a NUL inside the text is printed, not taken for its end.
void printLine(const QString& s) {
    const QByteArray bytes = (s + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Flattens a result into lines: nested lists are rendered recursively, and an empty list adds no
// line at all. Doubles keep 15 significant digits, so 0.1 + 0.2 prints as 0.3.
void render(const QVariant& v, QStringList& out) {
    if (vb::IsEmpty(v))
        out << QStringLiteral("Empty");
    else if (vb::IsNull(v))
        out << QStringLiteral("Null");
    else if (v.metaType().id() == QMetaType::QStringList)
        out << v.toStringList();
    else if (v.metaType().id() == QMetaType::QVariantList)
        for (const QVariant& e : v.toList())
            render(e, out);
    else if (v.metaType().id() == QMetaType::Bool)
        out << (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    else if (v.metaType().id() == QMetaType::Double)
        out << QString::number(v.toDouble(), 'g', 15);
    else
        out << v.toString();
}

// Runs one verb; returns its output lines and whether it succeeded.
std::pair<QStringList, bool> run(const QString& name, const QStringList& args) {
    QStringList out;
    const auto it = verbs().constFind(name);
    if (it == verbs().constEnd())
        return {{QStringLiteral("qzprobe: no verb ") + name}, false};
    // Only vb::Error becomes an output line; another exception type passes through. On an error
    // the single error line replaces whatever the verb had gathered.
    try {
        render((*it)(args), out);
        return {out, true};
    } catch (const vb::Error& e) {
        return {{QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description())}, false};
    }
}

// Splits a command line with shell quoting ('...' literal, "..." with \" and \\ escapes).
QStringList splitCommand(const QString& line) {
    QStringList out;
    QString cur;
    // Tracks whether a word has begun, even an empty one, so '' yields an empty argument while
    // plain spaces yield none. Adjacent pieces join: x'y z' is the one word "xy z".
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\'')) {
            inWord = true;
            while (++i < line.size() && line[i] != QLatin1Char('\''))
                cur += line[i];
        } else if (c == QLatin1Char('"')) {
            inWord = true;
            while (++i < line.size() && line[i] != QLatin1Char('"')) {
                // A backslash before any other character stays as it is, so "C:\dir" keeps its
                // backslash.
                if (line[i] == QLatin1Char('\\') && i + 1 < line.size() &&
                    (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\')))
                    ++i;
                cur += line[i];
            }
        } else if (c.isSpace()) {
            if (inWord)
                out << cur;
            cur.clear();
            inWord = false;
        } else {
            inWord = true;
            cur += c;
        }
    }
    if (inWord)
        out << cur;
    return out;
}

// A case file: a command line ("verb arg ...", shell quoting) followed by its expected
// output, one "=> " line per output line; "#" lines and blank lines are skipped.
int runCases(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qzprobe: cannot read %s\n", path.toUtf8().constData());
        return 2;
    }
    struct Case {
        QString command;
        QStringList expected;
    };
    QList<Case> cases;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        // Drops the marker and one space at most, so further indentation counts in the comparison;
        // a bare "=>" expects an empty line.
        if (line.startsWith(QLatin1String("=>")) && !cases.isEmpty())
            cases.last().expected << line.mid(line.startsWith(QLatin1String("=> ")) ? 3 : 2);
        else if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            cases.append({line, {}});
    }
    int failed = 0;
    for (const Case& c : cases) {
        const QStringList argv = splitCommand(c.command);
        // The success flag is ignored because an error is also plain output: a case can expect an
        // "Error ..." line and pass.
        const QStringList got = run(argv.value(0), argv.mid(1)).first;
        if (got != c.expected) {
            ++failed;
            printLine(QStringLiteral("FAIL: qzprobe ") + c.command);
            printLine(QStringLiteral("  expected: ") + c.expected.join(QStringLiteral("\\n")));
            printLine(QStringLiteral("  got:      ") + got.join(QStringLiteral("\\n")));
        }
    }
    printLine(QStringLiteral("%1 passed, %2 failed").arg(cases.size() - failed).arg(failed));
    return failed ? 1 : 0;
}
} // namespace

// A name registered twice keeps only the verb inserted last.
Registrar::Registrar(const char* name, Verb verb) { verbs().insert(QString::fromUtf8(name), std::move(verb)); }

double number(const QString& text) {
    bool ok = false;
    // Names its locale outright because number may run whatever the default is; group separators
    // are accepted, so "1,234.5" gives 1234.5.
    const double d = QLocale(QLocale::English, QLocale::UnitedStates).toDouble(text.trimmed(), &ok);
    if (!ok)
        throw vb::Error::typeMismatch();
    return d;
}

double dateArg(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^#(\\d{1,2})/(\\d{1,2})/(\\d{1,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?#$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return number(text);
    // The groups are in month, day, year order; a date such as 2/30 matches the pattern but is
    // rejected here.
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid())
        throw vb::Error::typeMismatch();
    // Day 0 is December 30, 1899, so #1/1/1900# gives 2.
    double serial = QDate(1899, 12, 30).daysTo(d);
    if (!m.captured(4).isEmpty()) {
        int h = m.captured(4).toInt();
        const QString ampm = m.captured(7).toUpper();
        if (ampm == QLatin1String("PM") && h < 12)
            h += 12;
        if (ampm == QLatin1String("AM") && h == 12)
            h = 0;
        const double frac = (h * 3600 + m.captured(5).toInt() * 60 + m.captured(6).toInt()) / 86400.0;
        // Before day 0 the time is taken away from the day number, since the fraction counts by
        // size regardless of sign: #12/29/1899 6:00# is -1.25, not -0.75.
        serial += serial < 0 ? -frac : frac;
    }
    return serial;
}

QString arg(const QStringList& args, int i) {
    if (i >= args.size())
        throw vb::Error(449, QStringLiteral("Argument not optional"));
    return args[i];
}

} // namespace probe

int main(int argc, char** argv) {
    // Verbs over controls need a widget application; without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the variable is set, because the platform plugin is chosen during
    // construction.
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList all = app.arguments();
    if (all.size() < 2 || all[1] == QLatin1String("--list")) {
        for (const QString& name : probe::verbs().keys())
            probe::printLine(name);
        return all.size() < 2 ? 2 : 0;
    }
    if (all[1] == QLatin1String("--cases"))
        return probe::runCases(all.value(2));
    const auto [lines, ok] = probe::run(all[1], all.mid(2));
    for (const QString& line : lines)
        probe::printLine(line);
    return ok ? 0 : 1;
}
