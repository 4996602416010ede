#pragma once

// What the program's page layout adds to the drawable library's drawables.

#include "Geometry.h"
#include "Ref.h"

#include <functional>

class KRDDrawableInfo;

/// The rectangle that fits the drawable into its page region: its bounds; for a drawable with a
/// smart stroke (which may reach past them) and a non-empty exterior wrap path, that path's
/// bounds without the wrap margin, made integral.
Rect quiverPageRegionLayoutBounds(KRDDrawableInfo& drawable);

class MutableArray;

/// The drawables anchored in the drawable's text, and in theirs, outermost first; none when
/// there are none.
Ref<MutableArray> allInlineDrawables(const KRDDrawableInfo& drawable);
/// Calls the function with the drawable, then with each of its inline drawables as
/// `allInlineDrawables` lists them (looked up after the first call).
void forDrawableAndItsInlineDrawables(KRDDrawableInfo& drawable, const std::function<void(KRDDrawableInfo&)>& function);
/// A tagged drawable may live outside the drawable storage (while hidden), where nothing else
/// counts the use of its styles: these raise and lower the usage count of its style and of the
/// styles of its inline drawables, so that the stylesheet's clean-up keeps them.
void retainTaggedDrawable(KRDDrawableInfo& drawable);
void releaseTaggedDrawable(KRDDrawableInfo& drawable);
