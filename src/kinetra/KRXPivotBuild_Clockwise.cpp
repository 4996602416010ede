#include "KRXPivotBuild_Clockwise.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXPivotBuild_Clockwise, KRXPivotBuild)
KRX_DEFINE_ANIMATION_PLUGIN(KRXPivotBuild_Clockwise)

QString KRXPivotBuild_Clockwise::animationName()
{
    return QStringLiteral("vantor:pivotbuildclockwise");
}

int KRXPivotBuild_Clockwise::animationCategory()
{
    return 2;
}

QString KRXPivotBuild_Clockwise::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXPivotBuild_Clockwise::supportedTypes()
{
    return {1, 2};
}

QString KRXPivotBuild_Clockwise::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Pivot Clockwise *PivotBuild*"), QStringLiteral("Pivot Clockwise"));
}

void KRXPivotBuild_Clockwise::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type)
{
    directionMenu(menu, type == 1);
}
