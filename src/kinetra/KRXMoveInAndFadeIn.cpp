#include "KRXMoveInAndFadeIn.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXMoveInAndFadeIn, KRXMoveIn)
KRX_DEFINE_ANIMATION_PLUGIN(KRXMoveInAndFadeIn)

QString KRXMoveInAndFadeIn::animationName()
{
    return QStringLiteral("vantor:move-in-with-fade");
}

int KRXMoveInAndFadeIn::animationCategory()
{
    return 3;
}

QString KRXMoveInAndFadeIn::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXMoveInAndFadeIn::supportedTypes()
{
    return {3};
}

QString KRXMoveInAndFadeIn::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Move In and Dissolve *transition*"), QStringLiteral("Move In and Dissolve"));
}

float KRXMoveInAndFadeIn::opacityForPercent(float eased) const
{
    return eased;
}
