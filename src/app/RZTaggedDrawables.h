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

// What a page needs of its tagged drawables by page type: the keys it must carry, the graphic
// style type of each role and the text of a new navigation bar.

/// The keys every page carries by default, whatever its type (10 keys).
const QStringList& RZBaseTaggedDrawableKeys();
/// The keys of a page of no particular type: the base keys and those a generic theme page may
/// show (18 keys).
const QStringList& RZGenericTaggedDrawableKeys();
/// The keys a page of the type (a page-type string such as "BlogEntry") must carry; a type this
/// table does not name gets the generic keys. The lists are made once and never change.
const QStringList& RZDefaultTaggedDrawableKeysForPageType(const QString& pageType);
/// The graphic style type of the role a key names (101 body, 102 title, ... 8 photo grid); -1 for
/// a key whose drawable has none of its own (movie, navigation bar, widgets) or an unknown key.
std::int32_t RZGraphicStyleTypeForTaggedDrawableKey(const QString& key);
/// The keys that have a graphic style type, in the order roles are told apart.
const QStringList& RZGraphicStyleTypedTaggedDrawableKeys();
/// Whether the user may delete the drawable of the key anywhere: the decorations and
/// placeholders of a page.
bool RZTaggedDrawableKeyIsAlwaysDeletable(const QString& key);
/// The style sheet a new navigation bar widget starts with: 44 lines, each ending with a line
/// feed.
const QString& RZDefaultNavbarCSS();
