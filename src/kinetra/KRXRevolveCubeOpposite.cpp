#include "KRXRevolveCubeOpposite.h"

#include "KRXAnimationPluginMenu.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXRevolveCubeOpposite, KRXRevolveCube)
KRX_DEFINE_ANIMATION_PLUGIN(KRXRevolveCubeOpposite)

QString KRXRevolveCubeOpposite::animationName()
{
    return QStringLiteral("vantor:3D-cube-opposite");
}

int KRXRevolveCubeOpposite::animationCategory()
{
    return 1;
}

QString KRXRevolveCubeOpposite::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXRevolveCubeOpposite::supportedTypes()
{
    return {3};
}

QString KRXRevolveCubeOpposite::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Tumbler"), QStringLiteral("Tumbler"));
}

int KRXRevolveCubeOpposite::degreeOfSeparation() const
{
    return 180;
}
