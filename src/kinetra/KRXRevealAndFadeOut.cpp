#include "KRXRevealAndFadeOut.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXRevealAndFadeOut, KRXReveal)
KRX_DEFINE_ANIMATION_PLUGIN(KRXRevealAndFadeOut)

QString KRXRevealAndFadeOut::animationName()
{
    return QStringLiteral("vantor:reveal-with-fade");
}

int KRXRevealAndFadeOut::animationCategory()
{
    return 3;
}

QString KRXRevealAndFadeOut::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXRevealAndFadeOut::supportedTypes()
{
    return {3};
}

QString KRXRevealAndFadeOut::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Reveal and Dissolve *transition*"), QStringLiteral("Reveal and Dissolve"));
}

float KRXRevealAndFadeOut::opacityForPercent(float eased) const
{
    return 1 - eased;
}
