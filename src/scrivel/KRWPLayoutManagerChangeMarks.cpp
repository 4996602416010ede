// What a layout manager refreshes of a page's tracked-change marks.

#include "KRWPLayoutManager.h"

#include "KRWPChange.h"
#include "KRWPStorage.h"

#include "Array.h"

void KRWPLayoutManager::updateSmartFieldsAndChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags)
{
    (void)flags;
    if (!m_storage)
        return;
    Ref<Array> changes = m_storage->changeTrackingChangesIntersectingRange(range, false);
    if (!changes)
        return;
    for (const Ref<Object>& object : *changes) {
        if (auto* change = dynamic_cast<KRWPChange*>(object.get()))
            change->setPageIndex(pageIndex);
    }
}
