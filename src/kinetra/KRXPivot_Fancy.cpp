#include "KRXPivot_Fancy.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivot_Fancy, KRXPivot)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivot_Fancy)

QString KRXPivot_Fancy::animationName()
{
    return QStringLiteral("vantor:pivotfancy");
}

int KRXPivot_Fancy::animationCategory()
{
    return 2;
}

QString KRXPivot_Fancy::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivot_Fancy::supportedTypes()
{
    return {3};
}

QString KRXPivot_Fancy::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot - Fancy"), QStringLiteral("Pivot - Fancy"));
}

void KRXPivot_Fancy::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(30, KRXLocalizedString(QStringLiteral("Corners *CW*"), QStringLiteral("Corners")));
    menu->addItemWithValue(31, KRXLocalizedString(QStringLiteral("Corners *CCW*"), QStringLiteral("Corners")));
    menu->addItemWithValue(32, KRXLocalizedString(QStringLiteral("Centers Top"), QStringLiteral("Centers Top")));
    menu->addItemWithValue(33, KRXLocalizedString(QStringLiteral("Centers Right"), QStringLiteral("Centers Right")));
    menu->addItemWithValue(34, KRXLocalizedString(QStringLiteral("Centers Bottom"), QStringLiteral("Centers Bottom")));
    menu->addItemWithValue(35, KRXLocalizedString(QStringLiteral("Centers Left"), QStringLiteral("Centers Left")));
    menu->addItemWithValue(36, KRXLocalizedString(QStringLiteral("Centers Top and Bottom"), QStringLiteral("Centers Top and Bottom")));
    menu->addItemWithValue(37, KRXLocalizedString(QStringLiteral("Centers Left and Right"), QStringLiteral("Centers Left and Right")));
}
