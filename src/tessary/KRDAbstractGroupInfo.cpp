#include "KRDAbstractGroupInfo.h"

#include "KRUAssert.h"

#include "Array.h"
#include "MutableArray.h"

#include <algorithm>

TV_DEFINE_CLASS(KRDAbstractGroupInfo, KRDDrawableInfo)

Array* KRDAbstractGroupInfo::drawables() const
{
    KRU_FAIL("Subclass %@ must implement method %@.", className(), QStringLiteral("drawables"));
    return nullptr;
}

Ref<Array> KRDAbstractGroupInfo::flattenGroupInfosInObjects(const Array& objects, bool replacingGroups)
{
    const bool anyGroup = std::any_of(objects.begin(), objects.end(),
                                      [](const Ref<Object>& object) { return objectCast<KRDAbstractGroupInfo>(object.get()); });
    if (!anyGroup)
        return Ref<Array>::retain(const_cast<Array*>(&objects));
    Ref<MutableArray> flattened = MutableArray::make();
    for (const Ref<Object>& object : objects) {
        if (auto* group = objectCast<KRDAbstractGroupInfo>(object.get()))
            group->flattenIntoArray(*flattened, replacingGroups);
        else
            flattened->addObject(object);
    }
    return flattened;
}

void KRDAbstractGroupInfo::flattenIntoArray(MutableArray& array, bool replacingGroups)
{
    if (!replacingGroups)
        array.addObject(Ref<Object>::retain(this));
    Array* members = drawables();
    for (std::size_t i = 0; members && i < members->count(); ++i) {
        if (auto* member = objectCast<KRDDrawableInfo>(members->objectAtIndex(i).get()))
            member->flattenIntoArray(array, replacingGroups);
    }
}

Ref<MutableArray> KRDAbstractGroupInfo::flattenReplacingGroups(bool replacingGroups)
{
    Ref<MutableArray> array = MutableArray::make();
    flattenIntoArray(*array, replacingGroups);
    return array;
}

void KRDAbstractGroupInfo::flattenInfosOfClass(const Class& cls, MutableArray& array) const
{
    Array* members = drawables();
    for (std::size_t i = 0; members && i < members->count(); ++i) {
        Ref<Object> member = members->objectAtIndex(i);
        if (member->isKindOfClass(cls))
            array.addObject(member);
        if (auto* group = objectCast<KRDAbstractGroupInfo>(member.get()))
            group->flattenInfosOfClass(cls, array);
    }
}
