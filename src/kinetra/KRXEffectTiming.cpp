#include "KRXEffectTiming.h"

#include "KRXTransitionCurve.h"

#include <algorithm>
#include <cmath>

float KRXEase(float percent)
{
    const float angle = float(M_PI * double(std::min(1.0f, percent)));
    return float((std::sin(double(angle) - M_PI_2) + 1.0) / 2.0);
}

void KRXGenerateBounceCurve(KRXTransitionCurve* curve, int bounces, float damping, float limit, bool alternateDamping)
{
    if (!curve)
        return;
    curve->clearPoints();
    float height = 1;
    float velocity = 0;
    float x = 0;
    while (true) {
        height = height - 0.005f * velocity;
        if (height <= 0 || std::isnan(height)) {
            --bounces;
            velocity = -velocity * damping;
            height = 0;
            if (alternateDamping)
                damping = damping * damping;
        }
        curve->addPointX(x, 1 - height);
        velocity = float(double(velocity) + 0.02);
        if (bounces <= 0)
            break;
        x = x + 0.005f;
        if (x >= limit)
            break;
    }
    curve->redistribute();
}
