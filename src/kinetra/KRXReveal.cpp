#include "KRXReveal.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXReveal, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXReveal)

QString KRXReveal::animationName()
{
    return QStringLiteral("vantor:reveal");
}

int KRXReveal::animationCategory()
{
    return 2;
}

QString KRXReveal::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXReveal::supportedTypes()
{
    return {3};
}

QString KRXReveal::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Reveal"), QStringLiteral("Reveal"));
}

void KRXReveal::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Left to Right *SlideOut*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Right to Left *SlideOut*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Top to Bottom *SlideOut*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Bottom to Top *Slideout*"), QStringLiteral("Bottom to Top")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Top Left to Bottom Right *SlideOut*"), QStringLiteral("Top Left to Bottom Right")));
    menu->addItemWithValue(15, KRXLocalizedString(QStringLiteral("Top Right to Bottom Left *SlideOut*"), QStringLiteral("Top Right to Bottom Left")));
    menu->addItemWithValue(16, KRXLocalizedString(QStringLiteral("Bottom Left to Top Right *SlideOut*"), QStringLiteral("Bottom Left to Top Right")));
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Bottom Right to Top Left *SlideOut*"), QStringLiteral("Bottom Right to Top Left")));
    menu->setDefaultValue(11);
}

float KRXReveal::opacityForPercent(float) const
{
    return 1;
}

void KRXReveal::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float w = d.size.width;
    const float h = d.size.height;
    const float e = KRXEase(percent);
    const float r = 1 - e;
    const int dx = int(r * w);
    const int dy = int(r * h);
    const int xi = int(d.origin.x);
    const int yi = int(d.origin.y);
    const float opacity = opacityForPercent(e);
    const int code = storedDirection();
    int x;
    if (code == 10 || code == 14 || code == 16)
        x = int(float(xi) + w - float(dx));
    else if (code == 12 || code == 13)
        x = xi;
    else
        x = int(float(xi) - w + float(dx));
    int y;
    if (code == 12 || code == 14 || code == 15)
        y = int(float(yi) + h - float(dy));
    else if (code == 13 || code == 16 || code == 17)
        y = int(float(yi) - h + float(dy));
    else
        y = yi;
    KRXScopedClip clip(session(), d);
    krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, 1, false);
    krxDrawImage(imageAt(images, 0), float(x), float(y), opacity, false);
}

Rect KRXReveal::regionForFrame(float, Array*)
{
    return destinationRect();
}
