#include "RZPageRegionTag.h"

#include "KRUAssert.h"

#include "UserDefaults.h"

const QString RZNavigationBarLayerType = QStringLiteral("RZNavigationBarLayerType");
const QString RZMainBodyLayerType = QStringLiteral("RZMainBodyLayerType");
const QString RZHeaderLayerType = QStringLiteral("RZHeaderLayerType");
const QString RZFooterLayerType = QStringLiteral("RZFooterLayerType");
const QString RZStickyLayerType = QStringLiteral("RZStickyLayerType");

QString RZLayerTypeForPageRegionTag(RZPageRegionTag tag)
{
    switch (tag) {
    case RZPageRegionNavBarTag:
        return RZNavigationBarLayerType;
    case RZPageRegionBodyTag:
        return RZMainBodyLayerType;
    case RZPageRegionHeaderTag:
        return RZHeaderLayerType;
    case RZPageRegionFooterTag:
        return RZFooterLayerType;
    default:
        KRU_CFAIL("Bad parameter to RZLayerTypeForPageRegionTag");
        return QStringLiteral("ERROR: BAD LAYER TYPE");
    }
}

RZPageRegionTag RZPageRegionTagForLayerType(const QString& layerType)
{
    if (layerType == RZNavigationBarLayerType)
        return RZPageRegionNavBarTag;
    if (layerType == RZMainBodyLayerType)
        return RZPageRegionBodyTag;
    if (layerType == RZHeaderLayerType)
        return RZPageRegionHeaderTag;
    if (layerType == RZFooterLayerType)
        return RZPageRegionFooterTag;
    KRU_CFAIL("Bad parameter to RZPageRegionTagForLayerType");
    return RZPageRegionTagUndefined;
}

QString RZNameForPageRegionTag(RZPageRegionTag tag, bool shortName)
{
    switch (tag) {
    case RZPageRegionTagUndefined:
        return shortName ? QStringLiteral("?") : QStringLiteral("RZPageRegionTagUndefined");
    case RZPageRegionNavBarTag:
        return shortName ? QStringLiteral("Nav") : QStringLiteral("RZPageRegionNavBarTag");
    case RZPageRegionBodyTag:
        return shortName ? QStringLiteral("Body") : QStringLiteral("RZPageRegionBodyTag");
    case RZPageRegionHeaderTag:
        return shortName ? QStringLiteral("Header") : QStringLiteral("RZPageRegionHeaderTag");
    case RZPageRegionFooterTag:
        return shortName ? QStringLiteral("Footer") : QStringLiteral("RZPageRegionFooterTag");
    default:
        return QStringLiteral("ERROR");
    }
}

namespace {

bool booleanDefaultOrYes(const QString& key)
{
    if (!UserDefaults::standard().objectForKey(key))
        return true;
    return UserDefaults::standard().boolForKey(key);
}

} // namespace

bool RZShouldShowPopAndDragFeedback()
{
    static const bool shows = booleanDefaultOrYes(QStringLiteral("RZPopAndDragFeedbackEnabled"));
    return shows;
}

bool RZShouldRegionsGrowToFitAllTextBoxes()
{
    static const bool grows = booleanDefaultOrYes(QStringLiteral("RZRegionsGrowToFitAllTextBoxes"));
    return grows;
}
