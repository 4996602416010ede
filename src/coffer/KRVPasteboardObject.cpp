#include "KRVPasteboardObject.h"

#include "KRACommon.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREFileAlias.h"
#include "KRVPBOisKRWPStorage.h"
#include "KRVPasteboardApplicationDelegate.h"
#include "KRVPasteboardAssistant.h"
#include "KRVXMLArchiverForPB.h"
#include "KRVXMLUnarchiverForPB.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "Number.h"
#include "Pasteboard.h"
#include "String.h"
#include "Value.h"

#include <libxml/tree.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(KRVPasteboardObject, Object)

const QString kKRVNativePBObjectPBType = QStringLiteral("KRVNativePBObject09");
const QString kKRVCompressedNativePBObjectPBType = QStringLiteral("KRVCompressedNativePBObject09");
const QString kKRVNativePBClassesListPBType = QStringLiteral("KRVNativePBClassesListPBType09");
const QString kKRVNativePBObjectPBType08 = QStringLiteral("KRVNativePBObject08");
const QString kKRVNativePBClassesListPBType08 = QStringLiteral("KRVNativePBClassesListPBType08");
const QString kKRVNativePBObjectPBType06 = QStringLiteral("KRVNativePBObject06");
const QString kKRVNativePBClassesListPBType06 = QStringLiteral("KRVNativePBClassesListPBType06");
const QString kKRVNativePBObjectPBType05 = QStringLiteral("KRVNativePBObject");
const QString kKRVNativePBClassesListPBType05 = QStringLiteral("KRVNativePBClassesListPBType");
const QString kKRVNativePBMetaDataPBType = QStringLiteral("KRVNativePBMetaDataPBType09");
const QString kKRVNativePBMetaDataPBType08 = QStringLiteral("KRVNativePBMetaDataPBType08");

const QString kKRVNativePBMetaDataPBKey_HasPrintableText = QStringLiteral("KRVHasPrintableText");
const QString kKRVNativePBMetaDataPBKey_HasText = QStringLiteral("KRVHasText");
const QString kKRVNativePBMetaDataPBKey_HasDrawableAttachment = QStringLiteral("KRVIsSingleDrawableAttachment");
const QString kKRVNativePBMetaDataPBKey_HasMaskableAttachment = QStringLiteral("KRVIsSingleImageAttachment");
const QString kKRVNativePBMetaDataPBKey_HasTable = QStringLiteral("KRVHasTable");
const QString kKRVNativePBMetaDataPBKey_HasChart = QStringLiteral("KRVHasChart");
const QString kKRVNativePBMetaDataPBKey_TextIsPrimary = QStringLiteral("KRVTextIsPrimary");

const QString kKRVTargetDocumentKey = QStringLiteral("KRVTargetDocument");
const QString kKRVDataFlavorPrefix = QStringLiteral("kr");

const char* const kKRVPresentationNamespacePrefix = "sl";
const char* const kKRVPresentationNamespaceURI = "urn:tolvane:archive:sl";
const char* const kKRVMWNamespaceURI = "urn:tolvane:archive:mw";
const char* const kKRVRZNamespaceURI = "urn:tolvane:archive:rz";

namespace {

KRVPasteboardApplicationDelegate* gKRVPasteboardDelegate = nullptr;

QString pasteboardInfoString(const char* key)
{
    Ref<Bundle> main = Bundle::main();
    Ref<Object> value = main ? main->objectForInfoDictionaryKey(QString::fromLatin1(key)) : nullptr;
    if (auto* text = objectCast<String>(value.get()))
        return text->string();
    return QString();
}

struct FamilyVocabulary {
    const char* prefix;
    const char* uri;
};

/// The vocabularies of the other applications of the family, for the application's own prefix.
std::vector<FamilyVocabulary> familyVocabulariesBeside(const xmlChar* prefix)
{
    const FamilyVocabulary presentation{kKRVPresentationNamespacePrefix, kKRVPresentationNamespaceURI};
    const FamilyVocabulary mw{"mw", kKRVMWNamespaceURI};
    const FamilyVocabulary rz{"rz", kKRVRZNamespaceURI};
    if (!prefix)
        return {};
    if (xmlStrEqual(prefix, BAD_CAST kKRVPresentationNamespacePrefix))
        return {mw, rz};
    if (xmlStrEqual(prefix, BAD_CAST "mw"))
        return {presentation, rz};
    if (xmlStrEqual(prefix, BAD_CAST "rz"))
        return {presentation, mw};
    return {};
}

void declarePasteboardNamespace(xmlNodePtr root, const xmlChar* uri, const xmlChar* prefix)
{
    for (xmlNsPtr ns = root->nsDef; ns; ns = ns->next) {
        if (xmlStrEqual(ns->href, uri) && xmlStrEqual(ns->prefix, prefix))
            return;
    }
    if (!xmlNewNs(root, uri, prefix))
        raiseException(ExceptionName::Generic, formatted("-[%@ %s]: Could not put appNativeNamespace on sub-node.",
                                                         KRVPasteboardObject::staticClass().name(),
                                                         "archiveToPasteboardAssistant"));
}

/// Writes kr:class, the registry name of the object's class for coding.
void setPasteboardClassAttribute(xmlNodePtr node, Object* object, const char* failure)
{
    const char* name = object ? kraxmlNameForClass(kraClassForCoder(*object)) : nullptr;
    if (!node || !name || !xmlSetNsProp(node, KeyrackNamespace, BAD_CAST "class", BAD_CAST name))
        raiseException(ExceptionName::Generic, formatted(failure, Ref<Object>::retain(object)));
}

/// The object of a child that names its class in kr:class, or null (with the warning when the
/// attribute is missing).
Ref<Object> pasteboardObjectOfNamedClass(KRAXMLUnarchiver& unarchiver, xmlNodePtr child)
{
    const QString className = KRACreateStringValueOfAttribute(child, KeyrackNamespace, "class", QString());
    if (className.isEmpty()) {
        KRULog(10, "Warning: should have gotten a class name but didn't.");
        return nullptr;
    }
    const Class* cls = kraxmlClassForName(className.toUtf8().constData());
    return cls ? unarchiver.createObjectOfClass(cls, child) : nullptr;
}

/// Hands every entry with a string key to the setter.
template <class Setter>
void copyPasteboardMetadata(const Dictionary& metadata, Setter&& set)
{
    Ref<Array> keys = metadata.allKeys();
    for (const Ref<Object>& key : *keys) {
        if (auto* text = objectCast<String>(key.get()))
            set(metadata.objectForKey(key.get()), text->string());
    }
}

void addDistinctClass(std::vector<const Class*>& classes, const Object* object)
{
    if (!object)
        return;
    const Class* cls = &object->objectClass();
    if (std::find(classes.begin(), classes.end(), cls) == classes.end())
        classes.push_back(cls);
}

} // namespace

KRVPasteboardObject::KRVPasteboardObject() = default;
KRVPasteboardObject::~KRVPasteboardObject() = default;

void KRVPasteboardObject::installFactory()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KRVPasteboardObject>::adopt(new KRVPasteboardObject)); });
}

void KRVPasteboardObject::setApplicationDelegate(KRVPasteboardApplicationDelegate* delegate)
{
    gKRVPasteboardDelegate = delegate;
}

// ---- types --------------------------------------------------------------------------------------

const QStringList& KRVPasteboardObject::pasteboardTypes()
{
    static const QStringList types{kKRVNativePBObjectPBType, kKRVCompressedNativePBObjectPBType,
                                   kKRVNativePBClassesListPBType};
    return types;
}

const QStringList& KRVPasteboardObject::pasteableTypes()
{
    static const QStringList types{kKRVNativePBObjectPBType, kKRVCompressedNativePBObjectPBType};
    return types;
}

const QStringList& KRVPasteboardObject::pasteboardTypesForCopy()
{
    static const QStringList types{
        gKRVPasteboardDelegate && gKRVPasteboardDelegate->compressNativePasteboardData()
            ? kKRVCompressedNativePBObjectPBType
            : kKRVNativePBObjectPBType,
        kKRVNativePBClassesListPBType};
    return types;
}

bool KRVPasteboardObject::canInitFromPasteboard(Pasteboard* pasteboard)
{
    if (!pasteboard)
        return false;
    const QStringList types = pasteboard->types();
    return types.contains(kKRVNativePBObjectPBType) || types.contains(kKRVCompressedNativePBObjectPBType);
}

std::vector<const Class*> KRVPasteboardObject::classesAvailableFromPasteboard(Pasteboard* pasteboard)
{
    std::vector<const Class*> classes;
    if (!canInitFromPasteboard(pasteboard) || !pasteboard->types().contains(kKRVNativePBClassesListPBType))
        return classes;
    Ref<Array> names = objectCast<Array>(pasteboard->propertyListForType(kKRVNativePBClassesListPBType));
    if (!names) {
        KRULog(10, "Could not get classStrings from pasteboard");
        return classes;
    }
    for (const Ref<Object>& name : *names) {
        auto* text = objectCast<String>(name.get());
        if (const Class* cls = text ? Class::named(text->string()) : nullptr)
            classes.push_back(cls);
    }
    return classes;
}

namespace {
Ref<Array> pasteboardClassNames(const std::vector<const Class*>& classes)
{
    Ref<MutableArray> names = MutableArray::make();
    for (const Class* cls : classes) {
        if (cls)
            names->addObject(str(cls->name()));
    }
    return names;
}
} // namespace

void KRVPasteboardObject::proclaimClasses(const std::vector<const Class*>& classes, KRVPasteboardAssistant& assistant)
{
    assistant.setPropertyList(pasteboardClassNames(classes).get(), kKRVNativePBClassesListPBType);
}

void KRVPasteboardObject::proclaimClasses(const std::vector<const Class*>& classes, Pasteboard& pasteboard)
{
    if (!pasteboard.types().contains(kKRVNativePBClassesListPBType))
        pasteboard.addTypes(QStringList{kKRVNativePBClassesListPBType}, nullptr);
    pasteboard.setPropertyList(pasteboardClassNames(classes).get(), kKRVNativePBClassesListPBType);
}

QString KRVPasteboardObject::applicationName()
{
    static const QString name = [] {
        QString bundleName = pasteboardInfoString("CFBundleName");
        // A program run without its bundle's information still names itself.
        if (bundleName.isNull())
            bundleName = QCoreApplication::applicationName();
        return formatted("%@", bundleName);
    }();
    return name;
}

QString KRVPasteboardObject::applicationNameAndVersion()
{
    static const QString nameAndVersion = [] {
        QString version = pasteboardInfoString("CFBundleShortVersionString");
        if (version.isNull())
            version = QCoreApplication::applicationVersion();
        return formatted("%@ %@", applicationName(), version);
    }();
    return nameAndVersion;
}

// ---- making a payload ---------------------------------------------------------------------------

Ref<KRVPasteboardObject> KRVPasteboardObject::create(Ref<Array> stylesheets, Ref<Array> drawables, Ref<Object> wpStorage,
                                                     Ref<Array> wpRanges, Ref<Array> styles, Ref<Dictionary> aspects,
                                                     Ref<Array> connections, bool textIsPrimary,
                                                     Ref<Object> appNativeObject,
                                                     std::vector<const Class*> appNativeClasses,
                                                     const QString& originatingDocumentPath)
{
    Ref<KRVPasteboardObject> payload = Ref<KRVPasteboardObject>::adopt(new KRVPasteboardObject);
    payload->mAppName = applicationNameAndVersion();
    payload->mStylesheets = std::move(stylesheets);
    payload->mDrawables = std::move(drawables);
    payload->mWPStorage = std::move(wpStorage);
    payload->mWPRanges = std::move(wpRanges);
    payload->mStyles = std::move(styles);
    payload->mAspects = std::move(aspects);
    payload->mConnections = std::move(connections);
    payload->mTextIsPrimary = textIsPrimary;
    payload->mAppNativeObject = std::move(appNativeObject);
    if (!originatingDocumentPath.isEmpty())
        payload->mOriginatingDocumentAlias = KREFileAlias::fileAliasWithPath(originatingDocumentPath);
    std::vector<const Class*> listed;
    if (payload->mDrawables) {
        for (const Ref<Object>& drawable : *payload->mDrawables)
            addDistinctClass(listed, drawable.get());
    }
    addDistinctClass(listed, payload->mWPStorage.get());
    if (payload->mStyles) {
        for (const Ref<Object>& style : *payload->mStyles)
            addDistinctClass(listed, style.get());
    }
    payload->mAppNativeClasses = std::move(appNativeClasses);
    payload->mAppNativeClasses.insert(payload->mAppNativeClasses.end(), listed.begin(), listed.end());
    return payload;
}

QString KRVPasteboardObject::originatingDocumentPath() const
{
    return mOriginatingDocumentAlias ? mOriginatingDocumentAlias->path() : QString();
}

// ---- archiving ----------------------------------------------------------------------------------

void KRVPasteboardObject::archiveToPasteboardAssistant(KRVPasteboardAssistant* assistant,
                                                       Ref<KREDataManager> dataManager,
                                                       const Dictionary* extraMetaData,
                                                       Ref<KRAUIDNamespace> uidNamespace, xmlNsPtr appXMLNamespace)
{
    KRU_ASSERT(assistant, "assistant: should be a KRVPasteboardAssistant");
    KRU_ASSERT(appXMLNamespace, "appXMLNamespace: must be supplied.");
    if (!assistant)
        return;
    if (gKRVPasteboardDelegate)
        gKRVPasteboardDelegate->startCopyArchiving();
    struct StopCopyArchiving {
        ~StopCopyArchiving()
        {
            if (gKRVPasteboardDelegate)
                gKRVPasteboardDelegate->stopCopyArchiving();
        }
    } stopAfterwards;

    const QString flavor = gKRVPasteboardDelegate && gKRVPasteboardDelegate->compressNativePasteboardData()
        ? kKRVCompressedNativePBObjectPBType
        : kKRVNativePBObjectPBType;
    Ref<KRVXMLArchiverForPB> archiver = KRVXMLArchiverForPB::create(
        flavor, kKRVDataFlavorPrefix, Ref<KRVPasteboardAssistant>::retain(assistant), std::move(dataManager),
        std::move(uidNamespace));
    if (gKRVPasteboardDelegate && gKRVPasteboardDelegate->disableStreamingArchivingForPasteboard(assistant->pasteboard()))
        archiver->disableStreamingArchiving();
    if (extraMetaData) {
        copyPasteboardMetadata(*extraMetaData, [&](Ref<Object> value, const QString& key) {
            archiver->setMetadata(std::move(value), key);
        });
    }
    mAppNativeXMLNamespace = appXMLNamespace;
    struct ForgetNamespace {
        KRVPasteboardObject& payload;
        ~ForgetNamespace() { payload.mAppNativeXMLNamespace = nullptr; }
    } forgetAfterwards{*this};

    xmlNodePtr root = archiver->createRootNodeNamed("copied-data", appXMLNamespace);
    archiver->identifyObject(this, root);
    if (appXMLNamespace && appXMLNamespace->href) {
        declarePasteboardNamespace(root, appXMLNamespace->href, appXMLNamespace->prefix);
        for (const FamilyVocabulary& vocabulary : familyVocabulariesBeside(appXMLNamespace->prefix))
            declarePasteboardNamespace(root, BAD_CAST vocabulary.uri, BAD_CAST vocabulary.prefix);
    }
    encodeWithXMLArchiver(*archiver, root, archiver->documentVersion());
    archiver->writeToPasteboard();
    if (!(assistant->doingLazyCopy() && assistant->pasteboard()
          && assistant->pasteboard()->types().contains(kKRVNativePBClassesListPBType)))
        proclaimClasses(mAppNativeClasses, *assistant);
}

void KRVPasteboardObject::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    KRU_ASSERT(!mAppName.isNull(), "App name not defined!");
    if (!mAppName.isNull())
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "application-name", mAppName);
    if (mOriginatingDocumentAlias)
        archiver.encodeObjectAsChildOf(mOriginatingDocumentAlias.get(), node, "originating-document", KeyrackNamespace);
    if (mStylesheets && mStylesheets->count())
        archiver.encodeObjectAsChildOf(mStylesheets.get(), node, "stylesheets", KeyrackNamespace);
    if (mDrawables && mDrawables->count())
        archiver.encodeObjectAsChildOf(mDrawables.get(), node, "drawables", KeyrackNamespace);
    if (mWPStorage && mWPRanges && mWPRanges->count()) {
        xmlNodePtr text = nullptr;
        if (archiver.hasEncodedObject(mWPStorage.get())) {
            text = archiver.encodeObjectAsChildOf(mWPStorage.get(), node, "text", KeyrackNamespace);
        } else if (auto* storage = dynamic_cast<KRVPBOisKRWPStorage*>(mWPStorage.get())) {
            text = xmlNewChild(node, KeyrackNamespace, BAD_CAST "text", nullptr);
            if (text) {
                archiver.identifyObject(mWPStorage.get(), text);
                archiver.addEncodedObject(mWPStorage.get());
                std::vector<Range> ranges;
                for (const Ref<Object>& range : *mWPRanges) {
                    if (auto* value = objectCast<Value>(range.get()))
                        ranges.push_back(value->rangeValue());
                }
                storage->encodeRanges(ranges, archiver, text);
            }
        }
        if (!text)
            raiseException(ExceptionName::Generic,
                           formatted("-[%@ %s] could not create node", objectClass().name(), "encodeWithXMLArchiver"));
        setPasteboardClassAttribute(text, mWPStorage.get(), "Couldn't set value node class prop for text object %@");
    }
    if (mStyles && mStyles->count())
        archiver.encodeObjectAsChildOf(mStyles.get(), node, "styles", KeyrackNamespace);
    if (mAspects && mAspects->count())
        archiver.encodeObjectAsChildOf(mAspects.get(), node, "aspects", KeyrackNamespace);
    if (mConnections && mConnections->count())
        archiver.encodeObjectAsChildOf(mConnections.get(), node, "connections", KeyrackNamespace);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "text-primary", mTextIsPrimary, false);
    if (!mAppNativeXMLNamespace) {
        KRULog(1, "WARNING: Not encoding app-native-object because XML namespace not defined.");
        return;
    }
    if (mAppNativeObject) {
        xmlNodePtr native =
            archiver.encodeObjectAsChildOf(mAppNativeObject.get(), node, "app-native-object", mAppNativeXMLNamespace);
        setPasteboardClassAttribute(native, mAppNativeObject.get(),
                                    "Couldn't set value node class prop for app native object %@");
    }
}

// ---- reading ------------------------------------------------------------------------------------

Ref<KRVPasteboardObject> KRVPasteboardObject::createFromPasteboard(Pasteboard* pasteboard,
                                                                   Ref<KREDataManager> dataManager,
                                                                   const Dictionary* extraMetaData,
                                                                   Ref<KRAUIDNamespace> uidNamespace)
{
    if (!canInitFromPasteboard(pasteboard))
        return nullptr;
    if (gKRVPasteboardDelegate)
        gKRVPasteboardDelegate->startPasteUnarchiving();
    struct StopPasteUnarchiving {
        ~StopPasteUnarchiving()
        {
            if (gKRVPasteboardDelegate)
                gKRVPasteboardDelegate->stopPasteUnarchiving();
        }
    } stopAfterwards;
    const QStringList types = pasteboard->types();
    KRU_CASSERT(!(types.contains(kKRVNativePBObjectPBType) && types.contains(kKRVCompressedNativePBObjectPBType)),
                "Pasteboard may not contain both compressed-native and native PB types.");
    const QString flavor =
        types.contains(kKRVCompressedNativePBObjectPBType) ? kKRVCompressedNativePBObjectPBType : kKRVNativePBObjectPBType;

    Ref<KRVXMLUnarchiverForPB> unarchiver;
    Ref<KRVPasteboardObject> payload;
    try {
        unarchiver = KRVXMLUnarchiverForPB::create(flavor, kKRVDataFlavorPrefix, Ref<Pasteboard>::retain(pasteboard),
                                                   std::move(dataManager),
                                                   uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make());
        if (unarchiver) {
            if (extraMetaData) {
                copyPasteboardMetadata(*extraMetaData, [&](Ref<Object> value, const QString& key) {
                    unarchiver->setMetadata(std::move(value), key);
                });
            }
            payload = objectCast<KRVPasteboardObject>(
                unarchiver->createObjectOfClass(&KRVPasteboardObject::staticClass(), unarchiver->rootNode()));
        }
    } catch (const Exception& exception) {
        KRULog(1, "Caught exception while trying to restore native pasteboard: %@", exception.reason());
        payload = nullptr;
    }
    if (unarchiver && unarchiver->indexXml())
        xmlFreeDoc(unarchiver->indexXml());
    return payload;
}

Ref<Array> KRVPasteboardObject::p_getArraySkippingUnknowns(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    Ref<MutableArray> members = MutableArray::make();
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        try {
            if (Ref<Object> member = unarchiver.createObjectFromNode(child))
                members->addObject(std::move(member));
        } catch (const Exception&) {
            KRULog(10, "got exception trying to decode node %p; skipping", static_cast<const void*>(child));
        }
    }
    if (members->count() == 0)
        return nullptr;
    return Array::make(members->objects());
}

Ref<Object> KRVPasteboardObject::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    try {
        const QString nameRead = KRACreateStringValueOfAttribute(node, KeyrackNamespace, "application-name", QString());
        const bool sameVersion = nameRead == applicationNameAndVersion();
        const bool sameApplication = !nameRead.isNull() && nameRead.startsWith(applicationName());
        unarchiver.setMetadata(Number::fromBool(!sameVersion), kKRVCrossAppPasteKey);
        if (!sameVersion && unarchiver.streamingProviderCount() > 0)
            unarchiver.resolveStreaming();

        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "originating-document"))
            mOriginatingDocumentAlias =
                objectCast<KREFileAlias>(unarchiver.createObjectOfClass(&KREFileAlias::staticClass(), child));
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "stylesheets"))
            mStylesheets = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), child));
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "drawables"))
            mDrawables = p_getArraySkippingUnknowns(unarchiver, child);
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "text")) {
            mWPStorage = pasteboardObjectOfNamedClass(unarchiver, child);
            if (auto* storage = dynamic_cast<KRVPBOisKRWPStorage*>(mWPStorage.get()))
                mWPRanges = Array::make({Value::fromRange(Range{0, std::uint32_t(storage->pasteboardTextLength())})});
        }
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "styles"))
            mStyles = p_getArraySkippingUnknowns(unarchiver, child);
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "aspects"))
            mAspects = objectCast<Dictionary>(unarchiver.createObjectOfClass(&Dictionary::staticClass(), child));
        if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "connections"))
            mConnections = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), child));
        mTextIsPrimary = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "text-primary", false);
        if (sameApplication) {
            if (xmlNodePtr child = kraxmlFirstChildNamed(node, "app-native-object"))
                mAppNativeObject = pasteboardObjectOfNamedClass(unarchiver, child);
        }
        mCrossAppPaste = !sameApplication;
        mAppName = nameRead;
        mAppNativeClasses.clear();
        mAppNativeXMLNamespace = nullptr;
    } catch (const Exception& exception) {
        KRULog(1, "Exception %@ while reading pasteboard object from element <%s>", exception.reason(),
               node && node->name ? reinterpret_cast<const char*>(node->name) : "");
        return nullptr;
    }
    return Ref<Object>::retain(this);
}
