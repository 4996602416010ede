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
