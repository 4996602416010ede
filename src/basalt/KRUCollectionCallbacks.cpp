#include "KRUCollectionCallbacks.h"

const KeyBehaviour KRUSetObjectPointerCallbacks{false, true, true, true};

const KeyBehaviour p_ns_key_callbacks{false, false, true, false};
const KeyBehaviour p_uid_key_callbacks{false, true, true, false};
const KeyBehaviour p_string_key_callbacks{false, true, false, false};
const KeyBehaviour p_uid_value_callbacks{false, true, false, false};

const Object* KRUContainerRetain(const void*, const Object* value)
{
    if (value)
        value->retain();
    return value;
}

void KRUContainerRelease(const void*, const Object* value)
{
    if (value)
        value->release();
}

std::uint32_t KRUContainerObjectPointerHash(const void* value)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value) >> 4);
}

std::size_t p_obj_hash(const void*, const Object* object)
{
    return object ? object->hash() : 0;
}

std::size_t p_string_key_hash(const void*, const Object* key)
{
    return key ? key->hash() : 0;
}

bool p_pointer_equal(const void*, const Object* a, const Object* b)
{
    return a == b;
}

bool p_string_key_equal(const void*, const Object* a, const Object* b)
{
    // A message to nil answers NO.
    return a && a->isEqual(b);
}

void p_obj_retain(const void*, const Object* object)
{
    if (object)
        object->retain();
}

void p_obj_release(const void*, const Object* object)
{
    if (object)
        object->release();
}
