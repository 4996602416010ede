#pragma once

#include "Object.h"
#include "Range.h"

#include <vector>

class Class;
class KRWPBaseSelection;
class KRWPSmartField;
class KRWPStorage;

/// Walks the smart fields of one class (and its subclasses) over a whole storage, in storage
/// order.
class KRWPSmartFieldEnumerator2 : public Object {
    TV_OBJECT(KRWPSmartFieldEnumerator2)
public:
    static Ref<KRWPSmartFieldEnumerator2> create(const Class& kind, KRWPStorage* storage);
    /// Only the fields the selection meets: sharing a character with it, or holding its caret
    /// (at the field's start or inside it).
    static Ref<KRWPSmartFieldEnumerator2> create(const Class& kind, KRWPStorage* storage,
                                                 const KRWPBaseSelection& selection);

    /// The next field of the class with its range; none at the end.
    KRWPSmartField* nextSmartFieldAndRange(Range* range);

protected:
    KRWPSmartFieldEnumerator2() = default;
    ~KRWPSmartFieldEnumerator2() override;

private:
    struct Found {
        Ref<KRWPSmartField> field;
        Range range;
    };
    std::vector<Found> m_found;
    std::size_t m_next = 0;
};
