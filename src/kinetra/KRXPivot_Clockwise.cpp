#include "KRXPivot_Clockwise.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivot_Clockwise, KRXPivot)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivot_Clockwise)

QString KRXPivot_Clockwise::animationName()
{
    return QStringLiteral("vantor:pivotclockwise");
}

int KRXPivot_Clockwise::animationCategory()
{
    return 2;
}

QString KRXPivot_Clockwise::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivot_Clockwise::supportedTypes()
{
    return {3};
}

QString KRXPivot_Clockwise::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot Clockwise"), QStringLiteral("Pivot Clockwise"));
}

void KRXPivot_Clockwise::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Top Left *CW*"), QStringLiteral("Top Left")));
    menu->addItemWithValue(20, KRXLocalizedString(QStringLiteral("Top Center *CW*"), QStringLiteral("Top Center")));
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Top Right *CW*"), QStringLiteral("Top Right")));
    menu->addItemWithValue(26, KRXLocalizedString(QStringLiteral("Center Left *Pivot CW*"), QStringLiteral("Center Left")));
    menu->addItemWithValue(22, KRXLocalizedString(QStringLiteral("Center Right *CW*"), QStringLiteral("Center Right")));
    menu->addItemWithValue(16, KRXLocalizedString(QStringLiteral("Bottom Left *Pivot CW*"), QStringLiteral("Bottom Left")));
    menu->addItemWithValue(24, KRXLocalizedString(QStringLiteral("Bottom Center *CW*"), QStringLiteral("Bottom Center")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Bottom Right *CW*"), QStringLiteral("Bottom Right")));
}
