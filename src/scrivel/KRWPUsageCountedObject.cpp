#include "KRWPUsageCountedObject.h"

#include "KRUAssert.h"

void KRWPUsageCountedObject::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRU_CFAIL("Attempt to decrement a usage count of 0.");
        return;
    }
    --m_usageCount;
}

void KRWPUsageCountedObject::decrementOrphanCount()
{
    if (m_orphanCount == 0) {
        KRU_CFAIL("Attempt to decrement an orphan count of 0.");
        return;
    }
    --m_orphanCount;
}
