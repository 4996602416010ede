#include "KRWPChangeData.h"

#include "KRUAssert.h"

KRWPChangeData::~KRWPChangeData() = default;

std::uint32_t KRWPChangeData::TableIndex() const
{
    KRU_CFAIL("Not implemented in base class.");
    return Range::NotFound;
}

std::uint32_t KRWPChangeData::TableIdentifier() const
{
    KRU_CFAIL("Not implemented in base class.");
    return Range::NotFound;
}

std::uint32_t KRWPChangeData::TableClass() const
{
    KRU_CFAIL("Not implemented in base class.");
    return 0;
}

std::uint32_t KRWPChangeData::UpdateModeValue() const
{
    KRU_CFAIL("Not implemented in base class.");
    return 0;
}

void KRWPChangeData::SetRange(Range)
{
    KRU_CFAIL("Not implemented in base class.");
}

Range KRWPChangeData::GetRange() const
{
    KRU_CFAIL("Not implemented in base class.");
    return Range::notFound();
}

void KRWPChangeData::SetObject(Object*)
{
    KRU_CFAIL("Not implemented in base class.");
}

void KRWPChangeData::SetInteger(std::int32_t)
{
    KRU_CFAIL("Not implemented in base class.");
}

std::int32_t KRWPChangeData::GetInteger() const
{
    KRU_CFAIL("Not implemented in base class.");
    return std::int32_t(Range::NotFound);
}
