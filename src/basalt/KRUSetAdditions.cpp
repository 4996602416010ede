#include "KRUSetAdditions.h"

#include "KRUCollectionAdditionsSupport.h"

#include "Array.h"
#include "CountedSet.h"
#include "MutableSet.h"
#include "Number.h"

using kru_detail::membersOf;
using kru_detail::retainedSelf;

namespace {

void performOnEach(const Set& set, Selector selector, const Arguments& arguments)
{
    for (const Ref<Object>& member : membersOf(set))
        member->perform(selector, arguments);
}

Ref<CountedSet> gathered(const Set& set)
{
    Ref<CountedSet> counted = CountedSet::make();
    for (Object* member : set)
        counted->addObject(Ref<Object>::retain(member));
    return counted;
}

} // namespace

bool areObjectsKindOfClass(const Set& set, const Class& cls)
{
    for (Object* member : set) {
        if (!member->isKindOfClass(cls))
            return false;
    }
    return true;
}

bool isEqualToContentsOfSet(const Set& set, const Set& other)
{
    return gathered(set)->isEqualToSet(*gathered(other));
}

Ref<Set> kruSetByAddingObject(const Set& set, const Ref<Object>& object)
{
    if (set.containsObject(object.get()))
        return retainedSelf(set);
    std::vector<Ref<Object>> members = membersOf(set);
    members.push_back(object);
    return Set::make(members);
}

Ref<Set> setByRemovingObject(const Set& set, const Object* object)
{
    if (!set.containsObject(object))
        return retainedSelf(set);
    if (set.count() == 1)
        return nullptr;
    Ref<MutableSet> result = MutableSet::make(membersOf(set));
    result->removeObject(object);
    return objectCast<Set>(result->copy());
}

Ref<MutableSet> setByMakingObjectsPerformSelector(const Set& set, Selector selector)
{
    Ref<MutableSet> result = MutableSet::make();
    for (const Ref<Object>& member : membersOf(set)) {
        if (Ref<Object> answer = member->perform(selector))
            result->addObject(answer);
    }
    return result;
}

Ref<Array> arrayWithoutObjectsInSet(const Set& set, const Set* other)
{
    std::vector<Ref<Object>> objects;
    for (Object* member : set) {
        if (!other || !other->containsObject(member))
            objects.push_back(Ref<Object>::retain(member));
    }
    if (objects.empty())
        return nullptr;
    return Array::make(std::move(objects));
}

void makeObjectsPerformSelectorWithBool(const Set& set, Selector selector, bool value)
{
    performOnEach(set, selector, {Number::fromBool(value)});
}

void makeObjectsPerformSelectorWithInt(const Set& set, Selector selector, std::int32_t value)
{
    performOnEach(set, selector, {Number::fromInt(value)});
}

void makeObjectsPerformSelectorWithDouble(const Set& set, Selector selector, double value)
{
    performOnEach(set, selector, {Number::fromDouble(value)});
}

void makeObjectsPerformSelectorWithObjectWithObject(const Set& set, Selector selector, Object* first, Object* second)
{
    performOnEach(set, selector, {Ref<Object>::retain(first), Ref<Object>::retain(second)});
}

void makeObjectsPerformSelectorIfImplemented(const Set& set, Selector selector, Object* object)
{
    const Arguments arguments{Ref<Object>::retain(object)};
    for (const Ref<Object>& member : membersOf(set)) {
        if (member->respondsToSelector(selector))
            member->perform(selector, arguments);
    }
}
