#include "RZNavigationBarInfo.h"

#include "KRDGraphicStyle.h"

#include "KRArchivingUtils.h"

#include <mutex>

TV_DEFINE_CLASS(RZNavigationBarInfo, KRDDrawableInfo)

Ref<RZNavigationBarInfo> RZNavigationBarInfo::create(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<RZNavigationBarInfo> bar = Ref<RZNavigationBarInfo>::adopt(new RZNavigationBarInfo);
    bar->initWithGeometry(geometry, style);
    return bar;
}

void RZNavigationBarInfo::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZNavigationBarInfo>::adopt(new RZNavigationBarInfo)); });
        kraxmlRegisterClassNamePair(staticClass(), "navbar");
    });
}

const Class& RZNavigationBarInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}
