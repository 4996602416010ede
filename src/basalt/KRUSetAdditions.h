#pragma once

// Additions to the platform's sets: selectors sent to every member, copies with one member more or
// less, and filters by another set. "Contained" means the set's own `containsObject` (identity for
// the pointer sets).

#include "Set.h"

#include <cstdint>

class Class;
class MutableSet;

/// True for an empty set; stops at the first member that is not a kind of the class.
bool areObjectsKindOfClass(const Set& set, const Class& cls);
/// Whether the two sets hold the same members by equality, whatever each set's own member
/// behaviour: equal members are gathered together first.
bool isEqualToContentsOfSet(const Set& set, const Set& other);
/// The receiver when it contains the object; otherwise a new ordinary set (members compared by
/// equality) of the members and the object.
Ref<Set> kruSetByAddingObject(const Set& set, const Ref<Object>& object);
/// The receiver when it does not contain the object; null when the object was its only member;
/// otherwise a new ordinary set without it.
Ref<Set> setByRemovingObject(const Set& set, const Object* object);
/// A new mutable set of the members' non-nil answers to the selector.
Ref<MutableSet> setByMakingObjectsPerformSelector(const Set& set, Selector selector);
/// The members the other set does not contain (every member when it is nil), in enumeration order;
/// null when there is none.
Ref<Array> arrayWithoutObjectsInSet(const Set& set, const Set* other);

void makeObjectsPerformSelectorWithBool(const Set& set, Selector selector, bool value);
void makeObjectsPerformSelectorWithInt(const Set& set, Selector selector, std::int32_t value);
void makeObjectsPerformSelectorWithDouble(const Set& set, Selector selector, double value);
void makeObjectsPerformSelectorWithObjectWithObject(const Set& set, Selector selector, Object* first, Object* second);
/// Only the members that respond to the selector are sent it (with the object).
void makeObjectsPerformSelectorIfImplemented(const Set& set, Selector selector, Object* object = nullptr);
