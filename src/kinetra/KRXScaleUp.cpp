#include "KRXScaleUp.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"

#include <algorithm>

TV_DEFINE_CLASS(KRXScaleUp, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXScaleUp)

QString KRXScaleUp::animationName()
{
    return QStringLiteral("vantor:scale");
}

int KRXScaleUp::animationCategory()
{
    return 2;
}

QString KRXScaleUp::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXScaleUp::supportedTypes()
{
    return {3};
}

QString KRXScaleUp::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Scale *ScaleUp*"), QStringLiteral("Scale"));
}

void KRXScaleUp::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(30, KRXLocalizedString(QStringLiteral("Up"), QStringLiteral("Up")));
    menu->addItemWithValue(31, KRXLocalizedString(QStringLiteral("Down"), QStringLiteral("Down")));
    menu->addItemWithValue(33, KRXLocalizedString(QStringLiteral("In"), QStringLiteral("In")));
    menu->addItemWithValue(32, KRXLocalizedString(QStringLiteral("Out"), QStringLiteral("Out")));
}

KRXScaleUp::KRXScaleUp(KRXAnimationHost* host)
    : KRXAnimationPlugin(host)
    , _direction(storedDirection())
    , _reversed(_direction == 33 || _direction == 31)
    , _towardsViewer(_direction == 32 || _direction == 33)
{
}

void KRXScaleUp::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    // Neither eased nor clamped.
    const float t = _reversed ? 1 - percent : percent;
    KRXTexturedDrawable* scaled = imageAt(images, _reversed ? 1 : 0);
    KRXTexturedDrawable* other = imageAt(images, _reversed ? 0 : 1);
    const float q = t * t;
    float s = std::min(1.0f, t);
    if (_towardsViewer)
        s = 1 + 4 * s;
    Ref<KRXEmphasisTransform> transform = KRXEmphasisTransform::transform();
    const Point c = scaled ? scaled->center() : Point();
    transform->translateXBy(c.x, c.y, 0);
    transform->scaleBy(s);
    transform->translateXBy(-c.x, -c.y, 0);
    KRXScopedClip clip(session(), d);
    if (_towardsViewer) {
        krxDrawImage(other, d.origin.x, d.origin.y, 1, true);
        KRXScopedEmphasisTransform scaling(scaled, transform);
        krxDrawImage(scaled, d.origin.x, d.origin.y, 1 - q, false);
        return;
    }
    krxDrawImage(scaled, d.origin.x, d.origin.y, 1, true);
    KRXScopedEmphasisTransform scaling(other, transform);
    krxDrawImage(other, d.origin.x, d.origin.y, q, false);
}

Rect KRXScaleUp::regionForFrame(float, Array*)
{
    return destinationRect();
}
