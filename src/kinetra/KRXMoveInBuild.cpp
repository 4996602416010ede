#include "KRXMoveInBuild.h"

#include "AffineTransform.h"
#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"

#include <algorithm>

TV_DEFINE_CLASS(KRXMoveInBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXMoveInBuild)

QString KRXMoveInBuild::animationName()
{
    return QStringLiteral("vantor:move in");
}

int KRXMoveInBuild::animationCategory()
{
    return 2;
}

QString KRXMoveInBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXMoveInBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXMoveInBuild::localizedMenuString(int type)
{
    if (type == 1)
        return KRXLocalizedString(QStringLiteral("Move In *MoveInBuild*"), QStringLiteral("Move In"));
    return KRXLocalizedString(QStringLiteral("Move Out *MoveOutBuild*"), QStringLiteral("Move Out"));
}

void KRXMoveInBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type)
{
    if (!menu)
        return;
    // Build out names each motion by the code whose motion read backwards it is.
    const bool in = type == 1;
    menu->addItemWithValue(in ? 0 : 1, KRXLocalizedString(QStringLiteral("Left to Right *MoveInBuild*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(in ? 1 : 0, KRXLocalizedString(QStringLiteral("Right to Left *MoveInBuild*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(in ? 2 : 3, KRXLocalizedString(QStringLiteral("Top to Bottom *MoveInBuild*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(in ? 3 : 2, KRXLocalizedString(QStringLiteral("Bottom to Top *MoveInBuild*"), QStringLiteral("Bottom to Top")));
    menu->addItemWithValue(in ? 4 : 7, KRXLocalizedString(QStringLiteral("From Top Left *MoveInBuild*"), QStringLiteral("From Top Left")));
    menu->addItemWithValue(in ? 5 : 6, KRXLocalizedString(QStringLiteral("From Top Right *MoveInBuild*"), QStringLiteral("From Top Right")));
    menu->addItemWithValue(in ? 6 : 5, KRXLocalizedString(QStringLiteral("From Bottom Left *MoveInBuild*"), QStringLiteral("From Bottom Left")));
    menu->addItemWithValue(in ? 7 : 4, KRXLocalizedString(QStringLiteral("From Bottom Right *MoveIn*"), QStringLiteral("From Bottom Right")));
}

float KRXMoveInBuild::opacityForPercent(float) const
{
    return 1;
}

Rect KRXMoveInBuild::regionForFrame(float percent, Array* images)
{
    return regionForFrame(percent, images, storedDirection());
}

Rect KRXMoveInBuild::regionForFrame(float percent, Array* images, int direction)
{
    const Rect d = destinationRect();
    // Eased without clamping.
    const float e = KRXEase(percent);
    const float r = 1 - e;
    KRXTexturedDrawable* object = imageAt(images, 0);
    KRXSessionContext* s = session();
    const Rect slide = s ? s->slideRect() : d;
    const Rect bounds = object ? object->boundingRect() : Rect::makeXYWH(0, 0, d.size.width, d.size.height);
    // Drawables that place themselves in 3-D keep their own origin; no such class is part of this
    // system, but a host may bring one.
    const Class* threeD = Class::named(QStringLiteral("KRC3DImageTexturedRectangle"));
    Point origin = Point::make(d.origin.x + bounds.origin.x, d.origin.y + bounds.origin.y);
    if (threeD && object && object->isKindOfClass(*threeD))
        origin = d.origin;
    AffineTransform t = AffineTransform::identity();
    if (object) {
        if (Ref<Array> transforms = object->emphasisEffectTransforms()) {
            for (std::size_t i = 0; i < transforms->count(); ++i) {
                if (auto* transform = objectCast<KRXEmphasisTransform>(transforms->objectAtIndex(i).get()))
                    t = concat(transform->simpleTransform(), t);
            }
        }
    }
    const Point corners[] = {Point::make(0, 0), Point::make(bounds.size.width, 0),
                             Point::make(bounds.size.width, bounds.size.height), Point::make(0, bounds.size.height)};
    Point first = transformPoint(t, corners[0]);
    float minX = first.x;
    float minY = first.y;
    float maxX = first.x;
    float maxY = first.y;
    for (const Point& corner : corners) {
        const Point p = transformPoint(t, corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float boxWidth = maxX - minX;
    const float boxHeight = maxY - minY;
    minX += origin.x;
    minY += origin.y;
    float dx = 0;
    if (direction == 0 || direction == 4 || direction == 6)
        dx = -(minX - slide.origin.x + boxWidth) * r;
    else if (direction == 1 || direction == 5 || direction == 7)
        dx = (slide.origin.x + slide.size.width + 1 - minX) * r;
    float dy = 0;
    if (direction == 2 || direction == 4 || direction == 5)
        dy = -(minY - slide.origin.y + boxHeight) * r;
    else if (direction == 3 || direction == 6 || direction == 7)
        dy = (slide.origin.y + slide.size.height + 1 - minY) * r;
    return Rect::makeXYWH(d.origin.x + dx, d.origin.y + dy, d.size.width, d.size.height);
}

void KRXMoveInBuild::renderFrame(float percent, Array* images)
{
    const float p = std::min(1.0f, percent);
    const Rect region = regionForFrame(p, images);
    krxDrawImage(imageAt(images, 0), region.origin.x, region.origin.y, opacityForPercent(p), true);
}
