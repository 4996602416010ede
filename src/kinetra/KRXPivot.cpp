#include "KRXPivot.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivot, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivot)

namespace {
bool _KRXPivot_drawBackgroundSlide = true;
} // namespace

KRXPivotGeometry KRXPivotGeometry::forCode(int code, Rect r)
{
    const float x = r.origin.x;
    const float y = r.origin.y;
    const float w = r.size.width;
    const float h = r.size.height;
    KRXPivotGeometry g;
    g.sweep = (code >= 20 && code <= 27) ? 180 : 90;
    switch (code) {
    case 11: g.pivot = Point::make(x, y); g.baseAngle = 90; g.sign = -1; break;
    case 12: g.pivot = Point::make(x + w, y); break;
    case 13: g.pivot = Point::make(x + w, y); g.baseAngle = 90; g.sign = -1; break;
    case 14: g.pivot = Point::make(x + w, y + h); break;
    case 15: g.pivot = Point::make(x + w, y + h); g.baseAngle = 90; g.sign = -1; break;
    case 16: g.pivot = Point::make(x, y + h); break;
    case 17: g.pivot = Point::make(x, y + h); g.baseAngle = 90; g.sign = -1; break;
    case 20: g.pivot = Point::make(x + w / 2, y); g.baseAngle = 180; break;
    case 21: g.pivot = Point::make(x + w / 2, y); g.baseAngle = 180; g.sign = -1; break;
    case 22: g.pivot = Point::make(x + w, y + h / 2); g.baseAngle = 180; break;
    case 23: g.pivot = Point::make(x + w, y + h / 2); g.baseAngle = 180; g.sign = -1; break;
    case 24: g.pivot = Point::make(x + w / 2, y + h); g.baseAngle = 180; break;
    case 25: g.pivot = Point::make(x + w / 2, y + h); g.baseAngle = 180; g.sign = -1; break;
    case 26: g.pivot = Point::make(x, y + h / 2); g.baseAngle = 180; break;
    case 27: g.pivot = Point::make(x, y + h / 2); g.baseAngle = 180; g.sign = -1; break;
    default: g.pivot = Point::make(x, y); break;
    }
    return g;
}

QString KRXPivot::animationName()
{
    return QStringLiteral("vantor:pivot");
}

int KRXPivot::animationCategory()
{
    return 2;
}

QString KRXPivot::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivot::supportedTypes()
{
    return {3};
}

QString KRXPivot::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot *PivotTransition*"), QStringLiteral("Pivot"));
}

void KRXPivot::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Top Left *PivotTransition*"), QStringLiteral("Top Left")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Top Right *PivotTransition*"), QStringLiteral("Top Right")));
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Bottom Left *PivotTransition*"), QStringLiteral("Bottom Left")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Bottom Right *PivotTransition*"), QStringLiteral("Bottom Right")));
}

bool KRXPivot::drawBackgroundSlide()
{
    return _KRXPivot_drawBackgroundSlide;
}

void KRXPivot::renderFrame(float percent, Array* images)
{
    renderFrame(percent, images, storedDirection(), 1);
}

void KRXPivot::renderFrame(float percent, Array* images, int direction, float alpha)
{
    const Rect d = destinationRect();
    const float e = KRXEase(percent);
    struct Composite {
        int code;
        std::initializer_list<int> parts;
        float alphaPerEase;
    };
    static const Composite composites[] = {
        {30, {14, 16, 12, 10}, 0.25f}, {31, {15, 17, 13, 11}, 0.25f}, {32, {20, 21}, 0.5f},
        {33, {22, 23}, 0.5f},          {34, {24, 25}, 0.5f},          {35, {26, 27}, 0.5f},
        {36, {20, 21, 24, 25}, 0.25f}, {37, {26, 27, 22, 23}, 0.25f},
    };
    for (const Composite& composite : composites) {
        if (composite.code != direction)
            continue;
        _KRXPivot_drawBackgroundSlide = false;
        // Each copy eases the already eased percent once more.
        for (int part : composite.parts) {
            krxPushMatrix();
            renderFrame(e, images, part, composite.alphaPerEase * e);
            krxPopMatrix();
        }
        _KRXPivot_drawBackgroundSlide = true;
        return;
    }
    const KRXPivotGeometry g = KRXPivotGeometry::forCode(direction, d);
    if (_KRXPivot_drawBackgroundSlide)
        krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, false);
    krxPushMatrix();
    krxTranslate(g.pivot.x, g.pivot.y);
    krxRotate(g.baseAngle + g.sign * g.sweep * e, 0, 0, 1);
    krxTranslate(-g.pivot.x, -g.pivot.y);
    {
        KRXScopedClip clip(session(), d);
        krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, alpha, false);
        krxPopMatrix();
    }
}

Rect KRXPivot::regionForFrame(float, Array*)
{
    return destinationRect();
}
