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

KRUTextServices* KRUTextServices::ofDocument(Object* document)
{
    if (!document)
        return nullptr;
    if (auto* services = dynamic_cast<KRUTextServices*>(document))
        return services;
    if (auto* holder = dynamic_cast<KRUTextServicesHolder*>(document))
        return holder->textServices();
    return nullptr;
}
