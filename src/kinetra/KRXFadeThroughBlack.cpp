#include "KRXFadeThroughBlack.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

#include <cmath>

TV_DEFINE_CLASS(KRXFadeThroughBlack, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXFadeThroughBlack)

QString KRXFadeThroughBlack::animationName()
{
    return QStringLiteral("vantor:fade");
}

int KRXFadeThroughBlack::animationCategory()
{
    return 2;
}

QString KRXFadeThroughBlack::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXFadeThroughBlack::supportedTypes()
{
    return {3};
}

QString KRXFadeThroughBlack::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Fade Through Black"), QStringLiteral("Fade Through Black"));
}

void KRXFadeThroughBlack::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXFadeThroughBlack::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    // Neither clamped nor eased: the opacity falls to 0 at the middle of the run.
    const float opacity = std::fabs(1 - 2 * percent);
    krxClearColorBuffer();
    krxDrawImage(imageAt(images, KRXEase(percent) < 0.5f ? 0 : 1), d.origin.x, d.origin.y, opacity, true);
    krxFlush();
}

Rect KRXFadeThroughBlack::regionForFrame(float, Array*)
{
    return destinationRect();
}
