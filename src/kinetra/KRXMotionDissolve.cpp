#include "KRXMotionDissolve.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXMotionDissolve, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXMotionDissolve)

QString KRXMotionDissolve::animationName()
{
    return QStringLiteral("vantor:motion dissolve");
}

int KRXMotionDissolve::animationCategory()
{
    return 2;
}

QString KRXMotionDissolve::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXMotionDissolve::supportedTypes()
{
    return {3};
}

QString KRXMotionDissolve::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Motion Dissolve"), QStringLiteral("Motion Dissolve"));
}

void KRXMotionDissolve::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXMotionDissolve::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float e = KRXEase(percent);
    krxClearColorBuffer();
    KRXScopedClip clip(session(), d);
    const float travel = 0.2f * d.size.width;
    const int k = int(e * travel);
    const float f = 0.3f * float(k) / travel;
    const float outScale = 1 + f;
    const int outOffset = int(float(k) * outScale);
    krxDrawImage(imageAt(images, 0), d.origin.x - float(outOffset), d.origin.y - float(outOffset), 1, false, outScale);
    const int inOffset = int(travel - float(k));
    krxDrawImage(imageAt(images, 1), d.origin.x - float(inOffset), d.origin.y - float(inOffset), e, false, 1.3f - f);
}

void KRXMotionDissolve::_slideOutRenderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float p = std::min(1.0f, percent);
    const int n = int(10 * p);
    krxClearColorBuffer();
    KRXScopedClip clip(session(), d);
    const float out = float(int(std::pow(double(n), 1.3)));
    krxDrawImage(imageAt(images, 0), d.origin.x - out, d.origin.y - out, 1, false);
    const float in = float(int(std::pow(double(10 - n), 1.3)));
    krxDrawImage(imageAt(images, 1), d.origin.x + in, d.origin.y + in, p, true);
}

Rect KRXMotionDissolve::regionForFrame(float, Array*)
{
    return destinationRect();
}
