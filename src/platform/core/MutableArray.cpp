#include "MutableArray.h"

#include "CollectionValidation.h"
#include "Exception.h"

#include <algorithm>

TV_DEFINE_CLASS(MutableArray, Array)

namespace {

// Raises for a null member, or one the array's collection checks refuse. The array's class name
// is asked only when there is something to report: the check runs for every member added.
void checkNewMember(const Ref<Object>& object, const Object& array, const char* selector)
{
    if (!object)
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("*** -[%1 %2]: attempt to insert nil object").arg(array.className(), QLatin1String(selector)));
    detail::validateCollectionMember(object.get(), array);
}

} // namespace

Ref<MutableArray> MutableArray::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<MutableArray> MutableArray::make(std::vector<Ref<Object>> objects)
{
    Ref<MutableArray> array = Ref<MutableArray>::adopt(new MutableArray());
    // Every member is checked as addObject checks it; the vector itself becomes the storage.
    for (const Ref<Object>& object : objects)
        checkNewMember(object, *array, "addObject:");
    array->m_objects = std::move(objects);
    return array;
}

void MutableArray::addObject(Ref<Object> object)
{
    checkNewMember(object, *this, "addObject:");
    m_objects.push_back(std::move(object));
}

void MutableArray::addObjectsFromArray(const Array& other)
{
    // Copy first: the other array may be this one.
    std::vector<Ref<Object>> objects = other.objects();
    m_objects.insert(m_objects.end(), objects.begin(), objects.end());
}

void MutableArray::insertObject(Ref<Object> object, std::size_t index)
{
    checkNewMember(object, *this, "insertObject:atIndex:");
    if (index != m_objects.size())
        raiseIfOutOfBounds(index, "insertObject:atIndex:");
    m_objects.insert(m_objects.begin() + std::ptrdiff_t(index), std::move(object));
}

void MutableArray::removeObjectAtIndex(std::size_t index)
{
    raiseIfOutOfBounds(index, "removeObjectAtIndex:");
    // Take the member out before it is released, so its destructor sees a consistent array.
    Ref<Object> removed = std::move(m_objects[index]);
    m_objects.erase(m_objects.begin() + std::ptrdiff_t(index));
}

void MutableArray::removeLastObject()
{
    if (m_objects.empty())
        return;
    Ref<Object> removed = std::move(m_objects.back());
    m_objects.pop_back();
}

void MutableArray::removeObject(const Object* object)
{
    std::vector<Ref<Object>> removed;
    auto keep = std::stable_partition(m_objects.begin(), m_objects.end(),
        [&](const Ref<Object>& member) { return !objectsEqual(member.get(), object); });
    removed.assign(std::make_move_iterator(keep), std::make_move_iterator(m_objects.end()));
    m_objects.erase(keep, m_objects.end());
}

void MutableArray::removeObjectIdenticalTo(const Object* object)
{
    std::vector<Ref<Object>> removed;
    auto keep = std::stable_partition(
        m_objects.begin(), m_objects.end(), [&](const Ref<Object>& member) { return member.get() != object; });
    removed.assign(std::make_move_iterator(keep), std::make_move_iterator(m_objects.end()));
    m_objects.erase(keep, m_objects.end());
}

void MutableArray::replaceObjectAtIndex(std::size_t index, Ref<Object> object)
{
    checkNewMember(object, *this, "replaceObjectAtIndex:withObject:");
    raiseIfOutOfBounds(index, "replaceObjectAtIndex:withObject:");
    std::swap(m_objects[index], object);
}

void MutableArray::exchangeObjectAtIndex(std::size_t index, std::size_t otherIndex)
{
    raiseIfOutOfBounds(index, "exchangeObjectAtIndex:withObjectAtIndex:");
    raiseIfOutOfBounds(otherIndex, "exchangeObjectAtIndex:withObjectAtIndex:");
    std::swap(m_objects[index], m_objects[otherIndex]);
}

void MutableArray::setArray(const Array& other)
{
    std::vector<Ref<Object>> objects = other.objects();
    m_objects.swap(objects);
}

void MutableArray::sort(const std::function<bool(const Object&, const Object&)>& lessThan)
{
    std::stable_sort(m_objects.begin(), m_objects.end(),
        [&](const Ref<Object>& a, const Ref<Object>& b) { return lessThan(*a, *b); });
}

Ref<Object> MutableArray::copy() const
{
    return Array::make(m_objects);
}
