#include "KRXTwirl.h"

#include "Dictionary.h"
#include "KRUAssert.h"
#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"
#include "KRXTransitionCurve.h"
#include "MutableDictionary.h"
#include "Number.h"

TV_DEFINE_CLASS(KRXTwirl, KRXPivot_Fancy)
KRX_DEFINE_ANIMATION_PLUGIN(KRXTwirl)

const std::uint64_t kKRXTwirlDirectionVersion = 62005051900ULL;

namespace {

Ref<KRXTransitionCurve>& krxTwirlCurve(int which)
{
    static Ref<KRXTransitionCurve> curves[5];
    return curves[which];
}

enum KRXTwirlCurveIndex { kKRXTwirlX, kKRXTwirlY, kKRXTwirlAlpha, kKRXTwirlSpin, kKRXTwirlScale };

KRXTransitionCurve* krxTwirlCurveMadeBy(int which, void (*generate)())
{
    if (!krxTwirlCurve(which)) {
        krxTwirlCurve(which) = KRXTransitionCurve::create();
        if (generate)
            generate();
    }
    return krxTwirlCurve(which).get();
}

} // namespace

QString KRXTwirl::animationName()
{
    return QStringLiteral("vantor:twirl");
}

int KRXTwirl::animationCategory()
{
    return 2;
}

QString KRXTwirl::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXTwirl::supportedTypes()
{
    return {3};
}

QString KRXTwirl::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Twirl *Twirl*"), QStringLiteral("Twirl"));
}

void KRXTwirl::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(143, KRXLocalizedString(QStringLiteral("Clockwise *Twirl*"), QStringLiteral("Clockwise")));
    menu->addItemWithValue(144, KRXLocalizedString(QStringLiteral("Counterclockwise *Twirl*"), QStringLiteral("Counterclockwise")));
    menu->setDefaultValue(143);
}

KRXTransitionCurve* KRXTwirl::_xCurve()
{
    return krxTwirlCurveMadeBy(kKRXTwirlX, nullptr);
}

KRXTransitionCurve* KRXTwirl::_yCurve()
{
    return krxTwirlCurveMadeBy(kKRXTwirlY, &KRXTwirl::_generateYCurve);
}

KRXTransitionCurve* KRXTwirl::_alphaCurve()
{
    return krxTwirlCurveMadeBy(kKRXTwirlAlpha, [] { _generateAlphaCurve(0.5f, 0.5f); });
}

KRXTransitionCurve* KRXTwirl::_spinCurve()
{
    return krxTwirlCurveMadeBy(kKRXTwirlSpin, [] { _generateSpinCurve(1); });
}

KRXTransitionCurve* KRXTwirl::_scaleCurve()
{
    return krxTwirlCurveMadeBy(kKRXTwirlScale, [] { _generateScaleCurve(0.3333f, 0.25f); });
}

void KRXTwirl::_generateAlphaCurve(float from, float to)
{
    KRXTransitionCurve* curve = krxTwirlCurveMadeBy(kKRXTwirlAlpha, nullptr);
    curve->clearPoints();
    curve->addPointX(0, 1);
    curve->addPointX(from, 1);
    curve->addPointX(to, 0);
    curve->addPointX(1, 0);
    curve->redistribute();
}

void KRXTwirl::_generateYCurve()
{
    KRXGenerateBounceCurve(krxTwirlCurveMadeBy(kKRXTwirlY, nullptr), 4, 0.6666667f, 99, false);
}

void KRXTwirl::_generateSpinCurve(int turns)
{
    KRXTransitionCurve* curve = krxTwirlCurveMadeBy(kKRXTwirlSpin, nullptr);
    curve->clearPoints();
    for (int i = 0; i <= 360 * turns; i += 2)
        curve->addPointX(float(i), float(i) / 360.0f);
    curve->redistribute();
}

void KRXTwirl::_generateScaleCurve(float at, float value)
{
    KRXTransitionCurve* curve = krxTwirlCurveMadeBy(kKRXTwirlScale, nullptr);
    curve->clearPoints();
    curve->addPointX(0, 1);
    curve->addPointX(at, value);
    curve->addPointX(1, 0);
    curve->redistribute();
}

void KRXTwirl::_reInitCurves(int option)
{
    switch (option) {
    case 140:
        _generateAlphaCurve(0.3333f, 0.6667f);
        _generateSpinCurve(2);
        _generateScaleCurve(0.3333f, 0.25f);
        break;
    case 141:
        _generateAlphaCurve(0.5f, 0.5f);
        _generateSpinCurve(0);
        _generateScaleCurve(0.5f, 0.0099f);
        break;
    case 142:
        _generateAlphaCurve(0.5f, 0.5f);
        _generateSpinCurve(1);
        _generateScaleCurve(0.5f, 0.005f);
        break;
    default:
        break;
    }
    _generateYCurve();
    _lastOption = option;
}

void KRXTwirl::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float cx = d.origin.x + d.size.width / 2;
    const float cy = d.origin.y + d.size.height / 2;
    const float e = KRXEase(percent);
    const float r = 1 - e;
    if (_lastOption != 140)
        _reInitCurves(140);
    const float outAlpha = _alphaCurve()->YgivenX(e);
    float outAngle = 360 * _spinCurve()->YgivenX(e);
    const float outScale = _scaleCurve()->YgivenX(e);
    const float inAlpha = _alphaCurve()->YgivenX(r);
    float inAngle = -360 * _spinCurve()->YgivenX(r);
    const float inScale = _scaleCurve()->YgivenX(r);
    if (storedDirection() == 144) {
        outAngle = -outAngle;
        inAngle = -inAngle;
    }
    krxClearColorBuffer();
    // Each slide turns under a matrix of its own, so the host's matrix is left as it was.
    krxPushMatrix();
    krxTranslate(cx, cy);
    krxRotate(outAngle, 0, 0, 1);
    krxScale(outScale, outScale, 0);
    krxTranslate(-cx, -cy);
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, outAlpha, false);
    krxPopMatrix();
    krxPushMatrix();
    krxTranslate(cx, cy);
    krxRotate(inAngle, 0, 0, 1);
    krxScale(inScale, inScale, 0);
    krxTranslate(-cx, -cy);
    krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, inAlpha, false);
    krxPopMatrix();
}

void KRXTwirl::upgradeAttributes(Ref<Dictionary>* attributes, const QString&, QString* warning, int, std::uint64_t version)
{
    if (!attributes)
        return;
    const bool hasDirection = *attributes && (*attributes)->objectForKey(QStringLiteral("direction"));
    if (hasDirection) {
        if (version < kKRXTwirlDirectionVersion && warning)
            *warning = QStringLiteral("Found unexpected twirl transition direction attribute.");
        return;
    }
    Ref<MutableDictionary> amended =
        *attributes ? objectCast<MutableDictionary>((*attributes)->mutableCopy()) : MutableDictionary::make();
    amended->setObject(Number::fromInt(143), QStringLiteral("direction"));
    *attributes = amended;
    if (version >= kKRXTwirlDirectionVersion && warning)
        *warning = QStringLiteral("Did not find expected twirl transition direction attribute.");
}

void KRXTwirl::downgradeAttributes(Ref<Dictionary>*, QString*, QString*, int, std::uint64_t version)
{
    KRU_CASSERT(version >= kKRXTwirlDirectionVersion, "Unexpected version");
}
