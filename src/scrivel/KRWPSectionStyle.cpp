#include "KRWPSectionStyle.h"

TV_DEFINE_CLASS(KRWPSectionStyle, KRWPTextStyle)

void KRWPSectionStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPSectionStyle>();
        return true;
    }();
    (void)registered;
}
