#pragma once

// Additions to the platform's dictionaries: a boolean lookup, subsets by a set of keys, and
// selectors sent to every value.

#include "Dictionary.h"

class MutableDictionary;
class Set;

/// False when the key is absent or its value has no boolean value; otherwise the value's boolean
/// value (a number's, a string's, or the answer to "boolValue").
bool boolValueForKey(const Dictionary& dictionary, const Object* key);
bool boolValueForKey(const Dictionary& dictionary, const QString& key);
/// A new mutable dictionary of the entries whose key the set contains (none for a nil set).
Ref<MutableDictionary> dictionarySubsetWithKeysInSet(const Dictionary& dictionary, const Set* keys);
/// A new mutable dictionary of the entries whose key the set does not contain (all for a nil set).
Ref<MutableDictionary> dictionarySubsetWithoutKeysInSet(const Dictionary& dictionary, const Set* keys);

void makeObjectsPerformSelector(const Dictionary& dictionary, Selector selector);
void makeObjectsPerformSelectorWithObject(const Dictionary& dictionary, Selector selector, Object* object);
void makeObjectsPerformSelectorWithObjectWithObject(const Dictionary& dictionary, Selector selector, Object* first,
                                                    Object* second);
/// Only the values that respond to the selector are sent it.
void makeObjectsPerformSelectorIfImplemented(const Dictionary& dictionary, Selector selector);
