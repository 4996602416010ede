#pragma once

// The timing that nearly every effect applies to its percent, and the bounce curve the drop
// effects and the twirl share.

class KRXTransitionCurve;

/// The sine ease-in-ease-out of min(1, p): 0 at 0, 0.5 at 0.5, 1 at 1 and above. π·min(1, p)
/// is rounded to a float before π/2 is subtracted, as the stored effects were tuned with.
float KRXEase(float percent);

/// Fills the curve with a falling and bouncing height, then redistributes it over 0 … 1: the
/// height falls from 1 under constant acceleration, each impact reverses the velocity scaled by
/// the damping (squared after each impact with alternate damping) until the last of `bounces`
/// impacts or until x reaches `limit` steps.
void KRXGenerateBounceCurve(KRXTransitionCurve* curve, int bounces, float damping, float limit, bool alternateDamping);
