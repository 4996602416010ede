#include "MutableSet.h"

#include "Array.h"

TV_DEFINE_CLASS(MutableSet, Set)

Ref<MutableSet> MutableSet::make(std::initializer_list<Ref<Object>> objects)
{
    Ref<MutableSet> set = Ref<MutableSet>::adopt(new MutableSet());
    for (const Ref<Object>& object : objects)
        set->addObject(object);
    return set;
}

Ref<MutableSet> MutableSet::make(const std::vector<Ref<Object>>& objects)
{
    Ref<MutableSet> set = Ref<MutableSet>::adopt(new MutableSet());
    for (const Ref<Object>& object : objects)
        set->addObject(object);
    return set;
}

void MutableSet::addObject(const Ref<Object>& object)
{
    store(object, "addObject:");
}

void MutableSet::removeObject(const Object* object)
{
    m_table.erase(object);
}

void MutableSet::removeAllObjects()
{
    m_table.clear();
}

void MutableSet::addObjectsFromArray(const Array& array)
{
    for (const Ref<Object>& object : array)
        addObject(object);
}

void MutableSet::unionSet(const Set& other)
{
    if (&other == this)
        return;
    for (Object* object : other)
        addObject(Ref<Object>::retain(object));
}

void MutableSet::minusSet(const Set& other)
{
    if (&other == this) {
        removeAllObjects();
        return;
    }
    for (Object* object : other)
        removeObject(object);
}

void MutableSet::intersectSet(const Set& other)
{
    std::vector<Ref<Object>> dropped;
    for (const Table::Entry& entry : m_table) {
        if (!other.containsObject(entry.key))
            dropped.push_back(Ref<Object>::retain(entry.key));
    }
    for (const Ref<Object>& object : dropped)
        m_table.erase(object.get());
}

void MutableSet::setSet(const Set& other)
{
    if (&other == this)
        return;
    removeAllObjects();
    unionSet(other);
}

Ref<Object> MutableSet::copy() const
{
    return immutableCopy();
}
