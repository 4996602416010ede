#pragma once

#include "Object.h"

#include <cstdint>

/// An object with a count, equal to and hashed as the object it holds: counted objects of equal
/// objects are one key in sets and dictionaries.
class KRWPCountedObject : public Object {
    TV_OBJECT(KRWPCountedObject)
public:
    static Ref<KRWPCountedObject> create(Ref<Object> object, std::int32_t count);

    Object* object() const { return mObject.get(); }
    std::int32_t count() const { return mCount; }
    void adjustCount(std::int32_t amount) { mCount += amount; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

protected:
    KRWPCountedObject(Ref<Object> object, std::int32_t count) : mObject(std::move(object)), mCount(count) {}
    ~KRWPCountedObject() override = default;

private:
    Ref<Object> mObject;
    std::int32_t mCount = 0;
};
