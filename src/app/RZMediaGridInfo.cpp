#include "RZMediaGridInfo.h"

#include "KRDDrawableStorage.h"

#include "KRAppDocument.h"

#include "KRDMutableArrayMediaStream.h"

#include "KRArchivingUtils.h"

#include "MutableArray.h"

#include <mutex>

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

void RZMediaGridInfo::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZMediaGridInfo>::adopt(new RZMediaGridInfo)); });
        kraxmlRegisterClassToNameMapping(staticClass(), kElementName);
        // Reading makes the program's grid once the drawables' library has named its own; a
        // library set up without grids reads none.
        if (kraxmlHasNameForClass(KRDMediaGridInfo::staticClass())
            && kraxmlClassForName(kElementName) == &KRDMediaGridInfo::staticClass())
            kraxmlOverrideNameToClassMapping(staticClass(), kElementName, KRDMediaGridInfo::staticClass());
    });
}

KREDataManager* RZMediaGridInfo::entriesDataManager() const
{
    KRDDrawableStorage* drawableStorage = storage();
    auto* document = drawableStorage ? objectCast<KRAppDocument>(drawableStorage->document()) : nullptr;
    return document ? document->dataManager() : nullptr;
}
