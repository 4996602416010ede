#include "KRWPCountedObject.h"

TV_DEFINE_CLASS(KRWPCountedObject, Object)

Ref<KRWPCountedObject> KRWPCountedObject::create(Ref<Object> object, std::int32_t count)
{
    return Ref<KRWPCountedObject>::adopt(new KRWPCountedObject(std::move(object), count));
}

bool KRWPCountedObject::isEqual(const Object* other) const
{
    const Object* held = mObject.get();
    if (const auto* counted = objectCast<const KRWPCountedObject>(other))
        other = counted->mObject.get();
    if (!held || !other)
        return held == other;
    return held->isEqual(other);
}

std::size_t KRWPCountedObject::hash() const
{
    return mObject ? mObject->hash() : 0;
}
