#pragma once

#include "KRSStyle.h"

#include "Null.h"
#include "Number.h"

#include <QChar>
#include <QString>

/// What the platform attributed-string export and import of a storage share: both read the same
/// style values and split the platform string at the same breaks.
namespace KRWPCaspirStringSupport {

/// Whether the unit ends a paragraph of a platform string.
inline bool isParagraphEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029);
}

/// The style's number for the key as a float; the fallback without a style or a number.
inline float floatProperty(const KRSStyle* style, const QString& key, float fallback = 0)
{
    if (!style)
        return fallback;
    const Ref<Number> number = objectCast<Number>(style->valueForProperty(key));
    return number ? number->floatValue() : fallback;
}

/// The object as a style; none for the null object or another kind.
inline KRSStyle* styleObject(Object* object)
{
    return isNullObject(object) ? nullptr : dynamic_cast<KRSStyle*>(object);
}

} // namespace KRWPCaspirStringSupport
