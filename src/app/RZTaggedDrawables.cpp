#include "RZTaggedDrawables.h"

#include "RZPageTaggedDrawableAttributes.h"
#include "RZStringAdditions.h"
#include "TaggedDrawableData.h"

#include "KRDAffineGeometry.h"

#include "KRUAssert.h"

#include <array>
#include <initializer_list>
#include <vector>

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

namespace {

QStringList latin1List(std::initializer_list<const char*> keys)
{
    QStringList list;
    for (const char* key : keys)
        list.append(QString::fromLatin1(key));
    return list;
}

} // namespace

const QStringList& RZBaseTaggedDrawableKeys()
{
    static const QStringList keys = latin1List({
        "generic-created-by-dotkestrel-picture-attributes",
        "generic-body-attributes",
        "generic-counter-attribute",
        "generic-footer-attribute",
        "generic-header-attribute",
        "generic-messageme-attribute",
        "generic-movie-attribute",
        "generic-navbar-widget-attributes",
        "generic-picture-attributes",
        "generic-title-attributes",
    });
    return keys;
}

const QStringList& RZGenericTaggedDrawableKeys()
{
    static const QStringList keys = RZBaseTaggedDrawableKeys()
        + latin1List({
            "generic-blogname-attributes",
            "generic-datefield-attributes",
            "generic-photomatrix-attribute",
            "generic-glintcastsubscribeoffer-attribute",
            "generic-podcastsubscribeoffer-attribute",
            "generic-rss-attribute",
            "generic-searchfield-attributes",
            "generic-slideshow-picture-attributes",
        });
    return keys;
}

const QStringList& RZDefaultTaggedDrawableKeysForPageType(const QString& pageType)
{
    struct TypeKeys {
        const char* pageType;
        QStringList keys;
    };
    static const std::vector<TypeKeys> table = [] {
        const QStringList& base = RZBaseTaggedDrawableKeys();
        return std::vector<TypeKeys>{
            {"AboutMe", base},
            {"Blank", base},
            {"Movie", base},
            {"Welcome", base},
            {"Albums", base + latin1List({"generic-photomatrix-attribute"})},
            {"Photo",
             base
                 + latin1List({"generic-comment-widget-attributes", "generic-photomatrix-attribute",
                               "generic-slideshow-picture-attributes"})},
            {"BlogEntry",
             base
                 + latin1List({"generic-blogname-attributes", "generic-comment-widget-attributes",
                               "generic-datefield-attributes"})},
            {"BlogMain",
             base
                 + latin1List({"generic-blogname-attributes", "generic-blog-summary-attributes",
                               "generic-blog-description-attributes", "generic-glintcastsubscribeoffer-attribute",
                               "generic-podcastsubscribeoffer-attribute", "generic-rss-attribute",
                               "generic-searchfield-attributes"})},
            {"BlogArchive",
             base
                 + latin1List({"generic-blogname-attributes", "generic-blog-summary-attributes",
                               "generic-glintcastsubscribeoffer-attribute", "generic-podcastsubscribeoffer-attribute",
                               "generic-rss-attribute", "generic-searchfield-attributes"})},
        };
    }();
    for (const TypeKeys& entry : table) {
        if (pageType == QLatin1String(entry.pageType))
            return entry.keys;
    }
    return RZGenericTaggedDrawableKeys();
}

namespace {

struct KeyType {
    const char* key;
    std::int32_t type;
};

constexpr KeyType kGraphicStyleTypes[] = {
    {"generic-body-attributes", 101},
    {"generic-title-attributes", 102},
    {"generic-picture-attributes", 103},
    {"generic-created-by-dotkestrel-picture-attributes", 104},
    {"generic-datefield-attributes", 105},
    {"generic-blog-description-attributes", 113},
    {"generic-blog-entry-template-attributes", 106},
    {"generic-header-attribute", 107},
    {"generic-footer-attribute", 108},
    {"generic-counter-attribute", 110},
    {"generic-messageme-attribute", 115},
    {"generic-rss-attribute", 111},
    {"generic-photomatrix-attribute", 8},
    {"generic-podcastsubscribeoffer-attribute", 114},
    {"generic-glintcastsubscribeoffer-attribute", 116},
    {"generic-slideshow-picture-attributes", 112},
    {"generic-blogname-attributes", 118},
    {"generic-searchfield-attributes", 119},
};

} // namespace

std::int32_t RZGraphicStyleTypeForTaggedDrawableKey(const QString& key)
{
    for (const KeyType& entry : kGraphicStyleTypes) {
        if (key == QLatin1String(entry.key))
            return entry.type;
    }
    return -1;
}

const QStringList& RZGraphicStyleTypedTaggedDrawableKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const KeyType& entry : kGraphicStyleTypes)
            list.append(QString::fromLatin1(entry.key));
        return list;
    }();
    return keys;
}

bool RZTaggedDrawableKeyIsAlwaysDeletable(const QString& key)
{
    static const QStringList keys = latin1List({
        "generic-created-by-dotkestrel-picture-attributes",
        "generic-blog-entry-template-attributes",
        "generic-messageme-attribute",
        "generic-podcastsubscribeoffer-attribute",
        "generic-glintcastsubscribeoffer-attribute",
        "generic-counter-attribute",
        "generic-rss-attribute",
        "tagged-drawable-attributes10",
        "generic-slideshow-picture-attributes",
        "generic-picture-attributes",
        "generic-movie-attribute",
        "generic-searchfield-attributes",
        "generic-header-attribute",
        "generic-footer-attribute",
    });
    return keys.contains(key);
}

const QString& RZDefaultNavbarCSS()
{
    static const QString css = [] {
        static constexpr const char* lines[] = {
            ".navbar-bg {",
            "text-align: center;",
            "width: 100%;",
            "}",
            "",
            "ul {",
            "  list-style: none;",
            "  text-align: center;",
            "  border: 0px solid white;",
            "  padding-top: 0px;",
            "  padding-bottom: 0px;",
            "  margin: 0px;",
            "  padding: 0px;",
            "  font-family: Helvetica;",
            " font-size: 10pt;",
            "  line-height: 16px;",
            "  color: #333",
            "}",
            "",
            "li {",
            "  list-style-type: none;",
            "  display: inline;",
            " }",
            "",
            "li:before {",
            "  content: \"|\";",
            "}",
            "li:first-child:before {",
            " content: \"\";",
            "}",
            "",
            " li a {",
            "  text-decoration: none;",
            "  padding: 5px 10px;",
            "  color: #333",
            "}",
            "",
            "li a:hover {",
            "  text-decoration: none;",
            "  padding: 5px 10px;",
            "  top: 2px;",
            "  left: 2px;",
            "  color: #333",
            "}",
        };
        QString text;
        for (const char* line : lines)
            text += QString::fromLatin1(line) + QLatin1Char('\n');
        return text;
    }();
    return css;
}
