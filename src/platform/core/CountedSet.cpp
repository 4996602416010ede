#include "CountedSet.h"

#include "CollectionDescription.h"
#include "Exception.h"

TV_DEFINE_CLASS(CountedSet, MutableSet)

Ref<CountedSet> CountedSet::make(std::initializer_list<Ref<Object>> objects)
{
    Ref<CountedSet> set = Ref<CountedSet>::adopt(new CountedSet());
    for (const Ref<Object>& object : objects)
        set->addObject(object);
    return set;
}

std::size_t CountedSet::countForObject(const Object* object) const
{
    const Table::Entry* entry = m_table.find(object);
    return entry ? entry->value : 0;
}

void CountedSet::addObject(const Ref<Object>& object)
{
    if (Table::Entry* entry = m_table.find(object.get())) {
        ++entry->value;
        return;
    }
    store(object, "addObject:");
}

void CountedSet::removeObject(const Object* object)
{
    Table::Entry* entry = m_table.find(object);
    if (!entry)
        return;
    if (--entry->value == 0)
        m_table.erase(object);
}

void CountedSet::removeAllObjects()
{
    m_table.clear();
}

QString CountedSet::description() const
{
    QString text = QStringLiteral("<%1: 0x%2> (").arg(className()).arg(quintptr(this), 0, 16);
    bool first = true;
    for (const Table::Entry& entry : m_table) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += detail::describeMember(entry.key, 0) + QStringLiteral(" [%1]").arg(entry.value);
    }
    return text + QLatin1Char(')');
}

Ref<Object> CountedSet::copy() const
{
    Ref<CountedSet> result = Ref<CountedSet>::adopt(new CountedSet());
    for (const Table::Entry& entry : m_table)
        result->m_table.insert(entry.key, entry.value);
    return result;
}
