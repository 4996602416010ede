#pragma once

// What the pointer sets share: their member records and the building of a set from objects.

#include "ObjectTable.h"

#include <vector>

class Set;

namespace kru_detail {

/// The record for sets of objects with equality and hash cleared (identity, address) and retain
/// and release cleared too.
inline constexpr KeyBehaviour pvtKRUPointerSetCallBacks{false, false, true, true};
/// The same with retain and release kept.
inline constexpr KeyBehaviour pvtKRURetainedPointerSetCallBacks{false, true, true, true};

/// Raises NSInvalidArgumentException ("*** -[<class> initWithObjects:count:]: attempt to insert
/// nil") when one of the objects is null.
void raiseIfNilObject(const char* className, Object* const* objects, unsigned count);
/// Raises NSInvalidArgumentException ("invalid capacity: <n>") for a counted set's capacity
/// above 0x0FFFFFFF.
void raiseIfInvalidCapacity(unsigned capacity);
/// The raw pointers of a list of objects, or of a set's members in its order.
std::vector<Object*> rawObjects(const std::vector<Ref<Object>>& objects);
std::vector<Object*> rawObjects(const Set& set);

} // namespace kru_detail
