#pragma once

#include "Object.h"

#include <QString>

class KRSStyle;

/// The value of a property for text that carries a style over a secondary style (a run's
/// character style over its paragraph style): the style's own or inherited value, else the
/// secondary style's. With `checkNull`, a style that states explicitly that it has no value (an
/// explicit nil on it or an ancestor) hides the secondary style's. Either style may be none; none
/// when neither answers.
Ref<Object> KRWPResolvePropertyForStyle(const KRSStyle* style, const KRSStyle* secondaryStyle, const QString& key,
                                        bool checkNull = false);
