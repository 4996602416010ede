#include "KRWPChangeEnumerator.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPStorage.h"

#include <algorithm>

KRWPChangeEnumerator::KRWPChangeEnumerator(KRWPAttributeTableContainer* container, std::uint32_t charCount,
                                           Range range)
{
    collect(container, charCount, range);
}

KRWPChangeEnumerator::KRWPChangeEnumerator(KRWPStorage* storage)
{
    if (storage)
        collect(storage->attributeTableContainer(), storage->length(), Range{0, storage->length()});
}

void KRWPChangeEnumerator::collect(KRWPAttributeTableContainer* container, std::uint32_t charCount, Range range)
{
    if (!container || range.location > charCount)
        return;
    const std::uint32_t end = std::min<std::uint32_t>(range.location + range.length, charCount);
    std::uint32_t count = 0;
    const std::uint32_t* indexes = container->TableIndexesForChanges(&count);
    const std::vector<std::uint32_t> tableIndexes(indexes, indexes + count);
    for (std::uint32_t tableIndex : tableIndexes) {
        KRWPAttributeTable* table = container->TableAtIndex(tableIndex);
        if (!table)
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            auto* change = dynamic_cast<KRWPChange*>(table->ObjectAtIndex(i));
            if (!change)
                continue;
            const Range run = table->IndexToCharacterRange(i);
            const std::uint32_t start = std::max<std::uint32_t>(run.location, range.location);
            const std::uint32_t stop = std::min<std::uint32_t>(run.location + run.length, end);
            if (start < stop)
                mRuns.push_back({Ref<KRWPChange>::retain(change), Range{start, stop - start}});
        }
    }
    std::stable_sort(mRuns.begin(), mRuns.end(),
                     [](const Run& a, const Run& b) { return a.range.location < b.range.location; });
}

KRWPChange* KRWPChangeEnumerator::change() const
{
    return mIndex < mRuns.size() ? mRuns[mIndex].change.get() : nullptr;
}

Range KRWPChangeEnumerator::range() const
{
    return mIndex < mRuns.size() ? mRuns[mIndex].range : Range::notFound();
}

bool KRWPChangeEnumerator::next()
{
    if (mIndex < mRuns.size())
        ++mIndex;
    return mIndex < mRuns.size();
}
