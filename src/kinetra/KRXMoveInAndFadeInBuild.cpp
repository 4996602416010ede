#include "KRXMoveInAndFadeInBuild.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXMoveInAndFadeInBuild, KRXMoveInBuild)
KRX_DEFINE_ANIMATION_PLUGIN(KRXMoveInAndFadeInBuild)

QString KRXMoveInAndFadeInBuild::animationName()
{
    return QStringLiteral("vantor:move-in-with-fade");
}

int KRXMoveInAndFadeInBuild::animationCategory()
{
    return 3;
}

QString KRXMoveInAndFadeInBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXMoveInAndFadeInBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXMoveInAndFadeInBuild::localizedMenuString(int type)
{
    if (type == 1)
        return KRXLocalizedString(QStringLiteral("Move In and Dissolve *build*"), QStringLiteral("Move In and Dissolve"));
    return KRXLocalizedString(QStringLiteral("Move Out and Dissolve *build*"), QStringLiteral("Move Out and Dissolve"));
}

float KRXMoveInAndFadeInBuild::opacityForPercent(float clamped) const
{
    return clamped;
}
