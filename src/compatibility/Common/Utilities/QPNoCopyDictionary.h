#pragma once

#include "Enumerator.h"
#include "MutableDictionary.h"

/// A mutable dictionary that keeps its keys themselves instead of copies, so mutable objects and
/// objects that cannot be copied serve as keys; keys are still hashed and compared by value.
class QPNoCopyDictionary : public MutableDictionary {
    TV_OBJECT(QPNoCopyDictionary)
public:
    static Ref<QPNoCopyDictionary> create();

    /// A walk over the keys in the dictionary's order; the dictionary must outlive it unchanged.
    Ref<Enumerator> keyEnumerator() const;

protected:
    QPNoCopyDictionary();
};

/// The key walk of a QPNoCopyDictionary. It does not hold the dictionary.
class QPMapKeyEnumerator : public Enumerator {
    TV_OBJECT(QPMapKeyEnumerator)
public:
    static Ref<QPMapKeyEnumerator> mapKeyEnumeratorWithMap(const Dictionary& map);
    Ref<Object> nextObject() override;

protected:
    explicit QPMapKeyEnumerator(const Dictionary& map);

private:
    Dictionary::const_iterator m_next;
    Dictionary::const_iterator m_end;
};
