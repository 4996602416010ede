// The tagged drawables of a page: the fixed cast of a template page, bound to their keys in the
// loaded record, with their defaults, visibility, deletion rule, tool tips and style types, their
// attributes in the page style, and their elements in the page's own file.

#include "RZPageModel.h"

#include "QPProgramBundle.h"

#include "RZArchiveNamespaces.h"
#include "RZDocumentModel.h"
#include "RZDrawableInfoAdditions.h"
#include "RZDrawableStorage.h"
#include "RZMadeWithKestrelInfo.h"
#include "RZMediaInfo.h"
#include "RZMessageMeInfo.h"
#include "RZNavigationBarInfo.h"
#include "RZPageControllerInterface.h"
#include "RZPageInfo.h"
#include "RZPageModelContainer.h"
#include "RZPageModelBase.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"
#include "RZPodcastSubscribeOfferInfo.h"
#include "RZRSSInfo.h"
#include "RZTaggedDrawables.h"
#include "RZUndoRegistrationPause.h"
#include "RZWidgetInfo.h"
#include "RZWidgetHost.h"
#include "RZWidgetPrefsModel.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KREDataManager.h"
#include "KRDMediaGridInfo.h"
#include "KRDMediaInfo.h"
#include "KRDShapeInfo.h"

#include "KRWPLayoutSupport.h"
#include "KRWPStorage.h"

#include "KRAppDocument.h"
#include "KREDataManager.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "PropertyList.h"
#include "String.h"
#include "UndoManager.h"

#include <libxml/tree.h>

#include <cstring>
#include <optional>

namespace {

const QString kNavbarWidgetKey = QStringLiteral("generic-navbar-widget-attributes");
const QString kNavbarWidgetIdentifier = QStringLiteral("com.vantor.tolvane.widget.navbar");
const QString kNavbarCSSPreference = QStringLiteral("navbar-css");
const QString kCommentWidgetKey = QStringLiteral("generic-comment-widget-attributes");
const QString kBlogSummaryKey = QStringLiteral("generic-blog-summary-attributes");
const QString kPhotoGridKey = QStringLiteral("generic-photomatrix-attribute");

enum class Factory {
    TextBox,
    SearchField,
    Counter,
    MessageMe,
    Rss,
    ImagePlaceholder,
    MadeWithBadge,
    Slideshow,
    BlogSummary,
    CommentsWidget,
    MoviePlaceholder,
    PodcastOffer,
    GlintcastOffer,
    PlaceholderMediaGrid,
    NavigationBar,
};

/// How the default drawable of a key is made and where it goes; a missing size or position keeps
/// what the factory gave.
struct DefaultPlacement {
    const char* key;
    Factory factory;
    std::optional<Size> size;
    std::optional<Point> position;
};

const DefaultPlacement* placementForKey(const QString& key)
{
    static const DefaultPlacement placements[] = {
        {"generic-body-attributes", Factory::TextBox, Size{400, 600}, Point{0, 10}},
        {"generic-title-attributes", Factory::TextBox, Size{400, 80}, Point{120, 10}},
        {"generic-header-attribute", Factory::TextBox, Size{400, 50}, Point{0, 0}},
        {"generic-footer-attribute", Factory::TextBox, Size{400, 50}, Point{0, 0}},
        {"generic-blog-description-attributes", Factory::TextBox, Size{400, 80}, Point{200, 30}},
        {"generic-blog-entry-template-attributes", Factory::TextBox, Size{400, 400}, Point{120, 20}},
        {"generic-datefield-attributes", Factory::TextBox, Size{50, 20}, Point{530, 10}},
        {"generic-blogname-attributes", Factory::TextBox, Size{400, 80}, Point{0, 10}},
        {"generic-searchfield-attributes", Factory::SearchField, Size{170, 19}, Point{0, 10}},
        {"generic-counter-attribute", Factory::Counter, Size{55, 37}, Point{430, 40}},
        {"generic-messageme-attribute", Factory::MessageMe, std::nullopt, Point{430, 40}},
        {"generic-rss-attribute", Factory::Rss, std::nullopt, Point{430, 40}},
        {"generic-picture-attributes", Factory::ImagePlaceholder, std::nullopt, Point{10, 10}},
        {"generic-created-by-dotkestrel-picture-attributes", Factory::MadeWithBadge, std::nullopt, Point{10, 10}},
        {"generic-slideshow-picture-attributes", Factory::Slideshow, std::nullopt, Point{10, 10}},
        {"generic-blog-summary-attributes", Factory::BlogSummary, Size{200, 200}, Point{0, 0}},
        {"generic-comment-widget-attributes", Factory::CommentsWidget, Size{200, 200}, Point{0, 0}},
        {"generic-movie-attribute", Factory::MoviePlaceholder, std::nullopt, std::nullopt},
        {"generic-podcastsubscribeoffer-attribute", Factory::PodcastOffer, std::nullopt, std::nullopt},
        {"generic-glintcastsubscribeoffer-attribute", Factory::GlintcastOffer, std::nullopt, std::nullopt},
        {"generic-photomatrix-attribute", Factory::PlaceholderMediaGrid, std::nullopt, std::nullopt},
        {"generic-navbar-widget-attributes", Factory::NavigationBar, std::nullopt, std::nullopt},
    };
    for (const DefaultPlacement& placement : placements) {
        if (key == QLatin1String(placement.key))
            return &placement;
    }
    return nullptr;
}

Ref<KRDDrawableInfo> makeWithFactory(const DefaultPlacement& placement, RZDrawableStorage& storage,
                                     KREDataManager* dataManager)
{
    switch (placement.factory) {
    case Factory::TextBox:
        // A text box is drawn in its key's graphic style.
        return storage.textBoxDrawable(RZGraphicStyleTypeForTaggedDrawableKey(QString::fromLatin1(placement.key)));
    case Factory::SearchField:
        return storage.searchFieldDrawable(dataManager);
    case Factory::Counter:
        return storage.counterDrawable(dataManager);
    case Factory::MessageMe:
        return storage.messageMeDrawable(dataManager);
    case Factory::Rss:
        return storage.rssDrawable(dataManager);
    case Factory::ImagePlaceholder:
        return storage.imagePlaceholderDrawable(dataManager);
    case Factory::MadeWithBadge:
        return storage.mwkestrelDrawable(dataManager);
    case Factory::Slideshow:
        return storage.slideshowDrawable(dataManager);
    case Factory::BlogSummary:
        return storage.blogSummaryDrawable(dataManager);
    case Factory::CommentsWidget:
        return storage.commentsWidgetDrawable(dataManager);
    case Factory::MoviePlaceholder:
        return storage.moviePlaceholderDrawable(dataManager);
    case Factory::PodcastOffer:
        return storage.podcastSubscribeOfferDrawable(dataManager);
    case Factory::GlintcastOffer:
        return storage.glintcastSubscribeOfferDrawable(dataManager);
    case Factory::PlaceholderMediaGrid:
        return storage.placeholderMediaGridDrawable();
    case Factory::NavigationBar:
        return storage.widgetDrawableWithIdentifier(kNavbarWidgetIdentifier);
    }
    return nullptr;
}

/// A geometry like the given one with the size (natural size the same) and position.
Ref<KRDAffineGeometry> geometryWithPlacement(const KRDAffineGeometry& base, std::optional<Size> size,
                                             std::optional<Point> position)
{
    const Size naturalSize = size ? *size : base.naturalSize();
    const Size newSize = size ? *size : base.size();
    const Point newPosition = position ? *position : base.position();
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        naturalSize, newSize, base.sizesLocked(), base.aspectRatioLocked(), newPosition, base.angleInDegrees(),
        base.horizontalFlip(), base.verticalFlip());
    if (geometry)
        return geometry;
    // Locked sizes that would differ: the natural size follows the size.
    return KRDAffineGeometry::create(newSize, newSize, base.sizesLocked(), base.aspectRatioLocked(), newPosition,
                                     base.angleInDegrees(), base.horizontalFlip(), base.verticalFlip());
}

KREDataManager* dataManagerOfDocument(Object* document)
{
    auto* appDocument = objectCast<KRAppDocument>(document);
    return appDocument ? appDocument->dataManager() : nullptr;
}

const Dictionary* toolTips()
{
    static const Ref<Dictionary> tips = []() -> Ref<Dictionary> {
        const Ref<Bundle> bundle = QPProgramBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("taggedDrawablesTooltips"),
                                                              QStringLiteral("plist"))
                                    : QString();
        KRU_CASSERT(!path.isEmpty(), "Missing taggedDrawablesTooltips!");
        if (path.isEmpty())
            return nullptr;
        return objectCast<Dictionary>(PropertyList::readFile(path));
    }();
    return tips.get();
}

/// The keys the writer leaves out: late initialization makes their drawables again from the
/// theme.
bool isNeverWrittenKey(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("generic-comment-template-attributes"),
        QStringLiteral("generic-comment-header-template-attributes"),
        QStringLiteral("generic-comment-footer-template-attributes"),
        QStringLiteral("generic-comments-area-additional-fill-attributes"),
        QStringLiteral("generic-navigation-bar-attributes"),
        QStringLiteral("generic-blog-entry-template-attributes"),
        QStringLiteral("generic-blogname-attributes"),
    };
    return keys.contains(key);
}

/// The keys whose drawable is written only while it is in a storage.
bool isWrittenOnlyWhenPlacedKey(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("generic-photomatrix-attribute"),
        QStringLiteral("generic-movie-attribute"),
        QStringLiteral("generic-picture-attributes"),
    };
    return keys.contains(key);
}

/// The class an older document's drawable of the key is read as.
const Class* upgradedTaggedDrawableClass(const Class* cls, const QString& key)
{
    if (cls == &KRDMediaInfo::staticClass()) {
        if (key == QLatin1String("generic-created-by-dotkestrel-picture-attributes"))
            return &RZMadeWithKestrelInfo::staticClass();
        if (key == QLatin1String("generic-picture-attributes") || key == QLatin1String("generic-movie-attribute"))
            return &RZMediaInfo::staticClass();
    }
    if (cls == &RZRSSInfo::staticClass()) {
        if (key == QLatin1String("generic-messageme-attribute"))
            return &RZMessageMeInfo::staticClass();
        if (key == QLatin1String("generic-podcastsubscribeoffer-attribute"))
            return &RZPodcastSubscribeOfferInfo::staticClass();
    }
    return cls;
}

/// Binds the drawable to the key in both maps, in place of the drawable the key held; the usage
/// counts of their styles follow.
void bindTaggedDrawable(RZPageModelLoadedData& data, const QString& key, const Ref<KRDDrawableInfo>& drawable)
{
    retainTaggedDrawable(*drawable);
    if (KRDDrawableInfo* old = objectCast<KRDDrawableInfo>(data.taggedDrawables->objectForKey(key).get())) {
        releaseTaggedDrawable(*old);
        data.taggedDrawableKeys->removeObjectForKey(old);
    }
    data.taggedDrawables->setObject(drawable, key);
    data.taggedDrawableKeys->setObject(str(key), drawable);
}

} // namespace

// Lookups.

const QStringList& RZPageModel::defaultTaggedDrawableKeys()
{
    return RZGenericTaggedDrawableKeys();
}

const QStringList& RZPageModel::defaultTaggedDrawableKeysForThisPageType()
{
    return RZDefaultTaggedDrawableKeysForPageType(pPageType());
}

MutableDictionary* RZPageModel::taggedDrawables()
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->taggedDrawables.get() : nullptr;
}

KRDDrawableInfo* RZPageModel::taggedDrawableForKey(const QString& key) const
{
    if (key.isNull())
        return nullptr;
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->taggedDrawables)
        return nullptr;
    return objectCast<KRDDrawableInfo>(data->taggedDrawables->objectForKey(key).get());
}

QString RZPageModel::taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const
{
    RZPageModelLoadedData* data = loadedData();
    if (!data || !data->taggedDrawableKeys)
        return QString();
    const auto* key = objectCast<String>(data->taggedDrawableKeys->objectForKey(&drawable).get());
    return key ? key->string() : QString();
}

QString RZPageModel::flattenedStringForTaggedDrawable(const QString& key) const
{
    KRWPStorage* storage = taggedStorageForKey(key);
    if (!storage)
        return QString();
    // Anchors of inline drawables are no text.
    QString text = storage->stringWithoutNullTerminator();
    text.remove(QChar(KRWPLayoutSupport::kAttachmentCharacter));
    return text;
}

bool RZPageModel::taggedDrawableIsVisible(const QString& key) const
{
    if (!taggedDrawableForKey(key))
        return false;
    const Ref<RZPageTaggedDrawableAttributes> attributes = pGetTaggedDrawableStyleAttributesForKey(key, false);
    return attributes && attributes->isVisible();
}

void RZPageModel::setTaggedDrawableIsVisible(const QString& key, bool visible)
{
    pSetTaggedDrawableIsVisibleAttribute(visible, key);
}

void RZPageModel::incrementPublishContainingTaggedDrawableVisible(const QString& key)
{
    if (taggedDrawableIsVisible(key))
        incrementEditVersion();
}

bool RZPageModel::canDeleteTaggedDrawable(const KRDDrawableInfo& drawable)
{
    const QString key = taggedDrawableKeyForDrawable(drawable);
    if (key.isNull() || RZTaggedDrawableKeyIsAlwaysDeletable(key))
        return true;
    if (isBlogEntry() || isBlogMainPage())
        return false;
    return key == QLatin1String("generic-body-attributes") || key == QLatin1String("generic-title-attributes")
        || key == QLatin1String("generic-datefield-attributes");
}

QString RZPageModel::toolTipForTaggedDrawable(const KRDDrawableInfo& drawable)
{
    const QString key = taggedDrawableKeyForDrawable(drawable);
    if (key.isNull())
        return QString();
    if (key == kPhotoGridKey) {
        // The grid of a collection's own page shows the collection; it needs no explanation.
        for (RZNodeModel* node = parentNode(); node; node = node->parentNode()) {
            if (node->asMediaCollectionModel()) {
                if (node->mainPage() == this)
                    return QString();
                break;
            }
        }
    }
    const Dictionary* tips = toolTips();
    const auto* tip = tips ? objectCast<String>(tips->objectForKey(key).get()) : nullptr;
    return tip ? QString(tip->string()) : QString();
}

std::int32_t RZPageModel::taggedDrawableGraphicStyleType(const KRDDrawableInfo& drawable)
{
    // A drawable bound twice answers its first role.
    for (const QString& key : RZGraphicStyleTypedTaggedDrawableKeys()) {
        if (taggedDrawableForKey(key) == &drawable)
            return RZGraphicStyleTypeForTaggedDrawableKey(key);
    }
    return -1;
}

void RZPageModel::checkDebugMissingTaggedDrawables()
{
    MutableDictionary* map = taggedDrawables();
    KRU_CASSERT(map && map->count() > 0,
                "There are no tagged drawables.  This page model was never initialized properly.");
}

// Making and unbinding.

KRDDrawableInfo* RZPageModel::createAndInsertDefaultTaggedDrawableForKey(const QString& key)
{
    RZDocumentModel* model = documentModel();
    return pCreateAndInsertDefaultTaggedDrawableForKey(key, dataManagerOfDocument(model ? model->document() : nullptr));
}

KRDDrawableInfo* RZPageModel::pCreateAndInsertDefaultTaggedDrawableForKey(const QString& key,
                                                                          KREDataManager* dataManager)
{
    KRU_CASSERT(dataManager, "We need a data manager!");
    RZPageModelLoadedData* data = loadedData();
    if (!data)
        return nullptr;
    const Ref<KRDDrawableInfo> drawable = pAllocateDefaultTaggedDrawableForKey(key, dataManager);
    // A key whose new drawable could not be made keeps the drawable it has: dropping it from the
    // inverse map alone would leave the two maps disagreeing, and dropping it from both would
    // lose a drawable the page still shows.
    if (drawable) {
        drawable->setName(key);
        bindTaggedDrawable(*data, key, drawable);
    }
    RZPageStyle* style = pageStyle();
    if (style && !style->valueForProperty(key)) {
        KRULog(10, "Updating page style with missing default attributes for tagged drawable: %@", key);
        if (const Ref<RZPageTaggedDrawableAttributes> attributes
            = RZPageTaggedDrawableAttributes::pageTaggedDrawableAttributesWithKey(key))
            pSetTaggedDrawableStyleAttributes(attributes.get(), key);
        else
            KRULog(1, "ERROR: Can't find default attributes for tagged drawable key %@", key);
    }
    return drawable.get();
}

Ref<KRDDrawableInfo> RZPageModel::pAllocateDefaultTaggedDrawableForKey(const QString& key,
                                                                       KREDataManager* dataManager)
{
    RZDocumentModel* model = documentModel();
    if (!dataManager)
        dataManager = dataManagerOfDocument(model ? model->document() : nullptr);
    const DefaultPlacement* placement = placementForKey(key);
    RZDrawableStorage* storage = drawableStorage();
    if (!placement || !storage)
        return nullptr;
    const RZUndoRegistrationPause undoOff(documentUndoManager());

    Ref<KRDDrawableInfo> drawable = makeWithFactory(*placement, *storage, dataManager);
    if (placement->factory == Factory::NavigationBar) {
        // The widget set of the program registers the bar; until it has, a page goes without.
        if (!drawable)
            KRULog(10, "No navigation-bar widget is registered for the tagged drawable %@", key);
        if (auto* navbar = objectCast<RZWidgetInfo>(drawable.get()))
            navbar->widgetHost()->widgetPrefs()->setJSValue(str(RZDefaultNavbarCSS()), kNavbarCSSPreference, nullptr);
    }
    if (!drawable)
        return nullptr;

    const Ref<KRDAffineGeometry> base = drawable->relativeGeometry();
    if (!base)
        return drawable;
    std::optional<Size> size = placement->size;
    std::optional<Point> position = placement->position;
    if (placement->factory == Factory::NavigationBar) {
        auto* navbar = objectCast<RZWidgetInfo>(drawable.get());
        size = navbar ? navbar->defaultSize() : base->size();
        position = Point{0, 0};
        RZPageModelLoadedData* data = loadedData();
        if (data && data->navigationBarTemplateData) {
            // Template data is applied to the first bar made after it arrived, and only once.
            const Ref<MutableDictionary> templateData = data->navigationBarTemplateData;
            data->navigationBarTemplateData = nullptr;
            if (navbar) {
                if (const Ref<KRDAffineGeometry> geometry = applyToNavbar(*navbar, *templateData)) {
                    size = geometry->size();
                    position = geometry->position();
                }
            }
        }
    }
    if (const Ref<KRDAffineGeometry> placed = geometryWithPlacement(*base, size, position))
        drawable->setRelativeGeometry(*placed, false);
    return drawable;
}

void RZPageModel::pCreateMissingDefaultTaggedDrawables()
{
    const RZUndoRegistrationPause undoOff(documentUndoManager());
    for (const QString& key : defaultTaggedDrawableKeysForThisPageType()) {
        if (!taggedDrawableForKey(key))
            createAndInsertDefaultTaggedDrawableForKey(key);
    }
}

void RZPageModel::pRemoveTaggedDrawableForKey(const QString& key)
{
    if (!isLoaded())
        return;
    RZPageModelLoadedData* data = loadedData();
    KRDDrawableInfo* drawable = taggedDrawableForKey(key);
    if (!data || !drawable)
        return;
    const Ref<KRDDrawableInfo> held = Ref<KRDDrawableInfo>::retain(drawable);
    releaseTaggedDrawable(*drawable);
    data->taggedDrawableKeys->removeObjectForKey(drawable);
    data->taggedDrawables->removeObjectForKey(key);
}

void RZPageModel::pNoteAndPossiblyRemoveUnneededTaggedDrawables()
{
    MutableDictionary* map = taggedDrawables();
    if (!map)
        return;
    const QStringList& needed = defaultTaggedDrawableKeysForThisPageType();
    QStringList unneeded;
    for (const auto& [key, value] : *map) {
        const auto* name = objectCast<String>(key);
        if (name && !needed.contains(name->string()) && !taggedDrawableIsVisible(name->string()))
            unneeded.append(name->string());
    }
    for (const QString& key : unneeded) {
        if (key == kCommentWidgetKey || key == kBlogSummaryKey)
            pRemoveTaggedDrawableForKey(key);
    }
}

void RZPageModel::pRemoveDrawable(KRDDrawableInfo* drawable)
{
    RZDrawableStorage* storage = drawableStorage();
    if (drawable && storage && drawable->storage() == storage)
        storage->removeDrawable(drawable);
}

void RZPageModel::pAddDrawable(KRDDrawableInfo* drawable, std::uint32_t layerIndex,
                               KRUAddedToDocumentContext* context)
{
    RZDrawableStorage* storage = drawableStorage();
    if (drawable && storage && drawable->storage() != storage)
        storage->addDrawable(drawable, layerIndex, context);
}

// The attributes in the page style.

Ref<RZPageTaggedDrawableAttributes> RZPageModel::pGetTaggedDrawableStyleAttributesForKey(const QString& key,
                                                                                          bool requireOverrideValue) const
{
    KRU_CASSERT(taggedDrawableForKey(key), "Invalid tagged drawable key %@", key);
    RZPageStyle* style = pageStyle();
    if (!style)
        return nullptr;
    return objectCast<RZPageTaggedDrawableAttributes>(requireOverrideValue ? style->overrideValueForProperty(key)
                                                                           : style->valueForProperty(key));
}

void RZPageModel::pSetTaggedDrawableStyleAttributes(const RZPageTaggedDrawableAttributes* attributes,
                                                    const QString& key)
{
    KRU_CASSERT(taggedDrawableForKey(key), "Invalid tagged drawable key %@", key);
    RZPageStyle* style = pageStyle();
    if (!style || !attributes)
        return;
    const Ref<Object> current = style->valueForProperty(key);
    if (attributes->isEqual(current.get()))
        return;
    pWillConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
    style->setValue(attributes->copy(), key);
    pDidConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
    // A page never keeps an override equal to what it inherits.
    KRSStyle* parent = style->parent();
    const Ref<Object> inherited = parent ? parent->valueForProperty(key) : nullptr;
    if (inherited && attributes->isEqual(inherited.get())) {
        pWillConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
        style->removeValueForProperty(key);
        pDidConditionallyDisableUpdatingContentsAndLayoutFromPageStyle();
    }
}

void RZPageModel::pSetTaggedDrawableGeometryStyleAttribute(const KRDAffineGeometry* geometry, const QString& key)
{
    const Ref<RZPageTaggedDrawableAttributes> attributes = pGetTaggedDrawableStyleAttributesForKey(key, false);
    if (!attributes)
        return;
    const KRDAffineGeometry* current = attributes->geometry();
    if (current == geometry || (current && current->isEqual(geometry)))
        return;
    const Ref<RZPageTaggedDrawableAttributes> changed = objectCast<RZPageTaggedDrawableAttributes>(attributes->copy());
    changed->setGeometry(geometry);
    pSetTaggedDrawableStyleAttributes(changed.get(), key);
}

void RZPageModel::pSetTaggedDrawableIsVisibleAttribute(bool visible, const QString& key)
{
    const Ref<RZPageTaggedDrawableAttributes> attributes = pGetTaggedDrawableStyleAttributesForKey(key, false);
    if (!attributes || attributes->isVisible() == visible)
        return;
    const Ref<RZPageTaggedDrawableAttributes> changed = objectCast<RZPageTaggedDrawableAttributes>(attributes->copy());
    changed->setIsVisible(visible);
    pSetTaggedDrawableStyleAttributes(changed.get(), key);
    KRDDrawableInfo* drawable = taggedDrawableForKey(key);
    if (drawable && !isHandlingDrawablePropertiesChanged() && didFinishLateInitialization())
        pHandlePropagateTaggedDrawable(*drawable, *Set::make({str(QStringLiteral("RZVisibilityProperty"))}));
}

void RZPageModel::pSetTaggedDrawablePageRegionTagAttribute(std::int32_t tag, const QString& key)
{
    const Ref<RZPageTaggedDrawableAttributes> attributes = pGetTaggedDrawableStyleAttributesForKey(key, false);
    if (!attributes || attributes->pageRegionTag() == tag)
        return;
    const Ref<RZPageTaggedDrawableAttributes> changed = objectCast<RZPageTaggedDrawableAttributes>(attributes->copy());
    changed->setPageRegionTag(tag);
    pSetTaggedDrawableStyleAttributes(changed.get(), key);
}

Ref<MutableSet> RZPageModel::pTaggedDrawablesWithoutGeometryOverrides()
{
    Ref<MutableSet> drawables = MutableSet::make();
    MutableDictionary* map = taggedDrawables();
    RZPageStyle* style = pageStyle();
    if (!map || !style)
        return drawables;
    for (const auto& [key, value] : *map) {
        const auto* name = objectCast<String>(key);
        if (name && !style->overrideValueForProperty(name->string()))
            drawables->addObject(value);
    }
    return drawables;
}

bool RZPageModel::pShouldNotRecordPageStyleWrites() const
{
    UndoManager* manager = documentUndoManager();
    return manager
        && (isUpdatingContentsAndLayoutFromPageStyleDisabled() || manager->isUndoing() || manager->isRedoing());
}

void RZPageModel::pWillConditionallyDisableUpdatingContentsAndLayoutFromPageStyle()
{
    if (pShouldNotRecordPageStyleWrites())
        documentUndoManager()->disableUndoRegistration();
}

void RZPageModel::pDidConditionallyDisableUpdatingContentsAndLayoutFromPageStyle()
{
    if (pShouldNotRecordPageStyleWrites())
        documentUndoManager()->enableUndoRegistration();
}

void RZPageModel::pHandlePropagateTaggedDrawable(KRDDrawableInfo& drawable, const Set& properties)
{
    for (RZNodeModel* node = parentNode(); node; node = node->parentNode()) {
        if (auto* container = dynamic_cast<RZPageModelContainer*>(node))
            container->taggedDrawablePropertiesChanged(drawable, properties, *this);
    }
}

// The navigation bar's template data and the photo grids.

Ref<KRDAffineGeometry> RZPageModel::applyToNavbar(RZWidgetInfo& navbar, const Dictionary& configurationData)
{
    if (const auto* css = objectCast<String>(configurationData.objectForKey(kNavbarCSSPreference).get()))
        navbar.widgetHost()->widgetPrefs()->setJSValue(Ref<Object>::retain(const_cast<String*>(css)), kNavbarCSSPreference, nullptr);
    navbar.setInstanceAssets(objectCast<Array>(configurationData.objectForKey(QStringLiteral("instanceAssets"))));
    if (const auto* names
        = objectCast<Array>(configurationData.objectForKey(QStringLiteral("AppResourceNavbarAssets")).get())) {
        const Ref<Bundle> bundle = QPProgramBundle();
        for (const Ref<Object>& object : *names) {
            const auto* name = objectCast<String>(object.get());
            const QString path = bundle && name ? bundle->pathForResource(name->string(), QString()) : QString();
            KRU_CASSERT(!path.isEmpty(), "no asset path");
            if (!path.isEmpty())
                navbar.addInstanceAssetWithPath(path);
        }
    }
    return objectCast<KRDAffineGeometry>(configurationData.objectForKey(QStringLiteral("geometry")));
}

MutableDictionary* RZPageModel::navigationBarTemplateData()
{
    RZPageModelLoadedData* data = loadedData();
    return data ? data->navigationBarTemplateData.get() : nullptr;
}

KRDMediaGridInfo* RZPageModel::mediaGridForPasteTarget()
{
    return pFindMediaGridUsingMode(1);
}

KRDMediaGridInfo* RZPageModel::mediaGridForInspectorTarget()
{
    return pFindMediaGridUsingMode(0);
}

KRDMediaGridInfo* RZPageModel::pFindMediaGridUsingMode(int mode)
{
    if (RZPageControllerInterface* controller = pDocumentPageController()) {
        if (const Ref<Array> selected = controller->selectedObjectsDrawablesOnly(true)) {
            if (auto* grid = objectCast<KRDMediaGridInfo>(
                    pFindObjectOfClass(KRDMediaGridInfo::staticClass(), *selected, false)))
                return grid;
        }
    }
    if (auto* grid = objectCast<KRDMediaGridInfo>(visibleTaggedDrawableForKey(kPhotoGridKey)))
        return grid;
    RZDrawableStorage* storage = drawableStorage();
    if (!storage)
        return nullptr;
    const Ref<MutableArray> all = storage->floatingDrawablesInZOrder();
    return objectCast<KRDMediaGridInfo>(pFindObjectOfClass(KRDMediaGridInfo::staticClass(), *all, mode == 1));
}

Object* RZPageModel::pFindObjectOfClass(const Class& cls, const Array& objects, bool allowingMultipleInstances)
{
    Object* found = nullptr;
    for (const Ref<Object>& object : objects) {
        if (!object || !object->isKindOfClass(cls))
            continue;
        if (allowingMultipleInstances)
            return object.get();
        if (found)
            return nullptr;
        found = object.get();
    }
    return found;
}

// The elements of the page's own file.

void RZPageModel::pEncodeTaggedDrawables(KRAXMLArchiver& archiver, xmlNodePtr pageNode, const Set* drawableSubset)
{
    MutableDictionary* map = taggedDrawables();
    if (!map || map->count() == 0)
        return;
    xmlNodePtr element = kraxmlNewNsChildNodeOrRaise(pageNode, RZNamespace(), QStringLiteral("tagged-drawables"));
    for (const auto& [key, value] : *map) {
        const auto* name = objectCast<String>(key);
        auto* drawable = objectCast<KRDDrawableInfo>(value.get());
        if (!name || !drawable || isNeverWrittenKey(name->string()))
            continue;
        if (isWrittenOnlyWhenPlacedKey(name->string()) && !drawable->storage())
            continue;
        if (drawableSubset && !drawableSubset->containsObject(drawable))
            continue;
        pEncodeTaggedDrawableElement(archiver, element, QStringLiteral("tagged-drawable"), name->string(), *drawable);
    }
}

void RZPageModel::pEncodeTaggedDrawableElement(KRAXMLArchiver& archiver, xmlNodePtr parent, const QString& elementName,
                                               const QString& key, KRDDrawableInfo& drawable)
{
    xmlNodePtr element = kraxmlNewNsChildNodeOrRaise(parent, RZNamespace(), elementName);
    SetValueOfNSAttributeOrRaise(element, RZNamespace(), "type-key", key);
    // A drawable of a class without an element name leaves its key alone in the file.
    if (kraxmlHasNameForClass(drawable.objectClass()))
        archiver.encodeObjectAsChildOf(&drawable, element, kraxmlNameForClass(drawable.objectClass()), KeyrackNamespace);
}

void RZPageModel::pReadTaggedDrawables(KRAXMLUnarchiver& unarchiver, xmlNodePtr taggedDrawablesNode,
                                       KRAVersion version)
{
    // Called while the contents are read: the record is the one being filled.
    RZPageModelLoadedData* data = currentLoadedData();
    if (!data || !taggedDrawablesNode)
        return;
    const QString themeSet = metadataStringForKey(QStringLiteral("RZMetadataThemeTagSetName"));
    const bool skipsBody = version >= 72006121100ull
        && (themeSet == QLatin1String("Blog/Archive Page") || themeSet == QLatin1String("Blog/Main Page"));
    for (xmlNodePtr child = taggedDrawablesNode->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE
            || std::strcmp(reinterpret_cast<const char*>(child->name), "tagged-drawable") != 0)
            continue;
        const QString key = KRACreateStringValueOfAttribute(child, RZNamespace(), "type-key", QString());
        if (key.isNull()) {
            KRULog(10, "Skipping tagged drawable with no key");
            continue;
        }
        for (xmlNodePtr element = child->children; element; element = element->next) {
            if (element->type != XML_ELEMENT_NODE)
                continue;
            const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
            if (!cls || !cls->isSubclassOf(KRDDrawableInfo::staticClass()))
                continue;
            cls = upgradedTaggedDrawableClass(cls, key);
            if (skipsBody && key == QLatin1String("generic-body-attributes"))
                continue;
            const Ref<KRDDrawableInfo> drawable = objectCast<KRDDrawableInfo>(unarchiver.createObjectOfClass(cls, element));
            if (!drawable) {
                KRULog(10, "Skipping tagged drawable with no drawable");
                continue;
            }
            if (auto* shape = objectCast<KRDShapeInfo>(drawable.get()))
                shape->setCanAutoSizeVerticallyWhileEditing(true);
            // The first generation's navigation bars give way to the navigation bar widget.
            if (objectCast<RZNavigationBarInfo>(drawable.get()))
                continue;
            bindTaggedDrawable(*data, key, drawable);
            drawable->setName(QStringLiteral("%1 (from archive)").arg(key));
        }
    }
}
