#include "QPEnumerationMap.h"

TV_DEFINE_CLASS(QPEnumerationMap, Object)

namespace {

// The stored form of a value: 0 means "absent" to the lookup, so it is kept as the marker.
std::int32_t qpEnumerationStoredValue(std::int32_t value)
{
    return value == 0 ? QPEnumerationMap::NotFound : value;
}

} // namespace

QPEnumerationMap::QPEnumerationMap(const QPEnumerationStruct* records, int count, bool caseSensitive)
    : m_caseSensitive(caseSensitive)
{
    for (int i = 0; i < count; ++i) {
        const std::int32_t stored = qpEnumerationStoredValue(records[i].value);
        m_valueToString.insert(stored, records[i].string);
        m_stringToValue.insert(records[i].string, stored);
    }
}

Ref<QPEnumerationMap> QPEnumerationMap::create(const QPEnumerationStruct* records, int count, bool caseSensitive)
{
    return Ref<QPEnumerationMap>::adopt(new QPEnumerationMap(records, count, caseSensitive));
}

std::int32_t QPEnumerationMap::valueForString(const QString& string) const
{
    const auto found = m_stringToValue.constFind(m_caseSensitive ? string : string.toLower());
    if (found == m_stringToValue.constEnd())
        return NotFound;
    return *found == NotFound ? 0 : *found;
}

QString QPEnumerationMap::stringForValue(std::int32_t value) const
{
    return m_valueToString.value(qpEnumerationStoredValue(value));
}
