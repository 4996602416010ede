#include "KRWPListStyle.h"

TV_DEFINE_CLASS(KRWPListStyle, KRWPTextStyle)

void KRWPListStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPListStyle>();
        return true;
    }();
    (void)registered;
}
