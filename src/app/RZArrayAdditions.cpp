#include "RZArrayAdditions.h"

#include "KRUAssert.h"
#include "KRUCasts.h"

#include "Array.h"
#include "MutableArray.h"
#include "Null.h"
#include "Set.h"
#include "String.h"

Ref<MutableArray> pResultsByPerformingSelector(const Object* receiver, Selector selector, int argumentCount,
                                               const Ref<Object>& first, const Ref<Object>& second)
{
    std::vector<Ref<Object>> elements;
    if (const auto* array = objectCast<const Array>(receiver))
        elements = array->objects();
    else if (const auto* set = objectCast<const Set>(receiver))
        elements = set->allObjects()->objects();
    else
        KRU_CFAIL("the recv'r must be a container");
    if (argumentCount > 2) {
        KRU_CFAIL("Bad args");
        argumentCount = 2;
    }
    Arguments arguments;
    if (argumentCount >= 1)
        arguments.push_back(first);
    if (argumentCount >= 2)
        arguments.push_back(second);
    Ref<MutableArray> results = MutableArray::make();
    for (const Ref<Object>& element : elements) {
        Ref<Object> answer = performSelector(element.get(), selector, arguments);
        results->addObject(answer ? std::move(answer) : Ref<Object>(Null::ref()));
    }
    return results;
}

Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector)
{
    return pResultsByPerformingSelector(&array, selector, 0, nullptr, nullptr);
}

Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector, const Ref<Object>& object)
{
    return pResultsByPerformingSelector(&array, selector, 1, object, nullptr);
}

Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector, const Ref<Object>& first,
                                            const Ref<Object>& second)
{
    return pResultsByPerformingSelector(&array, selector, 2, first, second);
}

bool containsStringCaseInsensitive(const Array& array, const QString& string)
{
    for (const Ref<Object>& element : array)
        if (const auto* text = objectCast<const String>(element.get()))
            if (text->string().compare(string, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

Ref<Object> firstObjectOfClass(const Array& array, const Class& cls)
{
    for (const Ref<Object>& element : array)
        if (KRUDynamicCast(cls, element.get()))
            return element;
    return nullptr;
}

bool isEquivalentForThemeSwitching(const Array& array, const Object* other)
{
    if (other == &array)
        return true;
    const auto* otherArray = objectCast<const Array>(other);
    if (!otherArray || otherArray->count() != array.count())
        return false;
    for (std::size_t i = 0; i < array.count(); ++i) {
        const Object* mine = array.objectAtIndex(i).get();
        const Object* theirs = otherArray->objectAtIndex(i).get();
        if (mine == theirs)
            continue;
        bool equivalent;
        if (const auto* nested = objectCast<const Array>(mine))
            equivalent = isEquivalentForThemeSwitching(*nested, theirs);
        else if (const auto* custom = dynamic_cast<const RZThemeSwitchingEquivalent*>(mine))
            equivalent = custom->isEquivalentForThemeSwitching(theirs);
        else
            equivalent = mine && mine->isEqual(theirs);
        if (!equivalent)
            return false;
    }
    return true;
}
