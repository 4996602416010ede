#include "RZSiteModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZDocumentModel.h"
#include "RZDotKestrelMemberAccount.h"
#include "RZDotKestrelState.h"
#include "RZLogError.h"
#include "RZSiteVisitorValidation.h"
#include "RZStringAdditions.h"
#include "RZStringPublishingAdditions.h"

#include "PCKeychain.h"

#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUProgressContext.h"

#include "Array.h"
#include "CredentialItem.h"
#include "CredentialStore.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "MutableDictionary.h"
#include "MutableIndexSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PointerValue.h"
#include "Set.h"
#include "String.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QRegularExpression>

#include <libxml/tree.h>

#include <algorithm>

const QString RZMetaPublishType = QStringLiteral("RZMetaPublishType");
const QString RZMetaPublishTarget = QStringLiteral("RZMetaPublishTarget");
const QString RZMetaSiteFTPAddress = QStringLiteral("RZMetaSiteFTPAddress");
const QString RZMetaSiteFTPUser = QStringLiteral("RZMetaSiteFTPUser");
const QString RZMetaSiteFTPPath = QStringLiteral("RZMetaSiteFTPPath");
const QString RZMetaSiteFTPProtocol = QStringLiteral("RZMetaSiteFTPProtocol");
const QString RZMetaSiteLocalPath = QStringLiteral("RZMetaSiteLocalPath");
const QString RZMetaSiteWebsiteURL = QStringLiteral("RZMetaSiteWebsiteURL");
const QString RZSiteIsPasswordProtected = QStringLiteral("RZSiteIsPasswordProtected");
const QString RZSiteUser = QStringLiteral("RZSiteUser");
const QString RZSitePassword = QStringLiteral("RZSitePassword");
const QString RZSiteContactEmail = QStringLiteral("RZSiteContactEmail");
const QString RZSiteCachedDotKestrelAccountName = QStringLiteral("RZSiteCachedDotKestrelAccountName");
const QString RZPasswordChangedMetadata = QStringLiteral("RZPasswordChangedMetadata");
const QString RZMetaUpdateFacebook = QStringLiteral("RZMetaUpdateFacebook");
const QString RZMetaFacebookUsername = QStringLiteral("RZMetaFacebookUsername");
const QString RZSiteSuffixes = QStringLiteral("RZSiteSuffixes");
const QString RZQuiverSiteToBeRetired = QStringLiteral("RZQuiverSiteToBeRetired");
const QString RZSiteIsPublishToGroupEnabled = QStringLiteral("RZSiteIsPublishToGroupEnabled");
const QString RZSitePublishToGroup = QStringLiteral("RZSitePublishToGroup");
const QString RZSiteFTPPassword = QStringLiteral("RZSiteFTPPassword");
const QString RZSiteWasPublishedToGroupInPreviousVersion = QStringLiteral("RZSiteWasPublishedToGroupInPreviousVersion");
const QString RZDesignerMode = QStringLiteral("RZDesignerMode");

TV_DEFINE_CLASS(RZSiteModel, RZNodeModel)

namespace rzsite {

struct PublishTypeEntry {
    const char* urlPolicy;
};
// Indexed by publish type.
constexpr PublishTypeEntry publishTypes[] = {{"UTF8"}, {"ASCII"}, {"ASCII"}};
// Indexed by FTP protocol index.
constexpr OSType ferrykitProtocols[] = {fourCharCode("FTP "), fourCharCode("FSSL"), fourCharCode("FTPS"),
                                        fourCharCode("SFTP")};
// The key of FTP passwords in the FTP client's keychain, whatever protocol the site uses.
constexpr OSType keychainProtocol = fourCharCode("ftp ");

// Re-entry guard of the publish-target check, one for the process.
bool gCheckingPublishTarget = false;

const QStringList& keysAffectingPublishTarget()
{
    static const QStringList keys{QStringLiteral("publishType"), QStringLiteral("ftpAddress"), RZMetaSiteFTPUser,
                                  RZMetaSiteFTPPath, RZMetaSiteLocalPath};
    return keys;
}

QString localized(const QString& key)
{
    return programLocalizedString(key);
}

/// Keys with typographic characters hold them as "\\U201C"-style escapes; without a translation
/// the text is the key with the escapes turned into their characters.
QString localizedWithEscapes(const QString& key)
{
    return programLocalizedStringWithEscapes(key);
}

RZSiteModel& siteOf(Object& self)
{
    return static_cast<RZSiteModel&>(self);
}

QString stringArgument(const Arguments& arguments, std::size_t index)
{
    if (index >= arguments.size())
        return QString();
    const auto* text = objectCast<String>(arguments[index].get());
    return text ? text->string() : QString();
}

int intArgument(const Arguments& arguments, std::size_t index)
{
    if (index >= arguments.size())
        return 0;
    const auto* number = objectCast<Number>(arguments[index].get());
    return number ? number->intValue() : 0;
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

Ref<Object> boxed(const QString& text)
{
    return text.isNull() ? Ref<Object>() : Ref<Object>(String::make(text));
}

std::vector<Ref<RZNodeModel>> siteNodesOfArray(const Array* array)
{
    std::vector<Ref<RZNodeModel>> nodes;
    if (!array)
        return nodes;
    for (std::size_t i = 0; i < array->count(); ++i) {
        if (auto* node = objectCast<RZNodeModel>(array->objectAtIndex(i).get()))
            nodes.push_back(Ref<RZNodeModel>::retain(node));
    }
    return nodes;
}

Ref<Array> siteArrayOfNodes(const std::vector<Ref<RZNodeModel>>& nodes)
{
    std::vector<Ref<Object>> objects(nodes.begin(), nodes.end());
    return Array::make(std::move(objects));
}

const bool siteMethodsInstalled = [] {
    const Class& cls = RZSiteModel::staticClass();
    cls.addMethod(Selector("setName:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        siteOf(self).setName(stringArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setName:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        siteOf(self).setName(stringArgument(a, 0), undoManagerArgument(a, 1));
        return nullptr;
    });
    // The settings as properties, for bindings and for the undo steps that replay their setters.
    KeyValueCoding::addProperty<RZSiteModel>("publishType", &RZSiteModel::publishType, &RZSiteModel::setPublishType);
    KeyValueCoding::addProperty<RZSiteModel>("ftpAddress", &RZSiteModel::ftpAddress, &RZSiteModel::setFtpAddress);
    KeyValueCoding::addProperty<RZSiteModel>("ftpProtocolIndex", &RZSiteModel::ftpProtocolIndex,
                                             &RZSiteModel::setFtpProtocolIndex);
    KeyValueCoding::addProperty<RZSiteModel>("isPasswordProtected", &RZSiteModel::isPasswordProtected,
                                             &RZSiteModel::setIsPasswordProtected);
    KeyValueCoding::addProperty<RZSiteModel>("siteUser", &RZSiteModel::siteUser, &RZSiteModel::setSiteUser);
    KeyValueCoding::addProperty<RZSiteModel>("sitePassword", &RZSiteModel::sitePassword, &RZSiteModel::setSitePassword);
    KeyValueCoding::addProperty<RZSiteModel>("siteContactEmail", &RZSiteModel::siteContactEmail,
                                             &RZSiteModel::setSiteContactEmail);
    KeyValueCoding::addProperty<RZSiteModel>("siteFTPPassword", &RZSiteModel::siteFTPPassword,
                                             &RZSiteModel::setSiteFTPPassword);
    KeyValueCoding::addGetter<RZSiteModel>("webSiteURLString", &RZSiteModel::webSiteURLString);
    KeyValueCoding::addGetter<RZSiteModel>("facebookUpdatesFieldString", &RZSiteModel::facebookUpdatesFieldString);
    // The FTP password is kept per user and server, and the field text names the account.
    setKeyPathsForValuesAffectingKey(cls, QStringLiteral("siteFTPPassword"),
                                     {RZMetaSiteFTPUser, QStringLiteral("ftpAddress")});
    setKeyPathsForValuesAffectingKey(cls, QStringLiteral("facebookUpdatesFieldString"),
                                     {RZMetaFacebookUsername, RZMetaUpdateFacebook});
    cls.addMethod(Selector("insertNodes:atIndexes:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const IndexSet* indexes = objectArgument<IndexSet>(a, 1))
            siteOf(self).insertNodes(siteNodesOfArray(objectArgument<Array>(a, 0)), *indexes);
        return nullptr;
    });
    cls.addMethod(Selector("removeNodesAtIndexes:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const IndexSet* indexes = objectArgument<IndexSet>(a, 0))
            siteOf(self).removeNodesAtIndexes(*indexes);
        return nullptr;
    });
    cls.addMethod(Selector("insertNode:atIndex:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        siteOf(self).insertNode(objectArgument<RZNodeModel>(a, 0), std::uint32_t(intArgument(a, 1)),
                                undoManagerArgument(a, 2));
        return nullptr;
    });
    cls.addMethod(Selector("removeNodeAtIndex:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        siteOf(self).removeNodeAtIndex(std::uint32_t(intArgument(a, 0)), undoManagerArgument(a, 1));
        return nullptr;
    });
    cls.setFactory([] { return Ref<Object>(RZSiteModel::createWithName(QString())); });
    return true;
}();

// The visitor password of a site lives in the credential store, one item per site GUID.
QByteArray sitePasswordItemKey(const QString& guid)
{
    return QByteArrayLiteral("RZSitePassword:") + guid.toUtf8();
}

int readSitePassword(const QString& guid, QString* password)
{
    Ref<CredentialStore> store = CredentialStore::defaultStore();
    Ref<CredentialItem> item;
    int status = store->findGenericItem(sitePasswordItemKey(guid), &item);
    if (status != CredentialStore::Success || !item)
        return status == CredentialStore::Success ? int(CredentialStore::ItemNotFound) : status;
    QByteArray secret;
    status = store->copyContent(*item, &secret, nullptr);
    if (status == CredentialStore::Success)
        *password = QString::fromUtf8(secret);
    return status;
}

/// An empty password removes the item: there is nothing to keep secret.
int writeSitePassword(const QString& guid, const QString& password)
{
    Ref<CredentialStore> store = CredentialStore::defaultStore();
    Ref<CredentialItem> item;
    int status = store->findGenericItem(sitePasswordItemKey(guid), &item);
    if (status != CredentialStore::Success && status != CredentialStore::ItemNotFound)
        return status;
    if (password.isEmpty())
        return item ? store->deleteItem(*item) : int(CredentialStore::Success);
    CredentialStore::Attributes attributes;
    attributes.generic = sitePasswordItemKey(guid);
    attributes.service = QByteArrayLiteral("Tolvane site visitor password");
    attributes.description = QByteArrayLiteral("Site visitor password");
    attributes.label = QByteArrayLiteral("Tolvane site ") + guid.toUtf8();
    attributes.account = guid.toUtf8();
    return item ? store->modifyItem(*item, attributes, password.toUtf8())
                : store->addGenericItem(attributes, password.toUtf8());
}

} // namespace rzsite

using namespace rzsite;

// MARK: creation

RZSiteModel::RZSiteModel(const QString& name) : RZNodeModel(name) {}

RZSiteModel::RZSiteModel() = default;

RZSiteModel::~RZSiteModel()
{
    for (const Ref<RZNodeModel>& child : mSiteNodes)
        child->parentNodeWillDealloc(this);
}

Ref<RZSiteModel> RZSiteModel::createWithName(const QString& name)
{
    return Ref<RZSiteModel>::adopt(new RZSiteModel(name));
}

Ref<RZSiteModel> RZSiteModel::defaultSite()
{
    return createWithName(localized(QStringLiteral("Site")));
}

QString RZSiteModel::description() const
{
    return formatted("<RZSiteModel [%@]:0x%08x>", name(), quintptr(this));
}

QString RZSiteModel::extendedDescriptionString() const
{
    QString text = QStringLiteral("\tRZSiteModel Info\n\t-------------------------\n");
    text += formatted("\tmSiteNodes = 0x%x\n", quintptr(&mSiteNodes));
    for (std::size_t i = 0; i < mSiteNodes.size(); ++i) {
        const RZNodeModel& child = *mSiteNodes[i];
        text += formatted("\tmSiteNodes[%d]:\n", int(i));
        QString block = formatted("%@\n{\n%@\n} // END OF %@\n", child.description(), child.extendedDescriptionString(),
                                  child.description());
        text += block.replace(QStringLiteral("\n"), QStringLiteral("\n\t\t"));
    }
    return text + RZNodeModel::extendedDescriptionString();
}

QString RZSiteModel::actionNameForDelete() const
{
    return localized(QStringLiteral("Delete Site"));
}

void RZSiteModel::registerUndo(Selector selector, Arguments arguments)
{
    if (UndoManager* manager = documentUndoManager())
        manager->prepareWithInvocationTarget(this).perform(selector, std::move(arguments));
}

// MARK: ordered children

Ref<Set> RZSiteModel::children() const
{
    std::vector<Ref<Object>> objects(mSiteNodes.begin(), mSiteNodes.end());
    return Set::make(objects);
}

std::uint32_t RZSiteModel::indexOfNode(const RZNodeModel* node) const
{
    const auto found = std::find_if(mSiteNodes.begin(), mSiteNodes.end(),
                                    [node](const Ref<RZNodeModel>& child) { return child.get() == node; });
    return found == mSiteNodes.end() ? Range::NotFound : std::uint32_t(found - mSiteNodes.begin());
}

RZNodeModel* RZSiteModel::nodeAtIndex(std::uint32_t index) const
{
    return index < mSiteNodes.size() ? mSiteNodes[index].get() : nullptr;
}

RZNodeModel* RZSiteModel::defaultNode() const
{
    return nodeAtIndex(0);
}

std::vector<Ref<RZNodeModel>> RZSiteModel::nodesAtIndexes(const IndexSet& indexes) const
{
    KRU_ASSERT(!indexes.isEmpty(), "You are asking for a set of zero nodes.");
    std::vector<Ref<RZNodeModel>> nodes;
    for (std::uint32_t index : indexes) {
        if (index < mSiteNodes.size())
            nodes.push_back(mSiteNodes[index]);
    }
    return nodes;
}

std::vector<Ref<RZNodeModel>> RZSiteModel::nodesWithName(const QString& name) const
{
    std::vector<Ref<RZNodeModel>> nodes;
    for (const Ref<RZNodeModel>& child : mSiteNodes) {
        if (child->name() == name)
            nodes.push_back(child);
    }
    return nodes;
}

void RZSiteModel::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    if (indexes.isEmpty()) {
        KRU_FAIL("You are asking to add zero sites.");
        return;
    }
    if (nodes.size() != indexes.count()) {
        KRU_FAIL("The supplied array and index set sizes do not match.");
        return;
    }
    // Each index counts positions in the array as it grows, so the last must lie within the result.
    if (indexes.lastIndex() >= mSiteNodes.size() + nodes.size()) {
        KRU_FAIL("whichNode is out of range.");
        return;
    }
    postWillAddChildrenNotification(nodes);
    registerUndo(Selector("removeNodesAtIndexes:"), {indexes.copy()});
    std::size_t i = 0;
    for (std::uint32_t index : indexes)
        mSiteNodes.insert(mSiteNodes.begin() + index, nodes[i++]);
    for (const Ref<RZNodeModel>& node : nodes)
        node->setParentNode(this);
    postChildrenAddedNotification(nodes);
}

void RZSiteModel::removeNodesAtIndexes(const IndexSet& indexes)
{
    if (indexes.isEmpty()) {
        KRU_FAIL("You are asking to remove zero siteNodes.");
        return;
    }
    if (indexes.lastIndex() >= mSiteNodes.size()) {
        KRU_FAIL("whichNode is out of range.");
        return;
    }
    const std::vector<Ref<RZNodeModel>> removed = nodesAtIndexes(indexes);
    postWillRemoveChildrenNotification(removed);
    registerUndo(Selector("insertNodes:atIndexes:"), {siteArrayOfNodes(removed), indexes.copy()});
    for (const Ref<RZNodeModel>& node : removed)
        node->setParentNode(nullptr);
    for (auto it = indexes.ranges().rbegin(); it != indexes.ranges().rend(); ++it)
        mSiteNodes.erase(mSiteNodes.begin() + it->location, mSiteNodes.begin() + it->location + it->length);
    didModifyNode();
    postChildrenRemovedNotification(removed);
}

void RZSiteModel::insertNodeWithoutUndo(RZNodeModel* node, std::uint32_t index)
{
    const std::vector<Ref<RZNodeModel>> added{Ref<RZNodeModel>::retain(node)};
    postWillAddChildrenNotification(added);
    mSiteNodes.insert(mSiteNodes.begin() + index, added.front());
    node->setParentNode(this);
    postChildrenAddedNotification(added);
}

void RZSiteModel::insertNode(RZNodeModel* node, std::uint32_t index)
{
    KRU_PARAMETER_ASSERT(node);
    if (!node)
        return;
    if (index > mSiteNodes.size()) {
        KRU_FAIL("whichNode is out of range.");
        return;
    }
    insertNodeWithoutUndo(node, index);
    if (RZDocumentModel* model = documentModel())
        model->unreadCommentCountChanged();
}

void RZSiteModel::removeNodeAtIndex(std::uint32_t index)
{
    if (index >= mSiteNodes.size()) {
        KRU_FAIL("whichNode is out of range.");
        return;
    }
    const std::vector<Ref<RZNodeModel>> removed{mSiteNodes[index]};
    postWillRemoveChildrenNotification(removed);
    mSiteNodes.erase(mSiteNodes.begin() + index);
    removed.front()->setParentNode(nullptr);
    postChildrenRemovedNotification(removed);
    if (RZDocumentModel* model = documentModel())
        model->unreadCommentCountChanged();
}

void RZSiteModel::insertNode(RZNodeModel* node, std::uint32_t index, UndoManager* undoManager)
{
    if (!node || index > mSiteNodes.size()) {
        insertNode(node, index); // reports the misuse
        return;
    }
    if (undoManager)
        undoManager->prepareWithInvocationTarget(this).perform(
            Selector("removeNodeAtIndex:withUndoManager:"),
            {Number::fromUnsignedInt(index), PointerValue::make(undoManager)});
    insertNode(node, index);
}

void RZSiteModel::removeNodeAtIndex(std::uint32_t index, UndoManager* undoManager)
{
    if (index >= mSiteNodes.size()) {
        removeNodeAtIndex(index); // reports the misuse
        return;
    }
    const Ref<RZNodeModel> node = mSiteNodes[index];
    if (undoManager)
        undoManager->prepareWithInvocationTarget(this).perform(
            Selector("insertNode:atIndex:withUndoManager:"),
            {node, Number::fromUnsignedInt(index), PointerValue::make(undoManager)});
    // A published node that goes must take its entry off the site's pages when published again.
    if (node->existsOnHost())
        didModifyNode();
    removeNodeAtIndex(index);
}

void RZSiteModel::replaceNode(RZNodeModel* oldNode, RZNodeModel* newNode)
{
    if (!oldNode || !newNode) {
        KRU_FAIL("can't replace a node with nothing, or vice versa");
        return;
    }
    if (oldNode->parentNode() != this) {
        KRU_FAIL("oldNode is not one of our children");
        return;
    }
    if (newNode->parentNode()) {
        KRU_FAIL("newNode already has a parent");
        return;
    }
    const std::uint32_t index = indexOfNode(oldNode);
    if (index == Range::NotFound) {
        KRU_FAIL("oldNode couldn't be find in our node array");
        return;
    }
    const std::vector<Ref<RZNodeModel>> oldNodes{Ref<RZNodeModel>::retain(oldNode)};
    const std::vector<Ref<RZNodeModel>> newNodes{Ref<RZNodeModel>::retain(newNode)};
    postWillReplaceChildrenNotification(oldNodes, newNodes);
    mSiteNodes[index] = newNodes.front();
    oldNode->setParentNode(nullptr);
    newNode->setParentNode(this);
    postChildrenReplacedNotification(oldNodes, newNodes);
}

RZNodeModel* RZSiteModel::nodeNextFromNode(const RZNodeModel* node) const
{
    if (!node || node->parentNode() != this)
        return nullptr;
    const std::uint32_t index = indexOfNode(node);
    return index == Range::NotFound ? nullptr : nodeAtIndex(index + 1);
}

RZNodeModel* RZSiteModel::nodePreviousFromNode(const RZNodeModel* node) const
{
    if (!node || node->parentNode() != this)
        return nullptr;
    const std::uint32_t index = indexOfNode(node);
    if (index == Range::NotFound || index == 0)
        return nullptr;
    RZNodeModel* previous = mSiteNodes[index - 1].get();
    // After a blog comes its archive page, which links on to the next node.
    if (previous->asBlogModel()) {
        if (RZNodeModel* archive = previous->archivePage())
            return archive;
    }
    return previous;
}

void RZSiteModel::makeNodesInSubtreePerformSelectorIfImplemented(Selector selector)
{
    RZNodeModel::makeNodesInSubtreePerformSelectorIfImplemented(selector);
    for (const Ref<RZNodeModel>& child : std::vector<Ref<RZNodeModel>>(mSiteNodes))
        child->makeNodesInSubtreePerformSelectorIfImplemented(selector);
}

std::vector<Ref<RZNodeModel>> RZSiteModel::allPages() const
{
    std::vector<Ref<RZNodeModel>> pages;
    for (const Ref<RZNodeModel>& child : mSiteNodes) {
        if (child->isLeaf()) {
            pages.push_back(child);
            continue;
        }
        child->forEachNodeInSubtree([&pages](RZNodeModel& node) {
            if (node.isLeaf())
                pages.push_back(Ref<RZNodeModel>::retain(&node));
        });
    }
    return pages;
}

std::vector<Ref<RZNodeModel>> RZSiteModel::allBlogNodes() const
{
    std::vector<Ref<RZNodeModel>> blogs;
    for (const Ref<RZNodeModel>& child : mSiteNodes) {
        if (!child->isLeaf() && child->asBlogModel())
            blogs.push_back(child);
    }
    return blogs;
}

std::uint32_t RZSiteModel::countOfPages() const
{
    std::uint32_t count = 0;
    for (const Ref<RZNodeModel>& child : mSiteNodes)
        count += child->countOfPages();
    return count;
}

std::uint64_t RZSiteModel::sizeInBytes() const
{
    std::uint64_t size = 0;
    for (const Ref<RZNodeModel>& child : mSiteNodes)
        size += child->sizeInBytes();
    return size;
}

// MARK: publishing settings

QString RZSiteModel::urlPolicyForPublishType(int type)
{
    if (type < 0 || type >= int(std::size(publishTypes)))
        return QString();
    return QString::fromLatin1(publishTypes[type].urlPolicy);
}

int RZSiteModel::publishType() const
{
    return metadataIntForKey(RZMetaPublishType);
}

void RZSiteModel::setPublishType(int type)
{
    const int previous = publishType();
    registerUndo(Selector("setPublishType:"), {Number::fromInt(previous)});
    const QString policyBefore = urlPolicyForPublishType(previous);
    changeValueForKey(this, QStringLiteral("publishType"), [&] { setMetadataInt(type, RZMetaPublishType); });
    // UTF-8 and ASCII targets name files differently, so every published name is made again.
    if (urlPolicyForPublishType(type) != policyBefore) {
        forEachNodeInSubtree([](RZNodeModel& node) {
            if (node.parentNode())
                node.determineSubpath();
        });
    }
    if (RZDocumentModel* model = documentModel())
        model->editVersionsWereUpdated();
    postChangedNotificationWithObject(Number::fromInt(type), RZMetaPublishType);
    if (mAttributeObserver.isActive())
        pCheckForPublishTargetChange();
}

QString RZSiteModel::ftpAddress() const
{
    Ref<Object> value = metadataForKey(RZMetaSiteFTPAddress);
    const auto* text = objectCast<String>(value.get());
    return text ? text->string() : QString();
}

void RZSiteModel::setFtpAddress(const QString& address)
{
    const QString previous = ftpAddress();
    if (previous == address && previous.isNull() == address.isNull())
        return;
    registerUndo(Selector("setFtpAddress:"), {boxed(previous)});
    changeValueForKey(this, QStringLiteral("ftpAddress"), [&] { setMetadataString(address, RZMetaSiteFTPAddress); });
    if (mAttributeObserver.isActive())
        pCheckForPublishTargetChange();
}

bool RZSiteModel::validateFtpAddress(QString* address, Ref<Error>* error)
{
    Q_UNUSED(error);
    if (!address)
        return true;
    QString value = address->toLower();
    if (value.startsWith(QLatin1String("ftp://"))) {
        value = value.mid(6);
        setFtpProtocolIndex(0);
    } else if (value.startsWith(QLatin1String("sftp://"))) {
        value = value.mid(7);
        setFtpProtocolIndex(3);
    }
    *address = value;
    return true;
}

int RZSiteModel::ftpProtocolIndex() const
{
    return metadataIntForKey(RZMetaSiteFTPProtocol);
}

void RZSiteModel::setFtpProtocolIndex(int index)
{
    const int previous = ftpProtocolIndex();
    if (previous == index)
        return;
    registerUndo(Selector("setFtpProtocolIndex:"), {Number::fromInt(previous)});
    changeValueForKey(this, QStringLiteral("ftpProtocolIndex"), [&] { setMetadataInt(index, RZMetaSiteFTPProtocol); });
    if (RZDocumentModel* model = documentModel())
        model->editVersionsWereUpdated();
}

OSType RZSiteModel::ferrykitProtocol() const
{
    const int index = ftpProtocolIndex();
    if (index < 0 || index >= int(std::size(ferrykitProtocols))) {
        KRU_FAIL("Index out of range");
        return ferrykitProtocols[0];
    }
    return ferrykitProtocols[index];
}

QString RZSiteModel::localPublishRoot() const
{
    if (publishType() != 2) {
        KRU_FAIL("can't access local publish root unless publish target is a folder");
        return QString();
    }
    return metadataStringForKey(RZMetaSiteLocalPath);
}

QString RZSiteModel::webSiteURLString() const
{
    return metadataStringForKey(RZMetaSiteWebsiteURL);
}

QString RZSiteModel::hostCompatibleVersionOfFilename(const QString& filename) const
{
    if (urlPolicyForPublishType(publishType()) == QLatin1String("ASCII"))
        return transliterateToASCIIForPublishingToFTPServer(filename);
    return filename;
}

Ref<RZDotKestrelMemberAccount> RZSiteModel::dotKestrelAccount() const
{
    return RZDotKestrelState::defaultDotKestrelState().dotKestrelMemberAccount();
}

QString RZSiteModel::cachedDotKestrelAccountName() const
{
    return metadataStringForKey(RZSiteCachedDotKestrelAccountName);
}

void RZSiteModel::setCachedDotKestrelAccountName(const QString& name)
{
    setMetadataString(name, RZSiteCachedDotKestrelAccountName);
}

// MARK: passwords and protection

bool RZSiteModel::isPasswordProtected() const
{
    return metadataBoolForKey(RZSiteIsPasswordProtected);
}

void RZSiteModel::setIsPasswordProtected(bool isProtected)
{
    if (isPasswordProtected() == isProtected)
        return;
    registerUndo(Selector("setIsPasswordProtected:"), {Number::fromBool(!isProtected)});
    UndoManager* manager = documentUndoManager();
    if (manager && !manager->isUndoing())
        manager->setActionName(localized(isProtected ? QStringLiteral("Enable Password Protection")
                                                     : QStringLiteral("Disable Password Protection")));
    changeValueForKey(this, QStringLiteral("isPasswordProtected"),
                      [&] { setMetadataBool(isProtected, RZSiteIsPasswordProtected); });
    if (!isProtected) {
        setSiteUser(QStringLiteral(""));
        setSitePassword(QStringLiteral(""));
    }
    postChangedNotificationWithObject(Number::fromBool(isProtected), RZSiteIsPasswordProtected);
}

QString RZSiteModel::siteUser() const
{
    return metadataStringForKey(RZSiteUser);
}

void RZSiteModel::setSiteUser(const QString& user)
{
    const QString stored = user.isNull() ? QStringLiteral("") : user;
    const QString previous = siteUser();
    if (previous == stored)
        return;
    registerUndo(Selector("setSiteUser:"), {String::make(previous)});
    changeValueForKey(this, QStringLiteral("siteUser"), [&] { setMetadataString(stored, RZSiteUser); });
    postChangedNotificationWithObject(String::make(stored), RZSiteUser);
}

QString RZSiteModel::sitePassword() const
{
    QString password;
    if (readSitePassword(GUID(), &password) == CredentialStore::Success)
        return password;
    // A password the store could not take stays with the open document only.
    Ref<Object> kept = nonpersistentMetadataForKey(RZSitePassword);
    const auto* text = objectCast<String>(kept.get());
    return text ? text->string() : QStringLiteral("");
}

void RZSiteModel::setSitePassword(const QString& password)
{
    const QString stored = password.isNull() ? QStringLiteral("") : password;
    const QString previous = sitePassword();
    if (previous == stored)
        return;
    registerUndo(Selector("setSitePassword:"), {String::make(previous)});
    willChangeValueForKey(this, QStringLiteral("sitePassword"));
    const int status = writeSitePassword(GUID(), stored);
    if (status == CredentialStore::Success) {
        removeNonpersistentMetadataObjectForKey(RZSitePassword);
    } else {
        RZLogError("Could not keep the visitor password of the site %@ in the credential store (status %d)", name(),
                   status);
        setNonpersistentMetadata(String::make(stored), RZSitePassword);
    }
    didChangeValueForKey(this, QStringLiteral("sitePassword"));
    // Observers learn that the password changed, not what it is.
    postChangedNotificationWithObject(String::make(QStringLiteral("")), RZSitePassword);
}

void RZSiteModel::pMoveSitePasswordOutOfMetadata()
{
    Ref<Object> carried = metadataForKey(RZSitePassword);
    if (!carried)
        return;
    removeMetadataObjectForKey(RZSitePassword);
    const auto* text = objectCast<String>(carried.get());
    if (!text || text->string().isEmpty())
        return;
    const int status = writeSitePassword(GUID(), text->string());
    if (status != CredentialStore::Success) {
        RZLogError("Could not move the visitor password of the site %@ into the credential store (status %d)", name(),
                   status);
        setNonpersistentMetadata(String::make(text->string()), RZSitePassword);
    }
}

bool RZSiteModel::validateSiteUser(QString* user, Ref<Error>* error) const
{
    return RZValidateSiteVisitorUserName(user && !user->isNull() ? *user : QStringLiteral(""), error);
}

bool RZSiteModel::validateSitePassword(QString* password, Ref<Error>* error) const
{
    return RZValidateSiteVisitorPassword(password && !password->isNull() ? *password : QStringLiteral(""), error);
}

QString RZSiteModel::siteContactEmail() const
{
    return metadataStringForKey(RZSiteContactEmail);
}

void RZSiteModel::setSiteContactEmail(const QString& email)
{
    const QString stored = email.isNull() ? QStringLiteral("") : email;
    const QString previous = siteContactEmail();
    if (previous == stored)
        return;
    registerUndo(Selector("setSiteContactEmail:"), {String::make(previous)});
    changeValueForKey(this, QStringLiteral("siteContactEmail"), [&] { setMetadataString(stored, RZSiteContactEmail); });
    touchPagesContainingTaggedDrawableVisible(QStringLiteral("generic-messageme-attribute"));
}

QString RZSiteModel::siteFTPPassword() const
{
    const QString user = metadataStringForKey(RZMetaSiteFTPUser);
    const QString address = ftpAddress();
    if (user.isEmpty() || address.isEmpty())
        return QString();
    int status = 0;
    const QString password = PCKeychain::passwordForUsername(user, address, keychainProtocol, &status);
    if (status != 0)
        KRULog(1, "Status from PCKeychain passwordForUsername:::: %d", status);
    return password;
}

void RZSiteModel::setSiteFTPPassword(const QString& password)
{
    const QString user = metadataStringForKey(RZMetaSiteFTPUser);
    const QString address = ftpAddress();
    if (user.isEmpty() || address.isEmpty())
        return;
    int status = 0;
    PCKeychain::savePassword(password, user, address, keychainProtocol, &status);
    if (status != 0)
        RZLogError("Could not save the FTP password for the server %@ and the user %@ (status %d)", address, user,
                   status);
}

void RZSiteModel::setOneTimeFTPPassword(const QString& password)
{
    setNonpersistentMetadata(boxed(password), RZSiteFTPPassword);
}

void RZSiteModel::clearOneTimeFTPPassword()
{
    removeNonpersistentMetadataObjectForKey(RZSiteFTPPassword);
}

QString RZSiteModel::usernameForFTPPublish() const
{
    const auto* oneTime = objectCast<String>(nonpersistentMetadataForKey(RZMetaSiteFTPUser).get());
    if (oneTime && !oneTime->string().isEmpty())
        return oneTime->string();
    return metadataStringForKey(RZMetaSiteFTPUser);
}

QString RZSiteModel::passwordForFTPPublish() const
{
    const auto* oneTime = objectCast<String>(nonpersistentMetadataForKey(RZSiteFTPPassword).get());
    if (oneTime && !oneTime->string().isEmpty())
        return oneTime->string();
    return siteFTPPassword();
}

QString RZSiteModel::facebookUpdatesFieldString() const
{
    const QString format = metadataBoolForKey(RZMetaUpdateFacebook)
        ? localizedWithEscapes(QStringLiteral("Updates will be published to \\U201C%@\\U201D"))
        : localizedWithEscapes(QStringLiteral("Updates to \\U201C%@\\U201D have been disabled"));
    return formatted(format, metadataStringForKey(RZMetaFacebookUsername));
}

// MARK: last publish

void RZSiteModel::cacheSiteInfoForPublishSuccessSheet()
{
    mLastPublishType = publishType();
    mLastPublishIsPasswordProtected = isPasswordProtected();
    mLastPublishWasPasswordChanged = metadataBoolForKey(RZPasswordChangedMetadata);
    mLastPublishSiteUser = siteUser();
    mLastPublishSitePassword = sitePassword();
    mLastPublishSiteName = name();
}

void RZSiteModel::touchPagesContainingTaggedDrawableVisible(const QString& tagKey)
{
    UndoManager* manager = documentUndoManager();
    if (manager && manager->isUndoing())
        return;
    const Selector touch("incrementPublishContainingTaggedDrawableVisible:");
    for (const Ref<RZNodeModel>& page : allPages()) {
        if (page->respondsToSelector(touch))
            performSelector(page.get(), touch, {String::make(tagKey)});
    }
}

// MARK: names

bool RZSiteModel::validateName(QString* proposal, Ref<Error>* error) const
{
    Q_UNUSED(error);
    if (!proposal)
        return true;
    RZNodeModel* parent = parentNode();
    if (proposal->isEmpty() || (parent && parent->findFirstSubtreeNodeWithName(*proposal)))
        *proposal = name();
    return true;
}

void RZSiteModel::setName(const QString& newName)
{
    const QString previous = name();
    if (previous == newName && previous.isNull() == newName.isNull())
        return;
    if (UndoManager* manager = documentUndoManager()) {
        manager->prepareWithInvocationTarget(this).perform(Selector("setName:withUndoManager:"),
                                                           {boxed(previous), PointerValue::make(manager)});
        manager->setActionName(localized(QStringLiteral("Name Change")));
    }
    RZNodeModel::setName(newName);
    if (parentNode())
        determineSubpath();
}

void RZSiteModel::setName(const QString& newName, UndoManager* undoManager)
{
    const QString previous = name();
    if (previous == newName && previous.isNull() == newName.isNull())
        return;
    if (undoManager)
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setName:withUndoManager:"),
                                                               {boxed(previous), PointerValue::make(undoManager)});
    // The plain rename of the node: this class's own would register a second step.
    RZNodeModel::setName(newName);
    if (parentNode())
        determineSubpath();
}

void RZSiteModel::resetUniqueNameCounts()
{
    RZResetUniqueNameCounts(*this, RZFindNodeNamed);
}

bool RZSiteModel::wasPublishedToGroup() const
{
    const auto* value = objectCast<String>(nonpersistentMetadataForKey(RZSiteWasPublishedToGroupInPreviousVersion).get());
    return value && value->string() == QLatin1String("YES");
}

// MARK: publish target

QString RZSiteModel::pCalculatePublishTargetString() const
{
    switch (const int type = publishType()) {
    case 0: {
        const Ref<RZDotKestrelMemberAccount> account = dotKestrelAccount();
        const QString accountName = account ? account->name() : QString();
        const QString domain = RZDotKestrelState::defaultDotKestrelState().personalDomainName();
        return domain.isEmpty() ? formatted("vantor:%@", accountName) : formatted("vantor:%@@%@", accountName, domain);
    }
    case 1:
        return formatted("ftp:%@@%@:%@", metadataStringForKey(RZMetaSiteFTPUser), metadataStringForKey(RZMetaSiteFTPAddress),
                         metadataStringForKey(RZMetaSiteFTPPath));
    case 2:
        return formatted("path:%@", metadataStringForKey(RZMetaSiteLocalPath));
    default:
        KRU_FAIL("Invalid publish type: %d", type);
        return QString();
    }
}

void RZSiteModel::pCheckForPublishTargetChange()
{
    if (gCheckingPublishTarget)
        return;
    gCheckingPublishTarget = true;
    const QString current = pCalculatePublishTargetString();
    const auto* stored = objectCast<String>(metadataForKey(RZMetaPublishTarget).get());
    if (!stored || stored->string() != current || current.isNull()) {
        forEachNodeInSubtree([](RZNodeModel& node) { node.notifyPublishedStatusPossiblyChanged(); });
        if (publishType() == 0) {
            if (const Ref<RZDotKestrelMemberAccount> account = dotKestrelAccount())
                setCachedDotKestrelAccountName(account->name());
        }
        makeNodesInSubtreePerformSelectorIfImplemented(Selector("commentsSupportMayHaveChanged"));
        if (RZDocumentModel* model = documentModel()) {
            model->unreadCommentCountChanged();
            for (const Ref<RZNodeModel>& sibling : model->childrenEnumerator()) {
                if (sibling->asSiteModel())
                    sibling->notifyPublishedStatusPossiblyChanged();
            }
        }
    }
    setMetadataString(current, RZMetaPublishTarget);
    gCheckingPublishTarget = false;
}

void RZSiteModel::observePublishTargetChanges(bool observe)
{
    if (!observe) {
        mAttributeObserver.reset();
        mAccountObserver.reset();
        return;
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The settings that make up the target are metadata set through the key-value bridge, which
    // announces each change with the key in the user info.
    mAttributeObserver = center.addObserver(RZNodeModelAttributeChangedNotification, this, [this](Notification& note) {
        const Dictionary* info = note.userInfo();
        if (!info)
            return;
        for (const QString& key : keysAffectingPublishTarget()) {
            if (info->containsKey(key)) {
                pCheckForPublishTargetChange();
                return;
            }
        }
    });
    mAccountObserver = center.addObserver(RZDotKestrelAccountMightHaveChanged, nullptr, [this](Notification&) {
        UndoManager* manager = documentUndoManager();
        const bool wasEnabled = manager && manager->isUndoRegistrationEnabled();
        if (wasEnabled)
            manager->disableUndoRegistration();
        pCheckForPublishTargetChange();
        if (wasEnabled)
            manager->enableUndoRegistration();
    });
}

// MARK: document membership

void RZSiteModel::wasAddedToDocument(Object* document, Object* context)
{
    const bool wasInitialized = didFinishLateInitialization();
    RZNodeModel::wasAddedToDocument(document, context);
    if (!wasInitialized)
        pUpgradeToDisableGroupPublish();
    observePublishTargetChanges(true);
}

void RZSiteModel::willBeRemovedFromDocument(Object* document)
{
    observePublishTargetChanges(false);
    RZNodeModel::willBeRemovedFromDocument(document);
}

void RZSiteModel::pUpgradeToDisableGroupPublish()
{
    if (metadataBoolForKey(RZSiteIsPublishToGroupEnabled))
        setNonpersistentMetadata(String::make(QStringLiteral("YES")), RZSiteWasPublishedToGroupInPreviousVersion);
    removeMetadataObjectForKey(RZSiteIsPublishToGroupEnabled);
    removeMetadataObjectForKey(RZSitePublishToGroup);
}

// MARK: archive

void RZSiteModel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // Whatever the metadata carries, the visitor password is never written into the document.
    pMoveSitePasswordOutOfMetadata();
    RZNodeModel::encodeWithXMLArchiver(archiver, node, version);
    if (mSiteNodes.empty())
        return;
    xmlNodePtr siteNodes = kraxmlNewNsChildNodeOrRaise(node, RZNamespace(), QStringLiteral("site-nodes"));
    RZNodePathSegmentScope<KRAXMLArchiver> segment(archiver, pathRelativeToParent());
    // A child that cannot be written fails the whole write: a save that went on would report
    // success with the child's pages missing from the package.
    try {
        for (const Ref<RZNodeModel>& child : std::vector<Ref<RZNodeModel>>(mSiteNodes)) {
            const char* elementName = kraxmlNameForClass(child->objectClass());
            archiver.encodeObjectAsChildOf(child.get(), siteNodes, elementName, RZNamespace());
        }
    } catch (const Exception& exception) {
        KRULog(1, "RZSiteModel-encodeWithXMLArchiver: Exception: %@", exception.name() + QStringLiteral(": ") + exception.reason());
        KRUProgressContext::advanceProgress(1.0);
        throw;
    }
    KRUProgressContext::advanceProgress(1.0);
}

void RZSiteModel::loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    RZNodeModel::loadMetaDataWithXMLUnarchiver(unarchiver, node, version);
    pMoveSitePasswordOutOfMetadata();
}

void RZSiteModel::loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    mSiteNodes.clear();
    xmlNodePtr siteNodes = kraxmlFirstChildNsNamed(node, RZNamespace(), "site-nodes");
    if (!siteNodes)
        return;
    std::vector<xmlNodePtr> elements;
    for (xmlNodePtr child = siteNodes->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
        if (cls && cls->isSubclassOf(RZNodeModel::staticClass()))
            elements.push_back(child);
    }
    KRUProgressContext::createStageWithSteps(double(elements.size()), 1.0);
    RZNodePathSegmentScope<KRAXMLUnarchiver> segment(unarchiver, pathRelativeToParent());
    double handled = 0;
    for (xmlNodePtr element : elements) {
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(element->name));
        Ref<RZNodeModel> child = objectCast<RZNodeModel>(unarchiver.createObjectOfClass(cls, element));
        // A reference to a node read elsewhere in the document would put one node into two
        // containers; it keeps the place it was read at first.
        if (child && child->parentNode()) {
            KRULog(9, "RZSiteModel: skipping %@, which is already a child of %@", child->description(),
                   child->parentNode()->description());
            child = nullptr;
        }
        if (child)
            insertNode(child.get(), countOfNodes());
        KRUProgressContext::setProgress(++handled);
    }
    KRUProgressContext::endStage();
}

void RZSiteModel::upgradeToHarrier()
{
    RZNodeModel::upgradeToHarrier();
    setMetadataString(quiverStylePathComponent(), RZQuiverSiteToBeRetired);
}

// MARK: plain functions

bool RZDesignerModeEnabled()
{
    return UserDefaults::standard().boolForKey(RZDesignerMode);
}

RZNodeModel* RZFindNodeNamed(RZNodeModel& node, const QString& name, bool deep)
{
    if (deep)
        return node.findFirstSubtreeNodeWithName(name);
    RZNodeModel* last = nullptr;
    for (const Ref<RZNodeModel>& child : node.childrenEnumerator()) {
        if (child->name() == name)
            last = child.get();
    }
    return last;
}

void RZResetUniqueNameCounts(RZNodeModel& node, const RZNodeLookup& lookup)
{
    const auto* counts = objectCast<Dictionary>(node.metadataForKey(RZSiteSuffixes).get());
    if (!counts)
        return;
    Ref<MutableDictionary> lowered = objectCast<MutableDictionary>(counts->mutableCopy());
    bool changed = false;
    for (const auto& [key, value] : *counts) {
        const auto* prefix = objectCast<String>(key);
        const auto* number = objectCast<Number>(value.get());
        if (!prefix || !number)
            continue;
        std::uint32_t count = number->unsignedIntValue();
        if (count == 0)
            continue;
        const std::uint32_t original = count;
        while (count >= 2 && !lookup(node, formatted("%@ %d", prefix->string(), int(count - 1)), true))
            --count;
        if (count != original) {
            lowered->setObject(Number::fromUnsignedInt(count), prefix->string());
            changed = true;
        }
    }
    if (changed)
        node.setMetadata(lowered, RZSiteSuffixes);
}
