#include "KRUTextServices.h"

#include "KRUSearchPosition.h"

KRUTextServices::~KRUTextServices() = default;

std::vector<Ref<KRUSearchPosition>> KRUTextServices::allSearchPositionsForFlags(std::int32_t)
{
    return {};
}

Ref<KRUSearchPosition> KRUTextServices::activeSearchPositionWithFlags(std::int32_t)
{
    return nullptr;
}
