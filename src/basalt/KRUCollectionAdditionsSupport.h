#pragma once

// What the collection additions share: boxing, the truth of a boxed answer and the reports they
// make to the assertion handler.

#include "Object.h"

#include <vector>

class Set;

namespace kru_detail {

/// A counted reference to an object the caller holds, to answer "the receiver itself".
template <class T>
Ref<T> retainedSelf(const T& object)
{
    return Ref<T>::retain(const_cast<T*>(&object));
}

/// A boxed answer read as a boolean: nil is false, a number is its boolean value, any other
/// object is true.
bool answerIsTrue(const Object* answer);
/// The members of a set, held for the length of a walk that may change the set.
std::vector<Ref<Object>> membersOf(const Set& set);
/// Reports a failed expectation of an addition: the file is the additions' own name ("NSArrayAdditions").
void reportAdditionFailure(const char* method, const Object* receiver, const char* file, int line,
                           const char* description);

} // namespace kru_detail
