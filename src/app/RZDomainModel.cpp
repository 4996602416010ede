#include "RZDomainModel.h"

#include "RZCollectionModel.h"
#include "RZDomain.h"
#include "RZPageControllerInterface.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"
#include "RZStringCommentSubjectAdditions.h"
#include "RZUndoManager.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"

#include "KRArchivingUtils.h"
#include "KRAUniqueErrorHandler.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCodingAddition.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRAXMLUnarchiver.h"

#include "KRUProgressContext.h"
#include "KRULog.h"

#include "KRSStyle.h"

#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"

#include "Array.h"
#include "Date.h"
#include "Exception.h"
#include "IndexSet.h"
#include "Locale.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableIndexSet.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <libxml/tree.h>

#include <algorithm>

const QString RZCreationDateProperty = QStringLiteral("RZCreationDateProperty");
const QString RZCreationLocaleProperty = QStringLiteral("RZCreationLocaleProperty");
const QString RZNumberOfTimesSavedProperty = QStringLiteral("RZNumberOfTimesSavedProperty");
const QString RZLastModifiedDateProperty = QStringLiteral("RZLastModifiedDateProperty");
const QString kKRWPHyperlinksEnabledProperty = QStringLiteral("kKRWPHyperlinksEnabledProperty");
const QString kKRWPGhostTextAuthoringEnabledProperty = QStringLiteral("kKRWPGhostTextAuthoringEnabledProperty");
const QString RZGoogleAdSenseEmailProperty = QStringLiteral("RZGoogleAdSenseEmailProperty");
const QString RZGoogleAdSensePublisherIDProperty = QStringLiteral("RZGoogleAdSensePublisherIDProperty");
const QString RZCopyMoviesProperty = QStringLiteral("RZCopyMoviesProperty");
const QString RZCopyTemplateAssetsProperty = QStringLiteral("RZCopyTemplateAssetsProperty");
const QString RZSiteModelAddedNotification = QStringLiteral("RZSiteModelAddedNotification");
const QString RZSiteModelRemovedNotification = QStringLiteral("RZSiteModelRemovedNotification");
const QString RZReadFailedException = QStringLiteral("RZReadFailedException");

TV_DEFINE_CLASS(RZDomainModel, RZDocumentModel)

namespace {

std::vector<Ref<RZSiteModel>> sitesOfArray(const Array* array)
{
    std::vector<Ref<RZSiteModel>> sites;
    if (!array)
        return sites;
    for (const Ref<Object>& object : *array) {
        if (auto* site = dynamic_cast<RZSiteModel*>(object.get()))
            sites.push_back(Ref<RZSiteModel>::retain(site));
    }
    return sites;
}

Ref<Array> arrayOfSites(const std::vector<Ref<RZSiteModel>>& sites)
{
    std::vector<Ref<Object>> objects(sites.begin(), sites.end());
    return Array::make(std::move(objects));
}

std::vector<Ref<RZNodeModel>> nodesOfSites(const std::vector<Ref<RZSiteModel>>& sites)
{
    return std::vector<Ref<RZNodeModel>>(sites.begin(), sites.end());
}

// Undo replays these by name.
[[maybe_unused]] const bool domainModelMethodsRegistered = [] {
    const Class& cls = RZDomainModel::staticClass();
    cls.addMethod(Selector("removeNodesAtIndexes:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (auto* indexes = a.empty() ? nullptr : dynamic_cast<IndexSet*>(a[0].get()))
            static_cast<RZDomainModel&>(self).removeSitesAtIndexes(*indexes);
        return nullptr;
    });
    cls.addMethod(Selector("insertSites:atIndexes:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        auto* indexes = a.size() < 2 ? nullptr : dynamic_cast<IndexSet*>(a[1].get());
        if (indexes)
            static_cast<RZDomainModel&>(self).insertSites(sitesOfArray(dynamic_cast<Array*>(a[0].get())), *indexes);
        return nullptr;
    });
    cls.addMethod(Selector("removeNodeAtIndex:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        auto* index = a.size() < 2 ? nullptr : dynamic_cast<Number*>(a[0].get());
        if (index)
            static_cast<RZDomainModel&>(self).removeNodeAtIndex(index->unsignedIntValue(), dynamic_cast<UndoManager*>(a[1].get()));
        return nullptr;
    });
    cls.addMethod(Selector("insertNode:atIndex:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        auto* node = a.size() < 3 ? nullptr : dynamic_cast<RZNodeModel*>(a[0].get());
        auto* index = a.size() < 3 ? nullptr : dynamic_cast<Number*>(a[1].get());
        if (node && index)
            static_cast<RZDomainModel&>(self).insertNode(node, index->unsignedIntValue(), dynamic_cast<UndoManager*>(a[2].get()));
        return nullptr;
    });
    return true;
}();

} // namespace

Ref<RZDomainModel> RZDomainModel::defaultModel()
{
    return createWithName(QStringLiteral("Untitled"));
}

Ref<RZDomainModel> RZDomainModel::createWithName(const QString& name)
{
    return Ref<RZDomainModel>::adopt(new RZDomainModel(name));
}

RZDomainModel::RZDomainModel(const QString& name)
    : RZDocumentModel(name)
    , mPublishCacheDictionary(MutableDictionary::make())
{
    setMetadata(Date::now(), RZCreationDateProperty);
    const QString locale = Locale::current()->identifier();
    if (!locale.isEmpty())
        setMetadata(String::make(locale), RZCreationLocaleProperty);
    setMetadata(Number::fromInt(0), RZNumberOfTimesSavedProperty);
    setMetadata(Number::fromBool(false), kKRWPHyperlinksEnabledProperty);
    setMetadata(Number::fromBool(false), kKRWPGhostTextAuthoringEnabledProperty);
}

RZDomainModel::~RZDomainModel()
{
    makeNodesInSubtreePerformSelectorIfImplemented(Selector("documentModelWillDealloc"));
    for (const Ref<RZSiteModel>& site : mSites)
        site->parentNodeWillDealloc(this);
}

void RZDomainModel::createDefaults()
{
    if (mSites.empty())
        insertSite(RZSiteModel::defaultSite().get(), 0);
}

// The document

RZDomain* RZDomainModel::domain() const
{
    return dynamic_cast<RZDomain*>(document());
}

void RZDomainModel::setDomain(RZDomain* newDocument)
{
    if (Document* old = document()) {
        const Ref<Object> keep = Ref<Object>::retain(old);
        forEachNodeInSubtree([old](RZNodeModel& node) { node.willBeRemovedFromDocument(old); });
        setDocument(nullptr);
        setUndoManager(nullptr);
        forEachNodeInSubtree([old](RZNodeModel& node) { node.wasRemovedFromDocument(old); });
    }
    if (!newDocument)
        return;
    const Ref<KRUAddedToDocumentContext> context = KRUAddedToDocumentContext::unarchivingContext();
    forEachNodeInSubtree([&](RZNodeModel& node) { node.willBeAddedToDocument(newDocument, context.get()); });
    setDocument(newDocument);
    setUndoManager(newDocument->undoManager());
    forEachNodeInSubtree([&](RZNodeModel& node) { node.wasAddedToDocument(newDocument, context.get()); });
}

void RZDomainModel::editVersionsWereUpdated()
{
    if (RZDomain* document = domain())
        document->setEditVersionsWereUpdated();
}

void RZDomainModel::unreadCommentCountChanged()
{
    if (RZDomain* document = domain())
        document->unreadCommentCountChanged();
}

// Sites

RZSiteModel* RZDomainModel::siteAtIndex(std::uint32_t index) const
{
    return index < mSites.size() ? mSites[index].get() : nullptr;
}

std::vector<Ref<RZSiteModel>> RZDomainModel::sitesAtIndexes(const IndexSet& indexes) const
{
    KRU_ASSERT(!indexes.isEmpty(), "You are asking for a set of zero sites.");
    std::vector<Ref<RZSiteModel>> sites;
    for (std::uint32_t index : indexes) {
        if (index < mSites.size())
            sites.push_back(mSites[index]);
    }
    return sites;
}

std::vector<Ref<RZSiteModel>> RZDomainModel::sitesWithName(const QString& name) const
{
    std::vector<Ref<RZSiteModel>> sites;
    for (const Ref<RZSiteModel>& site : mSites) {
        if (site->name() == name)
            sites.push_back(site);
    }
    return sites;
}

RZNodeModel* RZDomainModel::defaultNode() const
{
    return mSites.empty() ? nullptr : mSites.front().get();
}

RZNodeModel* RZDomainModel::homeSiteNode() const
{
    return mSites.empty() ? nullptr : mSites.front()->defaultNode();
}

Ref<Set> RZDomainModel::children() const
{
    std::vector<Ref<Object>> objects(mSites.begin(), mSites.end());
    return Set::make(std::move(objects));
}

std::vector<Ref<RZNodeModel>> RZDomainModel::childrenEnumerator() const
{
    return nodesOfSites(mSites);
}

std::uint32_t RZDomainModel::indexOfNode(const RZNodeModel* node) const
{
    const auto found = std::find_if(mSites.begin(), mSites.end(), [node](const Ref<RZSiteModel>& site) {
        return site.get() == node;
    });
    return found == mSites.end() ? Range::NotFound : std::uint32_t(found - mSites.begin());
}

RZNodeModel* RZDomainModel::nodeAtIndex(std::uint32_t index) const
{
    return siteAtIndex(index);
}

void RZDomainModel::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    std::vector<Ref<RZSiteModel>> sites;
    for (const Ref<RZNodeModel>& node : nodes) {
        RZSiteModel* site = node->asSiteModel();
        KRU_ASSERT(site, "RZSiteModel expected");
        if (!site)
            return;
        sites.push_back(Ref<RZSiteModel>::retain(site));
    }
    insertSites(sites, indexes);
}

void RZDomainModel::removeNodesAtIndexes(const IndexSet& indexes)
{
    removeSitesAtIndexes(indexes);
}

// Changing the site list

void RZDomainModel::invalidateSitesPublishingCaches()
{
    for (const Ref<RZSiteModel>& site : mSites)
        site->invalidateDoesAnyNodeInSubtreeNeedPublishingCache();
}

void RZDomainModel::insertSite(RZSiteModel* site, std::uint32_t index)
{
    KRU_PARAMETER_ASSERT(site);
    if (!site || index > mSites.size())
        return;
    const Ref<RZSiteModel> keep = Ref<RZSiteModel>::retain(site);
    postWillAddChildrenNotification({keep});
    mSites.insert(mSites.begin() + index, keep);
    site->setParentNode(this);
    postChildrenAddedNotification({keep});
    invalidateSitesPublishingCaches();
}

void RZDomainModel::removeSiteAtIndex(std::uint32_t index)
{
    if (index >= mSites.size())
        return;
    const Ref<RZSiteModel> site = mSites[index];
    postWillRemoveChildrenNotification({site});
    site->setParentNode(nullptr);
    mSites.erase(mSites.begin() + index);
    didModifyNode();
    postChildrenRemovedNotification({site});
    invalidateSitesPublishingCaches();
}

void RZDomainModel::insertSites(const std::vector<Ref<RZSiteModel>>& sites, const IndexSet& indexes)
{
    KRU_ASSERT(!indexes.isEmpty(), "You are asking to add zero sites.");
    KRU_ASSERT(sites.size() == indexes.count(), "The supplied array and index set sizes do not match.");
    if (indexes.isEmpty() || sites.size() != indexes.count())
        return;
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("removeNodesAtIndexes:"), {indexes.copy()});
    // Ascending indexes each count the sites inserted before them.
    std::size_t next = 0;
    for (std::uint32_t index : indexes) {
        const std::size_t at = std::min<std::size_t>(index, mSites.size());
        mSites.insert(mSites.begin() + at, sites[next++]);
    }
    for (const Ref<RZSiteModel>& site : sites)
        site->setParentNode(this);
    didModifyNode();
    postChildrenAddedNotification(nodesOfSites(sites));
    invalidateSitesPublishingCaches();
}

void RZDomainModel::removeSitesAtIndexes(const IndexSet& indexes)
{
    KRU_ASSERT(!indexes.isEmpty(), "You are asking to remove zero sites.");
    if (indexes.isEmpty())
        return;
    std::vector<Ref<RZSiteModel>> removed;
    Ref<MutableIndexSet> present = MutableIndexSet::make();
    for (std::uint32_t index : indexes) {
        if (index < mSites.size()) {
            removed.push_back(mSites[index]);
            present->addIndex(index);
        }
    }
    if (removed.empty())
        return;
    if (UndoManager* manager = undoManager())
        manager->prepareWithInvocationTarget(this).perform(Selector("insertSites:atIndexes:"),
            {arrayOfSites(removed), present->copy()});
    for (const Ref<RZSiteModel>& site : removed)
        site->setParentNode(nullptr);
    std::vector<std::uint32_t> positions(present->begin(), present->end());
    for (auto position = positions.rbegin(); position != positions.rend(); ++position)
        mSites.erase(mSites.begin() + *position);
    didModifyNode();
    postChildrenRemovedNotification(nodesOfSites(removed));
    invalidateSitesPublishingCaches();
}

void RZDomainModel::insertNode(RZNodeModel* node, std::uint32_t index, UndoManager* undoManager)
{
    RZSiteModel* site = node ? node->asSiteModel() : nullptr;
    KRU_ASSERT(site, "RZSiteModel expected");
    KRU_ASSERT(undoManager, "If you don't want undo, call insertSite: directly");
    if (!site || !undoManager)
        return;
    undoManager->prepareWithInvocationTarget(this).perform(Selector("removeNodeAtIndex:withUndoManager:"),
        {Number::fromUnsignedInt(index), Ref<Object>::retain(undoManager)});
    NotificationCenter::defaultCenter().postNotificationName(RZSiteModelAddedNotification, this);
    insertSite(site, index);
}

void RZDomainModel::removeNodeAtIndex(std::uint32_t index, UndoManager* undoManager)
{
    RZSiteModel* site = siteAtIndex(index);
    if (!site)
        return;
    if (undoManager)
        undoManager->prepareWithInvocationTarget(this).perform(Selector("insertNode:atIndex:withUndoManager:"),
            {Ref<Object>::retain(site), Number::fromUnsignedInt(index), Ref<Object>::retain(undoManager)});
    NotificationCenter::defaultCenter().postNotificationName(RZSiteModelRemovedNotification, this);
    removeSiteAtIndex(index);
}

// Aggregates and queries

std::vector<Ref<RZNodeModel>> RZDomainModel::allPages() const
{
    std::vector<Ref<RZNodeModel>> pages;
    for (const Ref<RZSiteModel>& site : mSites) {
        std::vector<Ref<RZNodeModel>> ofSite = site->allPages();
        pages.insert(pages.end(), ofSite.begin(), ofSite.end());
    }
    return pages;
}

std::uint32_t RZDomainModel::countOfPages() const
{
    std::uint32_t count = 0;
    for (const Ref<RZSiteModel>& site : mSites)
        count += site->countOfPages();
    return count;
}

std::uint64_t RZDomainModel::sizeInBytes() const
{
    std::uint64_t size = 0;
    for (const Ref<RZSiteModel>& site : mSites)
        size += site->sizeInBytes();
    return size;
}

void RZDomainModel::makeNodesInSubtreePerformSelectorIfImplemented(Selector selector)
{
    if (respondsToSelector(selector))
        performSelector(this, selector);
    for (const Ref<RZSiteModel>& site : std::vector<Ref<RZSiteModel>>(mSites))
        site->makeNodesInSubtreePerformSelectorIfImplemented(selector);
}

bool RZDomainModel::containsAtLeastOneDotKestrelSite() const
{
    return std::any_of(mSites.begin(), mSites.end(), [](const Ref<RZSiteModel>& site) { return site->publishType() == 0; });
}

bool RZDomainModel::containsPublishedSiteThatRequiresPublishing() const
{
    return std::any_of(mSites.begin(), mSites.end(), [](const Ref<RZSiteModel>& site) {
        return site->existsOnHost() && site->doesAnyNodeInSubtreeNeedPublishing();
    });
}

bool RZDomainModel::wasAnySitePublishedToGroup() const
{
    return std::any_of(mSites.begin(), mSites.end(), [](const Ref<RZSiteModel>& site) { return site->wasPublishedToGroup(); });
}

Ref<Dictionary> RZDomainModel::buildGUIDtoNodeMap() const
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    const_cast<RZDomainModel*>(this)->forEachNodeInSubtree([&map](RZNodeModel& node) {
        map->setObject(Ref<Object>::retain(&node), node.GUID());
    });
    return map;
}

// Document properties

bool RZDomainModel::hyperlinksEnabled() const
{
    return boolMetadataForProperty(kKRWPHyperlinksEnabledProperty, false);
}

void RZDomainModel::setHyperlinksEnabled(bool enabled)
{
    setMetadata(Number::fromBool(enabled), kKRWPHyperlinksEnabledProperty);
}

std::int32_t RZDomainModel::numberOfTimesSaved() const
{
    return metadataIntForKey(RZNumberOfTimesSavedProperty);
}

void RZDomainModel::setGoogleAdSenseEmail(const QString& email, const QString& publisherID)
{
    setMetadata(String::make(email), RZGoogleAdSenseEmailProperty);
    setMetadata(String::make(publisherID), RZGoogleAdSensePublisherIDProperty);
    documentChangeWasDone();
}

QString RZDomainModel::googleAdSenseEmail() const
{
    return metadataStringForKey(RZGoogleAdSenseEmailProperty, QString());
}

QString RZDomainModel::googleAdSensePublisherID() const
{
    return metadataStringForKey(RZGoogleAdSensePublisherIDProperty, QString());
}

bool RZDomainModel::copyMoviesIntoDocument()
{
    return !UserDefaults::standard().boolForKey(QStringLiteral("RZDefaultsDontCopyMovies"));
}

bool RZDomainModel::copyTemplateAssetsIntoDocument()
{
    return UserDefaults::standard().boolForKey(QStringLiteral("RZDefaultsCopyTemplateAssets"));
}

void RZDomainModel::setXMLVersionHistory(const Array* history)
{
    if (!history || history == mVersionHistory.get())
        return;
    mVersionHistory = objectCast<Array>(history->copy());
}

// Publish caches

Object* RZDomainModel::publishCacheForGUID(const QString& guid) const
{
    return mPublishCacheDictionary->objectForKey(guid).get();
}

void RZDomainModel::setPublishCache(Ref<Object> cache, const QString& guid)
{
    if (cache)
        mPublishCacheDictionary->setObject(std::move(cache), guid);
    else
        mPublishCacheDictionary->removeObjectForKey(guid);
}

void RZDomainModel::removePublishCacheForGUID(const QString& guid)
{
    mPublishCacheDictionary->removeObjectForKey(guid);
}

// Saving

void RZDomainModel::pTouchMetadata(MutableDictionary& metadata) const
{
    metadata.setObject(Date::now(), RZLastModifiedDateProperty);
    const Ref<Number> saves = objectCast<Number>(metadata.objectForKey(RZNumberOfTimesSavedProperty));
    metadata.setObject(Number::fromInt(std::int32_t(saves ? saves->longLongValue() : 0) + 1), RZNumberOfTimesSavedProperty);
    const QString locale = Locale::current()->identifier();
    if (!locale.isEmpty())
        metadata.setObject(String::make(locale), RZCreationLocaleProperty);
}

void RZDomainModel::completedSave()
{
    pTouchMetadata(metadata());
}

void RZDomainModel::updateMetaDataForLastSaveDuringPublish()
{
    setMetadataInt(numberOfTimesSaved() + 1, RZNumberOfTimesSavedProperty);
}

Ref<Dictionary> RZDomainModel::metadataForArchivingWithArchiver(KRAXMLArchiver& archiver)
{
    const Ref<Dictionary> archived = RZDocumentModel::metadataForArchivingWithArchiver(archiver);
    Ref<MutableDictionary> copy = MutableDictionary::make();
    if (archived)
        copy->setDictionary(*archived);
    pTouchMetadata(*copy);
    if (archiver.boolValueOfMetadataForKey(QStringLiteral("RZForStationery"))) {
        copy->removeObjectForKey(RZNumberOfTimesSavedProperty);
        copy->removeObjectForKey(RZCopyMoviesProperty);
        copy->removeObjectForKey(RZCopyTemplateAssetsProperty);
        copy->setObject(Number::fromBool(true), kKRWPHyperlinksEnabledProperty);
    }
    return copy;
}

void RZDomainModel::pResetMetadata()
{
    setMetadata(Date::now(), RZCreationDateProperty);
    setMetadata(Date::now(), RZLastModifiedDateProperty);
    setMetadata(Number::fromInt(0), RZNumberOfTimesSavedProperty);
    removeMetadataObjectForKey(RZCopyMoviesProperty);
    removeMetadataObjectForKey(RZCopyTemplateAssetsProperty);
}

// Archive

namespace {

// The last version of the first format generation; its documents are upgraded when read.
constexpr KRAVersion kLastFirstGenerationVersion = 72006121099ULL;

std::vector<xmlNodePtr> siteElements(xmlNodePtr sitesNode)
{
    std::vector<xmlNodePtr> elements;
    if (!sitesNode)
        return elements;
    for (xmlNodePtr child = sitesNode->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name || !*child->name)
            continue;
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
        if (cls && cls->isSubclassOf(RZSiteModel::staticClass()))
            elements.push_back(child);
    }
    return elements;
}

} // namespace

Ref<Object> RZDomainModel::readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr rootNode)
{
    KRAErrorHandlerStackFrame* frame = unarchiver.pushErrorHandlerStackFrame();
    unarchiver.setErrorHandler(KRAUniqueErrorHandler::make());
    try {
        xmlNodePtr domainNode = rootNode ? kraxmlFirstChildNsNamed(rootNode, RZNamespace(), "domain") : nullptr;
        if (!domainNode)
            raiseException(RZReadFailedException, QStringLiteral("Missing <rz:domain> element in document"));
        const KRAVersion version = unarchiver.documentVersion();
        loadMetaDataWithXMLUnarchiver(unarchiver, domainNode, version);
        // The GUID names the domain's folder in the package, so the node path needs one.
        establishGUID();

        xmlNodePtr sitesNode = kraxmlFirstChildNsNamed(domainNode, RZNamespace(), "sites");
        const std::vector<xmlNodePtr> elements = siteElements(sitesNode);
        KRUProgressContext::createStageWithSteps(double(elements.size()));
        if (sitesNode) {
            const RZNodePathSegmentScope<KRAXMLUnarchiver> segment(unarchiver, pathRelativeToParent());
            double handled = 0;
            for (xmlNodePtr element : elements) {
                const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
                Ref<RZSiteModel> site = objectCast<RZSiteModel>(unarchiver.createObjectOfClass(cls, element));
                if (site) {
                    site->setParentNode(this);
                    mSites.push_back(std::move(site));
                }
                KRUProgressContext::setProgress(++handled);
            }
        }
        KRUProgressContext::endStage();

        // GUIDs name the nodes' folders in the package: two nodes read without one must not
        // share a folder, so each gets a new one.
        forEachNodeInSubtree([](RZNodeModel& node) { node.establishGUID(); });

        if (version <= kLastFirstGenerationVersion)
            forEachNodeInSubtree([](RZNodeModel& node) { node.upgradeToHarrier(); });
    } catch (...) {
        unarchiver.popErrorHandlerStackFrame(frame);
        throw;
    }
    unarchiver.popErrorHandlerStackFrame(frame);
    return Ref<Object>::retain(this);
}

void RZDomainModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    archiver.setErrorHandler(KRAUniqueErrorHandler::make());
    xmlNodePtr domainNode = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("domain"));
    RZDocumentModel::encodeWithXMLArchiver(archiver, domainNode, version);

    KRUProgressContext::createStageWithSteps(100);
    KRUProgressContext::createStageWithSteps(5, 5);
    if (mVersionHistory) {
        xmlNodePtr history = kraxmlNewNsChildNodeOrRaise(domainNode, RZNamespace(), QStringLiteral("version-history"));
        // Arrays are written through the archive's addition for them, not a coding of their own.
        if (const KRAXMLCodingRef coding = kraxmlCodingFor(mVersionHistory.get()))
            coding->encodeWithXMLArchiver(archiver, history, version);
    }
    for (double step : {1.0, 3.0, 4.0, 5.0})
        KRUProgressContext::setProgress(step);
    KRUProgressContext::endStage();

    // A template is written without its sites.
    if (archiver.boolValueOfMetadataForKey(QStringLiteral("RZDocumentTemplate-Archiving"))) {
        KRUProgressContext::endStage();
        return;
    }
    double nodes = 0;
    for (const Ref<RZSiteModel>& site : mSites)
        nodes += site->countNodesInSubTree();
    KRUProgressContext::createStageWithSteps(nodes, 95);
    if (!mSites.empty()) {
        const RZNodePathSegmentScope<KRAXMLArchiver> segment(archiver, pathRelativeToParent());
        xmlNodePtr sitesNode = kraxmlNewNsChildNodeOrRaise(domainNode, RZNamespace(), QStringLiteral("sites"));
        for (const Ref<RZSiteModel>& site : mSites)
            archiver.encodeObjectAsChildOf(site.get(), sitesNode, kraxmlNameForClass(site->objectClass()), RZNamespace());
    }
    KRUProgressContext::endStage();
    KRUProgressContext::endStage();
}

Ref<Object> RZDomainModel::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion)
{
    return nullptr;
}

// Comments

RZNodeModel* RZDomainModel::pageForPageGUID(const QString& guid) const
{
    // Blog entries are the usual subjects of comments, so the blogs are searched first.
    for (const Ref<RZSiteModel>& site : mSites) {
        for (const Ref<RZNodeModel>& blog : site->allBlogNodes()) {
            RZCollectionModel* collection = blog->asCollectionModel();
            if (RZPageModel* entry = collection ? collection->seriesPageFromGUID(guid) : nullptr)
                return entry;
        }
    }
    return findNodeByGUID(guid);
}

namespace {

// The page a subject's comments belong to, or null when the subject names no page.
RZNodeModel* pageOfSubject(const RZDomainModel& model, const QString& subject)
{
    const QString guid = pageGUID(subject);
    if (guid.isEmpty())
        return nullptr;
    RZNodeModel* node = model.pageForPageGUID(guid);
    return node && node->asPageModel() ? node : nullptr;
}

} // namespace

std::uint32_t RZDomainModel::commentCountForSubject(const QString& subject) const
{
    RZNodeModel* page = pageOfSubject(*this, subject);
    return page ? page->commentCountForSubject(subject) : 0;
}

void RZDomainModel::previewDownloadStartedForSubject(const QString& subject)
{
    if (RZNodeModel* page = pageOfSubject(*this, subject))
        page->commentPreviewsDownloadStarted();
}

void RZDomainModel::previewDownloadProgress(double percent, const QString& subject)
{
    if (RZNodeModel* page = pageOfSubject(*this, subject))
        page->commentPreviewsDownloadUpdateProgress(percent);
}

void RZDomainModel::previewDownloadCompleteForSubject(const QString& subject)
{
    if (RZNodeModel* page = pageOfSubject(*this, subject))
        page->commentPreviewsDownloadCompleted();
}

void RZDomainModel::newCommentsAvailable(const Array& comments, const QString& subject)
{
    RZNodeModel* page = pageOfSubject(*this, subject);
    KRU_ASSERT(page, "No page for GUID %@", pageGUID(subject));
    if (page)
        page->addComments(comments, subject, true);
}

void RZDomainModel::determineNewComments(QStringList* newComments, QStringList* deletedComments,
    const QSet<QString>& oldIdentifiers, const QStringList& serverIdentifiers)
{
    KRU_CPARAMETER_ASSERT(newComments);
    KRU_CPARAMETER_ASSERT(deletedComments);
    if (!newComments || !deletedComments)
        return;
    const QSet<QString> onServer(serverIdentifiers.begin(), serverIdentifiers.end());
    for (const QString& identifier : serverIdentifiers) {
        if (!oldIdentifiers.contains(identifier) && !newComments->contains(identifier))
            newComments->append(identifier);
    }
    QStringList deleted;
    for (const QString& identifier : oldIdentifiers) {
        if (!onServer.contains(identifier))
            deleted.append(identifier);
    }
    deleted.sort();
    deletedComments->append(deleted);
}

// Styles

bool RZDomainModel::shouldRemoveStyle(KRSStyle* style, StyleQuestion question)
{
    if (!RZDocumentModel::shouldRemoveStyle(style, question))
        return false;
    RZDomain* document = domain();
    RZPageControllerInterface* editor = document ? document->currentPageController() : nullptr;
    RZNodeModel* page = editor && style->stylesheet() && editor->stylesheet() == style->stylesheet()
        ? editor->displayedPageModel()
        : nullptr;
    if (page)
        return true;
    KRULog(100, "not removing the following style [%p of type: %@], parent stylesheet: %p, page: %p [%@]",
        static_cast<const void*>(style), style->className(), static_cast<const void*>(style->stylesheet()),
        static_cast<const void*>(page), QStringLiteral("(null)"));
    return false;
}

// Descriptions

QString RZDomainModel::shortDescriptionString() const
{
    return QStringLiteral("<%1: 0x%2>").arg(className(), QString::number(reinterpret_cast<quintptr>(this), 16));
}

QString RZDomainModel::extendedDescriptionString() const
{
    QString text = QStringLiteral("\tRZDomainModel Info For 0x%1\n\t-------------------------\n")
                       .arg(quintptr(this), 0, 16);
    for (std::size_t index = 0; index < mSites.size(); ++index) {
        const RZSiteModel& site = *mSites[index];
        text += QStringLiteral("\tmSite[%1]:\n").arg(index);
        QString block = QStringLiteral("%1\n{\n%2\n} // END OF %1\n").arg(site.description(), site.extendedDescriptionString());
        block.replace(QLatin1Char('\n'), QStringLiteral("\n\t\t"));
        text += QStringLiteral("\t\t%1\n").arg(block);
    }
    return text + RZDocumentModel::extendedDescriptionString();
}
