#include "KRXBuildMovieStart.h"

#include "KRUAssert.h"
#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

TV_DEFINE_CLASS(KRXBuildMovieStart, KRXBuildAppear)
KRX_DEFINE_ANIMATION_PLUGIN(KRXBuildMovieStart)

QString KRXBuildMovieStart::animationName()
{
    return QStringLiteral("vantor:movie-start");
}

int KRXBuildMovieStart::animationCategory()
{
    return 2;
}

QString KRXBuildMovieStart::animationFilter()
{
    return QStringLiteral("krx:movie");
}

QList<int> KRXBuildMovieStart::supportedTypes()
{
    return {1, 2};
}

QString KRXBuildMovieStart::localizedMenuString(int type)
{
    if (type == 1)
        return KRXLocalizedString(QStringLiteral("Start Movie *BuildStartMovie*"), QStringLiteral("Start Movie"));
    return KRXLocalizedString(QStringLiteral("Stop Movie *BuildStartMovie*"), QStringLiteral("Stop Movie"));
}

void KRXBuildMovieStart::renderFrame(float, Array* images)
{
    const Rect d = destinationRect();
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, true);
}

void KRXBuildMovieStart::upgradeAttributes(Ref<Dictionary>*, const QString&, QString* warning, int, std::uint64_t version)
{
    if (version < KRX07MinimumDocumentVersion && warning)
        *warning = QStringLiteral("Unexpected Movie Start animation encountered.");
}

void KRXBuildMovieStart::downgradeAttributes(Ref<Dictionary>*, QString*, QString*, int, std::uint64_t version)
{
    KRU_CASSERT(version >= KRX07MinimumDocumentVersion, "Unexpected version");
}
