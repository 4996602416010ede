#pragma once

// What the program adds to the drawable library's graphic styles: the default style of every
// graphic style type (the kind of drawable, or the theme slot it fills).

#include "Ref.h"

#include <QString>

class KRDGraphicStyle;

/// The default style identifier of the type (0 shape, 1 line, 2 image, 3 movie, 4 text box,
/// 8 media grid, 9 emoticon, 100 to 119 the program's own kinds but 109). Any other type is
/// reported as "Unknown graphic style type" and gives a null string.
QString KRDGraphicStyleDefaultGraphicStyleIdentifier(int type);
/// A new, unshared graphic style of the type's default values, named and identified with the
/// type's identifier, without parent and unlocked. Any other type is reported and gives the start
/// values without name or identifier.
Ref<KRDGraphicStyle> KRDGraphicStyleDefaultGraphicStyle(int type);
/// Gives the drawable library the program's default identifiers; safe to call more than once. The
/// library also asks for kinds the program has no style of (connection lines), which quietly
/// give none.
void RZInstallGraphicStyleAdditions();
