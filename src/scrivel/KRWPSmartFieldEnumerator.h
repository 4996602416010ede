#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

class KRWPSmartField;
class KRWPStorage;

/// Walks the smart fields of a storage over a range in storage order: the fields of the fixed
/// field tables and of the annotation tables, each once, ordered by where they start.
class KRWPSmartFieldEnumerator : public Object {
    TV_OBJECT(KRWPSmartFieldEnumerator)
public:
    static Ref<KRWPSmartFieldEnumerator> create(KRWPStorage* storage, Range range);

    /// The next field with its range; none at the end.
    KRWPSmartField* nextSmartFieldAndRange(Range* range);

protected:
    KRWPSmartFieldEnumerator() = default;
    ~KRWPSmartFieldEnumerator() override;

private:
    struct Found {
        Ref<KRWPSmartField> field;
        Range range;
    };
    std::vector<Found> m_found;
    std::size_t m_next = 0;
};
