#include "RZDrawableStorage.h"

#include "RZArchiveNamespaces.h"
#include "RZImageBinaryAdditions.h"
#include "RZMediaInfo.h"
#include "RZNavigationBarInfo.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZStylesheetAdditions.h"
#include "RZWidget.h"
#include "RZWidgetInfo.h"
#include "RZWidgetRegistry.h"

#include "KRDAffineGeometry.h"
#include "KRDMediaUtilities.h"
#include "KRDAlignmentGuideInfo.h"
#include "KRDBezierPathSource.h"
#include "KRDCallout2PathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDAbstractGroupInfo.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDLayer.h"
#include "KRDPageInfo.h"
#include "KRDPointPathSource.h"
#include "KRDScalarPathSource.h"
#include "KRDShapeInfo.h"

#include "KRRDummyImageRenderer.h"
#include "KRRFilteredImage.h"
#include "KRRLineEnd.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRAppDocument.h"
#include "KRAppShapeInfo.h"
#include "KRAppTextBoxChainArchive.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KREData.h"
#include "KREDataManager.h"
#include "KRUAddedToDocumentContext.h"
#include "KRUBinder.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUTextServices.h"

#include "BezierPath.h"
#include "Dictionary.h"
#include "Error.h"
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

void RZDrawableStorage::makeAllDrawablesPerform(const std::function<void(KRDDrawableInfo&)>& action) const
{
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            action(*drawable);
    }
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
    // Drawables without text ignore the services.
    if (auto* appDocument = objectCast<KRAppDocument>(doc))
        drawable->setTextServices(appDocument->textServices());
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
    if (auto* appDocument = objectCast<KRAppDocument>(document))
        setTextServices(appDocument->textServices());
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->wasAddedToDocument(document, context);
    }
    if (!mDidLateInitialization) {
        linkTextBoxChains();
        mDidLateInitialization = true;
    }
}

void RZDrawableStorage::linkTextBoxChains()
{
    const Ref<MutableArray> pending = std::move(mTextBoxChainArchives);
    if (!pending)
        return;
    for (const Ref<Object>& object : pending->objects()) {
        if (auto* chain = objectCast<KRAppTextBoxChainArchive>(object.get()))
            chain->applyAfterUnarchiving();
    }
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

void RZDrawableStorage::setTextServices(KRUTextServices* textServices)
{
    // Drawables without text ignore the services.
    const Ref<Array> all = mDrawableSet->allObjects();
    for (const Ref<Object>& object : all->objects()) {
        if (auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            drawable->setTextServices(textServices);
    }
}

void RZDrawableStorage::awakeFromPasteboardWithTextServices(KRUTextServices* textServices)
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
    const Ref<MutableSet> encoded = encodeDrawables(*written, archiver, node, includingGuides);
    encodeTextBoxChainsForDrawables(*encoded, archiver, node);
}

void RZDrawableStorage::encodeTextBoxChainsForDrawables(const Set& drawables, KRAXMLArchiver& archiver, xmlNodePtr node)
{
    const Ref<MutableArray> chains = KRAppTextBoxChainArchive::textBoxChainArchivesForDrawables(drawables);
    for (const Ref<Object>& object : chains->objects()) {
        if (auto* chain = objectCast<KRAppTextBoxChainArchive>(object.get()))
            chain->encodeWithXMLArchiver(archiver, kraAddChild(node, RZNamespace(), "textbox-chain"),
                                         archiver.documentVersion());
    }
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
        const Ref<MutableSet> guideSet = guides();
        for (Object* guide : *guideSet) {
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
    mTextBoxChainArchives = MutableArray::make();
    beginCoalescingStorageContentsDidChangeNotifications();
    bool result = true;
    try {
        for (xmlNodePtr child = node ? node->children : nullptr; child && result; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const int logical = logicalIndexOfLayerElement(child);
            if (logical >= 0) {
                result = pReadLayerElement(unarchiver, child, std::uint32_t(logical));
            } else if (xmlStrcmp(child->name, BAD_CAST "textbox-chain") == 0) {
                // Linked once the page is in its document, when every box of the chain is here.
                const Ref<KRAppTextBoxChainArchive> chain
                    = KRAppTextBoxChainArchive::createWithXMLUnarchiver(unarchiver, child, stylesheet());
                if (chain)
                    mTextBoxChainArchives->addObject(chain);
                else
                    result = false;
            }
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

Ref<KRDDrawableInfo> RZDrawableStorage::imageDrawableWithData(const QByteArray& data, const QString& name,
                                                              std::uint32_t type, KRSStylesheet& stylesheet,
                                                              bool* corrupt) const
{
    bool isCorrupt = false;
    Ref<KRDDrawableInfo> drawable;
    auto* appDocument = objectCast<KRAppDocument>(stylesheet.document());
    if (!appDocument)
        appDocument = objectCast<KRAppDocument>(document());
    KREDataManager* dataManager = appDocument ? appDocument->dataManager() : nullptr;
    if (dataManager && !data.isEmpty()) {
        const Ref<KREData> file = dataManager->dataFromNSData(data, name, type, true);
        if (const Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryWithData(file.get())) {
            // A binary whose bytes decode as no picture draws the broken-image stand-in.
            if (dynamic_cast<KRRDummyImageRenderer*>(binary->imageRenderer()))
                isCorrupt = true;
            else if (const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), dataManager))
                drawable = imageDrawableWithFilteredImage(image.get(), stylesheet);
        }
    }
    if (corrupt)
        *corrupt = isCorrupt;
    return drawable;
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
    return supportsImageAtPath(path) || KRUBinder::instance().classForFile(path);
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageOrMovieDrawableWithFilePath(const QString& path, int styleType,
                                                                         bool* corrupt) const
{
    return imageOrMovieDrawableWithFilePath(path, styleType, corrupt, nullptr);
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageOrMovieDrawableWithFilePath(const QString& path, int styleType,
                                                                         bool* corrupt, Ref<Error>* error) const
{
    bool isCorrupt = false;
    Ref<KRDDrawableInfo> drawable;
    auto* appDocument = objectCast<KRAppDocument>(document());
    KREDataManager* dataManager = appDocument ? appDocument->dataManager() : nullptr;
    KRSStylesheet* sheet = stylesheet();
    if (!dataManager || !sheet) {
        if (corrupt)
            *corrupt = false;
        return nullptr;
    }
    if (supportsImageAtPath(path)) {
        Ref<Error> readError;
        const Ref<KRRImageBinary> binary = optimizedEpsImageBinaryFromFile(path, *dataManager, &readError);
        // A file that was read but gave no picture is a damaged picture.
        if (!binary && !readError)
            isCorrupt = true;
        if (error && readError)
            *error = readError;
        if (binary) {
            if (const Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), dataManager))
                drawable = imageDrawableWithFilteredImage(image.get(), *sheet);
        }
    }
    if (!drawable && !isCorrupt) {
        // Other media go to the model class bound to the file's type; the program's media class
        // stands in for the drawable library's.
        const Class* bound = KRUBinder::instance().classForFile(path);
        if (bound && bound->isSubclassOf(KRDMediaInfo::staticClass())) {
            const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
                Size::make(100, 100), Size::make(100, 100), true, true, Point::zero(), 0, false, false);
            const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(styleType, *sheet, nullptr);
            if (geometry && style)
                drawable = RZMediaInfo::initWithContentsOfFile(path, geometry.get(), style.get(), *dataManager);
        }
    }
    if (corrupt)
        *corrupt = isCorrupt;
    return drawable;
}

Ref<KRDDrawableInfo> RZDrawableStorage::widgetDrawableWithIdentifier(const QString& identifier) const
{
    return widgetDrawableWithWidget(RZWidgetRegistry::sharedWidgetRegistry().widgetWithIdentifier(identifier));
}

Ref<KRDDrawableInfo> RZDrawableStorage::widgetDrawableWithWidget(const RZWidget* widget) const
{
    KRSStylesheet* sheet = stylesheet();
    if (!widget || !sheet)
        return nullptr;
    const Size size = widget->defaultSize();
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(size, size, true, false, Point::zero(), 0, false, false);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(2, *sheet, nullptr);
    if (!geometry || !style)
        return nullptr;
    return RZWidgetInfo::widgetWithGeometry(geometry.get(), style.get(), *widget);
}

Ref<KRDDrawableInfo> RZDrawableStorage::blogSummaryDrawable(Object* unused) const
{
    Q_UNUSED(unused);
    return widgetDrawableWithIdentifier(QStringLiteral("com.vantor.tolvane.widget.blogSummary"));
}

Ref<KRDDrawableInfo> RZDrawableStorage::commentsWidgetDrawable(Object* unused) const
{
    Q_UNUSED(unused);
    return widgetDrawableWithIdentifier(QStringLiteral("com.vantor.tolvane.widget.comments"));
}

namespace {

/// The geometry of a new shape: natural size = size = the bounds' size, sizes locked, aspect free,
/// at the bounds' origin.
Ref<KRDAffineGeometry> shapeGeometryForBounds(const Rect& bounds)
{
    return KRDAffineGeometry::create(bounds.size, bounds.size, true, false, bounds.origin, 0, false, false);
}

const Rect kShapeBounds = Rect::makeXYWH(0, 0, 100, 100);
const Size kShapeSize = Size::make(100, 100);

Ref<BezierPath> closedPath(std::initializer_list<Point> points)
{
    Ref<BezierPath> path = BezierPath::make();
    bool first = true;
    for (const Point& point : points) {
        if (first)
            path->moveToPoint(point);
        else
            path->lineToPoint(point);
        first = false;
    }
    path->closePath();
    return path;
}

} // namespace

Ref<KRDDrawableInfo> RZDrawableStorage::createShapeDrawableWithGeometry(const KRDAffineGeometry* geometry,
                                                                        KRDPathSource* pathSource, int styleType) const
{
    KRSStylesheet* sheet = stylesheet();
    if (!sheet || !pathSource || !geometry)
        return nullptr;
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(styleType, *sheet, nullptr);
    if (!style)
        return nullptr;
    return KRAppShapeInfo::shapeInfoWithPathSource(pathSource, geometry, style.get());
}

Ref<KRDDrawableInfo> RZDrawableStorage::textBoxDrawable(int styleType) const
{
    const Ref<KRDPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(kShapeBounds));
    const Ref<KRAppShapeInfo> box
        = objectCast<KRAppShapeInfo>(createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), styleType));
    if (!box)
        return nullptr;
    box->setIsTextBox(true);
    box->setCanAutoSizeVerticallyWhileEditing(true);
    return box;
}

Ref<KRDDrawableInfo> RZDrawableStorage::rectangleDrawable() const
{
    const Ref<KRDPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(kShapeBounds));
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::roundedRectangleDrawable() const
{
    const Ref<KRDPathSource> source = KRDScalarPathSource::roundedRectangleWithScalar(15, kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::ovalDrawable() const
{
    const Ref<KRDPathSource> source
        = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithOvalInRect(kShapeBounds));
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::starDrawable() const
{
    const Ref<KRDPathSource> source = KRDPointPathSource::starWithPoint(Point::make(5, 0.5f), kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::polygonDrawable() const
{
    const Ref<KRDPathSource> source = KRDScalarPathSource::regularPolygonWithScalar(5, kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::emptyPathDrawable() const
{
    const Ref<KRDPathSource> source = KRDEditableBezierPathSource::editableBezierPathSource();
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(Rect::makeXYWH(0, 0, 1, 1)).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::calloutDrawable() const
{
    const Ref<KRDPathSource> source = KRDCallout2PathSource::calloutWithCornerRadius(20, Point::make(-50, 50), 10, kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::quoteBubbleDrawable() const
{
    const Ref<KRDPathSource> source = KRDCallout2PathSource::quoteBubbleWithTailPosition(Point::make(-20, 100), 10, kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::doubleArrowDrawable() const
{
    const Ref<KRDPathSource> source = KRDPointPathSource::doubleArrowWithPoint(Point::make(44, 0.34f), kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::arrowDrawable() const
{
    const Ref<KRDPathSource> source = KRDPointPathSource::rightSingleArrowWithPoint(Point::make(44, 0.34f), kShapeSize);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::equilateralTriangleDrawable() const
{
    const Ref<KRDPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(
        closedPath({Point::make(0, 100), Point::make(100, 100), Point::make(50, 0)}));
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::rightTriangleDrawable() const
{
    const Ref<KRDPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(
        closedPath({Point::make(0, 100), Point::make(100, 100), Point::make(0, 0)}));
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(kShapeBounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::pShapeDrawableWithBezierSource(Ref<KRDPathSource> source) const
{
    if (!source)
        return nullptr;
    const Size natural = source->naturalSize();
    const Rect bounds = Rect::makeXYWH(0, 0, natural.width, natural.height);
    return createShapeDrawableWithGeometry(shapeGeometryForBounds(bounds).get(), source.get(), 0);
}

Ref<KRDDrawableInfo> RZDrawableStorage::parallelogramDrawable() const
{
    return pShapeDrawableWithBezierSource(KRDBezierPathSource::parallelogramPathSource());
}

Ref<KRDDrawableInfo> RZDrawableStorage::diamondDrawable() const
{
    return pShapeDrawableWithBezierSource(KRDBezierPathSource::diamondPathSource());
}

Ref<KRDDrawableInfo> RZDrawableStorage::databaseDrawable() const
{
    return pShapeDrawableWithBezierSource(KRDBezierPathSource::databasePathSource());
}

void RZDrawableStorage::pFixLayoutStyleForDrawable(KRDDrawableInfo& drawable)
{
    auto* shape = dynamic_cast<KRDShapeInfo*>(&drawable);
    KRWPStorage* text = shape ? shape->textStorage() : nullptr;
    KRSStyle* style = drawable.style();
    if (!text || !style)
        return;
    const Ref<KRSStyle> layoutStyle = objectCast<KRSStyle>(style->valueForProperty(KRDLayoutStyleProperty));
    if (!layoutStyle)
        return;
    const Range first = Range::make(0, 1);
    text->addObject(layoutStyle.get(), kLayoutStyleTable, first);
    if (const Ref<KRSStyle> paragraphStyle
        = objectCast<KRSStyle>(layoutStyle->valueForProperty(KRWPLayoutParagraphStyleProperty())))
        text->addObject(paragraphStyle.get(), kParagraphTable, first);
}

Ref<KRDDrawableInfo> RZDrawableStorage::pLineDrawable(bool tailArrow, bool headArrow) const
{
    KRSStylesheet* sheet = stylesheet();
    KRDGraphicStyle* lineDefault = sheet ? defaultGraphicStyle(*sheet, 1) : nullptr;
    if (!lineDefault)
        return nullptr;
    // Line ends come from the style: an end the default gives is kept for an arrow and taken
    // away (a null value draws none) otherwise.
    const Ref<MutableDictionary> overrides = MutableDictionary::make();
    const auto setEnd = [&](const QString& key, bool arrow) {
        const bool hasEnd = objectCast<KRRLineEnd>(lineDefault->valueForProperty(key)) != nullptr;
        if (arrow && !hasEnd)
            overrides->setObject(KRRLineEnd::filledArrow(), key);
        else if (!arrow && hasEnd)
            overrides->setObject(Ref<Object>::retain(Null::null()), key);
    };
    setEnd(KRDTailLineEndProperty, tailArrow);
    setEnd(KRDHeadLineEndProperty, headArrow);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(1, *sheet, overrides.get());
    return style ? KRDShapeInfo::lineInfoWithHead(Point::make(147, 0), Point::zero(), style.get()) : nullptr;
}

Ref<KRDDrawableInfo> RZDrawableStorage::lineDrawable() const
{
    return pLineDrawable(false, false);
}

Ref<KRDDrawableInfo> RZDrawableStorage::lineWithArrowheadDrawable() const
{
    return pLineDrawable(true, false);
}

Ref<KRDDrawableInfo> RZDrawableStorage::lineWithDoubleArrowheadsDrawable() const
{
    return pLineDrawable(true, true);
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
