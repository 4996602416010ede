#include "KRXPivotBuild.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXPivot.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivotBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivotBuild)

QString KRXPivotBuild::animationName()
{
    return QStringLiteral("vantor:pivot-build");
}

int KRXPivotBuild::animationCategory()
{
    return 2;
}

QString KRXPivotBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivotBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXPivotBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot *PivotBuild*"), QStringLiteral("Pivot"));
}

void KRXPivotBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Top Left *PivotBuild*"), QStringLiteral("Top Left")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Top Right *PivotBuild*"), QStringLiteral("Top Right")));
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Bottom Left *PivotBuild*"), QStringLiteral("Bottom Left")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Bottom Right *PivotBuild*"), QStringLiteral("Bottom Right")));
}

KRXAnimationPluginMenu* KRXPivotBuild::directionMenu(KRXAnimationPluginMenu* menu, bool clockwise)
{
    if (!menu)
        return menu;
    menu->addItemWithValue(clockwise ? 10 : 11, KRXLocalizedString(QStringLiteral("Top Left *PivotBuild*"), QStringLiteral("Top Left")));
    menu->addItemWithValue(clockwise ? 20 : 21, KRXLocalizedString(QStringLiteral("Top Center *PivotBuild*"), QStringLiteral("Top Center")));
    menu->addItemWithValue(clockwise ? 12 : 13, KRXLocalizedString(QStringLiteral("Top Right *PivotBuild*"), QStringLiteral("Top Right")));
    menu->addItemWithValue(clockwise ? 26 : 27, KRXLocalizedString(QStringLiteral("Center Left *PivotBuild*"), QStringLiteral("Center Left")));
    menu->addItemWithValue(clockwise ? 22 : 23, KRXLocalizedString(QStringLiteral("Center Right *PivotBuild*"), QStringLiteral("Center Right")));
    menu->addItemWithValue(clockwise ? 16 : 17, KRXLocalizedString(QStringLiteral("Bottom Left *PivotBuild*"), QStringLiteral("Bottom Left")));
    menu->addItemWithValue(clockwise ? 24 : 25, KRXLocalizedString(QStringLiteral("Bottom Center *PivotBuild*"), QStringLiteral("Bottom Center")));
    menu->addItemWithValue(clockwise ? 14 : 15, KRXLocalizedString(QStringLiteral("Bottom Right *PivotBuild*"), QStringLiteral("Bottom Right")));
    return menu;
}

void KRXPivotBuild::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    KRXSessionContext* s = session();
    const Rect slide = s ? s->slideRect() : d;
    int code = storedDirection();
    if (code >= 30)
        code = 10;
    const KRXPivotGeometry g = KRXPivotGeometry::forCode(code, slide);
    krxPushMatrix();
    krxTranslate(g.pivot.x, g.pivot.y);
    krxRotate(g.baseAngle + g.sign * g.sweep * KRXEase(percent), 0, 0, 1);
    krxTranslate(-g.pivot.x, -g.pivot.y);
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
    krxPopMatrix();
}

Rect KRXPivotBuild::regionForFrame(float, Array*)
{
    KRXSessionContext* s = session();
    return s ? s->slideRect() : destinationRect();
}
