#pragma once
// The VB error object: thrown by the runtime rules and by the services built on them,
// caught at a procedure's boundary and reported with its number and description.

#include <QString>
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

} // namespace vb
