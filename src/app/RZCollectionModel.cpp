#include "RZCollectionModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZSiteModel.h"

#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUProgressContext.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "IndexSet.h"
#include "Number.h"
#include "PointerValue.h"
#include "Set.h"
#include "String.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <libxml/tree.h>

#include <algorithm>

const QString RZLastPublishedSeriesPathComponentMetadata = QStringLiteral("RZLastPublishedSeriesPathComponentMetadata");

TV_DEFINE_CLASS(RZCollectionModel, RZNodeModel)

namespace rzcollection {

RZCollectionModel& collectionOf(Object& self)
{
    return static_cast<RZCollectionModel&>(self);
}

UndoManager* undoManagerArgument(const Arguments& arguments, std::size_t index)
{
    const auto* pointer = index < arguments.size() ? objectCast<PointerValue>(arguments[index].get()) : nullptr;
    return pointer ? static_cast<UndoManager*>(const_cast<void*>(pointer->pointerValue())) : nullptr;
}

template <class T>
T* objectArgument(const Arguments& arguments, std::size_t index)
{
    return index < arguments.size() ? objectCast<T>(arguments[index].get()) : nullptr;
}

std::uint32_t unsignedArgument(const Arguments& arguments, std::size_t index)
{
    const auto* number = objectArgument<Number>(arguments, index);
    return number ? number->unsignedIntValue() : 0;
}

const bool collectionMethodsInstalled = [] {
    const Class& cls = RZCollectionModel::staticClass();
    cls.addMethod(Selector("insertSeriesPage:atIndex:withUndoManager:"),
                  [](Object& self, const Arguments& a) -> Ref<Object> {
                      collectionOf(self).insertSeriesPage(objectArgument<RZPageModel>(a, 0), unsignedArgument(a, 1),
                                                          undoManagerArgument(a, 2));
                      return nullptr;
                  });
    cls.addMethod(Selector("removeSeriesPageAtIndex:withUndoManager:"),
                  [](Object& self, const Arguments& a) -> Ref<Object> {
                      collectionOf(self).removeSeriesPageAtIndex(unsignedArgument(a, 0),
                                                                 undoManagerArgument(a, 1));
                      return nullptr;
                  });
    return true;
}();

/// The element children that have a name, in document order.
std::vector<xmlNodePtr> namedElementChildren(xmlNodePtr node)
{
    std::vector<xmlNodePtr> elements;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && child->name && child->name[0])
            elements.push_back(child);
    }
    return elements;
}

bool isElementInNamespace(xmlNodePtr node, const char* name)
{
    if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) != 0)
        return false;
    const xmlNsPtr rz = RZNamespace();
    return node->ns && rz && xmlStrcmp(node->ns->href, rz->href) == 0;
}

/// The "type-key" of a "type" element, or a null string.
QString typeKeyOf(xmlNodePtr typeElement)
{
    if (!AttributeNamed(typeElement, RZNamespace(), "type-key"))
        return QString();
    return KRACreateStringValueOfAttribute(typeElement, RZNamespace(), "type-key", QStringLiteral(""));
}

} // namespace rzcollection

using namespace rzcollection;

RZCollectionModel::RZCollectionModel(const QString& name, const QString& mainPageName) : RZNodeModel(name)
{
    Ref<RZPageModel> main = RZPageModel::createWithName(mainPageName);
    setPage(main.get(), mainPageType());
}

RZCollectionModel::RZCollectionModel() = default;

// The unarchiver makes an empty collection; its pages come from the archive.
const bool RZCollectionModel::sFactoryInstalled = [] {
    RZCollectionModel::staticClass().setFactory(
        [] { return Ref<Object>(Ref<RZCollectionModel>::adopt(new RZCollectionModel())); });
    return true;
}();

RZCollectionModel::~RZCollectionModel()
{
    for (const Ref<RZPageModel>& page : allPages())
        page->parentNodeWillDealloc(this);
}

Ref<RZCollectionModel> RZCollectionModel::createWithName(const QString& name, const QString& mainPageName)
{
    return Ref<RZCollectionModel>::adopt(new RZCollectionModel(name, mainPageName));
}

// MARK: names

QString RZCollectionModel::name() const
{
    if (RZPageModel* main = mainPage()) {
        const QString mainName = main->name();
        if (!mainName.isNull())
            return mainName;
    }
    return RZNodeModel::name();
}

void RZCollectionModel::setName(const QString& newName)
{
    const QString stored = RZNodeModel::name();
    if (stored == newName && stored.isNull() == newName.isNull())
        return;
    if (RZPageModel* main = mainPage())
        main->setName(newName);
    RZNodeModel::setName(newName);
}

void RZCollectionModel::setName(const QString& newName, UndoManager* undoManager)
{
    if (name() == newName)
        return;
    if (RZPageModel* main = mainPage())
        main->setName(newName, undoManager);
    RZNodeModel::setName(newName, undoManager);
    // The entries are published inside the collection's folder.
    forEachNodeInSubtree([](RZNodeModel& node) {
        if (node.parentNode())
            node.determineSubpath();
    });
}

void RZCollectionModel::adjustAfterReadFromTemplate()
{
    resetUniqueNameCounts();
}

void RZCollectionModel::resetUniqueNameCounts()
{
    RZResetUniqueNameCounts(*this, [](RZNodeModel& node, const QString& name, bool deep) -> RZNodeModel* {
        if (deep)
            return node.findFirstSubtreeNodeWithName(name);
        auto* collection = node.asCollectionModel();
        if (!collection)
            return nullptr;
        const std::vector<Ref<RZPageModel>> named = collection->seriesPagesWithName(name);
        return named.empty() ? nullptr : named.back().get();
    });
}

// MARK: child lists

Ref<Set> RZCollectionModel::children() const
{
    std::vector<Ref<Object>> objects;
    for (const Ref<RZPageModel>& page : allPages())
        objects.push_back(page);
    return Set::make(objects);
}

std::vector<Ref<RZNodeModel>> RZCollectionModel::childrenEnumerator() const
{
    std::vector<Ref<RZNodeModel>> nodes;
    for (const Ref<RZPageModel>& page : allPages())
        nodes.push_back(page);
    return nodes;
}

std::uint32_t RZCollectionModel::countOfNodes() const
{
    return std::uint32_t(mSeriesPages.size() + mKeyedPages.size());
}

std::uint64_t RZCollectionModel::sizeInBytes() const
{
    std::uint64_t size = 0;
    for (const Ref<RZPageModel>& page : allPages())
        size += page->sizeInBytes();
    return size;
}

std::uint32_t RZCollectionModel::indexOfNode(const RZNodeModel* node) const
{
    return indexOfSeriesPage(node);
}

void RZCollectionModel::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    if (nodes.size() != indexes.count()) {
        KRU_FAIL("The supplied array and index set sizes do not match.");
        return;
    }
    std::size_t i = 0;
    for (std::uint32_t index : indexes) {
        RZPageModel* page = nodes[i++]->asPageModel();
        KRU_ASSERT(page, "only pages can be entries of a collection");
        if (page)
            insertSeriesPage(page, std::min<std::uint32_t>(index, countOfSeriesPages()));
    }
}

void RZCollectionModel::removeNodesAtIndexes(const IndexSet& indexes)
{
    std::vector<std::uint32_t> descending(indexes.begin(), indexes.end());
    std::sort(descending.rbegin(), descending.rend());
    for (std::uint32_t index : descending)
        removeSeriesPageAtIndex(index);
}

bool RZCollectionModel::needsPublishUpdate() const
{
    RZPageModel* main = mainPage();
    return main ? main->needsPublishUpdate() : RZNodeModel::needsPublishUpdate();
}

void RZCollectionModel::didModifyNode()
{
    if (RZPageModel* main = mainPage())
        main->didModifyNode();
}

void RZCollectionModel::makeNodesInSubtreePerformSelectorIfImplemented(Selector selector)
{
    RZNodeModel::makeNodesInSubtreePerformSelectorIfImplemented(selector);
    for (const Ref<RZPageModel>& page : allPages())
        page->makeNodesInSubtreePerformSelectorIfImplemented(selector);
}

// MARK: pages

RZPageModel* RZCollectionModel::pageForType(const QString& type) const
{
    const auto found = mKeyedPages.find(type);
    return found == mKeyedPages.end() ? nullptr : found->second.get();
}

QStringList RZCollectionModel::types() const
{
    QStringList keys;
    for (const auto& [type, page] : mKeyedPages)
        keys.append(type);
    return keys;
}

std::vector<Ref<RZPageModel>> RZCollectionModel::keyedPages() const
{
    std::vector<Ref<RZPageModel>> pages;
    for (const auto& [type, page] : mKeyedPages)
        pages.push_back(page);
    return pages;
}

RZPageModel* RZCollectionModel::seriesPageAtIndex(std::uint32_t index) const
{
    return index < mSeriesPages.size() ? mSeriesPages[index].get() : nullptr;
}

std::uint32_t RZCollectionModel::indexOfSeriesPage(const RZNodeModel* page) const
{
    const auto found = std::find_if(mSeriesPages.begin(), mSeriesPages.end(),
                                    [page](const Ref<RZPageModel>& entry) { return entry.get() == page; });
    return found == mSeriesPages.end() ? Range::NotFound : std::uint32_t(found - mSeriesPages.begin());
}

std::vector<Ref<RZPageModel>> RZCollectionModel::allPages() const
{
    std::vector<Ref<RZPageModel>> pages = mSeriesPages;
    for (const auto& [type, page] : mKeyedPages)
        pages.push_back(page);
    return pages;
}

RZPageModel* RZCollectionModel::seriesPageFromGUID(const QString& guid) const
{
    for (const Ref<RZPageModel>& page : mSeriesPages) {
        if (page->GUID() == guid)
            return page.get();
    }
    return nullptr;
}

std::vector<Ref<RZPageModel>> RZCollectionModel::seriesPagesWithName(const QString& name) const
{
    std::vector<Ref<RZPageModel>> pages;
    for (const Ref<RZPageModel>& page : mSeriesPages) {
        if (page->name() == name)
            pages.push_back(page);
    }
    return pages;
}

bool RZCollectionModel::isSeriesPage(const RZNodeModel* page) const
{
    if (!page || page->parentNode() != this)
        return false;
    for (const auto& [type, keyed] : mKeyedPages) {
        if (keyed.get() == page)
            return false;
    }
    return true;
}

bool RZCollectionModel::findPage(const RZNodeModel* page, std::uint32_t* index, QString* type) const
{
    KRU_ASSERT(index, "need pointer to uint, for result");
    KRU_ASSERT(type, "need pointer to NSString*, for result");
    std::uint32_t foundIndex = Range::NotFound;
    QString foundType;
    bool found = false;
    if (page && page->parentNode() == this) {
        foundIndex = indexOfSeriesPage(page);
        if (foundIndex != Range::NotFound) {
            found = true;
        } else {
            for (const auto& [key, keyed] : mKeyedPages) {
                if (keyed.get() == page) {
                    foundType = key;
                    found = true;
                    break;
                }
            }
            KRU_ASSERT(found, "should have found a match if this page's parent is us");
        }
    }
    if (index)
        *index = foundIndex;
    if (type)
        *type = foundType;
    return found;
}

// MARK: changing the pages

void RZCollectionModel::pWillInsertPage(RZPageModel* page)
{
    postWillAddChildrenNotification({Ref<RZNodeModel>::retain(page)});
}

void RZCollectionModel::pDidInsertPage(RZPageModel* page)
{
    page->setParentNode(this);
    postChildrenAddedNotification({Ref<RZNodeModel>::retain(page)});
}

void RZCollectionModel::pWillRemovePage(RZPageModel* page)
{
    postWillRemoveChildrenNotification({Ref<RZNodeModel>::retain(page)});
}

void RZCollectionModel::pDidRemovePage(RZPageModel* page)
{
    // A published page that goes must also leave the main page's list of entries.
    if (page->existsOnHost())
        didModifyNode();
    page->setParentNode(nullptr);
    postChildrenRemovedNotification({Ref<RZNodeModel>::retain(page)});
}

void RZCollectionModel::insertSeriesPage(RZPageModel* page, std::uint32_t index)
{
    KRU_PARAMETER_ASSERT(page);
    if (!page)
        return;
    if (index > mSeriesPages.size()) {
        KRU_FAIL("index %u is beyond the %u entries", index, unsigned(mSeriesPages.size()));
        return;
    }
    const Ref<RZPageModel> held = Ref<RZPageModel>::retain(page);
    pWillInsertPage(page);
    mSeriesPages.insert(mSeriesPages.begin() + index, held);
    pDidInsertPage(page);
}

void RZCollectionModel::removeSeriesPageAtIndex(std::uint32_t index)
{
    if (index >= mSeriesPages.size()) {
        KRU_FAIL("index %u is beyond the %u entries", index, unsigned(mSeriesPages.size()));
        return;
    }
    const Ref<RZPageModel> page = mSeriesPages[index];
    pWillRemovePage(page.get());
    mSeriesPages.erase(mSeriesPages.begin() + index);
    pDidRemovePage(page.get());
}

void RZCollectionModel::setPage(RZPageModel* page, const QString& type)
{
    KRU_PARAMETER_ASSERT(page);
    if (!page)
        return;
    const Ref<RZPageModel> newPage = Ref<RZPageModel>::retain(page);
    const Ref<RZPageModel> old = Ref<RZPageModel>::retain(pageForType(type));
    if (old == newPage)
        return;
    const std::vector<Ref<RZNodeModel>> oldNodes{old};
    const std::vector<Ref<RZNodeModel>> newNodes{newPage};
    if (old)
        postWillReplaceChildrenNotification(oldNodes, newNodes);
    else
        pWillInsertPage(page);
    mKeyedPages[type] = newPage;
    if (old) {
        page->setParentNode(this);
        old->setParentNode(nullptr);
        postChildrenReplacedNotification(oldNodes, newNodes);
    } else {
        pDidInsertPage(page);
    }
}

void RZCollectionModel::removePageForType(const QString& type)
{
    const auto found = mKeyedPages.find(type);
    if (found == mKeyedPages.end())
        return;
    const Ref<RZPageModel> old = found->second;
    pWillRemovePage(old.get());
    mKeyedPages.erase(found);
    pDidRemovePage(old.get());
}

void RZCollectionModel::replaceSeriesPage(RZPageModel* oldPage, RZPageModel* newPage)
{
    KRU_PARAMETER_ASSERT(oldPage);
    KRU_PARAMETER_ASSERT(newPage);
    if (!oldPage || !newPage)
        return;
    const std::uint32_t index = indexOfSeriesPage(oldPage);
    if (index == Range::NotFound || oldPage->parentNode() != this) {
        KRU_FAIL("page isn't in its parent collection model!");
        return;
    }
    const std::vector<Ref<RZNodeModel>> oldNodes{Ref<RZNodeModel>::retain(oldPage)};
    const std::vector<Ref<RZNodeModel>> newNodes{Ref<RZNodeModel>::retain(newPage)};
    postWillReplaceChildrenNotification(oldNodes, newNodes);
    mSeriesPages[index] = Ref<RZPageModel>::retain(newPage);
    newPage->setParentNode(this);
    oldPage->setParentNode(nullptr);
    postChildrenReplacedNotification(oldNodes, newNodes);
}

void RZCollectionModel::insertSeriesPage(RZPageModel* page, std::uint32_t index, UndoManager* undoManager)
{
    if (undoManager && page && index <= mSeriesPages.size())
        undoManager->prepareWithInvocationTarget(this).perform(
            Selector("removeSeriesPageAtIndex:withUndoManager:"),
            {Number::fromUnsignedInt(index), PointerValue::make(undoManager)});
    insertSeriesPage(page, index);
}

void RZCollectionModel::removeSeriesPageAtIndex(std::uint32_t index, UndoManager* undoManager)
{
    if (undoManager && index < mSeriesPages.size())
        undoManager->prepareWithInvocationTarget(this).perform(
            Selector("insertSeriesPage:atIndex:withUndoManager:"),
            {mSeriesPages[index], Number::fromUnsignedInt(index), PointerValue::make(undoManager)});
    removeSeriesPageAtIndex(index);
}

bool RZCollectionModel::canAcceptPageFromTemplatePath(const QString& path) const
{
    if (path.isNull() || maxInsertCount() == 0)
        return false;
    return acceptsPagesFromTemplatePath(path);
}

bool RZCollectionModel::acceptsPagesFromTemplatePath(const QString& path) const
{
    Q_UNUSED(path);
    return true;
}

// MARK: published paths

bool RZCollectionModel::extraSeriesPathComponentLocalizationWasChangedSinceLastPublish()
{
    const QString current = extraSeriesPathComponent();
    const auto* last = objectCast<String>(metadataForKey(RZLastPublishedSeriesPathComponentMetadata).get());
    const bool changed = last && !current.isNull() && last->string() != current;
    setMetadataString(current, RZLastPublishedSeriesPathComponentMetadata);
    return changed;
}

// MARK: description

QString RZCollectionModel::extendedDescriptionString() const
{
    auto pageBlock = [](const RZPageModel& page) {
        QString block = formatted("%@\n{\n%@\n} // END OF %@\n", page.description(), page.extendedDescriptionString(),
                                  page.description());
        return block.replace(QStringLiteral("\n"), QStringLiteral("\n\t"));
    };
    QString text = formatted("\tRZCollectionModel Info For 0x%x\n\t-------------------------\n", quintptr(this));
    for (std::size_t i = 0; i < mSeriesPages.size(); ++i)
        text += formatted("\tPage[%u] = %@\n", unsigned(i), pageBlock(*mSeriesPages[i]));
    for (const auto& [type, page] : mKeyedPages)
        text += formatted("\tPage[%@] = %@\n", type, pageBlock(*page));
    return text + RZNodeModel::extendedDescriptionString();
}

// MARK: archive

void RZCollectionModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    RZNodeModel::encodeWithXMLArchiver(archiver, node, version);
    {
        RZNodePathSegmentScope<KRAXMLArchiver> segment(archiver, pathRelativeToParent());
        if (!mSeriesPages.empty()) {
            xmlNodePtr series = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("series"));
            for (const Ref<RZPageModel>& page : std::vector<Ref<RZPageModel>>(mSeriesPages))
                archiver.encodeObjectAsChildOf(page.get(), series, kraxmlNameForClass(page->objectClass()), RZNamespace());
        }
        if (!mKeyedPages.empty()) {
            xmlNodePtr typeList = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("type-list"));
            for (const auto& [type, page] : std::map<QString, Ref<RZPageModel>>(mKeyedPages)) {
                xmlNodePtr typeElement = kraxmlNewNsChildNodeOrRaise(typeList, RZNamespace(), QStringLiteral("type"));
                SetValueOfNSAttributeOrRaise(typeElement, RZNamespace(), "type-key", type);
                archiver.encodeObjectAsChildOf(page.get(), typeElement, kraxmlNameForClass(page->objectClass()),
                                               RZNamespace());
            }
        }
    }
    KRUProgressContext::advanceProgress(1.0);
}

Ref<RZPageModel> RZCollectionModel::pUnarchivePage(xmlNodePtr element, KRAXMLUnarchiver& unarchiver, KRAVersion version,
                                                   bool forcePageToLoad)
{
    Q_UNUSED(version);
    Q_UNUSED(forcePageToLoad);
    const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
    if (cls != &RZPageModel::staticClass())
        return nullptr;
    Ref<RZPageModel> page = objectCast<RZPageModel>(unarchiver.createObjectOfClass(cls, element));
    // A reference to a page read elsewhere in the document would put it into two containers.
    if (page && page->parentNode()) {
        KRULog(9, "RZCollectionModel: skipping %@, which is already a child of %@", page->description(),
               page->parentNode()->description());
        return nullptr;
    }
    return page;
}

void RZCollectionModel::loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    RZNodePathSegmentScope<KRAXMLUnarchiver> segment(unarchiver, pathRelativeToParent());
    mSeriesPages.clear();
    mKeyedPages.clear();

    xmlNodePtr typeList = kraxmlFirstChildNsNamed(node, RZNamespace(), "type-list");
    const bool forceLoad = UserDefaults::standard().boolForKey(QStringLiteral("ForceAllPagesToLoadNow"));

    std::vector<xmlNodePtr> typeElements;
    xmlNodePtr seriesContainer = nullptr;
    std::size_t total = 0;
    for (xmlNodePtr child = typeList ? typeList->children : nullptr; child; child = child->next) {
        if (!isElementInNamespace(child, "type"))
            continue;
        const QString key = typeKeyOf(child);
        if (key.isNull()) {
            KRULog(10, "Skipping RZCollectionModel type with no key");
            continue;
        }
        if (key == deprecatedEntriesPageType()) {
            seriesContainer = child;
            continue;
        }
        typeElements.push_back(child);
        total += namedElementChildren(child).size();
    }
    // The entries written by this version sit in "series", beside the type list or without one
    // (a collection whose keyed pages are all gone writes no type list, and its entries must
    // still come back).
    if (!seriesContainer)
        seriesContainer = kraxmlFirstChildNsNamed(node, RZNamespace(), "series");
    const std::vector<xmlNodePtr> seriesElements = namedElementChildren(seriesContainer);
    total += seriesElements.size();

    KRUProgressContext::createStageWithSteps(double(total), 1.0);
    for (xmlNodePtr typeElement : typeElements) {
        KRUProgressContext::advanceProgress(1.0);
        const std::vector<xmlNodePtr> elements = namedElementChildren(typeElement);
        if (elements.empty())
            continue;
        if (Ref<RZPageModel> page = pUnarchivePage(elements.front(), unarchiver, version, forceLoad))
            setPage(page.get(), typeKeyOf(typeElement));
    }
    for (xmlNodePtr element : seriesElements) {
        KRUProgressContext::advanceProgress(1.0);
        if (Ref<RZPageModel> page = pUnarchivePage(element, unarchiver, version, forceLoad))
            insertSeriesPage(page.get(), countOfSeriesPages());
    }
    KRUProgressContext::endStage();
}
