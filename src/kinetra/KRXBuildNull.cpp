#include "KRXBuildNull.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXBuildNull, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXBuildNull)

QString KRXBuildNull::animationName()
{
    return QStringLiteral("none");
}

int KRXBuildNull::animationCategory()
{
    return 0;
}

QString KRXBuildNull::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXBuildNull::supportedTypes()
{
    return {1, 2, 4, 0};
}

QString KRXBuildNull::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("None *BuildNull*"), QStringLiteral("None"));
}

void KRXBuildNull::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXBuildNull::renderFrame(float percent, Array* images)
{
    if (percent < 1)
        return;
    const Rect d = destinationRect();
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
}

Rect KRXBuildNull::regionForFrame(float, Array*)
{
    return destinationRect();
}
