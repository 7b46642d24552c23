#pragma once
// The VB error object: thrown by the runtime rules and by the services built on them,
// caught at a procedure's boundary and reported with its number and description.

#include <QString>
#include <QStringList>
#include <exception>

namespace vb {

class Error : public std::exception {
public:
    Error(int number, QString description, QString source = QString())
        : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
          m_what(m_description.toStdString()) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The runtime's own errors with their standard texts.
    static Error overflow() { return Error(6, QStringLiteral("Overflow")); }
    static Error typeMismatch() { return Error(13, QStringLiteral("Type mismatch")); }
    static Error invalidProcedureCall() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }
    static Error subscriptOutOfRange() { return Error(9, QStringLiteral("Subscript out of range")); }
    static Error invalidUseOfNull() { return Error(94, QStringLiteral("Invalid use of Null")); }
    static Error keyAlreadyAssociated() {
        return Error(457, QStringLiteral("This key is already associated with an element of this collection"));
    }

private:
    int m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// A description may carry, between these marks, the words of the engine or library that
// failed and any SQL: a message box shows them under its details, never in its body. Text
// joined before or after stays in the body.
inline constexpr char16_t kDetailsOpen = 0x1F;
inline constexpr char16_t kDetailsClose = 0x1E;

inline QString WithDetails(const QString& text, const QString& details) {
    return details.isEmpty() ? text : text + QChar(kDetailsOpen) + details + QChar(kDetailsClose);
}
// The text for the body of a box: without its details (and a line break left doubled by them).
inline QString WithoutDetails(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype open = text.indexOf(QChar(kDetailsOpen), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(QChar(kDetailsClose), open);
        i = close < 0 ? text.size() : close + 1;
        if (out.endsWith(QLatin1Char('\r')) && i < text.size() && text.at(i) == QLatin1Char('\r'))
            ++i;
    }
    return out;
}
// The details a text carries, each on a line of its own; empty without any.
inline QString DetailsOf(const QString& text) {
    QStringList parts;
    for (qsizetype open = text.indexOf(QChar(kDetailsOpen)); open >= 0;
         open = text.indexOf(QChar(kDetailsOpen), open + 1)) {
        const qsizetype close = text.indexOf(QChar(kDetailsClose), open);
        parts << text.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    }
    QString details = parts.join(QLatin1Char('\n'));
    details.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return details;
}

} // namespace vb
