#include "KRWPLayoutStyle.h"

TV_DEFINE_CLASS(KRWPLayoutStyle, KRWPTextStyle)

void KRWPLayoutStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPLayoutStyle>();
        return true;
    }();
    (void)registered;
}
