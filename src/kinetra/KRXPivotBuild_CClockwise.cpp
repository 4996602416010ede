#include "KRXPivotBuild_CClockwise.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivotBuild_CClockwise, KRXPivotBuild)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivotBuild_CClockwise)

QString KRXPivotBuild_CClockwise::animationName()
{
    return QStringLiteral("vantor:pivotbuildcounterclockwise");
}

int KRXPivotBuild_CClockwise::animationCategory()
{
    return 2;
}

QString KRXPivotBuild_CClockwise::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivotBuild_CClockwise::supportedTypes()
{
    return {1, 2};
}

QString KRXPivotBuild_CClockwise::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot Counter-Clockwise *PivotBuild*"), QStringLiteral("Pivot Counter-Clockwise"));
}

void KRXPivotBuild_CClockwise::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type)
{
    directionMenu(menu, type != 1);
}
