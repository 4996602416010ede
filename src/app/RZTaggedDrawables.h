#pragma once

// The tagged drawables of theme pages: their keys, object tags, display names and default
// placements, and the layer types of the region codes in a page style's z-order.

#include "Ref.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class KRDAffineGeometry;
class RZPageTaggedDrawableAttributes;

/// The key of a theme drawable's object tag: the fixed table for 1 to 18, the registered records
/// for the others. A tag found in neither is reported and gives a null string.
QString RZTaggedDrawableKeyForObjectTag(std::int32_t objectTag);
/// The localized display name of the key (fixed table first, then the registered records). A key
/// with neither is reported and gives a null string.
QString RZHumanReadableNameForTaggedDrawableWithKey(const QString& key);
/// 1 "RZNavigationBarLayerType", 2 "RZHeaderLayerType", 4 "RZMainBodyLayerType",
/// 8 "RZFooterLayerType"; a null string for any other code.
QString RZLayerTypeForLayoutZOrderCode(std::uint32_t code);
/// A new geometry with the key's default sizes, position and sizes-locked flag; a fresh geometry
/// for a key without one of its own.
Ref<KRDAffineGeometry> RZDefaultGeometryForTaggedDrawableKey(const QString& key);
/// The default attributes of the default page style for a key of the fixed table: its visible,
/// data-driven and region values on fresh attributes, with the key's default geometry. Null for a
/// key the table gives no attributes.
Ref<RZPageTaggedDrawableAttributes> RZNormalPageTaggedDrawableAttributesForKey(const QString& key);
/// The keys of the fixed table that carry default attributes, in table order.
QStringList RZTaggedDrawableAttributeKeys();
/// Every key of the fixed table, also those without default attributes.
QStringList RZTaggedDrawableKeys();
