#include "RZBadgeInfo.h"

#include "RZBadgeRep.h"
#include "RZCounterInfo.h"
#include "RZCounterRep.h"
#include "RZGlintcastSubscribeOfferInfo.h"
#include "RZMadeWithKestrelInfo.h"
#include "RZMessageMeInfo.h"
#include "RZPodcastSubscribeOfferInfo.h"
#include "RZRSSInfo.h"
#include "RZSlideshowInfo.h"
#include "RZStringAdditions.h"

#include "KRArchivingUtils.h"

#include <mutex>

TV_DEFINE_CLASS(RZBadgeInfo, RZMediaInfo)

RZBadgeInfo::RZBadgeInfo() = default;

RZBadgeInfo::~RZBadgeInfo() = default;

QString RZBadgeInfo::accessibilityDescription() const
{
    if (!mAccessibilityDescription.isEmpty())
        return mAccessibilityDescription;
    return programLocalizedString(accessibilityDescriptionKey());
}

const Class& RZBadgeInfo::preferredRepClass() const
{
    return RZBadgeRep::staticClass();
}

namespace {

template <typename Badge>
void registerBadge()
{
    Badge::staticClass().setFactory([] { return Ref<Object>(Badge::make()); });
    kraxmlRegisterClassNamePair(Badge::staticClass(), Badge::kElementName);
}

} // namespace

void RZBadgeInfo::registerClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RZBadgeRep::registerClass();
        RZCounterRep::registerClass();
        registerBadge<RZCounterInfo>();
        registerBadge<RZMadeWithKestrelInfo>();
        registerBadge<RZRSSInfo>();
        registerBadge<RZSlideshowInfo>();
        registerBadge<RZPodcastSubscribeOfferInfo>();
        registerBadge<RZMessageMeInfo>();
        registerBadge<RZGlintcastSubscribeOfferInfo>();
    });
}
