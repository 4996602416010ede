#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

#include <cstdint>

/// One record of an enumeration map.
struct QPEnumerationStruct {
    std::int32_t value;
    QString string;
};

/// A two-way map between enumeration values and their strings. A map that is not case-sensitive
/// lowercases each query, so its record strings are written in lower case.
class QPEnumerationMap : public Object {
    TV_OBJECT(QPEnumerationMap)
public:
    /// What valueForString answers for a string no record holds (hexadecimal F832DE7E); 0 is
    /// stored as this value too.
    static constexpr std::int32_t NotFound = static_cast<std::int32_t>(0xF832DE7Eu);

    /// Records must not repeat a value or a string.
    static Ref<QPEnumerationMap> create(const QPEnumerationStruct* records, int count, bool caseSensitive = false);

    std::int32_t valueForString(const QString& string) const;
    /// The string of the value, or a null QString.
    QString stringForValue(std::int32_t value) const;

protected:
    QPEnumerationMap(const QPEnumerationStruct* records, int count, bool caseSensitive);

private:
    QHash<std::int32_t, QString> m_valueToString;
    QHash<QString, std::int32_t> m_stringToValue;
    bool m_caseSensitive;

protected:
    ~QPEnumerationMap() override = default;
};
