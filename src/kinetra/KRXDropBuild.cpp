#include "KRXDropBuild.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXLog.h"
#include "KRXStrings.h"
#include "KRXTransitionCurve.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cfloat>

TV_DEFINE_CLASS(KRXDropBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXDropBuild)

namespace {

bool sKRXDropBuildAlternateDamping = false;

KRXTransitionCurve* krxDropBuildCurve(int index, int bounces, float damping, float alternateDamping)
{
    static Ref<KRXTransitionCurve> curves[6];
    if (!curves[index]) {
        curves[index] = KRXTransitionCurve::create();
        KRXDropBuild::_generateYCurve(curves[index].get(), bounces,
                                      sKRXDropBuildAlternateDamping ? alternateDamping : damping);
    }
    return curves[index].get();
}

} // namespace

QString KRXDropBuild::animationName()
{
    return QStringLiteral("vantor:dropbuild");
}

int KRXDropBuild::animationCategory()
{
    return 2;
}

QString KRXDropBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXDropBuild::supportedTypes()
{
    return {1};
}

QString KRXDropBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Drop *DropBuild*"), QStringLiteral("Drop"));
}

void KRXDropBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

KRXDropBuild::KRXDropBuild(KRXAnimationHost* host)
    : KRXAnimationPlugin(host), _lastY(FLT_MAX), _duration(host ? host->duration() : 0)
{
    sKRXDropBuildAlternateDamping =
        bool(UserDefaults::standard().objectForKey(QStringLiteral("PresentationMode_UseAltDamping")));
    if (sKRXDropBuildAlternateDamping)
        KRXLog(100, "Drop Build alternate damping? YES");
}

void KRXDropBuild::_generateYCurve(KRXTransitionCurve* curve, int bounces, float damping)
{
    KRXGenerateBounceCurve(curve, bounces, damping, 199, sKRXDropBuildAlternateDamping);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_1()
{
    return krxDropBuildCurve(0, 1, 0.3f, 0.5f);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_2()
{
    return krxDropBuildCurve(1, 2, 0.4f, 0.75f);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_3()
{
    return krxDropBuildCurve(2, 3, 0.53f, 0.85f);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_4()
{
    return krxDropBuildCurve(3, 4, 0.667f, 0.9f);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_6()
{
    return krxDropBuildCurve(4, 6, 0.7f, 0.97f);
}

KRXTransitionCurve* KRXDropBuild::_yCurve_8()
{
    return krxDropBuildCurve(5, 8, 0.75f, 0.993f);
}

KRXTransitionCurve* KRXDropBuild::curveForDuration(double seconds)
{
    if (seconds <= 0.225)
        return _yCurve_1();
    if (seconds <= 0.5)
        return _yCurve_2();
    if (seconds <= 0.75)
        return _yCurve_3();
    if (seconds <= 1.0)
        return _yCurve_4();
    if (seconds <= 1.5)
        return _yCurve_6();
    return _yCurve_8();
}

Rect KRXDropBuild::regionForFrame(float percent, Array*)
{
    const Rect d = destinationRect();
    KRXSessionContext* s = session();
    const Rect slide = s ? s->slideRect() : d;
    // The object starts just above the slide's top edge.
    const float fall = (d.origin.y + d.size.height) - slide.origin.y;
    const float k = curveForDuration(_duration)->YgivenX(std::min(1.0f, percent));
    return Rect::makeXYWH(d.origin.x, (d.origin.y - fall) + k * fall, d.size.width, d.size.height);
}

void KRXDropBuild::renderFrame(float percent, Array* images)
{
    const Rect region = regionForFrame(percent, images);
    _lastY = region.origin.y;
    krxDrawImage(imageAt(images, 0), region.origin.x, region.origin.y, 1, true);
}
