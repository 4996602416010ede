#include "KRXPivot_CClockwise.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivot_CClockwise, KRXPivot)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivot_CClockwise)

QString KRXPivot_CClockwise::animationName()
{
    return QStringLiteral("vantor:pivotcounterclockwise");
}

int KRXPivot_CClockwise::animationCategory()
{
    return 2;
}

QString KRXPivot_CClockwise::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivot_CClockwise::supportedTypes()
{
    return {3};
}

QString KRXPivot_CClockwise::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot Counter-Clockwise"), QStringLiteral("Pivot Counter-Clockwise"));
}

void KRXPivot_CClockwise::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Top Left *CCW*"), QStringLiteral("Top Left")));
    menu->addItemWithValue(21, KRXLocalizedString(QStringLiteral("Top Center *CCW*"), QStringLiteral("Top Center")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Top Right *CCW*"), QStringLiteral("Top Right")));
    menu->addItemWithValue(27, KRXLocalizedString(QStringLiteral("Center Left *CCW*"), QStringLiteral("Center Left")));
    menu->addItemWithValue(23, KRXLocalizedString(QStringLiteral("Center Right *CCW*"), QStringLiteral("Center Right")));
    menu->addItemWithValue(17, KRXLocalizedString(QStringLiteral("Bottom Left *CCW*"), QStringLiteral("Bottom Left")));
    menu->addItemWithValue(25, KRXLocalizedString(QStringLiteral("Bottom Center *CCW*"), QStringLiteral("Bottom Center")));
    menu->addItemWithValue(15, KRXLocalizedString(QStringLiteral("Bottom Right *CCW*"), QStringLiteral("Bottom Right")));
}
