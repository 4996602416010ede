#pragma once

class ScrollView;

/// Draws the keyboard focus ring around the scroll view's bounds, in its coordinates, inside the
/// current graphics context: the one routine of every control here that shows its focus around
/// the scroll view that encloses it. Nothing without a scroll view or a current context.
void KRCDrawFocusRingAroundScrollView(ScrollView* scrollView);
