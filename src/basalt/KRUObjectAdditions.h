#pragma once

// Additions to every object: the bundle of its class, override tests, and a selector performed with
// each member of a collection.
//
// An enumerable collection is an Array (its elements), a Set (its members), a Dictionary (its
// values), an Enumerator (what it has left), or any object that answers "objectEnumerator" with an
// Enumerator.

#include "Object.h"

class Array;
class Bundle;
class Set;

/// The bundle of the library (or program) that holds the receiver's class; null when that library
/// has no resource folder.
Ref<Bundle> bundle(const Object& object);
/// Whether the method that instances of the receiving class run for the selector is another one
/// than the given class runs: the receiver, or a class between it and the given class, overrides it.
bool kruHasOverrideOfClass(const Class& receiver, const Class& cls, Selector selector);

/// Performs the selector on the receiver with each member as the argument. Nothing for a nil
/// collection; an object that is no collection is reported, then asked for "objectEnumerator"
/// anyway (which raises when it does not respond).
void performSelectorWithEachObjectInEnumerableCollection(Object& receiver, Selector selector, const Object* collection);
void performSelectorWithEachObjectInArray(Object& receiver, Selector selector, const Array* array);
void performSelectorWithEachObjectInSet(Object& receiver, Selector selector, const Set* set);
/// The same with the object as a second, fixed argument after each member.
void performSelectorWithEachObjectInEnumerableCollection(Object& receiver, Selector selector, const Object* collection,
                                                         Object* object);
void performSelectorWithEachObjectInArray(Object& receiver, Selector selector, const Array* array, Object* object);
/// The receiver's non-nil answers for each member, in order; empty for a nil collection.
Ref<Array> arrayByPerformingSelectorIgnoringNilWithEachObjectInEnumerableCollection(Object& receiver, Selector selector,
                                                                                    const Object* collection);
