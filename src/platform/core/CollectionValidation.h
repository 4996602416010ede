#pragma once

// A diagnostic hook of the collections: a check run on every object that enters a position that is
// hashed or compared (an array's or a set's member, a dictionary's key). Off by default, when a
// collection pays one relaxed atomic load per insertion. Collections that compare by identity do
// not call it.

#include "Object.h"

#include <atomic>

using CollectionValidator = void (*)(const Object& object, const Class& collectionClass);

/// Installs the check (null switches it off) and answers the previous one.
CollectionValidator setCollectionValidator(CollectionValidator validator);

namespace detail {
extern std::atomic<CollectionValidator> collectionValidator;

inline void validateCollectionMember(const Object* object, const Class& collectionClass)
{
    if (CollectionValidator validator = collectionValidator.load(std::memory_order_relaxed); validator && object)
        validator(*object, collectionClass);
}

/// The same for a member of that collection, whose class is asked only when a check is on.
inline void validateCollectionMember(const Object* object, const Object& collection)
{
    if (CollectionValidator validator = collectionValidator.load(std::memory_order_relaxed); validator && object)
        validator(*object, collection.objectClass());
}
} // namespace detail
