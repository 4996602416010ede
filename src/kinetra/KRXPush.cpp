#include "KRXPush.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPush, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPush)

QString KRXPush::animationName()
{
    return QStringLiteral("vantor:push");
}

int KRXPush::animationCategory()
{
    return 2;
}

QString KRXPush::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPush::supportedTypes()
{
    return {3};
}

QString KRXPush::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Push"), QStringLiteral("Push"));
}

void KRXPush::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Left to Right *Push*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Right to Left *Push*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Top to Bottom *push*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Bottom to Top *Push*"), QStringLiteral("Bottom to Top")));
    menu->setDefaultValue(11);
}

void KRXPush::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float w = d.size.width;
    const float h = d.size.height;
    const float e = KRXEase(percent);
    const int xi = int(d.origin.x);
    const int yi = int(d.origin.y);
    const int a = int(e * h);
    const int b = int(e * w);
    int inX = xi;
    int inY = yi;
    int outX = xi;
    int outY = yi;
    switch (storedDirection()) {
    case 12:
        inY = int(float(yi) - h + float(a));
        outY = int(float(inY) + h);
        break;
    case 13:
        inY = int(float(yi) + h - float(a));
        outY = int(float(inY) - h);
        break;
    case 11:
        inX = int(float(xi) + w - float(b));
        outX = int(float(inX) - w);
        break;
    default:
        inX = int(float(xi) - w + float(b));
        outX = int(float(inX) + w);
        break;
    }
    KRXScopedClip clip(session(), d);
    krxDrawImage(imageAt(images, 1), float(inX), float(inY), 1, false);
    krxDrawImage(imageAt(images, 0), float(outX), float(outY), 1, false);
}

Rect KRXPush::regionForFrame(float, Array*)
{
    return destinationRect();
}
