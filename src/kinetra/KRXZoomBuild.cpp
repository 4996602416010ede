#include "KRXZoomBuild.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXZoomBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXZoomBuild)

QString KRXZoomBuild::animationName()
{
    return QStringLiteral("vantor:zoom");
}

int KRXZoomBuild::animationCategory()
{
    return 2;
}

QString KRXZoomBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXZoomBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXZoomBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Scale *ZoomBuild*"), QStringLiteral("Scale"));
}

void KRXZoomBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type)
{
    if (!menu)
        return;
    const QString up = KRXLocalizedString(QStringLiteral("Up *ZoomBuild*"), QStringLiteral("Up"));
    const QString down = KRXLocalizedString(QStringLiteral("Down *ZoomBuild*"), QStringLiteral("Down"));
    menu->addItemWithValue(14, type == 1 ? up : down);
    menu->addItemWithValue(37, type == 1 ? down : up);
}

float KRXZoomBuild::scaleForFrame(float t) const
{
    if (t >= 1)
        return 1;
    if (storedDirection() == 37) {
        const int power = storedAnimationType() == 2 ? 3 : 5;
        return float(1 + std::pow(double(1 - t), power));
    }
    return float(1 - std::pow(double(1 - t), 5));
}

void KRXZoomBuild::renderFrame(float percent, Array* images)
{
    KRXTexturedDrawable* object = imageAt(images, 0);
    if (!object)
        return;
    const Rect d = destinationRect();
    const float p = std::min(1.0f, percent);
    const Point c = object->center();
    Ref<KRXEmphasisTransform> zoom = KRXEmphasisTransform::transform();
    zoom->translateXBy(c.x, c.y, 0);
    zoom->scaleBy(scaleForFrame(p));
    zoom->translateXBy(-c.x, -c.y, 0);
    object->appendEmphasisEffectTransform(zoom);
    krxDrawImage(object, d.origin.x, d.origin.y, p, true);
}

Rect KRXZoomBuild::regionForFrame(float, Array*)
{
    return destinationRect();
}
