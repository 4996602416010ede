#pragma once

#include "MutableDictionary.h"

class KRUMapKeyEnumerator;

/// A mutable dictionary that retains its keys instead of copying them: a key is the very object
/// that was stored, so keys need not be copyable and a mutable key stays the same object. Keys
/// compare by `isEqual` and hash by `hash`, as in an ordinary dictionary. Values are retained.
///
/// `copy()` and `mutableCopy()` are those of an ordinary dictionary (their keys are copied).
class KRUNoCopyDictionary : public MutableDictionary {
    TV_OBJECT(KRUNoCopyDictionary)
public:
    static Ref<KRUNoCopyDictionary> make();
    /// The capacity is a size hint only.
    static Ref<KRUNoCopyDictionary> withCapacity(unsigned capacity);

    /// A walk over the keys in the dictionary's order; valid while the dictionary lives unchanged.
    Ref<KRUMapKeyEnumerator> keyEnumerator() const;

protected:
    explicit KRUNoCopyDictionary(KeyBehaviour keys = KeyBehaviour::retaining(), unsigned capacity = 0);
protected:
    ~KRUNoCopyDictionary() override = default;
};
