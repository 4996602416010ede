#include "KRWPPropertyResolution.h"

#include "KRSStyle.h"

Ref<Object> KRWPResolvePropertyForStyle(const KRSStyle* style, const KRSStyle* secondaryStyle, const QString& key,
                                        bool checkNull)
{
    if (style) {
        if (Ref<Object> value = style->valueForProperty(key))
            return value;
        if (checkNull && style->definesProperty(key))
            return nullptr;
    }
    return secondaryStyle ? secondaryStyle->valueForProperty(key) : nullptr;
}

Ref<Object> KRWPResolvePropertyForStylesAndCheckNull(const KRSStyle* const* styles, unsigned count, const QString& key,
                                                     bool checkNull)
{
    for (unsigned i = 0; styles && i < count; ++i) {
        const KRSStyle* style = styles[i];
        if (!style)
            continue;
        if (Ref<Object> value = style->valueForProperty(key))
            return value;
        if (checkNull && style->definesProperty(key))
            return nullptr;
    }
    return nullptr;
}
