#include "KRXFlip.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXStrings.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXFlip, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXFlip)

QString KRXFlip::animationName()
{
    return QStringLiteral("vantor:revolve");
}

int KRXFlip::animationCategory()
{
    return 1;
}

QString KRXFlip::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXFlip::supportedTypes()
{
    return {3};
}

QString KRXFlip::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Flip *transition*"), QStringLiteral("Flip"));
}

void KRXFlip::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(10, KRXLocalizedString(QStringLiteral("Left to Right *KRXRevolveHorizontally*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Right to Left *KRXRevolveHorizontally*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Top to Bottom *KRXRevolveHorizontally*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Bottom to Top *KRXRevolveHorizontally*"), QStringLiteral("Bottom to Top")));
    menu->setDefaultValue(11);
}

KRXFlip::Turn KRXFlip::turnForPercent(float percent) const
{
    const Rect d = destinationRect();
    const int code = storedDirection();
    const float sign = (code == 11 || code == 12) ? -1 : 1;
    Turn turn{};
    if (code == 10 || code == 11)
        turn.axisY = sign;
    else
        turn.axisX = sign;
    turn.centerX = d.origin.x + d.size.width / 2;
    turn.centerY = d.origin.y + d.size.height / 2;
    turn.theta = 180 * KRXEase(std::min(1.0f, percent));
    turn.angle = turn.theta + 90;
    while (turn.angle > 360)
        turn.angle -= 360;
    while (turn.angle < 0)
        turn.angle += 360;
    return turn;
}

void KRXFlip::renderFrame(float percent, Array* images)
{
    const Rect d = destinationRect();
    const float e = KRXEase(std::min(1.0f, percent));
    const Turn turn = turnForPercent(percent);
    krxClearColorBuffer();
    krxPushMatrix();
    if (UserDefaults::standard().boolForKey(QStringLiteral("KRX_Coerce3DFlipIntoView")))
        krxTranslate(0, 0, -_minPullForFrontEdge(e));
    krxTranslate(turn.centerX, turn.centerY);
    if (turn.angle < 180) {
        krxRotate(turn.theta, turn.axisX, turn.axisY, 0);
        krxTranslate(-turn.centerX, -turn.centerY);
        if (e == 0)
            krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, 1, false);
        krxDrawImage(imageAt(images, 0), d.origin.x, d.origin.y, 1 - 0.5f * std::fabs(turn.angle - 90) / 90, false);
    } else {
        krxRotate(180 + turn.theta, turn.axisX, turn.axisY, 0);
        krxTranslate(-turn.centerX, -turn.centerY);
        krxDrawImage(imageAt(images, 1), d.origin.x, d.origin.y, 1 - 0.5f * std::fabs(turn.angle - 270) / 90, false);
    }
    krxPopMatrix();
}

float KRXFlip::_minPullForFrontEdge(float t) const
{
    const float q = t <= 0.5f ? t : 1 - t;
    const int code = storedDirection();
    KRXSessionContext* s = session();
    const Rect slide = s ? s->slideRect() : destinationRect();
    const double edge = (code == 10 || code == 11) ? slide.size.width : slide.size.height;
    return float(0.5 * edge * std::cos((1 - 2 * double(q)) * M_PI / 2));
}

Rect KRXFlip::regionForFrame(float, Array*)
{
    return destinationRect();
}
