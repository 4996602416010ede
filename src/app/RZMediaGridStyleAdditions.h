#pragma once

#include "Object.h"

#include <QString>

class KRDMediaGridStyle;

// The program's default media grid style, and the caption layout a grid style falls back to.

/// The identifier of the layout style of captions in grids whose style gives none.
QString RZMediaGridDefaultCaptionLayoutStyleIdentifier(); // "image-cluster-layout-style-default"

/// A new grid style named and identified "image-cluster-style-default", without parent and
/// unlocked: spacing 0.2, captions shown on two lines, three columns, no caption layout style of
/// its own (so that the fallback below applies), opacity 1, no shadow and an empty stroke.
Ref<KRDMediaGridStyle> defaultMediaGridStyle();

/// What a grid style answers for a key that resolves to nothing: for "layoutStyle" the
/// stylesheet's default caption layout style, given the default paragraph style when it has
/// none; nothing for any other key. A stylesheet without the caption layout style is reported.
Ref<Object> RZMediaGridStyleDefaultValueForNilStyleProperty(const KRDMediaGridStyle& style, const QString& key);

/// Makes the grid style class answer the two above; safe to call more than once.
void RZInstallMediaGridStyleAdditions();
