#include "KRDMediaGridStyle.h"

#include <mutex>

TV_DEFINE_CLASS(KRDMediaGridStyle, KRDGraphicStyle)

void KRDMediaGridStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<KRDMediaGridStyle>(); });
}

Ref<KRDMediaGridStyle> KRDMediaGridStyle::defaultStyle()
{
    registerClass();
    return createAs<KRDMediaGridStyle>(QString(), defaultStyleIdentifier(), QString(), nullptr);
}
