#include "KRUMutableArrayAdditions.h"

#include "IndexSet.h"

#include <algorithm>

Ref<MutableArray> arrayWithReverseOfArray(const Array* array)
{
    if (!array)
        return nullptr;
    std::vector<Ref<Object>> reversed(array->objects().rbegin(), array->objects().rend());
    return MutableArray::make(std::move(reversed));
}

Ref<MutableArray> mutableArrayWithCopiedContentsOfArray(const Array& array)
{
    std::vector<Ref<Object>> copies;
    copies.reserve(array.count());
    for (const Ref<Object>& element : array)
        copies.push_back(element->copy());
    return MutableArray::make(std::move(copies));
}

void addObjects(MutableArray& array, Object* const* objects, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index)
        array.addObject(Ref<Object>::retain(objects[index]));
}

void addNonContainedObjectsFromArray(MutableArray& array, const Array& other)
{
    // Read from a snapshot, so that the receiver may be given as the other array.
    const std::vector<Ref<Object>> others = other.objects();
    for (const Ref<Object>& object : others) {
        if (!array.containsObject(object.get()))
            array.addObject(object);
    }
}

void insertObjects(MutableArray& array, const Array& objects, std::size_t index)
{
    const std::vector<Ref<Object>> inserted = objects.objects();
    for (const Ref<Object>& object : inserted)
        array.insertObject(object, index++);
}

void insertObjects(MutableArray& array, const Array& objects, const IndexSet& indexes)
{
    const Ref<Array> inserted = objectCast<Array>(objects.copy());
    std::size_t k = 0;
    for (std::uint32_t index : indexes)
        array.insertObject(inserted->objectAtIndex(k++), index);
}

void replaceObjectsAtIndexes(MutableArray& array, const IndexSet& indexes, const Array& objects)
{
    const Ref<Array> replacements = objectCast<Array>(objects.copy());
    std::size_t k = 0;
    for (std::uint32_t index : indexes)
        array.replaceObjectAtIndex(index, replacements->objectAtIndex(k++));
}

void removeObjectsAtIndexes(MutableArray& array, const IndexSet& indexes)
{
    std::vector<std::uint32_t> descending;
    descending.reserve(indexes.count());
    for (std::uint32_t index : indexes)
        descending.push_back(index);
    std::reverse(descending.begin(), descending.end());
    for (std::uint32_t index : descending)
        array.removeObjectAtIndex(index);
}

void removeObjectsIdenticalToObjectsInArray(MutableArray& array, const Array& other)
{
    const std::vector<Ref<Object>> removed = other.objects();
    for (const Ref<Object>& object : removed)
        array.removeObjectIdenticalTo(object.get());
}

void removeObjectsIdenticalToObjectsInOrderedArray(MutableArray& array, const Array& other)
{
    const std::vector<Ref<Object>> removed = other.objects();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < array.count() && j < removed.size()) {
        if (array.objectAtIndex(i).get() == removed[j].get()) {
            array.removeObjectAtIndex(i);
            ++j;
        } else {
            ++i;
        }
    }
}
