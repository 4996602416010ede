#include "KRXRevolveBuild.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"

#include <cmath>

TV_DEFINE_CLASS(KRXRevolveBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXRevolveBuild)

QString KRXRevolveBuild::animationName()
{
    return QStringLiteral("vantor:revolve");
}

int KRXRevolveBuild::animationCategory()
{
    return 1;
}

QString KRXRevolveBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXRevolveBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXRevolveBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Flip *RevolveFlip*"), QStringLiteral("Flip"));
}

void KRXRevolveBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Left to Right *RevolveBuild*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(23, KRXLocalizedString(QStringLiteral("Right to Left *RevolveBuild*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(85, KRXLocalizedString(QStringLiteral("Top to Bottom *RevolveBuild*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(93, KRXLocalizedString(QStringLiteral("Bottom to Top *RevolveBuild*"), QStringLiteral("Bottom to Top")));
}

float KRXRevolveBuild::_rotationForPercent(float eased) const
{
    const float k = storedAnimationType() == 2 ? -0.5f : 0.5f;
    const float base = 360 * k;
    const float theta = 360 * k * eased;
    const int code = storedDirection();
    return (code == 23 || code == 85) ? -base + theta : base + theta;
}

KRXPoint3D KRXRevolveBuild::_computeCornerWithTheta(float degrees, float width, float height, bool horizontal)
{
    const double theta = double(degrees) * M_PI / 180;
    if (horizontal)
        return {float(1.25 * width * std::cos(theta)), 1.25f * height, float(1.25 * width * std::sin(theta))};
    return {1.25f * width, float(1.25 * height * std::cos(theta)), float(1.25 * height * std::sin(theta))};
}

void KRXRevolveBuild::renderFrame(float percent, Array* images)
{
    KRXTexturedDrawable* object = imageAt(images, 0);
    if (!object)
        return;
    const Rect d = destinationRect();
    float ax = 0;
    float ay = 0;
    switch (storedDirection()) {
    case 17: ay = 1; break;
    case 23: ay = -1; break;
    case 85: ax = -1; break;
    case 93: ax = 1; break;
    default: break;
    }
    const float e = KRXEase(percent);
    const Point c = object->center();
    Ref<KRXEmphasisTransform> turn = KRXEmphasisTransform::transform();
    turn->translateXBy(c.x, c.y, 0);
    turn->rotateByDegrees(_rotationForPercent(e), ax, ay, 0);
    turn->translateXBy(-c.x, -c.y, 0);
    object->appendEmphasisEffectTransform(turn);
    krxDrawImage(object, d.origin.x, d.origin.y, e, true);
}

Rect KRXRevolveBuild::regionForFrame(float, Array*)
{
    KRXSessionContext* s = session();
    return s ? s->slideRect() : destinationRect();
}
