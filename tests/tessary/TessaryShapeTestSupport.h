#pragma once

// Styles for the tests of shapes, whose text lives in their style's stylesheet.

#include "Ref.h"

class KRSStyle;
class KRSStylesheet;

namespace tessarytest {

/// One stylesheet for the process, with the default layout style a text box starts from.
KRSStylesheet& shapeTestStylesheet();
/// A new anonymous graphic style of that stylesheet.
Ref<KRSStyle> shapeTestGraphicStyle();

} // namespace tessarytest
