#include "Set.h"

#include "Array.h"
#include "CollectionDescription.h"
#include "CollectionValidation.h"
#include "Exception.h"
#include "MutableSet.h"

TV_DEFINE_CLASS(Set, Object)

Ref<Set> Set::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<Set> Set::make(const std::vector<Ref<Object>>& objects)
{
    Ref<Set> set = Ref<Set>::adopt(new Set());
    for (const Ref<Object>& object : objects)
        set->store(object, "initWithObjects:count:");
    return set;
}

Ref<Set> Set::fromArray(const Array& array)
{
    return make(array.objects());
}

void Set::store(const Ref<Object>& object, const char* selector)
{
    if (!object) {
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("*** -[%1 %2]: attempt to insert nil").arg(className(), QLatin1String(selector)));
    }
    if (!m_table.behaviour().byIdentity)
        detail::validateCollectionMember(object.get(), *this);
    // A member already present keeps its object and its count.
    if (!m_table.find(object.get()))
        m_table.insertDistinct(object.get(), 1);
}

Ref<Object> Set::member(const Object* object) const
{
    const Table::Entry* entry = m_table.find(object);
    return entry ? Ref<Object>::retain(entry->key) : nullptr;
}

Ref<Object> Set::anyObject() const
{
    return m_table.empty() ? nullptr : Ref<Object>::retain(m_table.begin()->key);
}

Ref<Array> Set::allObjects() const
{
    std::vector<Ref<Object>> objects;
    objects.reserve(m_table.size());
    for (const Table::Entry& entry : m_table)
        objects.push_back(Ref<Object>::retain(entry.key));
    return Array::make(std::move(objects));
}

bool Set::isSubsetOfSet(const Set& other) const
{
    for (const Table::Entry& entry : m_table) {
        if (!other.containsObject(entry.key))
            return false;
    }
    return true;
}

bool Set::intersectsSet(const Set& other) const
{
    for (const Table::Entry& entry : m_table) {
        if (other.containsObject(entry.key))
            return true;
    }
    return false;
}

bool Set::isEqual(const Object* other) const
{
    const auto* set = dynamic_cast<const Set*>(other);
    return set && isEqualToSet(*set);
}

bool Set::isEqualToSet(const Set& other) const
{
    return &other == this || (other.count() == count() && isSubsetOfSet(other));
}

QString Set::description() const
{
    return descriptionWithIndent(0);
}

QString Set::descriptionWithIndent(int level) const
{
    const QString inner = detail::indentation(level + 1);
    QString text = QStringLiteral("{(\n");
    std::size_t index = 0;
    for (const Table::Entry& entry : m_table) {
        text += inner + detail::describeMember(entry.key, level + 1);
        text += ++index < m_table.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return text + detail::indentation(level) + QStringLiteral(")}");
}

Ref<Set> Set::immutableCopy() const
{
    Ref<Set> result = Ref<Set>::adopt(new Set());
    for (const Table::Entry& entry : m_table)
        result->m_table.insert(entry.key, 1);
    return result;
}

Ref<Object> Set::copy() const
{
    return Ref<Object>::retain(const_cast<Set*>(this));
}

Ref<Object> Set::mutableCopy() const
{
    Ref<MutableSet> result = MutableSet::make();
    result->unionSet(*this);
    return result;
}
