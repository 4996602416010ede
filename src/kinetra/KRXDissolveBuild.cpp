#include "KRXDissolveBuild.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXDissolveBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXDissolveBuild)

QString KRXDissolveBuild::animationName()
{
    return QStringLiteral("vantor:dissolve");
}

int KRXDissolveBuild::animationCategory()
{
    return 2;
}

QString KRXDissolveBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXDissolveBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXDissolveBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Dissolve *build*"), QStringLiteral("Dissolve"));
}

void KRXDissolveBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXDissolveBuild::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, KRXEase(percent), true);
}

Rect KRXDissolveBuild::regionForFrame(float, Array*)
{
    return destinationRect();
}
