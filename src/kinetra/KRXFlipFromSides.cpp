#include "KRXFlipFromSides.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXFlipFromSides, KRXFlip)
KRX_DEFINE_ANIMATION_PLUGIN(KRXFlipFromSides)

QString KRXFlipFromSides::animationName()
{
    return QStringLiteral("vantor:flip-sides");
}

int KRXFlipFromSides::animationCategory()
{
    return 1;
}

QString KRXFlipFromSides::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXFlipFromSides::supportedTypes()
{
    return {3};
}

QString KRXFlipFromSides::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Flip From Sides *transition*"), QStringLiteral("Flip From Sides"));
}

void KRXFlipFromSides::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float e = KRXEase(std::min(1.0f, percent));
    const Turn turn = turnForPercent(percent);
    const float pull = _minPullForFrontEdge(e);
    krxClearColorBuffer();
    krxEnableBackFaceCulling();
    krxPushMatrix();
    krxTranslate(turn.centerX, turn.centerY);
    krxRotate(turn.theta, turn.axisX, turn.axisY, 0);
    krxTranslate(-turn.centerX, -turn.centerY);
    krxTranslate(0, 0, -pull);
    krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1 - 0.5f * std::fabs(turn.angle - 90) / 90, false);
    krxPopMatrix();
    krxPushMatrix();
    krxTranslate(turn.centerX, turn.centerY);
    krxRotate(180 + turn.theta, turn.axisX, turn.axisY, 0);
    krxTranslate(-turn.centerX, -turn.centerY);
    krxTranslate(0, 0, -pull);
    krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, 1 - 0.5f * std::fabs(turn.angle - 270) / 90, false);
    krxPopMatrix();
    krxDisableCulling();
}
