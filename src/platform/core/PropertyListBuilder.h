#pragma once

// What the three property-list readers share: one place that turns parsed pieces into value
// objects of the kind the caller's mutability asks for.

#include "Dictionary.h"
#include "PropertyList.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace PropertyList::detail {

/// Readers give up below this depth, so hostile input cannot exhaust the stack.
constexpr int MaxDepth = 512;

class Builder {
public:
    explicit Builder(Mutability mutability) : m_mutability(mutability) {}

    Ref<Object> string(const QString& text) const;
    Ref<Object> data(const QByteArray& bytes) const;
    Ref<Object> boolean(bool value) const;
    Ref<Object> integer(qint64 value) const;
    Ref<Object> unsignedInteger(quint64 value) const;
    Ref<Object> real(double value) const;
    /// A date, as seconds since 1 January 2001 00:00:00 GMT.
    Ref<Object> date(double seconds) const;
    Ref<Object> array(std::vector<Ref<Object>> elements) const;
    /// Keys in the order read; a later entry replaces an earlier one with the same key.
    Ref<Object> dictionary(std::vector<std::pair<QString, Ref<Object>>> entries) const;
    /// The same with keys already boxed as immutable strings.
    Ref<Object> dictionary(const std::vector<KeyValue>& entries) const;

    Mutability mutability() const noexcept { return m_mutability; }

private:
    Mutability m_mutability;
};

/// Whether the XML form can hold the date: its text has a four-digit year, so only moments from
/// 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z (whole seconds, rounded down) are written in a
/// form that reads back. Readers of the other forms refuse the rest rather than make a tree that
/// cannot be saved.
bool isWritableDate(double secondsSinceReferenceDate);

Ref<Object> readXml(const QByteArray& bytes, const Builder& builder, QString* errorMessage);
Ref<Object> readBinary(const QByteArray& bytes, const Builder& builder, QString* errorMessage);
/// Reads the text form; with `braceless` the whole text is the inside of a dictionary, as in a
/// strings file.
Ref<Object> readText(const QString& text, bool braceless, const Builder& builder, QString* errorMessage);

/// Keeps the first error a reader meets; the readers stop at it, so it is the cause.
class FirstError {
public:
    Ref<Object> fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }
    const QString& error() const noexcept { return m_error; }

private:
    QString m_error;
};

inline void setError(QString* errorMessage, const QString& message)
{
    if (errorMessage)
        *errorMessage = message;
}

} // namespace PropertyList::detail
