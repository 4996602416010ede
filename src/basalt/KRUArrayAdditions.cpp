#include "KRUArrayAdditions.h"

#include "KRUAssertionHandler.h"
#include "KRUCollectionAdditionsSupport.h"
#include "KRUMutablePointerSet.h"
#include "KRUNoCopyDictionary.h"
#include "KRURetainedPointerKeyDictionary.h"

#include "Comparison.h"
#include "Date.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

using kru_detail::answerIsTrue;
using kru_detail::retainedSelf;

namespace {

constexpr const char* additionsFile = "src/basalt/NSArrayAdditions";

Arguments argumentsOf(Object* object)
{
    return Arguments{Ref<Object>::retain(object)};
}

bool contains(const Set* set, const Object* object)
{
    return set && set->containsObject(object);
}

/// The order of two elements by their `compare`: the platform's numbers, strings and dates compare
/// directly; any other object is asked for "compare:" (which raises when it does not respond).
ComparisonResult compareObjects(Object& a, Object& b)
{
    if (auto* number = dynamic_cast<Number*>(&a)) {
        if (auto* other = dynamic_cast<Number*>(&b))
            return number->compare(*other);
    }
    if (auto* string = dynamic_cast<String*>(&a)) {
        if (auto* other = dynamic_cast<String*>(&b))
            return string->compare(*other);
    }
    if (auto* date = dynamic_cast<Date*>(&a)) {
        if (auto* other = dynamic_cast<Date*>(&b))
            return date->compare(*other);
    }
    const Ref<Number> answer = objectCast<Number>(a.perform(Selector("compare:"), argumentsOf(&b)));
    if (!answer || answer->intValue() == 0)
        return ComparisonResult::Same;
    return answer->intValue() < 0 ? ComparisonResult::Ascending : ComparisonResult::Descending;
}

/// The lazy filtered copy: no new array exists until the first element is dropped; then one holds
/// the elements before it and every kept element after. The receiver itself when none is dropped.
template <class Keep>
Ref<Array> lazilyFiltered(const Array& array, Keep keep)
{
    Ref<MutableArray> result;
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        if (keep(element.get())) {
            if (result)
                result->addObject(element);
            continue;
        }
        if (!result) {
            std::vector<Ref<Object>> kept(array.objects().begin(), array.objects().begin() + std::ptrdiff_t(index));
            result = MutableArray::make(std::move(kept));
        }
    }
    if (!result)
        return retainedSelf(array);
    return result;
}

Ref<MutableArray> collectAnswers(const Array& array, Selector selector, const Arguments& arguments, bool skipNil)
{
    Ref<MutableArray> result = MutableArray::make();
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        Ref<Object> answer = element->perform(selector, arguments);
        if (skipNil && !answer)
            continue;
        result->addObject(std::move(answer));
    }
    return result;
}

enum class Unresponsive { Report, Skip };

Ref<Array> filterByAnswer(const Array& array, bool value, Selector selector, const Arguments& arguments,
                          Unresponsive unresponsive, const char* method, int line)
{
    Ref<MutableArray> result = MutableArray::make();
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        if (!element->respondsToSelector(selector)) {
            if (unresponsive == Unresponsive::Skip)
                continue;
            kru_detail::reportAdditionFailure(method, &array, additionsFile, line,
                                              "an object did not respond to the selector");
        }
        if (answerIsTrue(element->perform(selector, arguments).get()) == value)
            result->addObject(element);
    }
    return result;
}

void performOnEach(const Array& array, Selector selector, const Arguments& arguments)
{
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        element->perform(selector, arguments);
    }
}

} // namespace

Ref<Array> objectsAtIndexes(const Array& array, const IndexSet& indexes)
{
    std::vector<Ref<Object>> objects;
    objects.reserve(indexes.count());
    for (std::uint32_t index : indexes)
        objects.push_back(array.objectAtIndex(index));
    return Array::make(std::move(objects));
}

Ref<Array> objectsInRange(const Array& array, Range range)
{
    return objectsAtIndexes(array, *IndexSet::fromRange(range));
}

bool areObjectsKindOfClass(const Array& array, const Class& cls)
{
    for (const Ref<Object>& element : array) {
        if (!element->isKindOfClass(cls))
            return false;
    }
    return true;
}

bool containsObjectIdenticalTo(const Array& array, const Object* object)
{
    return array.indexOfObjectIdenticalTo(object) != Range::NotFound;
}

std::uint32_t indexOfObjectEquivalentTo(const Array& array, const Object* object)
{
    if (!object)
        return Range::NotFound;
    static const Selector isEquivalent("isEquivalent:");
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        const bool matches = element->respondsToSelector(isEquivalent)
            ? answerIsTrue(element->perform(isEquivalent, argumentsOf(const_cast<Object*>(object))).get())
            : element->isEqual(object);
        if (matches)
            return std::uint32_t(index);
    }
    return Range::NotFound;
}

std::uint32_t indexOfSmallestObject(const Array& array)
{
    std::uint32_t smallest = Range::NotFound;
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        if (smallest == Range::NotFound
            || compareObjects(*array.objectAtIndex(index), *array.objectAtIndex(smallest)) == ComparisonResult::Ascending)
            smallest = std::uint32_t(index);
    }
    return smallest;
}

Ref<Object> firstObjectNotInSet(const Array& array, const Set* set)
{
    for (const Ref<Object>& element : array) {
        if (!contains(set, element.get()))
            return element;
    }
    return nullptr;
}

Ref<Object> lastObjectNotInSet(const Array& array, const Set* set)
{
    for (auto it = array.objects().rbegin(); it != array.objects().rend(); ++it) {
        if (!contains(set, it->get()))
            return *it;
    }
    return nullptr;
}

Ref<Array> intersectionWithArray(const Array& array, const Array& other)
{
    std::vector<Ref<Object>> objects;
    for (const Ref<Object>& element : array) {
        if (other.indexOfObjectIdenticalTo(element.get()) != Range::NotFound)
            objects.push_back(element);
    }
    return Array::make(std::move(objects));
}

Ref<Array> arrayWithObjectsInSet(const Array& array, const Set* set)
{
    std::vector<Ref<Object>> objects;
    for (const Ref<Object>& element : array) {
        if (contains(set, element.get()))
            objects.push_back(element);
    }
    return Array::make(std::move(objects));
}

Ref<Array> arrayWithObjectsInSetButNotInSet(const Array& array, const Set* inSet, const Set* notInSet)
{
    if ((!inSet && !notInSet) || array.isEmpty())
        return retainedSelf(array);
    return lazilyFiltered(array, [&](const Object* element) {
        return (!inSet || inSet->containsObject(element)) && !contains(notInSet, element);
    });
}

Ref<Array> arrayWithoutObjectsInSet(const Array& array, const Set* set)
{
    if (!set || array.isEmpty())
        return retainedSelf(array);
    return lazilyFiltered(array, [&](const Object* element) { return !set->containsObject(element); });
}

Ref<Array> arrayByAddingNonContainedObjectsFromArray(const Array& array, const Array* other)
{
    if (!other || other->isEmpty())
        return retainedSelf(array);
    const std::vector<Ref<Object>>& others = other->objects();
    std::size_t first = 0;
    while (first < others.size() && array.containsObject(others[first].get()))
        ++first;
    if (first == others.size())
        return retainedSelf(array);
    std::vector<Ref<Object>> objects = array.objects();
    objects.reserve(array.count() + others.size() - first);
    for (std::size_t index = first; index < others.size(); ++index) {
        // Only the receiver is asked, so an element it lacks comes as often as the other array has it.
        if (!array.containsObject(others[index].get()))
            objects.push_back(others[index]);
    }
    return MutableArray::make(std::move(objects));
}

Ref<Array> arrayByRemovingObjectAtIndex(const Array& array, std::uint32_t index)
{
    if (index == Range::NotFound || index >= array.count())
        return retainedSelf(array);
    if (array.count() == 1)
        return nullptr;
    Ref<MutableArray> result = objectCast<MutableArray>(array.mutableCopy());
    result->removeObjectAtIndex(index);
    return result;
}

Ref<Array> arrayByRemovingObject(const Array& array, const Object* object)
{
    return arrayByRemovingObjectAtIndex(array, array.indexOfObject(object));
}

Ref<Array> arrayByRemovingObjectIdenticalTo(const Array& array, const Object* object)
{
    return arrayByRemovingObjectAtIndex(array, array.indexOfObjectIdenticalTo(object));
}

Ref<Array> arrayByRemovingFirstObject(const Array& array)
{
    return arrayByRemovingObjectAtIndex(array, 0);
}

Ref<Array> arrayByRemovingLastObject(const Array& array)
{
    if (array.count() <= 1)
        return nullptr;
    return array.subarrayWithRange(Range{0, std::uint32_t(array.count() - 1)});
}

Ref<Array> arrayByRemovingObjectsIdenticalToObjectsInArray(const Array& array, const Array* other)
{
    if (!other)
        return retainedSelf(array);
    Ref<MutableArray> working;
    for (const Ref<Object>& object : *other) {
        const Array& current = working ? *working : array;
        const std::uint32_t index = current.indexOfObjectIdenticalTo(object.get());
        if (index == Range::NotFound)
            continue;
        if (!working)
            working = objectCast<MutableArray>(array.mutableCopy());
        working->removeObjectAtIndex(index);
    }
    if (!working)
        return retainedSelf(array);
    return working;
}

Ref<Array> arrayByMakingObjectsPerformSelector(const Array& array, Selector selector)
{
    return mutableArrayByMakingObjectsPerformSelector(array, selector);
}

Ref<Array> arrayByMakingObjectsPerformSelector(const Array& array, Selector selector, Object* object)
{
    return mutableArrayByMakingObjectsPerformSelector(array, selector, object);
}

Ref<MutableArray> mutableArrayByMakingObjectsPerformSelector(const Array& array, Selector selector)
{
    return collectAnswers(array, selector, {}, false);
}

Ref<MutableArray> mutableArrayByMakingObjectsPerformSelector(const Array& array, Selector selector, Object* object)
{
    return collectAnswers(array, selector, argumentsOf(object), false);
}

Ref<Array> arrayByMakingObjectsPerformSelectorIgnoringNil(const Array& array, Selector selector)
{
    return collectAnswers(array, selector, {}, true);
}

Ref<Array> arrayWithObjectsReturningBOOL(const Array& array, bool value, Selector selector)
{
    return filterByAnswer(array, value, selector, {}, Unresponsive::Report, __func__, 492);
}

Ref<Array> arrayWithObjectsReturningBOOL(const Array& array, bool value, Selector selector, Object* object)
{
    return filterByAnswer(array, value, selector, argumentsOf(object), Unresponsive::Report, __func__, 515);
}

Ref<Array> arrayWithObjectsReturningBOOLWhenPerformingSelectorIfImplemented(const Array& array, bool value,
                                                                            Selector selector)
{
    return filterByAnswer(array, value, selector, {}, Unresponsive::Skip, __func__, 0);
}

void makeObjectsPerformSelectorWithBool(const Array& array, Selector selector, bool value)
{
    performOnEach(array, selector, {Number::fromBool(value)});
}

void makeObjectsPerformSelectorWithObjectWithObject(const Array& array, Selector selector, Object* first,
                                                    Object* second)
{
    performOnEach(array, selector, {Ref<Object>::retain(first), Ref<Object>::retain(second)});
}

void makeObjectsPerformSelectorArguments(const Array& array, Selector selector, const Array& arguments)
{
    if (array.count() != arguments.count()) {
        kru_detail::reportAdditionFailure(__func__, &array, additionsFile, 305,
                                          "Mismatched parameters.  There must be an argument for each object.");
    }
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        element->perform(selector, {arguments.objectAtIndex(index)});
    }
}

void makeObjectsPerformSelectorIfImplemented(const Array& array, Selector selector, Object* object)
{
    const Arguments arguments = argumentsOf(object);
    const std::size_t count = array.count();
    for (std::size_t index = 0; index < count; ++index) {
        const Ref<Object> element = array.objectAtIndex(index);
        if (element->respondsToSelector(selector))
            element->perform(selector, arguments);
    }
}

Ref<Array> arrayWithObject(const Ref<Object>& first, const Ref<Object>& second)
{
    if (!first && !second)
        return nullptr;
    if (!first || !second)
        return Array::make({first ? first : second});
    return Array::make({first, second});
}

Ref<Array> arrayWithArrayObject(const Ref<Array>& array, const Ref<Object>& object)
{
    if (array && !array->isEmpty())
        return object ? array->arrayByAddingObject(object) : array;
    return object ? Array::make({object}) : nullptr;
}

Ref<Array> arrayWithArrayArray(const Ref<Array>& first, const Ref<Array>& second)
{
    const bool hasFirst = first && !first->isEmpty();
    const bool hasSecond = second && !second->isEmpty();
    if (hasFirst && hasSecond)
        return first->arrayByAddingObjectsFromArray(*second);
    if (hasFirst)
        return first;
    if (hasSecond)
        return second;
    return nullptr;
}

Ref<Array> arrayWithCopiedContentsOfArray(const Array& array)
{
    std::vector<Ref<Object>> copies;
    copies.reserve(array.count());
    for (const Ref<Object>& element : array)
        copies.push_back(element->copy());
    return Array::make(std::move(copies));
}

// Stacking order --------------------------------------------------------------------------------

std::size_t KRUOrderingObjects::count() const
{
    return m_set ? m_set->count() : m_array->count();
}

bool KRUOrderingObjects::containsObject(const Object* object) const
{
    return m_set ? m_set->containsObject(object) : m_array->containsObject(object);
}

namespace {

void reportOrdering(const char* method, const Array& array, int line, const QString& description)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(method), &array,
                                                                QString::fromUtf8(additionsFile), line, description);
}

/// Walks the elements [begin, end) from one end: the move can be made at the first element that is
/// not among the objects, and cannot once all of the objects were met before such an element (they
/// already sit at that end) or when the stretch ends.
bool walkFindsRoom(const Array& array, std::size_t begin, std::size_t end, bool fromEnd,
                   const KRUOrderingObjects& objects)
{
    const std::size_t wanted = objects.count();
    std::size_t met = 0;
    for (std::size_t step = 0; step < end - begin; ++step) {
        const std::size_t index = fromEnd ? end - 1 - step : begin + step;
        if (!objects.containsObject(array.objectAtIndex(index).get()))
            return true;
        if (++met == wanted)
            return false;
    }
    return false;
}

bool layerHoldsSome(const Array& array, std::size_t begin, std::size_t end, const KRUOrderingObjects& objects)
{
    for (std::size_t index = begin; index < end; ++index) {
        if (objects.containsObject(array.objectAtIndex(index).get()))
            return true;
    }
    return false;
}

bool walksFromEnd(KRUArrayOrderingOperation operation)
{
    return operation == KRUArrayOrderingBringToFront || operation == KRUArrayOrderingBringForward;
}

} // namespace

bool canPerformOrderingOperation(const Array& array, KRUArrayOrderingOperation operation,
                                 const KRUOrderingObjects& objects)
{
    if (objects.count() == 0)
        return false;
    switch (operation) {
    case KRUArrayOrderingBringToFront:
    case KRUArrayOrderingSendToBack:
    case KRUArrayOrderingBringForward:
    case KRUArrayOrderingSendBackward:
        return walkFindsRoom(array, 0, array.count(), walksFromEnd(operation), objects);
    default:
        reportOrdering(__func__, array, 861, formatted("Invalid KRUArrayOrderingOperation: %d", int(operation)));
        return false;
    }
}

bool canPerformLayeredOrderingOperation(const Array& array, KRUArrayOrderingOperation operation,
                                        const KRUOrderingObjects& objects)
{
    if (objects.count() == 0)
        return false;
    const std::uint32_t separator = array.indexOfObjectIdenticalTo(Null::null());
    if (separator == Range::NotFound) {
        reportOrdering(__func__, array, 919, QStringLiteral("Missing the layer separator"));
        return false;
    }
    const std::size_t count = array.count();
    switch (operation) {
    case KRUArrayOrderingToLowerLayer:
        return layerHoldsSome(array, separator + 1, count, objects);
    case KRUArrayOrderingToUpperLayer:
        return layerHoldsSome(array, 0, separator, objects);
    case KRUArrayOrderingBringToFront:
    case KRUArrayOrderingSendToBack:
    case KRUArrayOrderingBringForward:
    case KRUArrayOrderingSendBackward: {
        const bool fromEnd = walksFromEnd(operation);
        if (layerHoldsSome(array, separator + 1, count, objects)
            && walkFindsRoom(array, separator + 1, count, fromEnd, objects))
            return true;
        return layerHoldsSome(array, 0, separator, objects) && walkFindsRoom(array, 0, separator, fromEnd, objects);
    }
    default:
        reportOrdering(__func__, array, 970, formatted("Invalid KRUArrayOrderingOperation: %d", int(operation)));
        return false;
    }
}

// Clustering ------------------------------------------------------------------------------------

namespace {

void clusterObjectsIntoDictionary(const Array& array, MutableDictionary& clusters, Selector selector)
{
    for (const Ref<Object>& element : array) {
        const Ref<Object> key = element->perform(selector);
        if (!key) {
            // Nil is no key of a dictionary: the element belongs to no cluster.
            KRUAssertionHandler::currentHandler().handleFailureInMethod(
                Selector("p_clusterObjectsIntoDictionary"), &array, QString::fromUtf8(additionsFile), 1286,
                "invalid nil value for variable/parameter %s", "key");
            continue;
        }
        Ref<KRUMutablePointerSet> cluster = objectCast<KRUMutablePointerSet>(clusters.objectForKey(key.get()));
        if (!cluster) {
            cluster = KRUMutablePointerSet::make();
            clusters.setObject(cluster, key);
        }
        cluster->addObject(element);
    }
}

} // namespace

Ref<KRUPointerKeyDictionary> clusterObjectsUsingSelector(const Array& array, Selector selector)
{
    Ref<KRUPointerKeyDictionary> clusters = KRURetainedPointerKeyDictionary::make();
    clusterObjectsIntoDictionary(array, *clusters, selector);
    return clusters;
}

Ref<KRUNoCopyDictionary> clusterObjectsByIdentityUsingSelector(const Array& array, Selector selector)
{
    Ref<KRUNoCopyDictionary> clusters = KRUNoCopyDictionary::make();
    clusterObjectsIntoDictionary(array, *clusters, selector);
    return clusters;
}
