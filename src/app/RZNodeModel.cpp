#include "RZNodeModel.h"

#include "RZDocumentModel.h"
#include "RZStringAdditions.h"


#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUProgressContext.h"
#include "KRUStringAdditions.h"

#include "Array.h"
#include "CalendarDate.h"
#include "CharacterSet.h"
#include "Date.h"
#include "Dictionary.h"
#include "Document.h"
#include "Exception.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "PointerValue.h"
#include "Set.h"
#include "String.h"
#include "StringNumbers.h"
#include "UndoManager.h"

#include <QSet>

#include <algorithm>

const QString RZNodeModelAttributeChangedNotification = QStringLiteral("RZNodeModelAttributeChangedNotification");
const QString RZNodeModelChildrenWillChangeNotification = QStringLiteral("RZNodeModelChildrenWillChangeNotification");
const QString RZNodeModelChildrenChangedNotification = QStringLiteral("RZNodeModelChildrenChangedNotification");
const QString RZSiteInspectableInfoChangedNotification = QStringLiteral("RZSiteInspectableInfoChangedNotification");
const QString RZNodeModelChildrenWillChangeAddNodesKey = QStringLiteral("RZNodeModelChildrenWillChangeAddNodesKey");
const QString RZNodeModelChildrenWillChangeRemoveNodesKey = QStringLiteral("RZNodeModelChildrenWillChangeRemoveNodesKey");
const QString RZNodeModelChildrenWillChangeRelocateNodesKey =
    QStringLiteral("RZNodeModelChildrenWillChangeRelocateNodesKey");
const QString RZNodeModelChildrenWillChangeReplacedOldNodesKey =
    QStringLiteral("RZNodeModelChildrenWillChangeReplacedOldNodesKey");
const QString RZNodeModelChildrenWillChangeReplacedNewNodesKey =
    QStringLiteral("RZNodeModelChildrenWillChangeReplacedNewNodesKey");
const QString RZNodeModelChildrenChangedAddedNodesKey = QStringLiteral("RZNodeModelChildrenChangedAddedNodesKey");
const QString RZNodeModelChildrenChangedRemovedNodesKey = QStringLiteral("RZNodeModelChildrenChangedRemovedNodesKey");
const QString RZNodeModelChildrenChangedRelocatedNodesKey =
    QStringLiteral("RZNodeModelChildrenChangedRelocatedNodesKey");
const QString RZNodeModelChildrenChangedReplacedOldNodesKey =
    QStringLiteral("RZNodeModelChildrenChangedReplacedOldNodesKey");
const QString RZNodeModelChildrenChangedReplacedNewNodesKey =
    QStringLiteral("RZNodeModelChildrenChangedReplacedNewNodesKey");
const QString RZNodeModelAttributeChangedNameKey = QStringLiteral("RZNodeModelAttributeChangedNameKey");
const QString RZNodeModelAttributeChangedPostedDateKey = QStringLiteral("RZNodeModelAttributeChangedPostedDateKey");
const QString RZNodeModelAttributeChangedPublishCountKey = QStringLiteral("RZNodeModelAttributeChangedPublishCountKey");

const QString RZMetadataUUIDKey = QStringLiteral("MDUUID");
const QString RZMetadataPublishedPathComponentKey = QStringLiteral("MDPublishedPathComponent");
const QString RZMetadataPostedDateKey = QStringLiteral("MDPostedDate");
const QString RZMetadataTemplateFilenameKey = QStringLiteral("MDTemplateFilename");
const QString RZMetadataTemplateThemeNameKey = QStringLiteral("MDTemplateThemeName");
const QString RZMetadataTemplateFilenameIn1xBeforeUpgradeKey = QStringLiteral("MDTemplateFilenameIn1xBeforeUpgrade");
const QString RZMetadataIsInNavigator = QStringLiteral("RZMetadataIsInNavigator");
const QString RZMetadataDotKestrelUniqueID = QStringLiteral("RZMetadataDotKestrelUniqueID");
const QString RZMetadataHitCounterGUID = QStringLiteral("RZMetadataHitCounterGUID");
const QString RZMetadataCommentsEnabled = QStringLiteral("RZMetadataCommentsEnabled");
const QString RZMetadataCommentAttachmentsEnabled = QStringLiteral("RZMetadataCommentAttachmentsEnabled");
const QString RZMetadataCommentsUnreadCount = QStringLiteral("RZMetadataCommentsUnreadCount");
const QString RZMetadataCollectionSeriesPageInfo2 = QStringLiteral("RZMetadataCollectionSeriesPageInfo2");
const QString RZNodeVersionNumberKey = QStringLiteral("RZNodeVersionNumber");

TV_DEFINE_CLASS(RZNodeModel, Object)

namespace {

RZNodeModel& nodeOf(Object& self)
{
    return static_cast<RZNodeModel&>(self);
}

Object* argumentAt(const Arguments& arguments, std::size_t index)
{
    return index < arguments.size() ? arguments[index].get() : nullptr;
}

bool boolArgument(const Arguments& arguments, std::size_t index)
{
    const auto* number = objectCast<Number>(argumentAt(arguments, index));
    return number && number->boolValue();
}

UndoManager* undoManagerArgument(const Arguments& arguments, std::size_t index)
{
    const auto* pointer = objectCast<PointerValue>(argumentAt(arguments, index));
    return pointer ? static_cast<UndoManager*>(const_cast<void*>(pointer->pointerValue())) : nullptr;
}

// Undo keeps the undo manager a step registers on without owning it: the manager owns its steps.
Ref<Object> boxUndoManager(UndoManager* manager)
{
    return PointerValue::make(manager);
}

Ref<Array> arrayOfNodes(const std::vector<Ref<RZNodeModel>>& nodes)
{
    std::vector<Ref<Object>> objects(nodes.begin(), nodes.end());
    return Array::make(std::move(objects));
}

std::vector<Ref<RZNodeModel>> nodesOfArray(Object* object)
{
    std::vector<Ref<RZNodeModel>> nodes;
    if (const auto* array = objectCast<Array>(object)) {
        for (std::size_t i = 0; i < array->count(); ++i) {
            if (auto node = array->objectAtIndexAs<RZNodeModel>(i))
                nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

// The messages that undo replays.
[[maybe_unused]] const bool gNodeModelMethodsInstalled = [] {
    const Class& cls = RZNodeModel::staticClass();
    cls.addMethod(Selector("setEditVersion:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* number = objectCast<Number>(argumentAt(a, 0));
        nodeOf(self).setEditVersion(number ? number->unsignedIntValue() : 0);
        return nullptr;
    });
    cls.addMethod(Selector("setName:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* name = objectCast<String>(argumentAt(a, 0));
        nodeOf(self).setName(name ? name->string() : QString(), undoManagerArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setIsInNavigator:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        nodeOf(self).setIsInNavigator(boolArgument(a, 0), undoManagerArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setValue:forMetadataKey:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* key = objectCast<String>(argumentAt(a, 1));
        if (key)
            nodeOf(self).setValueForMetadataKey(Ref<Object>::retain(argumentAt(a, 0)), key->string());
        return nullptr;
    });
    cls.addMethod(Selector("setPostedDate:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        nodeOf(self).setPostedDate(Ref<Date>::retain(objectCast<Date>(argumentAt(a, 0))), undoManagerArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setCommentsEnabled:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        nodeOf(self).setCommentsEnabled(boolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setCommentAttachmentsEnabled:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        nodeOf(self).setCommentAttachmentsEnabled(boolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("pRelocateNode:toIndex:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        auto* node = objectCast<RZNodeModel>(argumentAt(a, 0));
        const auto* index = objectCast<Number>(argumentAt(a, 1));
        if (node && index)
            nodeOf(self).pRelocateNode(node, index->unsignedIntValue());
        return nullptr;
    });
    cls.addMethod(Selector("pUndoablePostWillRelocateChildrenNotification:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            nodeOf(self).relocationNotificationReplay(true, nodesOfArray(argumentAt(a, 0)));
            return nullptr;
        });
    cls.addMethod(Selector("pUndoablePostDidRelocateChildrenNotification:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            nodeOf(self).relocationNotificationReplay(false, nodesOfArray(argumentAt(a, 0)));
            return nullptr;
        });
    KeyValueCoding::addGetter<RZNodeModel>("name", &RZNodeModel::name);
    KeyValueCoding::addGetter<RZNodeModel>("GUID", &RZNodeModel::GUID);
    KeyValueCoding::addUndefinedKeySteps<RZNodeModel>(&RZNodeModel::valueForUndefinedKey,
        &RZNodeModel::setValueForUndefinedKey);
    return true;
}();

bool isNullMarker(const Object* object)
{
    return object && object == Null::null();
}

QString indentedLines(const QString& text)
{
    QString result = text;
    result.replace(u'\n', QStringLiteral("\n\t"));
    return result;
}

const QStringList& inspectableMetadataKeys()
{
    static const QStringList keys{QStringLiteral("kKRWPHyperlinksEnabledProperty"),
        QStringLiteral("MDEpisodeParentalAdvisory"), QStringLiteral("MDEpisodeBlock"), QStringLiteral("MDEpisodeAuthor"),
        QStringLiteral("MDShowArtist"), QStringLiteral("MDShowContact"), QStringLiteral("MDShowBlock"),
        QStringLiteral("MDShowParentalAdvisory"), RZMetadataCommentsEnabled, RZMetadataCommentAttachmentsEnabled};
    return keys;
}

} // namespace

// MARK: construction

Ref<RZNodeModel> RZNodeModel::createWithName(const QString& name)
{
    return Ref<RZNodeModel>::adopt(new RZNodeModel(name));
}

RZNodeModel::RZNodeModel()
    : mMetadata(MutableDictionary::make())
    , mNonpersistentMetadata(MutableDictionary::make())
{
}

RZNodeModel::RZNodeModel(const QString& name)
    : RZNodeModel()
{
    setName(name);
    establishGUID();
}

RZNodeModel::~RZNodeModel() = default;

QString RZNodeModel::shortDescriptionString() const
{
    return QStringLiteral("<%1 [%2]: 0x%3>")
        .arg(className(), mName.isNull() ? QStringLiteral("-no name-") : mName,
            QString::number(reinterpret_cast<quintptr>(this), 16));
}

QString RZNodeModel::extendedDescriptionString() const
{
    const QString guid = GUID();
    QString text = QStringLiteral("\tRZNodeModel Info For 0x%1\n\t-------------------------\n")
                       .arg(QString::number(reinterpret_cast<quintptr>(this), 16));
    text += QStringLiteral("\tparentNode = 0x%1, GUID = %2\n")
                .arg(QString::number(reinterpret_cast<quintptr>(mParentNode), 16),
                    guid.isNull() ? QStringLiteral("nil") : guid);
    text += QStringLiteral("\tMetadata = %1\n").arg(indentedLines(mMetadata->description()));
    text += QStringLiteral("\tNon persistent Metadata = %1").arg(indentedLines(mNonpersistentMetadata->description()));
    return text;
}

QString RZNodeModel::actionNameForDelete() const
{
    return programLocalizedString(QStringLiteral("Delete Page"));
}

// MARK: name

void RZNodeModel::setName(const QString& name)
{
    if (name == mName && name.isNull() == mName.isNull())
        return;
    mName = name;
    postChangedNotificationWithObject(str(QString("")), RZNodeModelAttributeChangedNameKey);
}

void RZNodeModel::setName(const QString& name, UndoManager* undoManager)
{
    if (name.isNull() && mName.isNull())
        return;
    if (!name.isNull() && !mName.isNull() && name == mName)
        return;
    if (undoManager && undoManager->isUndoRegistrationEnabled()) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setName:withUndoManager:"),
            {mName.isNull() ? Ref<Object>() : Ref<Object>(str(mName)), boxUndoManager(undoManager)});
    }
    setName(name);
    determineSubpath();
}

QStringList RZNodeModel::nodesMatchingNamePrefix(const QString& prefix) const
{
    QStringList names;
    if (isLeaf()) {
        KRU_FAIL("Calling -nodesMatchingNamePrefix on a leaf node");
        return names;
    }
    const QString wanted = stringByDeletingTrailingInteger(prefix);
    for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
        const QString childName = child->name();
        if (stringByDeletingTrailingInteger(childName).compare(wanted, Qt::CaseInsensitive) == 0)
            names.append(childName);
    }
    return names;
}

QString RZNodeModel::uniqueNameWithPrefix(const QString& prefix, bool requireSuffix, bool replacingExistingSuffix,
    bool deep) const
{
    Q_UNUSED(replacingExistingSuffix);
    Q_UNUSED(deep);
    const QStringList matching = nodesMatchingNamePrefix(prefix);
    int n = int(matching.size());
    QString candidate;
    const auto next = [&] {
        if (requireSuffix && n == 0) {
            candidate = QStringLiteral("%1 %2").arg(prefix).arg(1);
            n = 1;
        } else if (requireSuffix || n != 0) {
            candidate = QStringLiteral("%1 %2").arg(prefix).arg(n + 1);
            ++n;
        } else {
            candidate = prefix;
            n = 1;
        }
    };
    next();
    while (matching.contains(candidate, Qt::CaseInsensitive))
        next();
    return candidate;
}

// MARK: identity

QString RZNodeModel::GUID() const
{
    const auto guid = objectCast<String>(metadataForKey(RZMetadataUUIDKey));
    return guid ? guid->string() : QString();
}

void RZNodeModel::setGUID(const QString& guid)
{
    mMetadata->setObject(str(guid), RZMetadataUUIDKey);
}

QString RZNodeModel::establishGUID()
{
    const QString guid = GUID();
    if (!guid.isEmpty())
        return guid;
    setGUID(stringFromCFUUID());
    return GUID();
}

std::int32_t RZNodeModel::dotKestrelUniqueID() const
{
    return metadataIntForKey(RZMetadataDotKestrelUniqueID);
}

void RZNodeModel::setDotKestrelUniqueID(std::int32_t identifier)
{
    setMetadataInt(identifier, RZMetadataDotKestrelUniqueID);
}

void RZNodeModel::removeDotKestrelUniqueID()
{
    removeMetadataObjectForKey(RZMetadataDotKestrelUniqueID);
}

QString RZNodeModel::hitCounterGUID() const
{
    const auto guid = objectCast<String>(metadataForKey(RZMetadataHitCounterGUID));
    return guid ? guid->string() : QString();
}

void RZNodeModel::setHitCounterGUID(const QString& guid)
{
    setMetadataString(guid, RZMetadataHitCounterGUID);
}

void RZNodeModel::removeHitCounterGUID()
{
    removeMetadataObjectForKey(RZMetadataHitCounterGUID);
}

// MARK: metadata

Ref<Object> RZNodeModel::metadataForKey(const QString& key) const
{
    if (!supportsMetadata())
        raiseException(QStringLiteral("MetadataError"), QStringLiteral("Object does not support metadata storage/retrieval."));
    KRU_ASSERT(!key.isNull(), "You are asking to find metadata with a nil key.");
    Ref<Object> value = mMetadata->objectForKey(key.isNull() ? QString("") : key);
    if (isNullMarker(value.get()))
        return nullptr;
    return value;
}

Ref<Object> RZNodeModel::metadataForKey(const QString& key, Ref<Object> defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    return value ? value : defaultValue;
}

void RZNodeModel::setMetadata(Ref<Object> value, const QString& key)
{
    if (!supportsMetadata())
        raiseException(QStringLiteral("MetadataError"), QStringLiteral("Object does not support metadata storage/retrieval."));
    if (!value)
        return;
    if (objectCast<MutableString>(value.get()))
        value = value->copy();
    mMetadata->setObject(value, key);
    if (metadataPropertiesInspectable(key)) {
        NotificationCenter::defaultCenter().postNotificationName(RZSiteInspectableInfoChangedNotification, this,
            Dictionary::make({{key, value}}));
    }
}

void RZNodeModel::removeMetadataObjectForKey(const QString& key)
{
    KRU_ASSERT(!key.isNull(), "You are asking to remove metadata with a nil key.");
    if (!key.isNull())
        mMetadata->removeObjectForKey(key);
}

std::uint32_t RZNodeModel::countOfMetadataItems() const
{
    return std::uint32_t(mMetadata->count());
}

Ref<Dictionary> RZNodeModel::copyMetadata() const
{
    return objectCast<Dictionary>(mMetadata->copy());
}

namespace {

// The typed getters: a value of another class is a programming error, reported, and then still
// converted when the value has a number to give.
const Number* expectNumber(const RZNodeModel& node, const Object* value)
{
    if (!value)
        return nullptr;
    const auto* number = objectCast<const Number>(value);
    if (!number) {
        KRU_CASSERT(false, "Unexpected class for metadata item");
        Q_UNUSED(node);
    }
    return number;
}

} // namespace

bool RZNodeModel::metadataBoolForKey(const QString& key, bool defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    const Number* number = expectNumber(*this, value.get());
    if (number)
        return number->boolValue();
    if (const auto* text = objectCast<String>(value.get()))
        return StringNumbers::boolValue(text->string());
    return defaultValue;
}

std::int32_t RZNodeModel::metadataIntForKey(const QString& key, std::int32_t defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    const Number* number = expectNumber(*this, value.get());
    if (number)
        return number->intValue();
    if (const auto* text = objectCast<String>(value.get()))
        return std::int32_t(StringNumbers::integerValue(text->string()));
    return defaultValue;
}

std::uint32_t RZNodeModel::metadataUnsignedIntForKey(const QString& key, std::uint32_t defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    const Number* number = expectNumber(*this, value.get());
    if (number)
        return number->unsignedIntValue();
    return defaultValue;
}

std::int32_t RZNodeModel::metadataLongForKey(const QString& key, std::int32_t defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    const Number* number = expectNumber(*this, value.get());
    if (number)
        return std::int32_t(number->longLongValue());
    if (const auto* text = objectCast<String>(value.get()))
        return std::int32_t(StringNumbers::integerValue(text->string()));
    return defaultValue;
}

QString RZNodeModel::metadataStringForKey(const QString& key) const
{
    return metadataStringForKey(key, QString(""));
}

QString RZNodeModel::metadataStringForKey(const QString& key, const QString& defaultValue) const
{
    Ref<Object> value = metadataForKey(key);
    if (!value)
        return defaultValue;
    if (const auto* text = objectCast<String>(value.get()))
        return text->string();
    KRU_FAIL("Unexpected class for metadata item");
    return defaultValue;
}

void RZNodeModel::setMetadataBool(bool value, const QString& key)
{
    setMetadata(Number::fromBool(value), key);
}

void RZNodeModel::setMetadataInt(std::int32_t value, const QString& key)
{
    setMetadata(Number::fromInt(value), key);
}

void RZNodeModel::setMetadataUnsignedInt(std::uint32_t value, const QString& key)
{
    setMetadata(Number::fromUnsignedInt(value), key);
}

void RZNodeModel::setMetadataLong(std::int32_t value, const QString& key)
{
    setMetadata(Number::fromLong(value), key);
}

void RZNodeModel::setMetadataString(const QString& value, const QString& key)
{
    if (value.isNull()) {
        removeMetadataObjectForKey(key);
        return;
    }
    setMetadata(str(value), key);
}

bool RZNodeModel::metadataPropertiesInspectable(const QString& key)
{
    return inspectableMetadataKeys().contains(key);
}

void RZNodeModel::setValueForMetadataKey(Ref<Object> value, const QString& key)
{
    RZDocumentModel* model = documentModel();
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled()) {
        manager->prepareWithInvocationTarget(this).perform(Selector("setValue:forMetadataKey:"),
            {metadataForKey(key), str(key)});
    }
    willChangeValueForKey(this, key);
    if (value)
        setMetadata(value, key);
    else
        removeMetadataObjectForKey(key);
    didChangeValueForKey(this, key);
    NotificationCenter::defaultCenter().postNotificationName(RZNodeModelAttributeChangedNotification, this,
        Dictionary::make({{key, value ? value : Ref<Object>(str(QString("")))}}));
    if (model)
        model->documentChangeWasDone();
}

Ref<Object> RZNodeModel::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name")) {
        // A collection answers its main page's name.
        const QString current = name();
        return current.isNull() ? Ref<Object>() : Ref<Object>(str(current));
    }
    if (key == QLatin1String("GUID")) {
        const QString guid = GUID();
        return guid.isNull() ? Ref<Object>() : Ref<Object>(str(guid));
    }
    return metadataForKey(key);
}

Ref<Object> RZNodeModel::valueForUndefinedKey(const QString& key)
{
    return metadataForKey(key);
}

void RZNodeModel::setValueForUndefinedKey(Object* value, const QString& key)
{
    if (!key.startsWith(QLatin1String("RZMeta")))
        raiseSetValueForUndefinedKey(this, key);
    setValueForMetadataKey(Ref<Object>::retain(value), key);
}

bool RZNodeModel::setValueForKey(Ref<Object> value, const QString& key)
{
    if (key == QLatin1String("name")) {
        const auto* text = objectCast<String>(value.get());
        setName(text ? text->string() : QString(), documentUndoManager());
        return true;
    }
    if (!key.startsWith(QLatin1String("RZMeta")))
        return false;
    setValueForMetadataKey(std::move(value), key);
    return true;
}

Ref<Object> RZNodeModel::nonpersistentMetadataForKey(const QString& key) const
{
    KRU_ASSERT(!key.isNull(), "You are asking to find nonpersistent metadata with a nil key.");
    return key.isNull() ? Ref<Object>() : mNonpersistentMetadata->objectForKey(key);
}

void RZNodeModel::setNonpersistentMetadata(Ref<Object> value, const QString& key)
{
    if (value && !key.isNull())
        mNonpersistentMetadata->setObject(std::move(value), key);
}

void RZNodeModel::removeNonpersistentMetadataObjectForKey(const QString& key)
{
    KRU_ASSERT(!key.isNull(), "You are asking to remove nonpersistent metadata with a nil key.");
    if (!key.isNull())
        mNonpersistentMetadata->removeObjectForKey(key);
}

std::uint32_t RZNodeModel::countOfNonpersistentMetadataItems() const
{
    return std::uint32_t(mNonpersistentMetadata->count());
}

// MARK: tree structure

void RZNodeModel::setParentNode(RZNodeModel* parent)
{
    if (parent == mParentNode)
        return;
    RZNodeModel* oldParent = mParentNode;
    RZDocumentModel* oldModel = oldParent ? oldParent->documentModel() : nullptr;
    RZDocumentModel* newModel = parent ? parent->documentModel() : nullptr;
    Document* oldDocument = oldModel ? oldModel->document() : nullptr;
    Document* newDocument = newModel ? newModel->document() : nullptr;
    Ref<KRUAddedToDocumentContext> context = KRUAddedToDocumentContext::unarchivingContext();

    if (oldDocument)
        willBeRemovedFromDocument(oldDocument);
    if (newDocument)
        willBeAddedToDocument(newDocument, context.get());
    if (isLeaf() && oldParent && oldParent->belongsTo(NodeFamily::MediaCollection) && oldParent->isSeriesPage(this) && !parent)
        setIsInNavigator(true);
    mParentNode = parent;
    forEachNodeInSubtree([](RZNodeModel& node) { node.positionInHierarchyDidChange(); });
    if (oldDocument)
        wasRemovedFromDocument(oldDocument);
    if (newDocument)
        wasAddedToDocument(newDocument, context.get());
    if (!isLeaf() || (parent && parent->belongsTo(NodeFamily::MediaCollection) && parent->isSeriesPage(this)))
        setIsInNavigator(false);
}

void RZNodeModel::parentNodeWillDealloc(RZNodeModel* node)
{
    if (mParentNode == node)
        mParentNode = nullptr;
}

Object* RZNodeModel::taggedDrawableForKey(const QString& key) const
{
    Q_UNUSED(key);
    return nullptr;
}

std::uint32_t RZNodeModel::countOfNodes() const
{
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("countOfNodes"));
    return 0;
}

Ref<Set> RZNodeModel::children() const
{
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("children"));
    return nullptr;
}

std::vector<Ref<RZNodeModel>> RZNodeModel::childrenEnumerator() const
{
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("childrenEnumerator"));
    return {};
}

std::uint32_t RZNodeModel::indexOfNode(const RZNodeModel* node) const
{
    Q_UNUSED(node);
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("indexOfNode:"));
    return Range::NotFound;
}

void RZNodeModel::removeNodesAtIndexes(const IndexSet& indexes)
{
    Q_UNUSED(indexes);
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("removeNodesAtIndexes:"));
}

void RZNodeModel::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    Q_UNUSED(nodes);
    Q_UNUSED(indexes);
    if (!isLeaf())
        KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("insertNodes:atIndexes:"));
}

RZNodeModel* RZNodeModel::defaultNode() const
{
    if (isLeaf())
        KRU_FAIL("receiver must be a non-leaf");
    KRU_FAIL("Required method not implemented! - [%@ %@]", className(), QStringLiteral("defaultNode"));
    return nullptr;
}

std::uint32_t RZNodeModel::indexInParentNode() const
{
    if (!mParentNode || mParentNode->isLeaf())
        return Range::NotFound;
    return mParentNode->indexOfNode(this);
}

bool RZNodeModel::belongsTo(NodeFamily family) const
{
    auto* self = const_cast<RZNodeModel*>(this);
    switch (family) {
    case NodeFamily::DocumentModel:
        return self->asDocumentModel();
    case NodeFamily::DomainModel:
        return self->asDomainModel();
    case NodeFamily::Site:
        return self->asSiteModel();
    case NodeFamily::Collection:
        return self->asCollectionModel();
    case NodeFamily::Blog:
        return self->asBlogModel();
    case NodeFamily::Theme:
        return self->asThemeModel();
    case NodeFamily::MediaCollection:
        return self->asMediaCollectionModel();
    case NodeFamily::Page:
        return self->asPageModel();
    }
    return false;
}

RZDocumentModel* RZNodeModel::documentModel() const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (RZDocumentModel* model = node->asDocumentModel())
            return model;
    }
    return nullptr;
}

RZDomainModel* RZNodeModel::domainModel() const
{
    RZDomainModel* theDomainModel = nullptr;
    for (auto* node = const_cast<RZNodeModel*>(this); node && !theDomainModel; node = node->mParentNode)
        theDomainModel = node->asDomainModel();
    KRU_PARAMETER_ASSERT(theDomainModel);
    return theDomainModel;
}

RZSiteModel* RZNodeModel::siteModel() const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (RZSiteModel* site = node->asSiteModel())
            return site;
    }
    return nullptr;
}

RZNodeModel* RZNodeModel::siteNode() const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (node->belongsTo(NodeFamily::Site))
            return node;
    }
    return nullptr;
}

RZBlogModel* RZNodeModel::parentBlog() const
{
    RZNodeModel* blog = parentBlogNode();
    return blog ? blog->asBlogModel() : nullptr;
}

RZNodeModel* RZNodeModel::parentBlogNode() const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (node->belongsTo(NodeFamily::Blog))
            return node;
    }
    return nullptr;
}

UndoManager* RZNodeModel::documentUndoManager() const
{
    RZDocumentModel* model = documentModel();
    return model ? model->undoManager() : nullptr;
}

bool RZNodeModel::isBlogEntry() const
{
    RZNodeModel* blog = parentBlogNode();
    return blog && blog->isSeriesPage(this);
}

bool RZNodeModel::isBlogMainPage() const
{
    RZNodeModel* blog = parentBlogNode();
    return blog && blog->mainPage() == this;
}

bool RZNodeModel::isBlogArchivePage() const
{
    RZNodeModel* blog = parentBlogNode();
    return blog && blog->archivePage() == this;
}

bool RZNodeModel::isBlogPage() const
{
    return parentBlogNode() != nullptr;
}

bool RZNodeModel::isContainedInThemeDocument() const
{
    RZDocumentModel* model = documentModel();
    return model && model->belongsTo(NodeFamily::Theme);
}

RZNodeModel* RZNodeModel::findParent(const Class& cls) const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (&node->objectClass() == &cls)
            return node;
    }
    return nullptr;
}

RZNodeModel* RZNodeModel::findKindOfParent(const Class& cls) const
{
    for (auto* node = const_cast<RZNodeModel*>(this); node; node = node->mParentNode) {
        if (node->isKindOfClass(cls))
            return node;
    }
    return nullptr;
}

bool RZNodeModel::containsNodeInSubtree(const RZNodeModel* node) const
{
    for (const RZNodeModel* walk = node; walk; walk = walk->mParentNode) {
        if (walk == this)
            return true;
    }
    return false;
}

RZNodeModel* RZNodeModel::findFirstDirectDescendantNodeWithPublishURLComponent(const QString& component) const
{
    if (isLeaf())
        return nullptr;
    for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
        if (child->publishedURLComponent().compare(component, Qt::CaseInsensitive) == 0)
            return child.get();
    }
    return nullptr;
}

RZNodeModel* RZNodeModel::searchForFirstNodeWithValue(const Object* value, const QString& property,
    const Class& cls) const
{
    auto* self = const_cast<RZNodeModel*>(this);
    // Through the platform's coding, so that the properties of subclasses are found too.
    Ref<Object> mine = ::valueForKey(self, property);
    bool matches = mine.get() == value;
    if (!matches && mine && value) {
        const auto* wanted = objectCast<const String>(value);
        const auto* have = objectCast<String>(mine.get());
        if (wanted)
            matches = have && have->string().compare(wanted->string(), Qt::CaseInsensitive) == 0;
        else
            matches = mine->isEqual(value);
    }
    if (matches && isKindOfClass(cls))
        return self;
    if (isLeaf())
        return nullptr;
    for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
        if (RZNodeModel* found = child->searchForFirstNodeWithValue(value, property, cls))
            return found;
    }
    return nullptr;
}

RZNodeModel* RZNodeModel::findFirstSubtreeNodeWithName(const QString& name) const
{
    return findFirstSubtreeNodeWithName(name, RZNodeModel::staticClass());
}

RZNodeModel* RZNodeModel::findFirstSubtreeNodeWithName(const QString& name, const Class& cls) const
{
    Ref<String> value = str(name);
    return searchForFirstNodeWithValue(value.get(), QStringLiteral("name"), cls);
}

RZNodeModel* RZNodeModel::findFirstSubtreeNodeWithGUID(const QString& guid) const
{
    Ref<String> value = str(guid);
    return searchForFirstNodeWithValue(value.get(), QStringLiteral("GUID"), RZNodeModel::staticClass());
}

bool RZNodeModel::isSeriesPage(const RZNodeModel* node) const
{
    Q_UNUSED(node);
    return false;
}

std::uint32_t RZNodeModel::publishedVersionForFolderWithGUID(const QString& guid) const
{
    Q_UNUSED(guid);
    return 0;
}

bool RZNodeModel::publishedParentPathForFolderWithGUIDMatchesParentOfDomainPath(const QString& guid,
    const QString& path) const
{
    Q_UNUSED(guid);
    Q_UNUSED(path);
    return true;
}

void RZNodeModel::willPostNodeAttributeChangedNotification(const Dictionary& userInfo, RZNodeModel* descendant)
{
    Q_UNUSED(userInfo);
    Q_UNUSED(descendant);
}

void RZNodeModel::didPostNodeAttributeChangedNotification(const Dictionary& userInfo, RZNodeModel* descendant)
{
    Q_UNUSED(userInfo);
    Q_UNUSED(descendant);
}

// MARK: subtree traversal

void RZNodeModel::forEachNodeInSubtree(const std::function<void(RZNodeModel&)>& operation)
{
    Ref<RZNodeModel> keep = Ref<RZNodeModel>::retain(this);
    operation(*this);
    if (isLeaf())
        return;
    for (const Ref<RZNodeModel>& child : childrenEnumerator())
        child->forEachNodeInSubtree(operation);
}

void RZNodeModel::makeNodesInSubtreePerformSelector(Selector selector, Ref<Object> argument)
{
    forEachNodeInSubtree([&](RZNodeModel& node) {
        Arguments arguments;
        if (argument)
            arguments.push_back(argument);
        performSelector(&node, selector, arguments);
    });
}

void RZNodeModel::makeNodesInSubtreePerformSelector(Selector selector, Ref<Object> argument, bool createProgressStage,
    double takingSteps)
{
    if (createProgressStage)
        KRUProgressContext::createStageWithSteps(countNodesInSubTree(), takingSteps);
    Arguments arguments;
    if (argument)
        arguments.push_back(argument);
    performSelector(this, selector, arguments);
    if (!isLeaf()) {
        for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
            child->makeNodesInSubtreePerformSelector(selector, argument);
            if (createProgressStage)
                KRUProgressContext::advanceProgress(1.0);
        }
    }
    if (createProgressStage)
        KRUProgressContext::endStage();
}

double RZNodeModel::countNodesInSubTree() const
{
    double count = 1.0;
    if (isLeaf())
        return count;
    for (const Ref<RZNodeModel>& child : childrenEnumerator())
        count += child->countNodesInSubTree();
    return count;
}

void RZNodeModel::makeNodesInSubtreePerformSelectorIfImplemented(Selector selector)
{
    if (respondsToSelector(selector))
        performSelector(this, selector);
}

bool RZNodeModel::doesAnyNodeInSubtreeRespondWithBool(bool wanted, const std::function<bool(RZNodeModel&)>& query)
{
    if (query(*this) == wanted)
        return true;
    if (isLeaf())
        return false;
    for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
        if (child->doesAnyNodeInSubtreeRespondWithBool(wanted, query))
            return true;
    }
    return false;
}

std::vector<Ref<RZNodeModel>> RZNodeModel::nodesInSubtreeRespondingWithBool(bool wanted,
    const std::function<bool(RZNodeModel&)>& query)
{
    std::vector<Ref<RZNodeModel>> nodes;
    forEachNodeInSubtree([&](RZNodeModel& node) {
        if (query(node) == wanted)
            nodes.push_back(Ref<RZNodeModel>::retain(&node));
    });
    return nodes;
}

// MARK: notifications

void RZNodeModel::postChangedNotificationWithObject(Ref<Object> value, const QString& key)
{
    Ref<Dictionary> userInfo = Dictionary::make({{key, value ? value : Ref<Object>(Null::ref())}});
    RZNodeModel* parent = mParentNode;
    if (parent)
        parent->willPostNodeAttributeChangedNotification(*userInfo, this);
    NotificationCenter::defaultCenter().postNotificationName(RZNodeModelAttributeChangedNotification, this, userInfo);
    if (parent && parent == mParentNode)
        parent->didPostNodeAttributeChangedNotification(*userInfo, this);
}

void RZNodeModel::postChildrenNotification(const QString& name,
    std::initializer_list<std::pair<QString, const std::vector<Ref<RZNodeModel>>*>> entries)
{
    if (!mDidLateInitialization)
        return;
    std::vector<KeyValue> pairs;
    for (const auto& [key, nodes] : entries)
        pairs.emplace_back(key, arrayOfNodes(*nodes));
    NotificationCenter::defaultCenter().postNotificationName(name, this, Dictionary::make(pairs));
}

void RZNodeModel::postWillAddChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenWillChangeNotification, {{RZNodeModelChildrenWillChangeAddNodesKey, &nodes}});
}

void RZNodeModel::postWillRemoveChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenWillChangeNotification,
        {{RZNodeModelChildrenWillChangeRemoveNodesKey, &nodes}});
}

void RZNodeModel::postWillRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenWillChangeNotification,
        {{RZNodeModelChildrenWillChangeRelocateNodesKey, &nodes}});
}

void RZNodeModel::postWillReplaceChildrenNotification(const std::vector<Ref<RZNodeModel>>& oldChildren,
    const std::vector<Ref<RZNodeModel>>& newChildren)
{
    postChildrenNotification(RZNodeModelChildrenWillChangeNotification,
        {{RZNodeModelChildrenWillChangeReplacedOldNodesKey, &oldChildren},
            {RZNodeModelChildrenWillChangeReplacedNewNodesKey, &newChildren}});
}

void RZNodeModel::postChildrenAddedNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenChangedNotification, {{RZNodeModelChildrenChangedAddedNodesKey, &nodes}});
}

void RZNodeModel::postChildrenRemovedNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenChangedNotification, {{RZNodeModelChildrenChangedRemovedNodesKey, &nodes}});
}

void RZNodeModel::postChildrenRelocatedNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postChildrenNotification(RZNodeModelChildrenChangedNotification,
        {{RZNodeModelChildrenChangedRelocatedNodesKey, &nodes}});
}

void RZNodeModel::postChildrenReplacedNotification(const std::vector<Ref<RZNodeModel>>& oldChildren,
    const std::vector<Ref<RZNodeModel>>& newChildren)
{
    postChildrenNotification(RZNodeModelChildrenChangedNotification,
        {{RZNodeModelChildrenChangedReplacedOldNodesKey, &oldChildren},
            {RZNodeModelChildrenChangedReplacedNewNodesKey, &newChildren}});
}

// MARK: navigation bar

bool RZNodeModel::isInNavigator() const
{
    return metadataBoolForKey(RZMetadataIsInNavigator, true);
}

void RZNodeModel::setIsInNavigator(bool inNavigator)
{
    const bool old = isInNavigator();
    if (old == inNavigator)
        return;
    setMetadataBool(inNavigator, RZMetadataIsInNavigator);
    postChangedNotificationWithObject(Number::fromBool(old), RZMetadataIsInNavigator);
}

void RZNodeModel::setIsInNavigator(bool inNavigator, UndoManager* undoManager)
{
    const bool old = isInNavigator();
    if (old == inNavigator)
        return;
    if (undoManager && undoManager->isUndoRegistrationEnabled()) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setIsInNavigator:withUndoManager:"),
            {Number::fromBool(old), boxUndoManager(undoManager)});
    }
    setIsInNavigator(inNavigator);
}

// MARK: edit versions and publish state

void RZNodeModel::setEditVersion(std::uint32_t version)
{
    const bool before = needsPublishUpdate();
    mEditVersion = version;
    if (needsPublishUpdate() != before)
        notifyPublishedStatusPossiblyChanged();
}

void RZNodeModel::incrementEditVersion()
{
    UndoManager* manager = documentUndoManager();
    // Undo restores the old version by itself, and nothing is recorded while registration is off
    // (reading, upgrades): a change there must not count as one to publish.
    if (!manager || manager->isUndoing() || !manager->isUndoRegistrationEnabled())
        return;
    manager->prepareWithInvocationTarget(this).perform(Selector("setEditVersion:"), {Number::fromUnsignedInt(mEditVersion)});
    const std::uint32_t published = publishedEditVersion();
    if (!manager->isRedoing() && published >= mEditVersion)
        setEditVersion(published + 1);
    else
        setEditVersion(mEditVersion + 1);
}

void RZNodeModel::didModifyNode()
{
    incrementEditVersion();
    if (RZDocumentModel* model = documentModel())
        model->editVersionsWereUpdated();
}

std::uint32_t RZNodeModel::publishedEditVersion() const
{
    RZNodeModel* site = siteNode();
    if (!site)
        return 0;
    const RZNodeModel* proxy = primaryPageModel() ? primaryPageModel() : this;
    return site->publishedVersionForFolderWithGUID(proxy->GUID());
}

bool RZNodeModel::needsPublishUpdate() const
{
    const std::uint32_t published = publishedEditVersion();
    if (published == 0 || published != mEditVersion)
        return true;
    RZNodeModel* site = siteNode();
    return site && site->publishRootURLStringHasChangedSincePublish();
}

bool RZNodeModel::needsPublishUpdateForDisplay() const
{
    if (needsPublishUpdate())
        return true;
    RZNodeModel* site = siteNode();
    if (!site || site->publishTargetSupportsFolderRenaming())
        return false;
    RZNodeModel* proxy = primaryPageModel() ? primaryPageModel() : const_cast<RZNodeModel*>(this);
    return !site->publishedParentPathForFolderWithGUIDMatchesParentOfDomainPath(proxy->GUID(), proxy->publishedPath());
}

bool RZNodeModel::doesAnyNodeInSubtreeNeedPublishing()
{
    return doesAnyNodeInSubtreeRespondWithBool(true, [](RZNodeModel& node) { return node.needsPublishUpdate(); });
}

void RZNodeModel::notifyPublishedStatusPossiblyChanged()
{
    postChangedNotificationWithObject(Null::ref(), RZNodeModelAttributeChangedPublishCountKey);
    if (RZNodeModel* site = siteNode())
        site->invalidateDoesAnyNodeInSubtreeNeedPublishingCache();
}

// MARK: templates and dates

QString RZNodeModel::templateFilename() const
{
    const auto name = objectCast<String>(metadataForKey(RZMetadataTemplateFilenameKey));
    return name ? name->string() : QString();
}

void RZNodeModel::setTemplateFilename(const QString& filename)
{
    setMetadataString(filename, RZMetadataTemplateFilenameKey);
}

QString RZNodeModel::templateThemeName() const
{
    const auto name = objectCast<String>(metadataForKey(RZMetadataTemplateThemeNameKey));
    return name ? name->string() : QString();
}

void RZNodeModel::setTemplateThemeName(const QString& themeName)
{
    setMetadataString(themeName, RZMetadataTemplateThemeNameKey);
}

void RZNodeModel::initializeNodesInSubtreeWithTemplateFilename(const QString& filename, const QString& themeName)
{
    forEachNodeInSubtree([&](RZNodeModel& node) {
        node.setTemplateFilename(filename);
        node.setTemplateThemeName(themeName);
    });
}

Ref<Date> RZNodeModel::postedDate() const
{
    return objectCast<Date>(metadataForKey(RZMetadataPostedDateKey));
}

void RZNodeModel::setPostedDate(Ref<Date> date)
{
    if (!date) {
        removeMetadataObjectForKey(RZMetadataPostedDateKey);
        return;
    }
    setMetadata(date, RZMetadataPostedDateKey);
    if (mParentNode)
        determineSubpath();
}

void RZNodeModel::setPostedDate(Ref<Date> date, UndoManager* undoManager)
{
    Ref<Date> old = postedDate();
    if (old.get() == date.get())
        return;
    if (undoManager && undoManager->isUndoRegistrationEnabled()) {
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setPostedDate:withUndoManager:"),
            {old ? Ref<Object>(old) : Ref<Object>(Null::ref()), boxUndoManager(undoManager)});
    }
    setPostedDate(date);
    postChangedNotificationWithObject(old ? Ref<Object>(old) : Ref<Object>(Null::ref()),
        RZNodeModelAttributeChangedPostedDateKey);
}

// MARK: comments

bool RZNodeModel::commentsSupported() const
{
    RZNodeModel* site = siteNode();
    return site && site->publishType() == 0;
}

bool RZNodeModel::commentsEnabled() const
{
    if (belongsTo(NodeFamily::Blog))
        return metadataBoolForKey(RZMetadataCommentsEnabled);
    if (isBlogEntry())
        return mParentNode->commentsEnabled();
    return false;
}

void RZNodeModel::setCommentsEnabled(bool enabled)
{
    if (metadataBoolForKey(RZMetadataCommentsEnabled) == enabled)
        return;
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled())
        manager->prepareWithInvocationTarget(this).perform(Selector("setCommentsEnabled:"), {Number::fromBool(!enabled)});
    setMetadataBool(enabled, RZMetadataCommentsEnabled);
}

bool RZNodeModel::commentAttachmentsEnabled() const
{
    return metadataBoolForKey(RZMetadataCommentAttachmentsEnabled);
}

void RZNodeModel::setCommentAttachmentsEnabled(bool enabled)
{
    if (commentAttachmentsEnabled() == enabled)
        return;
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled()) {
        manager->prepareWithInvocationTarget(this).perform(Selector("setCommentAttachmentsEnabled:"),
            {Number::fromBool(!enabled)});
    }
    setMetadataBool(enabled, RZMetadataCommentAttachmentsEnabled);
}

std::uint32_t RZNodeModel::unreadCommentCount() const
{
    return metadataUnsignedIntForKey(RZMetadataCommentsUnreadCount);
}

void RZNodeModel::setUnreadCommentCount(std::uint32_t count)
{
    setMetadataUnsignedInt(count, RZMetadataCommentsUnreadCount);
}

bool RZNodeModel::hasUnreadComments() const
{
    if (isLeaf())
        return unreadCommentCount() != 0;
    for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
        if (child->hasUnreadComments())
            return true;
    }
    return false;
}

bool RZNodeModel::shouldShowCommentCountInSummary() const
{
    return !templateFilename().startsWith(QLatin1String("Night Life"));
}

Object* RZNodeModel::removePropertyMarker()
{
    static Ref<String> marker = str(QStringLiteral("QB_kQBRemoveProp"));
    return marker.get();
}

Ref<Dictionary> RZNodeModel::dotKestrelTruthProperties()
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    Ref<MutableDictionary> properties = MutableDictionary::make();
    const bool nav = isInNavigator();
    bool entry = false;
    for (RZNodeModel* node = this; node; node = node->mParentNode) {
        if (node->belongsTo(NodeFamily::MediaCollection)) {
            entry = node->isSeriesPage(this);
            break;
        }
    }
    if (belongsTo(NodeFamily::Site)) {
        QStringList guids;
        for (const Ref<RZNodeModel>& child : childrenEnumerator()) {
            RZNodeModel* primary = child->primaryPageModel() ? child->primaryPageModel() : child.get();
            if (primary->isInNavigator())
                guids.append(primary->GUID());
        }
        if (!guids.isEmpty()) {
            properties->setObject(str(guids.join(u',')), QStringLiteral("site-navbar"));
            properties->setObject(str(QStringLiteral("navbar-sort")), QStringLiteral("in-navbar"));
        }
        properties->setObject(str(GUID()), QStringLiteral("useritemguid"));
    } else if (nav) {
        properties->setObject(str(GUID()), QStringLiteral("in-navbar"));
    } else {
        properties->setObject(Ref<Object>::retain(removePropertyMarker()), QStringLiteral("in-navbar"));
    }
    if (entry || nav)
        properties->setObject(str(mName.isNull() ? QString("") : mName), QStringLiteral("title"));
    if (entry) {
        if (auto info = objectCast<Dictionary>(metadataForKey(RZMetadataCollectionSeriesPageInfo2)))
            result->addEntriesFromDictionary(*info);
    }
    const QString ns = QStringLiteral("urn:tolvane:");
    if (auto stored = objectCast<Dictionary>(result->objectForKey(ns)))
        properties->addEntriesFromDictionary(*stored);
    result->setObject(properties, ns);
    return result;
}

// MARK: document membership

void RZNodeModel::willBeAddedToDocument(Object* document, Object* context)
{
    if (isLeaf())
        return;
    for (const Ref<RZNodeModel>& child : childrenEnumerator())
        child->willBeAddedToDocument(document, context);
}

void RZNodeModel::wasAddedToDocument(Object* document, Object* context)
{
    if (!isLeaf()) {
        for (const Ref<RZNodeModel>& child : childrenEnumerator())
            child->wasAddedToDocument(document, context);
    }
    mDidLateInitialization = true;
    if (mEditVersion == 0)
        mEditVersion = 1;
    if (RZNodeModel* site = siteNode())
        site->invalidateDoesAnyNodeInSubtreeNeedPublishingCache();
}

void RZNodeModel::willBeRemovedFromDocument(Object* document)
{
    if (isLeaf())
        return;
    for (const Ref<RZNodeModel>& child : childrenEnumerator())
        child->willBeRemovedFromDocument(document);
}

void RZNodeModel::wasRemovedFromDocument(Object* document)
{
    if (!isLeaf()) {
        for (const Ref<RZNodeModel>& child : childrenEnumerator())
            child->wasRemovedFromDocument(document);
    }
    if (RZNodeModel* site = siteNode())
        site->invalidateDoesAnyNodeInSubtreeNeedPublishingCache();
}

// MARK: relocation

void RZNodeModel::pRelocateNode(RZNodeModel* node, std::uint32_t index)
{
    if (!node)
        return;
    Ref<RZNodeModel> keep = Ref<RZNodeModel>::retain(node);
    Ref<RZNodeModel> oldParent = Ref<RZNodeModel>::retain(node->parentNode());
    node->forEachNodeInSubtree([](RZNodeModel& each) { each.positionInHierarchyWillChange(); });

    RZDocumentModel* model = documentModel();
    if (model)
        model->setPageRelocationInProgress(true);

    const std::uint32_t current = oldParent ? oldParent->indexOfNode(node) : Range::NotFound;
    std::int64_t insertCorrection = 0;
    std::int64_t undoCorrection = 0;
    if (oldParent.get() == this) {
        insertCorrection = current < index ? -1 : 0;
        undoCorrection = index < current ? 1 : 0;
    }
    UndoManager* manager = model ? model->undoManager() : nullptr;
    if (manager && oldParent && manager->isUndoRegistrationEnabled()) {
        manager->prepareWithInvocationTarget(oldParent.get())
            .perform(Selector("pRelocateNode:toIndex:"),
                {keep, Number::fromUnsignedInt(std::uint32_t(std::int64_t(current) + undoCorrection))});
    }

    if (manager)
        manager->disableUndoRegistration();
    if (oldParent && current != Range::NotFound)
        oldParent->removeNodesAtIndexes(*IndexSet::fromIndex(current));
    insertNodes({keep}, *IndexSet::fromIndex(std::uint32_t(std::int64_t(index) + insertCorrection)));
    if (model && model->isSiteDocument()) {
        node->makeNodesInSubtreePerformSelectorIfImplemented(Selector("commentsSupportMayHaveChanged"));
        model->unreadCommentCountChanged();
    }
    if (manager)
        manager->enableUndoRegistration();

    if (model)
        model->setPageRelocationInProgress(false);
    node->didRelocateToParentNode(this);

    if (belongsTo(NodeFamily::Site)) {
        if (node->isLeaf())
            node->setIsInNavigator(true, manager);
        else if ((node->belongsTo(NodeFamily::Blog) || node->belongsTo(NodeFamily::MediaCollection)) && node->mainPage())
            node->mainPage()->setIsInNavigator(true, manager);
    } else if (belongsTo(NodeFamily::MediaCollection)) {
        if (node->isLeaf() && node->isInNavigator())
            node->setIsInNavigator(false, manager);
    }

    if (oldParent.get() == this) {
        didModifyNode();
        return;
    }
    if (oldParent && node->parentNode() != oldParent.get())
        oldParent->didModifyNode();
    node->didModifyNode();
    if (model)
        model->nodePublishPathChanged(node);
}

Ref<IndexSet> RZNodeModel::relocateNodes(const std::vector<Ref<RZNodeModel>>& nodes, std::uint32_t index)
{
    if (isLeaf()) {
        KRU_FAIL("receiver must be a non-leaf");
        return IndexSet::make();
    }
    pUndoablePostWillRelocateChildrenNotification(nodes);
    std::uint32_t i = index;
    for (const Ref<RZNodeModel>& node : nodes) {
        const std::uint32_t target = i;
        if (node->parentNode() != this || i <= indexOfNode(node.get()))
            ++i;
        pRelocateNode(node.get(), target);
    }
    Ref<IndexSet> answer = nodes.empty()
        ? IndexSet::make()
        : IndexSet::fromRange(Range{indexOfNode(nodes.front().get()), std::uint32_t(nodes.size())});
    pUndoablePostDidRelocateChildrenNotification(nodes);
    return answer;
}

void RZNodeModel::pUndoablePostWillRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    postWillRelocateChildrenNotification(nodes);
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled()) {
        manager->prepareWithInvocationTarget(this).perform(Selector("pUndoablePostDidRelocateChildrenNotification:"),
            {arrayOfNodes(nodes)});
    }
}

void RZNodeModel::pUndoablePostDidRelocateChildrenNotification(const std::vector<Ref<RZNodeModel>>& nodes)
{
    if (UndoManager* manager = documentUndoManager(); manager && manager->isUndoRegistrationEnabled()) {
        manager->prepareWithInvocationTarget(this).perform(Selector("pUndoablePostWillRelocateChildrenNotification:"),
            {arrayOfNodes(nodes)});
    }
    postChildrenRelocatedNotification(nodes);
}

void RZNodeModel::relocationNotificationReplay(bool will, const std::vector<Ref<RZNodeModel>>& nodes)
{
    if (will)
        pUndoablePostWillRelocateChildrenNotification(nodes);
    else
        pUndoablePostDidRelocateChildrenNotification(nodes);
}
