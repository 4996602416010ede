#include "KRUObjectAdditions.h"

#include "KRUCollectionAdditionsSupport.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Enumerator.h"
#include "MutableArray.h"
#include "Set.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <typeinfo>

namespace {

constexpr const char* additionsFile = "src/basalt/NSObjectAdditions";

/// The members of an enumerable collection, taken before any is used, so that the work done with
/// them may change the collection. False when the object is not one of the platform's collections.
bool platformMembers(const Object& collection, std::vector<Ref<Object>>& members)
{
    if (const auto* array = dynamic_cast<const Array*>(&collection)) {
        members = array->objects();
        return true;
    }
    if (const auto* set = dynamic_cast<const Set*>(&collection)) {
        members = kru_detail::membersOf(*set);
        return true;
    }
    if (const auto* dictionary = dynamic_cast<const Dictionary*>(&collection)) {
        for (const Dictionary::Entry& entry : *dictionary)
            members.push_back(entry.value);
        return true;
    }
    if (const auto* enumerator = dynamic_cast<const Enumerator*>(&collection)) {
        while (Ref<Object> member = const_cast<Enumerator*>(enumerator)->nextObject())
            members.push_back(std::move(member));
        return true;
    }
    return false;
}

std::vector<Ref<Object>> enumerableMembers(const Object& receiver, const Object& collection, const char* method,
                                           int line)
{
    std::vector<Ref<Object>> members;
    if (platformMembers(collection, members))
        return members;
    static const Selector objectEnumerator("objectEnumerator");
    if (!collection.respondsToSelector(objectEnumerator)) {
        kru_detail::reportAdditionFailure(method, &receiver, additionsFile, line,
                                          "collection does not respond to -objectEnumerator");
    }
    // Asked anyway, as the message would be sent anyway: an object without the method raises here.
    const Ref<Object> enumerator = const_cast<Object&>(collection).perform(objectEnumerator);
    if (enumerator)
        platformMembers(*enumerator, members);
    return members;
}

/// The library name of a shared object's file ("/…/libBasalt.so.1" → "Basalt"), or a null
/// QString for any other file (the program itself).
QString libraryNameOfFile(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QLatin1String("lib")))
        return {};
    name = name.mid(3);
    const qsizetype suffix = name.indexOf(QLatin1String(".so"));
    return suffix < 0 ? QString() : name.left(suffix);
}

} // namespace

Ref<Bundle> bundle(const Object& object)
{
    // The type information of a class lives in the shared object that defines the class.
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(&typeid(object)), &info) || !info.dli_fname)
        return Bundle::main();
    const QString library = libraryNameOfFile(QString::fromLocal8Bit(info.dli_fname));
    if (library.isNull())
        return Bundle::main();
    return Bundle::forLibrary(library);
}

bool kruHasOverrideOfClass(const Class& receiver, const Class& cls, Selector selector)
{
    return receiver.definingClass(selector) != cls.definingClass(selector);
}

void performSelectorWithEachObjectInEnumerableCollection(Object& receiver, Selector selector, const Object* collection)
{
    if (!collection)
        return;
    for (const Ref<Object>& member : enumerableMembers(receiver, *collection, __func__, 34))
        receiver.perform(selector, {member});
}

void performSelectorWithEachObjectInArray(Object& receiver, Selector selector, const Array* array)
{
    performSelectorWithEachObjectInEnumerableCollection(receiver, selector, array);
}

void performSelectorWithEachObjectInSet(Object& receiver, Selector selector, const Set* set)
{
    performSelectorWithEachObjectInEnumerableCollection(receiver, selector, set);
}

void performSelectorWithEachObjectInEnumerableCollection(Object& receiver, Selector selector, const Object* collection,
                                                         Object* object)
{
    if (!collection)
        return;
    const Ref<Object> fixed = Ref<Object>::retain(object);
    for (const Ref<Object>& member : enumerableMembers(receiver, *collection, __func__, 49))
        receiver.perform(selector, {member, fixed});
}

void performSelectorWithEachObjectInArray(Object& receiver, Selector selector, const Array* array, Object* object)
{
    performSelectorWithEachObjectInEnumerableCollection(receiver, selector, array, object);
}

Ref<Array> arrayByPerformingSelectorIgnoringNilWithEachObjectInEnumerableCollection(Object& receiver, Selector selector,
                                                                                    const Object* collection)
{
    Ref<MutableArray> result = MutableArray::make();
    if (!collection)
        return result;
    for (const Ref<Object>& member : enumerableMembers(receiver, *collection, __func__, 80)) {
        if (Ref<Object> answer = receiver.perform(selector, {member}))
            result->addObject(std::move(answer));
    }
    return result;
}
