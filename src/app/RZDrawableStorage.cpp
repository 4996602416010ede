#include "RZDrawableStorage.h"

#include "RZArchiveNamespaces.h"
#include "RZDocument.h"
#include "RZMediaInfo.h"
#include "RZNavigationBarInfo.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZStylesheetAdditions.h"
#include "RZTextServices.h"
#include "RZWidgetInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDMediaUtilities.h"
#include "KRDAlignmentGuideInfo.h"
#include "KRDAbstractGroupInfo.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDLayer.h"
#include "KRDPageInfo.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRAppDocument.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KREDataManager.h"
#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutableRetainedPointerSet.h"

#include "Dictionary.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "Range.h"

#include <QFileInfo>
#include <QImageReader>

#include <libxml/tree.h>

#include <cstring>

TV_DEFINE_CLASS(RZDrawableStorage, Object)

const QString RZDrawableStorageContentsDidChangeNotification = QStringLiteral("RZDrawableStorageContentsDidChangeNotification");
const QString RZDrawableStorageContentsDidChangeAddedDrawablesKey
    = QStringLiteral("RZDrawableStorageContentsDidChangeAddedDrawablesKey");
const QString RZDrawableStorageContentsDidChangeRemovedDrawablesKey
    = QStringLiteral("RZDrawableStorageContentsDidChangeRemovedDrawablesKey");

namespace {

/// The layer elements by logical layer index.
constexpr const char* kLayerElementNames[5] = {"navigation-layer", "main-layer", "header-layer", "footer-layer",
                                               "sticky-layer"};
constexpr std::uint32_t kStickyLayerIndex = 4;
constexpr std::uint32_t kMainBodyLayerIndex = 1;

float floatAttribute(xmlNodePtr node, const char* name)
{
    float value = 0;
    return kraxmlGetFloatNsProp(node, RZNamespace(), name, &value) ? value : 0;
}

/// The logical index of a layer element; −1 for any other element.
int logicalIndexOfLayerElement(xmlNodePtr node)
{
    const char* name = reinterpret_cast<const char*>(node->name);
    for (int index = 0; index < 5; ++index) {
        if (std::strcmp(name, kLayerElementNames[index]) == 0)
            return index;
    }
    return -1;
}

RZPageRegionDrawablesContainer* regionContainerOf(KRDLayer* layer)
{
    auto* region = dynamic_cast<RZPageRegionLayerInfo*>(layer);
    return region ? region->pageRegionDrawablesContainer() : nullptr;
}

const char* const kWidgetAttribute = "widget";
const char* const kHTMLRegionWidgetIdentifier = "com.vantor.tolvane.widget.HTMLRegion";

} // namespace

RZDrawableStorage::RZDrawableStorage(RZPageModel* pageModel)
    : mPageModel(pageModel),
      mDrawableSet(KRUMutableRetainedPointerSet::make()),
      mNotificationInfoAddedDrawables(MutableArray::make()),
      mNotificationInfoRemovedDrawables(MutableArray::make())
{
}

RZDrawableStorage::~RZDrawableStorage()
{
    for (Object* object : *mDrawableSet) {
        auto* drawable = objectCast<KRDDrawableInfo>(object);
        if (drawable && drawable->storage() == this)
            drawable->setStorage(nullptr);
    }
}

Ref<RZDrawableStorage> RZDrawableStorage::initWithPageModel(RZPageModel* pageModel)
{
    return Ref<RZDrawableStorage>::adopt(new RZDrawableStorage(pageModel));
}

RZPageInfo* RZDrawableStorage::pageInfo() const
{
    return mPageModel ? mPageModel->pageInfo() : nullptr;
}

KRSStylesheet* RZDrawableStorage::stylesheet() const
{
    return mPageModel ? mPageModel->stylesheet() : nullptr;
}

Object* RZDrawableStorage::document() const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet ? sheet->document() : nullptr;
}

UndoManager* RZDrawableStorage::undoManager() const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet && document() ? sheet->undoManager() : nullptr;
}

NotificationCenter* RZDrawableStorage::notificationCenter() const
{
    // Documents have no centre of their own: everything of a page posts on the process-wide one.
    return &NotificationCenter::defaultCenter();
}

KRDLayer* RZDrawableStorage::layerAtLogicalIndex(std::uint32_t logicalIndex) const
{
    RZPageInfo* page = pageInfo();
    return page ? page->layerAtZOrder(logicalIndex) : nullptr;
}

// Queries.

const Set& RZDrawableStorage::drawables() const
{
    return *mDrawableSet;
}

Ref<MutableArray> RZDrawableStorage::floatingDrawablesInZOrder() const
{
    Ref<MutableArray> ordered = MutableArray::make();
    RZPageInfo* page = pageInfo();
    if (!page)
        return ordered;
    const Ref<MutableArray> layers = page->layers();
    for (const Ref<Object>& object : layers->objects()) {
        if (auto* layer = dynamic_cast<KRDLayer*>(object.get()))
            ordered->addObjectsFromArray(*layer->drawables());
    }
    return ordered;
}

Ref<MutableArray> RZDrawableStorage::drawablesInLayer(std::uint32_t logicalIndex) const
{
    KRDLayer* layer = layerAtLogicalIndex(logicalIndex);
    return layer ? layer->drawables() : MutableArray::make();
}

bool RZDrawableStorage::hasAnyDrawables() const
{
    RZPageInfo* page = pageInfo();
    return page && page->containsDrawables();
}

bool RZDrawableStorage::hasAnyDrawablesOrGuides() const
{
    RZPageInfo* page = pageInfo();
    return page && (page->containsDrawables() || page->containsGuides());
}

Ref<MutableSet> RZDrawableStorage::guides() const
{
    KRDLayer* sticky = layerAtLogicalIndex(kStickyLayerIndex);
    return sticky ? sticky->guides() : MutableSet::make();
}

// Adding and removing.

void RZDrawableStorage::addDrawable(KRDDrawableInfo* drawable, std::uint32_t logicalIndex, KRUAddedToDocumentContext* context)
{
    Q_UNUSED(context);
    if (!drawable) {
        KRU_FAIL("can't add nil drawable");
        return;
    }
    if (mDrawableSet->containsObject(drawable)) {
        KRU_FAIL("drawable is already a floating drawable in this storage");
        return;
    }
    const Ref<KRDDrawableInfo> held = Ref<KRDDrawableInfo>::retain(drawable);
    Object* doc = document();
    // The context says why the storage itself joins a document; a drawable added here is added
    // on its own account, so it gets none.
    if (doc)
        drawable->willBeAddedToDocument(doc, nullptr);
    mDrawableSet->addObject(held);
    drawable->setStorage(this);
    drawable->incrementAddedToStorageCount();
    if (doc)
        drawable->wasAddedToDocument(doc, nullptr);
    if (auto* rzDocument = objectCast<RZDocument>(doc))
        drawable->setTextServices(rzDocument->rzTextServices());
    if (KRDLayer* layer = layerAtLogicalIndex(logicalIndex))
        layer->addDrawable(*drawable);
    pNoteDrawableAdded(*drawable);
}

void RZDrawableStorage::addDrawables(const Array& drawables, std::uint32_t logicalIndex, KRUAddedToDocumentContext* context)
{
    beginCoalescingStorageContentsDidChangeNotifications();
    for (const Ref<Object>& object : drawables)
        addDrawable(objectCast<KRDDrawableInfo>(object.get()), logicalIndex, context);
    endCoalescingStorageContentsDidChangeChangeNotifications();
}

void RZDrawableStorage::removeDrawable(KRDDrawableInfo* drawable)
{
    if (!drawable) {
        KRU_FAIL("can't remove nil drawable");
        return;
    }
    if (!mDrawableSet->containsObject(drawable)) {
        KRU_FAIL("can't remove a drawable that isn't in this storage");
        return;
    }
    const Ref<KRDDrawableInfo> held = Ref<KRDDrawableInfo>::retain(drawable);
    beginCoalescingStorageContentsDidChangeNotifications();
    if (KRDLayer* layer = drawable->layer()) {
        if (layer->indexOfDrawableIdenticalTo(drawable) == Range::NotFound)
            KRU_FAIL("floating drawable was on a page, but couldn't be found there");
        else
            layer->removeDrawable(*drawable);
    }
    pNoteDrawableRemoved(*drawable);
    Object* doc = document();
    if (doc)
        drawable->willBeRemovedFromDocument(doc);
    mDrawableSet->removeObject(drawable);
    drawable->decrementAddedToStorageCount();
    drawable->setStorage(nullptr);
    if (doc)
        drawable->wasRemovedFromDocument(doc);
    endCoalescingStorageContentsDidChangeChangeNotifications();
}

void RZDrawableStorage::removeDrawables(const Array& drawables)
{
    // The array may be one of the storage's own lists; walk a copy.
    const std::vector<Ref<Object>> objects = drawables.objects();
    beginCoalescingStorageContentsDidChangeNotifications();
    for (const Ref<Object>& object : objects) {
        if (isNullObject(object.get()))
            continue;
        removeDrawable(objectCast<KRDDrawableInfo>(object.get()));
    }
    endCoalescingStorageContentsDidChangeChangeNotifications();
}

void RZDrawableStorage::removeAllDrawables()
{
    removeDrawables(*mDrawableSet->allObjects());
}

Ref<MutableArray> RZDrawableStorage::extractDrawablesReturningLayerIndices(MutableArray* layerIndices)
{
    if (mDrawableSet->isEmpty())
        return nullptr;
    Ref<MutableArray> drawables = floatingDrawablesInZOrder();
    if (layerIndices) {
        for (const Ref<Object>& object : drawables->objects()) {
            auto* drawable = objectCast<KRDDrawableInfo>(object.get());
            KRDLayer* layer = drawable ? drawable->layer() : nullptr;
            KRDPageInfo* page = layer ? layer->page() : nullptr;
            std::uint32_t index = kMainBodyLayerIndex;
            if (auto* webPage = objectCast<RZPageInfo>(page))
                index = webPage->zOrderOfLayer(*dynamic_cast<Object*>(layer));
            else if (page)
                index = std::uint32_t(page->layers()->indexOfObjectIdenticalTo(dynamic_cast<Object*>(layer)));
            layerIndices->addObject(Number::fromUnsignedInt(index));
        }
    }
    if (mPageModel)
        mPageModel->storageWillExtractDrawables(*drawables);
    removeDrawables(*drawables);
    return drawables;
}

void RZDrawableStorage::setOrderingOfDrawables(const Array& drawables, std::uint32_t logicalIndex)
{
    if (KRDLayer* layer = layerAtLogicalIndex(logicalIndex))
        layer->setZOrderingOfDrawables(&drawables);
}

void RZDrawableStorage::addAlignmentGuide(KRDAlignmentGuideInfo& guide)
{
    if (guide.storage())
        KRU_FAIL("guide already has a storage");
    if (guide.layer())
        KRU_FAIL("guide already has a layer");
    guide.setStorage(this);
    if (KRDLayer* sticky = layerAtLogicalIndex(kStickyLayerIndex))
        sticky->addGuide(guide);
}

void RZDrawableStorage::removeAlignmentGuide(KRDAlignmentGuideInfo& guide)
{
    if (guide.storage() != this)
        KRU_FAIL("guide is not in this storage");
    const Ref<KRDAlignmentGuideInfo> held = Ref<KRDAlignmentGuideInfo>::retain(&guide);
    guide.setStorage(nullptr);
    if (KRDLayer* layer = guide.layer())
        layer->removeGuide(guide);
}

// Coalescing.

void RZDrawableStorage::beginCoalescingStorageContentsDidChangeNotifications()
{
    ++mContentChangeCoalescingCount;
}

void RZDrawableStorage::endCoalescingStorageContentsDidChangeChangeNotifications()
{
    --mContentChangeCoalescingCount;
    pPostContentsDidChangeIfNeeded();
}

void RZDrawableStorage::pNoteDrawableAdded(KRDDrawableInfo& drawable)
{
    mNotificationInfoAddedDrawables->addObject(Ref<KRDDrawableInfo>::retain(&drawable));
    pPostContentsDidChangeIfNeeded();
}

void RZDrawableStorage::pNoteDrawableRemoved(KRDDrawableInfo& drawable)
{
    mNotificationInfoRemovedDrawables->addObject(Ref<KRDDrawableInfo>::retain(&drawable));
    pPostContentsDidChangeIfNeeded();
}

void RZDrawableStorage::pPostContentsDidChangeIfNeeded()
{
    if (mContentChangeCoalescingCount < 0) {
        // An unbalanced end must not leave every later change unannounced.
        mContentChangeCoalescingCount = 0;
        KRU_FAIL("Bad mContentChangeCoalescingCount count");
        return;
    }
    if (mContentChangeCoalescingCount > 0)
        return;
    if (mNotificationInfoAddedDrawables->count() == 0 && mNotificationInfoRemovedDrawables->count() == 0)
        return;
    Ref<MutableDictionary> userInfo = MutableDictionary::make();
    if (mNotificationInfoAddedDrawables->count() > 0)
        userInfo->setObject(mNotificationInfoAddedDrawables, RZDrawableStorageContentsDidChangeAddedDrawablesKey);
    if (mNotificationInfoRemovedDrawables->count() > 0)
        userInfo->setObject(mNotificationInfoRemovedDrawables, RZDrawableStorageContentsDidChangeRemovedDrawablesKey);
    const Ref<RZDrawableStorage> self = Ref<RZDrawableStorage>::retain(this);
    const Ref<Notification> notification
        = Notification::make(RZDrawableStorageContentsDidChangeNotification, this, userInfo);
    // The lists are emptied even when a receiver raises, so that the next batch starts clean.
    struct EmptyLists {
        RZDrawableStorage& storage;
        ~EmptyLists()
        {
            storage.mNotificationInfoAddedDrawables->removeAllObjects();
            storage.mNotificationInfoRemovedDrawables->removeAllObjects();
        }
    } emptyLists{*this};
    // The page model hears it first: observers may ask the page about the new contents.
    if (mPageModel)
        mPageModel->drawableStorageContentsDidChangeNotification(*notification);
    NotificationCenter::defaultCenter().postNotification(notification.get());
}

// Document membership.

void RZDrawableStorage::willBeAddedToDocument(Object* document, Object* context)
{
    KRU_PARAMETER_ASSERT(document);
    if (!document)
        return;
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->willBeAddedToDocument(document, context);
    }
}

void RZDrawableStorage::wasAddedToDocument(Object* document, Object* context)
{
    KRU_PARAMETER_ASSERT(document);
    if (!document)
        return;
    if (auto* rzDocument = objectCast<RZDocument>(document))
        setTextServices(rzDocument->rzTextServices());
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->wasAddedToDocument(document, context);
    }
    if (!mDidLateInitialization)
        mDidLateInitialization = true;
}

void RZDrawableStorage::willBeRemovedFromDocument(Object* document)
{
    KRU_PARAMETER_ASSERT(document);
    if (!document)
        return;
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->willBeRemovedFromDocument(document);
    }
}

void RZDrawableStorage::wasRemovedFromDocument(Object* document)
{
    KRU_PARAMETER_ASSERT(document);
    if (!document)
        return;
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->wasRemovedFromDocument(document);
    }
}

void RZDrawableStorage::setTextServices(Object* textServices)
{
    // Drawables without text ignore the services.
    auto* services = dynamic_cast<KRUTextServices*>(textServices);
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->setTextServices(services);
    }
}

void RZDrawableStorage::awakeFromPasteboardWithTextServices(Object* textServices)
{
    setTextServices(textServices);
    Object* doc = document();
    if (!doc)
        return;
    const Ref<KRUAddedToDocumentContext> pasting = KRUAddedToDocumentContext::pastingContext();
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->wasAddedToDocument(doc, pasting.get());
    }
}

// Archiving.

void RZDrawableStorage::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    encodeWithXMLArchiver(archiver, node, nullptr, true);
}

void RZDrawableStorage::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, const Set* drawableSubset,
                                              bool includingGuides)
{
    const Set& subset = drawableSubset ? *drawableSubset : static_cast<const Set&>(*mDrawableSet);
    Ref<KRUMutableRetainedPointerSet> written = KRUMutableRetainedPointerSet::make();
    for (Object* object : subset) {
        auto* drawable = objectCast<KRDDrawableInfo>(object);
        if (drawable && !drawable->isDegenerate())
            written->addObject(Ref<KRDDrawableInfo>::retain(drawable));
    }
    encodeDrawables(*written, archiver, node, includingGuides);
}

Ref<MutableSet> RZDrawableStorage::encodeDrawables(const Set& drawables, KRAXMLArchiver& archiver, xmlNodePtr node,
                                                   bool includingGuides)
{
    Ref<MutableSet> written = KRUMutableRetainedPointerSet::make();
    for (std::uint32_t logical = 0; logical < 5; ++logical) {
        xmlNodePtr layerNode = kraAddChild(node, RZNamespace(), kLayerElementNames[logical]);
        KRDLayer* layer = layerAtLogicalIndex(logical);
        const RZPageRegionDrawablesContainer* region = regionContainerOf(layer);
        const Rect frame = region ? region->frame() : Rect();
        kraxmlSetFloatNsProp(layerNode, RZNamespace(), "origin-x", frame.origin.x);
        kraxmlSetFloatNsProp(layerNode, RZNamespace(), "origin-y", frame.origin.y);
        kraxmlSetFloatNsProp(layerNode, RZNamespace(), "size-width", frame.size.width);
        kraxmlSetFloatNsProp(layerNode, RZNamespace(), "size-height", frame.size.height);
        if (!layer)
            continue;
        std::int32_t order = 0;
        for (const Ref<Object>& object : layer->drawableEnumerator()) {
            if (!drawables.containsObject(object.get()))
                continue;
            if (!kraxmlHasNameForClass(object->objectClass()))
                continue;
            xmlNodePtr child = archiver.encodeObjectAsChildOf(object.get(), layerNode,
                                                               kraxmlNameForClass(object->objectClass()), KeyrackNamespace);
            if (child)
                kraxmlSetLongNsProp(child, RZNamespace(), "order", order);
            ++order;
            written->addObject(object);
        }
    }
    if (includingGuides) {
        for (Object* guide : *guides()) {
            if (kraxmlHasNameForClass(guide->objectClass()) && dynamic_cast<KRAXMLCoding*>(guide))
                archiver.encodeObjectAsChildOf(guide, node, kraxmlNameForClass(guide->objectClass()), RZNamespace());
        }
    }
    return written;
}

Ref<Object> RZDrawableStorage::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
    KRULog(1, "-[RZDrawableStorage initWithXMLUnarchiver:node:] should not be called");
    return nullptr;
}

void RZDrawableStorage::pRepairStyleOfReadDrawable(KRDDrawableInfo& drawable)
{
    KRSStylesheet* sheet = stylesheet();
    if (!sheet)
        return;
    KRSStyle* style = drawable.style();
    if (!style) {
        // A group's members carry the styles; a group read without one keeps none.
        if (dynamic_cast<KRDAbstractGroupInfo*>(&drawable))
            return;
        if (KRDGraphicStyle* fallback = defaultGraphicStyle(*sheet, drawable.graphicStyleType()))
            drawable.setStyle(fallback);
        return;
    }
    KRSStylesheet* owner = style->stylesheet();
    if (owner == sheet)
        return;
    if (owner)
        KRULog(1, "***** Unarchived drawable has style in the wrong stylesheet");
    else
        KRULog(1, "***** Unarchived drawable has style in nil stylesheet");
    const Ref<KRSStyle> held = Ref<KRSStyle>::retain(style);
    if (owner)
        owner->removeStyle(style);
    sheet->addStyle(style);
}

bool RZDrawableStorage::pReadLayerElement(KRAXMLUnarchiver& unarchiver, xmlNodePtr layerNode, std::uint32_t logicalIndex)
{
    const float x = floatAttribute(layerNode, "origin-x");
    const float y = floatAttribute(layerNode, "origin-y");
    const float width = floatAttribute(layerNode, "size-width");
    const float height = floatAttribute(layerNode, "size-height");
    const Ref<KRUAddedToDocumentContext> unarchiving = KRUAddedToDocumentContext::unarchivingContext();
    for (xmlNodePtr child = layerNode->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
        if (cls == &RZWidgetInfo::staticClass()
            && KRACreateStringValueOfAttribute(child, RZNamespace(), kWidgetAttribute, QString())
                   == QLatin1String(kHTMLRegionWidgetIdentifier))
            cls = &RZHTMLRegionWidgetInfo::staticClass();
        if (!cls || !cls->isSubclassOf(KRDDrawableInfo::staticClass()))
            continue;
        const Ref<KRDDrawableInfo> drawable = objectCast<KRDDrawableInfo>(unarchiver.createObjectOfClass(cls, child));
        if (!drawable)
            continue;
        pRepairStyleOfReadDrawable(*drawable);
        // The page model makes the navigation bar anew from the site.
        if (objectCast<RZNavigationBarInfo>(drawable.get()))
            continue;
        addDrawable(drawable.get(), logicalIndex, unarchiving.get());
    }
    // Frames are whole points: a stored fraction widens the region to the next whole point.
    if (RZPageRegionDrawablesContainer* region = regionContainerOf(layerAtLogicalIndex(logicalIndex)))
        region->setFrame(integralRect(Rect::makeXYWH(x, y, width, height)));
    return true;
}

bool RZDrawableStorage::readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    beginCoalescingStorageContentsDidChangeNotifications();
    bool result = true;
    try {
        for (xmlNodePtr child = node ? node->children : nullptr; child && result; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const int logical = logicalIndexOfLayerElement(child);
            if (logical >= 0)
                result = pReadLayerElement(unarchiver, child, std::uint32_t(logical));
            // Text-box chains are linked by the text boxes' own library; other elements are not ours.
        }
        if (result && node) {
            for (xmlNodePtr child = node->children; child; child = child->next) {
                if (child->type != XML_ELEMENT_NODE)
                    continue;
                const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
                if (!cls || !cls->isSubclassOf(KRDAlignmentGuideInfo::staticClass()))
                    continue;
                if (Ref<KRDAlignmentGuideInfo> guide
                    = objectCast<KRDAlignmentGuideInfo>(unarchiver.createObjectOfClass(cls, child)))
                    addAlignmentGuide(*guide);
            }
        }
    } catch (const Exception&) {
        // A damaged page keeps what was read before the damage.
        result = false;
    } catch (...) {
        endCoalescingStorageContentsDidChangeChangeNotifications();
        throw;
    }
    endCoalescingStorageContentsDidChangeChangeNotifications();
    return result;
}

// Factories.

Ref<KRDGraphicStyle> RZDrawableStorage::createChildOfDefaultGraphicStyleOfType(int type, KRSStylesheet& stylesheet,
                                                                               const MutableDictionary* propertyMap)
{
    KRDGraphicStyle* parent = defaultGraphicStyle(stylesheet, type);
    if (!parent)
        return nullptr;
    return objectCast<KRDGraphicStyle>(
        KRSStyle::createOfClass(parent->objectClass(), QString(), QString(), parent->identifier(), propertyMap, false));
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageDrawableWithFilteredImage(KRRFilteredImage* image, KRSStylesheet& stylesheet)
{
    KRRImageBinary* binary = image ? image->unfilteredImage() : nullptr;
    if (!binary)
        return nullptr;
    const Size natural = binary->naturalImageSize();
    const Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(natural, natural, false, true, Point::zero(), 0, false, false);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(2, stylesheet, nullptr);
    if (!geometry || !style)
        return nullptr;
    return RZMediaInfo::mediaInfoWithFilteredImage(image, geometry.get(), style.get(), false);
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageDrawableWithFilteredImage(KRRFilteredImage* image) const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet ? imageDrawableWithFilteredImage(image, *sheet) : nullptr;
}

bool RZDrawableStorage::supportsImageAtPath(const QString& path)
{
    if (KRDMUIsGif(path))
        return !KRDMUIsAnimatedGif(path);
    if (KRDMUClaimsToBePng(path) && !KRDMUReallyIsPng(path))
        return false;
    return KRRImageBinary::imageFileTypes().contains(QFileInfo(path).suffix().toLower());
}

bool RZDrawableStorage::canCreateImageOrMovieDrawableWithFilePath(const QString& path) const
{
    return supportsImageAtPath(path);
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageOrMovieDrawableWithFilePath(const QString& path, int styleType,
                                                                         bool* corrupt) const
{
    // Movies and other media come with the file-type binder; an image is always of the image kind.
    Q_UNUSED(styleType);
    bool isCorrupt = false;
    Ref<KRDDrawableInfo> drawable;
    auto* appDocument = objectCast<KRAppDocument>(document());
    KREDataManager* dataManager = appDocument ? appDocument->dataManager() : nullptr;
    KRSStylesheet* sheet = stylesheet();
    if (dataManager && sheet && supportsImageAtPath(path)) {
        // PDF pages are drawn by their own renderer; every other image must decode as a bitmap.
        const bool isPdf = QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        const bool decodes = isPdf || QImageReader(path).canRead();
        if (!decodes) {
            isCorrupt = true;
        } else if (const Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryFromFile(path, *dataManager)) {
            if (const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), dataManager))
                drawable = imageDrawableWithFilteredImage(image.get(), *sheet);
        }
    }
    if (corrupt)
        *corrupt = isCorrupt;
    return drawable;
}

Ref<KRDDrawableInfo> RZDrawableStorage::boundDrawableWithFilePath(const QString& path, bool* corrupt) const
{
    Q_UNUSED(path);
    Q_UNUSED(corrupt);
    return nullptr;
}

Ref<MutableArray> RZDrawableStorage::filteredDrawablesWhichCanBeInsertedAsAttachments(const Array& drawables)
{
    // Nothing is known yet that could not sit in text; the drawables go through as given.
    return MutableArray::make(drawables.objects());
}
