#include "KRWPSmartFieldEnumerator.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPSmartFieldEnumerator, Object)

KRWPSmartFieldEnumerator::~KRWPSmartFieldEnumerator() = default;

Ref<KRWPSmartFieldEnumerator> KRWPSmartFieldEnumerator::create(KRWPStorage* storage, Range range)
{
    auto enumerator = Ref<KRWPSmartFieldEnumerator>::adopt(new KRWPSmartFieldEnumerator);
    if (!storage)
        return enumerator;
    std::vector<std::uint32_t> indexes = {kSmartFieldTable, kBookmarkTable,    kMergeFieldTable, kCitationTable,
                                          kSearchResultTable, kTOCTable};
    KRWPAttributeTableContainer* container = storage->attributeTableContainer();
    std::uint32_t count = 0;
    const std::uint32_t* annotations = container->TableIndexesForClass(kAnnotationTableClass, &count);
    indexes.insert(indexes.end(), annotations, annotations + count);
    const std::uint64_t end = range.end();
    for (const std::uint32_t index : indexes) {
        KRWPAttributeTable* table = container->TableAtIndex(index);
        if (!table)
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            auto* field = dynamic_cast<KRWPSmartField*>(table->ObjectAtIndex(i));
            if (!field)
                continue;
            const Range run = table->IndexToCharacterRange(i);
            // A field meets the range when its run overlaps it, or touches an empty range.
            const bool meets = range.isEmpty() ? (run.location <= range.location && range.location <= run.end())
                                               : (run.location < end && run.end() > range.location);
            if (meets)
                enumerator->m_found.push_back({Ref<KRWPSmartField>::retain(field), run});
        }
    }
    std::stable_sort(enumerator->m_found.begin(), enumerator->m_found.end(),
                     [](const Found& a, const Found& b) { return a.range.location < b.range.location; });
    return enumerator;
}

KRWPSmartField* KRWPSmartFieldEnumerator::nextSmartFieldAndRange(Range* range)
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
