#include "KRWPSmartFieldEnumerator2.h"

#include "KRWPBaseSelection.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPStorage.h"

TV_DEFINE_CLASS(KRWPSmartFieldEnumerator2, Object)

KRWPSmartFieldEnumerator2::~KRWPSmartFieldEnumerator2() = default;

Ref<KRWPSmartFieldEnumerator2> KRWPSmartFieldEnumerator2::create(const Class& kind, KRWPStorage* storage)
{
    auto enumerator = Ref<KRWPSmartFieldEnumerator2>::adopt(new KRWPSmartFieldEnumerator2);
    if (!storage)
        return enumerator;
    Ref<KRWPSmartFieldEnumerator> all = KRWPSmartFieldEnumerator::create(storage, storage->range());
    Range range;
    while (KRWPSmartField* field = all->nextSmartFieldAndRange(&range))
        if (field->isKindOfClass(kind))
            enumerator->m_found.push_back({Ref<KRWPSmartField>::retain(field), range});
    return enumerator;
}

namespace {

bool selectionMeetsField(const KRWPBaseSelection& selection, Range field)
{
    const std::uint32_t fieldEnd = field.location + field.length;
    for (std::uint32_t i = 0; i < selection.rangeCount(); ++i) {
        const Range own = selection.rangeAtIndex(i);
        const bool meets = own.length == 0 ? own.location >= field.location && own.location < fieldEnd
                                           : own.location < fieldEnd && field.location < own.location + own.length;
        if (meets)
            return true;
    }
    return false;
}

} // namespace

Ref<KRWPSmartFieldEnumerator2> KRWPSmartFieldEnumerator2::create(const Class& kind, KRWPStorage* storage,
                                                                 const KRWPBaseSelection& selection)
{
    Ref<KRWPSmartFieldEnumerator2> enumerator = create(kind, storage);
    std::erase_if(enumerator->m_found, [&selection](const Found& found) { return !selectionMeetsField(selection, found.range); });
    return enumerator;
}

KRWPSmartField* KRWPSmartFieldEnumerator2::nextSmartFieldAndRange(Range* range)
{
    if (m_next >= m_found.size()) {
        if (range)
            *range = Range::notFound();
        return nullptr;
    }
    const Found& found = m_found[m_next++];
    if (range)
        *range = found.range;
    return found.field.get();
}
