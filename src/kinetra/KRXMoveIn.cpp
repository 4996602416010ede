#include "KRXMoveIn.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXMoveIn, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXMoveIn)

QString KRXMoveIn::animationName()
{
    return QStringLiteral("vantor:slide");
}

int KRXMoveIn::animationCategory()
{
    return 2;
}

QString KRXMoveIn::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXMoveIn::supportedTypes()
{
    return {3};
}

QString KRXMoveIn::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Move In *SlideIn*"), QStringLiteral("Move In"));
}

void KRXMoveIn::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Left to Right *SlideIn*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Right to Left *SlideIn*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Top to Bottom *SlideIn*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Bottom to Top *SlideIn*"), QStringLiteral("Bottom to Top")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Top Left to Bottom Right *SlideIn*"), QStringLiteral("Top Left to Bottom Right")));
    menu->addItemWithValue(15, KRXLocalizedString(QStringLiteral("Top Right to Bottom Left *SlideIn*"), QStringLiteral("Top Right to Bottom Left")));
    menu->addItemWithValue(16, KRXLocalizedString(QStringLiteral("Bottom Left to Top Right *SlideIn*"), QStringLiteral("Bottom Left to Top Right")));
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Bottom Right to Top Left *SlideIn*"), QStringLiteral("Bottom Right to Top Left")));
    menu->setDefaultValue(11);
}

float KRXMoveIn::opacityForPercent(float) const
{
    return 1;
}

void KRXMoveIn::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float w = d.size.width;
    const float h = d.size.height;
    const float e = KRXEase(percent);
    const int xi = int(d.origin.x);
    const int yi = int(d.origin.y);
    const int dx = int(e * w);
    const int dy = int(e * h);
    const float opacity = opacityForPercent(e);
    const int code = storedDirection();
    int startX;
    if (code == 11 || code == 15 || code == 17)
        startX = int(float(xi) + w - float(dx));
    else if (code == 12 || code == 13)
        startX = xi;
    else
        startX = int(float(xi) - w + float(dx));
    int startY;
    if (code == 12 || code == 14 || code == 15)
        startY = int(float(yi) - h + float(dy));
    else if (code == 13 || code == 16 || code == 17)
        startY = int(float(yi) + h - float(dy));
    else
        startY = yi;
    if (opacity < 1) {
        krxClearColorBuffer();
        krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
    }
    KRXScopedClip clip(session(), d);
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
    krxDrawImage(imageAt(images, 1), float(startX), float(startY), opacity, false);
}

Rect KRXMoveIn::regionForFrame(float, Array*)
{
    return destinationRect();
}
