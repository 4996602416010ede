#include "KRWPCharacterStyle.h"

TV_DEFINE_CLASS(KRWPCharacterStyle, KRWPTextStyle)

void KRWPCharacterStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPCharacterStyle>();
        return true;
    }();
    (void)registered;
}
