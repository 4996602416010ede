#include "KRXDrop.h"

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
#include <cmath>

TV_DEFINE_CLASS(KRXDrop, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXDrop)

namespace {

bool sKRXDropAlternateDamping = false;

KRXTransitionCurve* krxDropCurve(int index, int bounces, float damping, float alternateDamping)
{
    static Ref<KRXTransitionCurve> curves[5];
    if (!curves[index]) {
        curves[index] = KRXTransitionCurve::create();
        KRXDrop::_generateYCurve(curves[index].get(), bounces, sKRXDropAlternateDamping ? alternateDamping : damping);
    }
    return curves[index].get();
}

} // namespace

QString KRXDrop::animationName()
{
    return QStringLiteral("vantor:bounce");
}

int KRXDrop::animationCategory()
{
    return 2;
}

QString KRXDrop::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXDrop::supportedTypes()
{
    return {3};
}

QString KRXDrop::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Drop *Bounce*"), QStringLiteral("Drop"));
}

void KRXDrop::fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)
{
}

KRXDrop::KRXDrop(KRXAnimationHost* host) : KRXAnimationPlugin(host), mLastY(FLT_MAX)
{
    sKRXDropAlternateDamping = bool(UserDefaults::standard().objectForKey(QStringLiteral("PresentationMode_UseAltDamping")));
    if (sKRXDropAlternateDamping)
        KRXLog(100, "Drop Transition alternate damping? YES");
}

void KRXDrop::_generateYCurve(KRXTransitionCurve* curve, int bounces, float damping)
{
    KRXGenerateBounceCurve(curve, bounces, damping, 199, sKRXDropAlternateDamping);
}

KRXTransitionCurve* KRXDrop::_yCurve_2()
{
    return krxDropCurve(0, 2, 0.4f, 0.75f);
}

KRXTransitionCurve* KRXDrop::_yCurve_3()
{
    return krxDropCurve(1, 3, 0.667f, 0.85f);
}

KRXTransitionCurve* KRXDrop::_yCurve_4()
{
    return krxDropCurve(2, 4, 0.7f, 0.9f);
}

KRXTransitionCurve* KRXDrop::_yCurve_6()
{
    return krxDropCurve(3, 6, 0.7f, 0.97f);
}

KRXTransitionCurve* KRXDrop::_yCurve_8()
{
    return krxDropCurve(4, 8, 0.75f, 0.993f);
}

KRXTransitionCurve* KRXDrop::curveForDuration(double seconds)
{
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

void KRXDrop::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float h = d.size.height;
    const float k = curveForDuration(mHost ? mHost->duration() : 0)->YgivenX(std::min(1.0f, percent));
    const float top = (d.origin.y - h) + k * h;
    mLastY = top;
    if (storedDirection() == 41) {
        KRXScopedClip clip(session(), Rect::makeXYWH(d.origin.x, d.origin.y, d.size.width, top));
        krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, false);
    } else {
        krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1, false);
    }
    KRXScopedClip clip(session(), d);
    krxDrawImage(imageAt(images, 1), d.origin.x, top, 1, false);
}

Rect KRXDrop::regionForFrame(float, Array*)
{
    return destinationRect();
}
