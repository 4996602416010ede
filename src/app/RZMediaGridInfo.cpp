#include "RZMediaGridInfo.h"

#include "KRDDrawableStorage.h"

#include "KRAppDocument.h"

#include "KRDMutableArrayMediaStream.h"

#include "MutableArray.h"

TV_DEFINE_CLASS(RZMediaGridInfo, KRDMediaGridInfo)

RZMediaGridInfo::RZMediaGridInfo() = default;

RZMediaGridInfo::~RZMediaGridInfo() = default;

Ref<RZMediaGridInfo> RZMediaGridInfo::initWithStream(KRDMutableArrayMediaStream* stream, Range range,
                                                     const KRDAffineGeometry* geometry, KRSStyle* style)
{
    if (!stream)
        return nullptr;
    Ref<RZMediaGridInfo> grid = Ref<RZMediaGridInfo>::adopt(new RZMediaGridInfo);
    grid->KRDMediaGridInfo::initWithStream(stream, range, geometry, style);
    return grid;
}

KREDataManager* RZMediaGridInfo::entriesDataManager() const
{
    KRDDrawableStorage* drawableStorage = storage();
    auto* document = drawableStorage ? objectCast<KRAppDocument>(drawableStorage->document()) : nullptr;
    return document ? document->dataManager() : nullptr;
}
