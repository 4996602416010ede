#include "KRXNullTransition.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXNullTransition, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXNullTransition)

QString KRXNullTransition::animationName()
{
    return QStringLiteral("none");
}

int KRXNullTransition::animationCategory()
{
    return 0;
}

QString KRXNullTransition::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXNullTransition::supportedTypes()
{
    return {3};
}

QString KRXNullTransition::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("None *NullTransition*"), QStringLiteral("None"));
}

void KRXNullTransition::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

void KRXNullTransition::renderFrame(float, Array* images)
{
    const Rect d = destinationRect();
    krxClearColorBuffer();
    KRXScopedClip clip(session(), d);
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
}

Rect KRXNullTransition::regionForFrame(float, Array*)
{
    return destinationRect();
}
