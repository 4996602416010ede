#include "KRXBuildAppear.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXBuildAppear, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXBuildAppear)

QString KRXBuildAppear::animationName()
{
    return QStringLiteral("vantor:appear");
}

int KRXBuildAppear::animationCategory()
{
    return 2;
}

QString KRXBuildAppear::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXBuildAppear::supportedTypes()
{
    return {1, 2};
}

QString KRXBuildAppear::localizedMenuString(int type)
{
    if (type == 1)
        return KRXLocalizedString(QStringLiteral("Appear *BuildAppear*"), QStringLiteral("Appear"));
    return KRXLocalizedString(QStringLiteral("Disappear *BuildAppear*"), QStringLiteral("Disappear"));
}

void KRXBuildAppear::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXBuildAppear::renderFrame(float percent, Array* images)
{
    if (percent < 1)
        return;
    const Rect d = destinationRect();
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
}

Rect KRXBuildAppear::regionForFrame(float, Array*)
{
    return destinationRect();
}
