#include "RZTaggedDrawables.h"

#include "RZPageTaggedDrawableAttributes.h"
#include "RZStringAdditions.h"
#include "TaggedDrawableData.h"

#include "KRDAffineGeometry.h"

#include "KRUAssert.h"

#include <array>

namespace {

struct KeyEntry {
    std::int32_t objectTag; // 0: a key no theme drawable is tagged with
    const char* key;
    const char* name; // null: the key has no display name
    bool hasAttributes;
    bool isVisible;
    bool isDataDrivenSize;
    std::int32_t region;
    float width;
    float height;
    float x;
    float y;
    bool sizesLocked;
};

// A width of 100 by 100 at (0, 0), locked, is the fresh geometry.
constexpr std::array<KeyEntry, 21> kKeyTable{{
    {0, "generic-navbar-widget-attributes", "Navigation Bar Widget", true, true, false, 0, 100, 100, 0, 0, true},
    {1, "generic-body-attributes", "Body", true, true, false, 1, 400, 600, 0, 10, true},
    {2, "generic-title-attributes", "Title", true, false, false, 1, 400, 80, 0, 10, true},
    {3, "generic-picture-attributes", "Picture", true, false, false, 1, 100, 100, 10, 10, false},
    {4, "generic-datefield-attributes", "Date", true, false, false, 1, 50, 20, 430, 10, true},
    {5, "generic-header-attribute", "Header", true, true, false, 2, 400, 50, 0, 0, true},
    {6, "generic-footer-attribute", "Footer", true, true, false, 3, 400, 50, 0, 0, true},
    {7, "generic-photomatrix-attribute", "Photo Grid", true, false, false, 1, 400, 200, 0, 0, true},
    {8, "generic-counter-attribute", "Hit Counter", true, false, false, 1, 55, 37, 430, 40, true},
    {9, "generic-created-by-dotkestrel-picture-attributes", "Made on a Kestrel", true, false, true, 1, 100, 100, 10, 10,
     true},
    {10, "generic-rss-attribute", "Subscribe to RSS Feed", true, false, true, 1, 100, 100, 430, 40, true},
    {11, "generic-movie-attribute", "Movie", true, false, false, 1, 100, 100, 100, 100, false},
    {12, "generic-slideshow-picture-attributes", "Start Slideshow", true, false, true, 1, 100, 100, 0, 0, true},
    {13, "generic-blog-description-attributes", "Blog Description", true, false, false, 1, 400, 80, 200, 30, true},
    {14, "generic-podcastsubscribeoffer-attribute", "Subscribe to Podcast", true, false, true, 1, 100, 100, 430, 40,
     true},
    {15, "generic-messageme-attribute", "Email Me", true, false, true, 1, 79, 39, 100, 100, false},
    {16, "generic-glintcastsubscribeoffer-attribute", "Subscribe to Glintcast", true, false, true, 1, 100, 100, 430,
     40, true},
    {17, "generic-blogname-attributes", "Blog Name", true, false, false, 1, 400, 80, 0, 10, true},
    {18, "generic-searchfield-attributes", "Search Field", true, false, false, 1, 170, 19, 520, 10, false},
    {0, "generic-blog-entry-template-attributes", nullptr, true, false, false, 1, 400, 400, 0, 10, true},
    {0, "generic-comments-area-additional-fill-attributes", "Comments Additional Fill", false, false, false, -1, 100,
     100, 0, 0, true},
}};

const KeyEntry* entryForKey(const QString& key)
{
    for (const KeyEntry& entry : kKeyTable) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

} // namespace

QString RZTaggedDrawableKeyForObjectTag(std::int32_t objectTag)
{
    if (objectTag >= 1 && objectTag <= 18) {
        for (const KeyEntry& entry : kKeyTable) {
            if (entry.objectTag == objectTag)
                return QString::fromLatin1(entry.key);
        }
    }
    for (const Ref<TaggedDrawableData>& record : RZRegisteredTaggedDrawableData()) {
        if (record->objectTag() == objectTag)
            return record->key();
    }
    KRU_CFAIL("Bad tagged drawable object tag");
    return QString();
}

QString RZHumanReadableNameForTaggedDrawableWithKey(const QString& key)
{
    if (const KeyEntry* entry = entryForKey(key); entry && entry->name)
        return programLocalizedString(QString::fromLatin1(entry->name));
    if (const TaggedDrawableData* record = RZRegisteredTaggedDrawableDataForKey(key))
        return record->humanReadableName();
    KRU_CFAIL("Bad tagged drawable key");
    return QString();
}

QString RZLayerTypeForLayoutZOrderCode(std::uint32_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("RZNavigationBarLayerType");
    case 2:
        return QStringLiteral("RZHeaderLayerType");
    case 4:
        return QStringLiteral("RZMainBodyLayerType");
    case 8:
        return QStringLiteral("RZFooterLayerType");
    default:
        return QString();
    }
}

Ref<KRDAffineGeometry> RZDefaultGeometryForTaggedDrawableKey(const QString& key)
{
    const KeyEntry* entry = entryForKey(key);
    if (!entry || !entry->hasAttributes)
        return KRDAffineGeometry::create();
    const Size size{entry->width, entry->height};
    return KRDAffineGeometry::create(size, size, entry->sizesLocked, false, Point{entry->x, entry->y}, 0, false, false);
}

Ref<RZPageTaggedDrawableAttributes> RZNormalPageTaggedDrawableAttributesForKey(const QString& key)
{
    const KeyEntry* entry = entryForKey(key);
    if (!entry || !entry->hasAttributes)
        return nullptr;
    Ref<RZPageTaggedDrawableAttributes> attributes = RZPageTaggedDrawableAttributes::defaultAttributes();
    attributes->setIsVisible(entry->isVisible);
    attributes->setIsDataDrivenSize(entry->isDataDrivenSize);
    attributes->setPageRegionTag(entry->region);
    const Ref<KRDAffineGeometry> geometry = RZDefaultGeometryForTaggedDrawableKey(key);
    attributes->setGeometry(geometry.get());
    return attributes;
}

QStringList RZTaggedDrawableAttributeKeys()
{
    QStringList keys;
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.hasAttributes)
            keys.append(QString::fromLatin1(entry.key));
    }
    return keys;
}

QStringList RZTaggedDrawableKeys()
{
    QStringList keys;
    for (const KeyEntry& entry : kKeyTable)
        keys.append(QString::fromLatin1(entry.key));
    return keys;
}
