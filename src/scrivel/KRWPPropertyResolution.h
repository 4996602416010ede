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
/// The value of a property over a style array, the most specific style first (a run's character
/// style, then its paragraph style): the first style that answers a value gives it. Null entries
/// are skipped. With `checkNull`, a style that defines the property without a value (an explicit
/// nil on it or an ancestor) ends the search with none.
Ref<Object> KRWPResolvePropertyForStylesAndCheckNull(const KRSStyle* const* styles, unsigned count, const QString& key,
                                                     bool checkNull);
inline Ref<Object> KRWPResolvePropertyForStyles(const KRSStyle* const* styles, unsigned count, const QString& key)
{
    return KRWPResolvePropertyForStylesAndCheckNull(styles, count, key, false);
}
