#include "KRDStyleDowngradeAdditions.h"

#include "KRDAffineGeometry.h"
#include "KRDStylePropertyValue.h"

#include "KRRShadow.h"
#include "KRSDerivingStyle.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStyle.h"

#include "MutableArray.h"
#include "MutableDictionary.h"
#include "String.h"

#include <cmath>
#include <utility>
#include <vector>

KRSStyle* krdRotateShadowsForGeometry(KRSStyle& style, const KRDAffineGeometry& geometry, KRSStylesheet& stylesheet,
                                      MutableArray& originalValues)
{
    Ref<Dictionary> own = style.overridePropertyMap();
    if (!own)
        return nullptr;
    // Styles that keep shadows inside other values show them here under their own keys.
    Ref<MutableDictionary> values = objectCast<MutableDictionary>(own->mutableCopy());
    if (auto* deriving = dynamic_cast<KRSDerivingStyle*>(&style))
        deriving->convertToDerivedPropertyMap(*values);

    std::vector<std::pair<QString, Ref<Object>>> turned;
    for (const auto& [key, value] : *values) {
        const auto* name = objectCast<String>(key);
        if (!name)
            continue;
        if (const auto* shadow = objectCast<KRRShadow>(value.get()); shadow && shadow->enabled()) {
            const float angle = shadow->angle();
            const float mirrored = geometry.verticalFlip() ? -angle : angle;
            const float turnedAngle = (geometry.horizontalFlip() ? 180 - mirrored : mirrored) + geometry.angleInDegrees();
            if (turnedAngle == angle || std::fabs(turnedAngle - angle) <= std::fabs(angle * 0.000001f))
                continue;
            turned.emplace_back(name->string(),
                                KRRShadow::shadowWithAngle(turnedAngle, shadow->offset(), shadow->radius(),
                                                           shadow->opacity(), shadow->color().get()));
        } else if (auto* nested = objectCast<KRSStyle>(value.get())) {
            if (KRSStyle* replaced = krdRotateShadowsForGeometry(*nested, geometry, stylesheet, originalValues))
                turned.emplace_back(name->string(), Ref<Object>::retain(replaced));
        }
    }
    if (turned.empty())
        return nullptr;

    auto* downgrade = objectCast<KRSDowngradeStylesheet>(&stylesheet);
    KRSStyle* replacement = downgrade ? downgrade->replacementForStyle(&style) : nullptr;
    if (!replacement)
        return nullptr;
    for (auto& [key, value] : turned) {
        originalValues.addObject(KRDStylePropertyValue::create(replacement, key));
        replacement->setValue(std::move(value), key);
    }
    return replacement;
}
