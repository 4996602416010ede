#pragma once

#include "Dictionary.h"
#include "Enumerator.h"

/// Walks the keys of a dictionary's table in the table's order (values are not returned). It
/// keeps neither the table nor its dictionary alive: it is valid only while the dictionary lives
/// and is not changed.
class KRUMapKeyEnumerator : public Enumerator {
    TV_OBJECT(KRUMapKeyEnumerator)
public:
    static Ref<KRUMapKeyEnumerator> mapKeyEnumeratorWithMap(const Dictionary::Table& map);

    /// The next key; null once the table is exhausted, and on every call after that.
    Ref<Object> nextObject() override;

private:
    explicit KRUMapKeyEnumerator(const Dictionary::Table& map);

    Dictionary::Table::const_iterator m_enumerator;
    Dictionary::Table::const_iterator m_end;
protected:
    ~KRUMapKeyEnumerator() override = default;
};
