#include "KRUMutableArrayAdditions.h"

#include "KRUAssertionHandler.h"

#include "Format.h"
#include "IndexSet.h"
#include "Null.h"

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

// Stacking order --------------------------------------------------------------------------------

namespace {

constexpr const char* additionsFile = "src/basalt/NSArrayAdditions";

void reportOrdering(const char* method, const Array& array, int line, const QString& description)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(method), &array,
                                                                QString::fromUtf8(additionsFile), line, description);
}

long long indexOf(const MutableArray& array, const Ref<Object>& element)
{
    return array.indexOfObjectIdenticalTo(element.get());
}

/// Takes exactly these elements out, each once, wherever they stand now.
void takeOut(MutableArray& array, const std::vector<Ref<Object>>& elements)
{
    for (const Ref<Object>& element : elements) {
        const std::uint32_t index = array.indexOfObjectIdenticalTo(element.get());
        if (index != Range::NotFound)
            array.removeObjectAtIndex(index);
    }
}

void insertInOrder(MutableArray& array, const std::vector<Ref<Object>>& elements, std::size_t index)
{
    for (const Ref<Object>& element : elements)
        array.insertObject(element, index++);
}

/// Takes the elements out and puts them back together, in their order, at the index.
void moveTogether(MutableArray& array, const std::vector<Ref<Object>>& elements, std::size_t index)
{
    takeOut(array, elements);
    insertInOrder(array, elements, index);
}

/// Takes the elements out and puts them back together, in their order, at the top.
void moveTogetherToTop(MutableArray& array, const std::vector<Ref<Object>>& elements)
{
    takeOut(array, elements);
    insertInOrder(array, elements, array.count());
}

// No index is this far below 0, so a missing separator is never met by the walks.
constexpr long long NoBarrier = -10;

/// Moves each element one place up, the topmost first. An element that cannot move (it is at the
/// top, or the one above cannot move either) stays, and so does one just below the barrier, which
/// then holds back the one below it.
void bringForwardOnePlace(MutableArray& array, const std::vector<Ref<Object>>& elements, long long barrier)
{
    long long limit = static_cast<long long>(array.count()) - 1;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const long long index = indexOf(array, *it);
        if (index + 1 == barrier)
            barrier = index; // stays below the separator, and holds back the one below it
        else if (index < limit)
            array.exchangeObjectAtIndex(index, index + 1);
        else
            limit = index - 1;
    }
}

/// The same one place down, the bottommost first.
void sendBackwardOnePlace(MutableArray& array, const std::vector<Ref<Object>>& elements, long long barrier)
{
    long long limit = 0;
    for (const Ref<Object>& element : elements) {
        const long long index = indexOf(array, element);
        if (index - 1 == barrier)
            barrier = index;
        else if (index > limit)
            array.exchangeObjectAtIndex(index, index - 1);
        else
            limit = index + 1;
    }
}

} // namespace

void performOrderingOperation(MutableArray& array, KRUArrayOrderingOperation operation,
                              const KRUOrderingObjects& objects)
{
    if (!canPerformOrderingOperation(array, operation, objects))
        reportOrdering(__func__, array, 1054, QStringLiteral("don't try to perform an operation that isn't possible"));

    const std::size_t wanted = objects.count();
    std::vector<Ref<Object>> collected;
    for (const Ref<Object>& element : array) {
        if (collected.size() == wanted)
            break;
        if (objects.containsObject(element.get()))
            collected.push_back(element);
    }

    switch (operation) {
    case KRUArrayOrderingBringToFront:
        moveTogetherToTop(array, collected);
        return;
    case KRUArrayOrderingSendToBack:
        moveTogether(array, collected, 0);
        return;
    case KRUArrayOrderingBringForward:
        bringForwardOnePlace(array, collected, NoBarrier);
        return;
    case KRUArrayOrderingSendBackward:
        sendBackwardOnePlace(array, collected, NoBarrier);
        return;
    default:
        reportOrdering(__func__, array, 1121, formatted("Invalid KRUArrayOrderingOperation: %d", int(operation)));
        return;
    }
}

void performLayeredOrderingOperation(MutableArray& array, KRUArrayOrderingOperation operation,
                                     const KRUOrderingObjects& objects)
{
    std::vector<Ref<Object>> all;
    std::vector<Ref<Object>> lower;
    std::vector<Ref<Object>> upper;
    std::size_t lowerCount = 0;
    bool pastSeparator = false;
    for (const Ref<Object>& element : array) {
        if (element->isKindOfClass(Null::staticClass())) {
            pastSeparator = true;
            continue;
        }
        if (!pastSeparator)
            ++lowerCount;
        if (!objects.containsObject(element.get()))
            continue;
        all.push_back(element);
        (pastSeparator ? upper : lower).push_back(element);
    }
    const std::uint32_t separator = array.indexOfObjectIdenticalTo(Null::null());
    const long long barrierStart = separator == Range::NotFound ? NoBarrier : static_cast<long long>(separator);

    switch (operation) {
    case KRUArrayOrderingBringToFront:
        if (!lower.empty())
            moveTogether(array, lower, lowerCount - lower.size());
        if (!upper.empty())
            moveTogetherToTop(array, upper);
        return;
    case KRUArrayOrderingSendToBack:
        if (!lower.empty())
            moveTogether(array, lower, 0);
        if (!upper.empty())
            moveTogether(array, upper, lowerCount + 1);
        return;
    case KRUArrayOrderingBringForward:
        bringForwardOnePlace(array, all, barrierStart);
        return;
    case KRUArrayOrderingSendBackward:
        sendBackwardOnePlace(array, all, barrierStart);
        return;
    case KRUArrayOrderingToLowerLayer:
        moveTogether(array, upper, lowerCount);
        return;
    case KRUArrayOrderingToUpperLayer:
        moveTogetherToTop(array, lower);
        return;
    default:
        reportOrdering(__func__, array, 1255, formatted("Invalid KRUArrayOrderingOperation: %d", int(operation)));
        return;
    }
}
