#include "KRXTransition3DMosaicLarge.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXTransition3DMosaicLarge, KRXTransition3DMosaicSmall)
KRX_DEFINE_ANIMATION_PLUGIN(KRXTransition3DMosaicLarge)

QString KRXTransition3DMosaicLarge::animationName()
{
    return QStringLiteral("vantor:3D-mosaic-large");
}

int KRXTransition3DMosaicLarge::animationCategory()
{
    return 1;
}

QString KRXTransition3DMosaicLarge::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXTransition3DMosaicLarge::supportedTypes()
{
    return {3};
}

QString KRXTransition3DMosaicLarge::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Mosaic Flip Large"), QStringLiteral("Mosaic Flip Large"));
}
