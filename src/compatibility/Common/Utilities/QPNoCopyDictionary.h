#pragma once

#include "KRUMapKeyEnumerator.h"
#include "MutableDictionary.h"

/// The key walk of a QPNoCopyDictionary: the foundation library's walk over a dictionary's table,
/// which does not hold the dictionary.
using QPMapKeyEnumerator = KRUMapKeyEnumerator;

/// A mutable dictionary that keeps its keys themselves instead of copies, so mutable objects and
/// objects that cannot be copied serve as keys; keys are still hashed and compared by value.
class QPNoCopyDictionary : public MutableDictionary {
    TV_OBJECT(QPNoCopyDictionary)
public:
    static Ref<QPNoCopyDictionary> create();

    /// A walk over the keys in the dictionary's order; the dictionary must outlive it unchanged.
    Ref<QPMapKeyEnumerator> keyEnumerator() const;

protected:
    QPNoCopyDictionary();

protected:
    ~QPNoCopyDictionary() override = default;
};
