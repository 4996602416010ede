#pragma once

// Callback records for collections and tables whose members or keys are treated otherwise than the
// ordinary collections do. A record is a `KeyBehaviour`: it says whether keys are copied or
// retained and whether they compare and hash by address or by their own `isEqual`/`hash`. Any
// `detail::ObjectTable` (the storage of sets, counted sets and dictionaries) takes one.
//
//     detail::ObjectTable<Ref<Object>> table(p_uid_key_callbacks);  // identity keys, retained
//
// A mutable set made with `KRUSetObjectPointerCallbacks` is a `KRUMutableRetainedPointerSet`.

#include "ObjectTable.h"

#include <cstddef>
#include <cstdint>

/// Members retained and released; compared by identity and hashed by address.
extern const KeyBehaviour KRUSetObjectPointerCallbacks;

/// Retains the value and answers it. The allocator is not used.
const Object* KRUContainerRetain(const void* allocator, const Object* value);
/// Releases the value. The allocator is not used.
void KRUContainerRelease(const void* allocator, const Object* value);
/// The value's address shifted right by 4 bits, as an unsigned 32-bit number.
std::uint32_t KRUContainerObjectPointerHash(const void* value);

// The records of the identifier tables. Keys of the first two compare by identity but hash by
// their own `hash`; string keys compare by `isEqual`.

/// Keys neither retained nor copied.
extern const KeyBehaviour p_ns_key_callbacks;
/// Keys retained.
extern const KeyBehaviour p_uid_key_callbacks;
/// Keys retained and compared by `isEqual`.
extern const KeyBehaviour p_string_key_callbacks;
/// Values retained. Only `retains` applies to values; the tables hold every value as a `Ref`.
extern const KeyBehaviour p_uid_value_callbacks;

// The functions those records stand for. Each takes the table first and does not use it.

std::size_t p_obj_hash(const void* table, const Object* object);
std::size_t p_string_key_hash(const void* table, const Object* key);
bool p_pointer_equal(const void* table, const Object* a, const Object* b);
bool p_string_key_equal(const void* table, const Object* a, const Object* b);
void p_obj_retain(const void* table, const Object* object);
void p_obj_release(const void* table, const Object* object);
