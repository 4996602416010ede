#include "KRXDissolve.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXDissolve, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXDissolve)

QString KRXDissolve::animationName()
{
    return QStringLiteral("vantor:dissolve");
}

int KRXDissolve::animationCategory()
{
    return 2;
}

QString KRXDissolve::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXDissolve::supportedTypes()
{
    return {3};
}

QString KRXDissolve::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Dissolve *transition*"), QStringLiteral("Dissolve"));
}

void KRXDissolve::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXDissolve::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    krxClearColorBuffer();
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
    krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, KRXEase(percent), true);
}

Rect KRXDissolve::regionForFrame(float, Array*)
{
    return destinationRect();
}
