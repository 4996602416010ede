#pragma once

#include <QString>

#include <cstdint>

// The four regions of a page and their layers: tags, the layer type strings of the page's layers,
// their names, and the user defaults that decide how regions follow their drawables.

/// The layer types of a page's five layers, as the archive stores them.
extern const QString RZNavigationBarLayerType; // "RZNavigationBarLayerType"
extern const QString RZMainBodyLayerType;      // "RZMainBodyLayerType"
extern const QString RZHeaderLayerType;        // "RZHeaderLayerType"
extern const QString RZFooterLayerType;        // "RZFooterLayerType"
extern const QString RZStickyLayerType;        // "RZStickyLayerType"

/// A page region: −1 undefined, 0 navigation bar, 1 body, 2 header, 3 footer.
using RZPageRegionTag = std::int32_t;
inline constexpr RZPageRegionTag RZPageRegionTagUndefined = -1;
inline constexpr RZPageRegionTag RZPageRegionNavBarTag = 0;
inline constexpr RZPageRegionTag RZPageRegionBodyTag = 1;
inline constexpr RZPageRegionTag RZPageRegionHeaderTag = 2;
inline constexpr RZPageRegionTag RZPageRegionFooterTag = 3;

/// The layer type of a region; a tag that is no region is reported and gives
/// "ERROR: BAD LAYER TYPE".
QString RZLayerTypeForPageRegionTag(RZPageRegionTag tag);
/// The region of a layer type; any other type is reported and gives −1.
RZPageRegionTag RZPageRegionTagForLayerType(const QString& layerType);
/// "RZPageRegionNavBarTag" … or, short, "Nav" …; −1 gives "RZPageRegionTagUndefined" or "?", any
/// other tag "ERROR".
QString RZNameForPageRegionTag(RZPageRegionTag tag, bool shortName);

/// The user default "RZPopAndDragFeedbackEnabled", read once per process; absent means YES.
bool RZShouldShowPopAndDragFeedback();
/// The user default "RZRegionsGrowToFitAllTextBoxes", read once per process; absent means YES.
bool RZShouldRegionsGrowToFitAllTextBoxes();
