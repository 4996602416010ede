#include "KRXRevolveCube.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"
#include "MutableArray.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXRevolveCube, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXRevolveCube)

QString KRXRevolveCube::animationName()
{
    return QStringLiteral("vantor:3D-cube");
}

int KRXRevolveCube::animationCategory()
{
    return 1;
}

QString KRXRevolveCube::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXRevolveCube::supportedTypes()
{
    return {3, 1, 2};
}

QString KRXRevolveCube::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Cube"), QStringLiteral("Cube"));
}

void KRXRevolveCube::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type)
{
    if (!menu)
        return;
    // Build out names each motion by the code whose turn read backwards it is.
    const bool out = type == 2;
    menu->addItemWithValue(out ? 11 : 12, KRXLocalizedString(QStringLiteral("Left to Right *RevolveCube*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(out ? 12 : 11, KRXLocalizedString(QStringLiteral("Right to Left *RevolveCube*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(out ? 13 : 14, KRXLocalizedString(QStringLiteral("Top to Bottom *RevolveCube*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(out ? 14 : 13, KRXLocalizedString(QStringLiteral("Bottom to Top *RevolveCube*"), QStringLiteral("Bottom to Top")));
    menu->setDefaultValue(out ? 12 : 11);
}

int KRXRevolveCube::degreeOfSeparation() const
{
    return 90;
}

void KRXRevolveCube::renderFrame(float percent, Array* images)
{
    const std::size_t n = imageCount(images);
    const float deg = float(degreeOfSeparation());
    const float p = std::min(1.0f, percent);
    if (n == 1 && p == 0)
        return;
    if (n >= 2)
        krxClearColorBuffer();
    const float e = KRXEase(p);
    krxEnableBackFaceCulling();
    // A face turned away is drawn darker, down to half.
    const float arriving = 0.5f * e + 0.5f;
    const float leaving = 0.5f * (1 - e) + 0.5f;
    krxPushMatrix();
    if (n >= 2 && UserDefaults::standard().boolForKey(QStringLiteral("KRX_Coerce3DCubeIntoView")))
        krxTranslate(0, 0, -_computePullDistance(e));
    const std::size_t k = n == 1 ? 0 : 1;
    // The face that faces the viewer more is drawn last.
    if (e < 0.5f) {
        if (n >= 2)
            drawSlide(0, images, -deg * e, leaving);
        if (deg <= 179)
            drawSlide(k, images, deg - deg * e, arriving);
    } else {
        drawSlide(k, images, deg - deg * e, arriving);
        if (n >= 2 && deg <= 179)
            drawSlide(0, images, -deg * e, leaving);
    }
    krxPopMatrix();
    krxDisableCulling();
}

void KRXRevolveCube::drawSlide(std::size_t index, Array* images, float rotation, float opacity)
{
    KRXTexturedDrawable* face = imageAt(images, index);
    if (!face)
        return;
    const Rect d = destinationRect();
    const Point c = face->center();
    // None of this system's drawables gives a side size of its own.
    const float sw = d.size.width;
    const float sh = d.size.height;
    float half = sw / 2;
    float ax = 0;
    float ay = -1;
    switch (storedDirection()) {
    case 13:
        half = sh / 2;
        ax = -1;
        ay = 0;
        break;
    case 14:
        half = sh / 2;
        ax = 1;
        ay = 0;
        break;
    case 11:
        ay = 1;
        break;
    default:
        break;
    }
    Ref<Array> kept = face->emphasisEffectTransforms();
    Ref<MutableArray> transforms = MutableArray::make();
    if (kept)
        transforms->addObjectsFromArray(*kept);
    Ref<KRXEmphasisTransform> turn = KRXEmphasisTransform::transform();
    turn->translateXBy(c.x, c.y, -half);
    turn->rotateByDegrees(rotation, ax, ay, 0);
    turn->translateXBy(-c.x, -c.y, half);
    turn->modifyOrderHint(-1);
    transforms->addObject(turn);
    transforms->sort([](const Object& a, const Object& b) {
        return static_cast<const KRXEmphasisTransform&>(a).transformCompare(static_cast<const KRXEmphasisTransform&>(b)) < 0;
    });
    face->setEmphasisEffectTransforms(transforms.get());
    face->drawAtOffset(d.origin, 1, opacity, false);
    face->setEmphasisEffectTransforms(kept.get());
}

float KRXRevolveCube::_minPullForFrontEdge(float t) const
{
    const float q = t <= 0.5f ? t : 1 - t;
    const int code = storedDirection();
    KRXSessionContext* s = session();
    const Rect slide = s ? s->slideRect() : destinationRect();
    const double edge = (code == 11 || code == 12) ? slide.size.width : slide.size.height;
    const double phi = (1 - 2 * double(q)) * M_PI / 4;
    return float(edge / (2 * std::sin(M_PI / 4)) * std::cos(phi) - edge / 2);
}

float KRXRevolveCube::_minPullForSideEdges() const
{
    KRXSessionContext* s = session();
    if (!s)
        return 0;
    double fov = double(s->perspectiveProjectionFOV()) * M_PI / 180;
    double half = fov / 2;
    const double displayHeight = s->displaySize().height;
    const double distance = (displayHeight / 2) / std::tan(half);
    double edge = s->slideRect().size.height;
    const int code = storedDirection();
    if (code == 11 || code == 12) {
        edge = s->slideRect().size.width;
        fov = 2 * std::atan((double(s->displaySize().width) / 2) / distance);
        half = fov / 2;
    }
    const double farPlane = distance + edge / 2;
    const double r = 1.05 * edge / 2;
    const double diagonal = r * std::sqrt(2.0);
    const double beta = M_PI / 2 - fov / 2;
    return float(std::max(0.0, diagonal * std::sin(beta) / std::tan(half) - (farPlane - diagonal * std::cos(beta))));
}

float KRXRevolveCube::_minPull() const
{
    return std::max(_minPullForSideEdges(), _minPullForFrontEdge(0.5f));
}

Rect KRXRevolveCube::regionForFrame(float, Array*)
{
    // The turning faces leave the destination.
    KRXSessionContext* s = session();
    return s ? s->slideRect() : destinationRect();
}
