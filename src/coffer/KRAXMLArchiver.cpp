#include "KRAXMLArchiver.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRAErrorManager.h"
#include "KRAInternal.h"
#include "KRAOverlayUIDNamespace.h"
#include "KRAUIDManager.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLArchiverOverlayUIDNamespace.h"
#include "KRAXMLArchiverUIDNamespace.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRAXMLCodingAddition.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLStreamingChildEncodeProvider.h"
#include "KRAXMLTreeBuildingChildEncodeHandler.h"
#include "KRArchivingUtils.h"
#include "KRAArchivingConfiguration.h"
#include "KRAKeychainUtils.h"
#include "KRAXMLBundleArchiver.h"
#include "KREBackgroundArchiver.h"
#include "KREData.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KREDataManagerHost.h"
#include "KREPathFunctions.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUCryptoUtils.h"
#include "KRUDataFileAdditions.h"
#include "KRUFileDataRepresentation.h"
#include "KRUFileOutputStream.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipDeflateOutputStream.h"

#include "KRUAssert.h"

#include "Array.h"
#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "StringNumbers.h"
#include "UserDefaults.h"

#include <libxml/dict.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFileInfo>

#include <string>

#include <sys/stat.h>

using kraxml_detail::nameOf;

TV_DEFINE_CLASS(KRAXMLArchiver, Object)

struct KRAXMLArchiver::LazyTable {
    std::unordered_map<std::string, xmlNodePtr, kraxml_detail::NameHash, kraxml_detail::NameEqual> nodes;
};

Ref<KRAXMLArchiver> KRAXMLArchiver::create(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                                           int packageType, Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                                           const VersionForClassMap* versionForClassMap)
{
    return create(path, versions, nullptr, saveType, packageType, std::move(uidNamespace), allowEncryption,
                  versionForClassMap);
}

Ref<KRAXMLArchiver> KRAXMLArchiver::create(const QString& path, KRAArchivedVersions versions,
                                           Ref<KREDataManager> manager, unsigned saveType, int packageType,
                                           Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                                           const VersionForClassMap* versionForClassMap)
{
    if (packageType == KRADirectoryPackageType)
        return KRAXMLBundleArchiver::create(path, versions, std::move(manager), saveType, std::move(uidNamespace),
                                            nullptr, allowEncryption, versionForClassMap);
    Ref<KRAXMLArchiver> archiver = Ref<KRAXMLArchiver>::adopt(new KRAXMLArchiver(
        path, versions, saveType, packageType, std::move(uidNamespace), allowEncryption, versionForClassMap));
    archiver->setUpPackage(std::move(manager));
    return archiver;
}

KRAXMLArchiver::KRAXMLArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType, int packageType,
                               Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                               const VersionForClassMap* versionForClassMap)
    : m_outputPath(path), m_packageType(packageType), m_doc(xmlNewDoc(BAD_CAST "1.0")), m_saveType(saveType),
      m_uidNamespace(uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make()),
      m_metaDataMap(MutableDictionary::make()), m_allowEncryption(allowEncryption),
      m_errorManager(KRAErrorManager::make()), m_versions(versions)
{
    KRU_ASSERT(allowEncryption || saveType == KRASaveToType, "Disabling encryption only allowed on save-to.");
    // Element and attribute names are interned in the document's dictionary, as in a parsed
    // document, instead of a copy of the same few names for every element and attribute. libxml2
    // then leaves the names with the dictionary when a node moves to another document, so nodes
    // leave an archive's document only as copies.
    if (m_doc)
        m_doc->dict = xmlDictCreate();
    kraxmlSetCurrentDocumentArchivingVersion(versions.documentVersion);
    if (versionForClassMap)
        m_versionForClass = std::make_unique<VersionForClassMap>(*versionForClassMap);
}

KRAXMLArchiver::~KRAXMLArchiver()
{
    if (m_doc && m_ownsDoc)
        xmlFreeDoc(m_doc);
}

xmlDocPtr KRAXMLArchiver::orphanXmlDocument()
{
    m_ownsDoc = false;
    return m_doc;
}

KRAVersion KRAXMLArchiver::versionForClass(const Class& cls) const
{
    if (m_versionForClass) {
        auto it = m_versionForClass->find(&cls);
        if (it != m_versionForClass->end())
            return it->second;
    }
    return m_versions.documentVersion;
}

// ---- root ---------------------------------------------------------------------------------------

xmlNodePtr KRAXMLArchiver::createRootNodeNamed(const char* name, xmlNsPtr ns)
{
    const QString className = objectClass().name();
    xmlNodePtr root = name ? xmlNewDocNode(m_doc, ns, BAD_CAST name, nullptr) : nullptr;
    if (!root)
        raiseException(ExceptionName::Generic, formatted("-[%@ %s]: Could not allocate node.", className, __func__));
    xmlDocSetRootElement(m_doc, root);
    if (!xmlNewNs(root, KRANamespace->href, KRANamespace->prefix))
        raiseException(ExceptionName::Generic,
                       formatted("-[%@ %s]: Could not put KRA namespace on node.", className, __func__));
    if (!xmlNewNs(root, KeyrackNamespace->href, KeyrackNamespace->prefix))
        raiseException(ExceptionName::Generic,
                       formatted("-[%@ %s]: Could not put Keyrack namespace on node.", className, __func__));
    if (!xmlNewNs(root, XSINamespace->href, XSINamespace->prefix))
        raiseException(ExceptionName::Generic,
                       formatted("-[%@ %s]: Could not put XSINamespace on node.", className, __func__));

    const KRAVersion version = kraxmlDowngradeDocumentVersion(m_versions.documentVersion);
    const KRAVersion compatible = kraxmlDowngradeDocumentVersion(m_versions.compatibleVersion);
    kraxmlSetUnsignedLongLongNsPropOrRaise(root, root->ns, KRADocumentVersionAttribute, version);
    kraxmlSetUnsignedLongLongNsPropDefaultOrRaise(root, root->ns, KRACompatibleDocumentVersionAttribute, compatible,
                                                  version);
    return root;
}

xmlNodePtr KRAXMLArchiver::encodeObjectAsRootNodeNamed(Object* object, const char* name, xmlNsPtr ns)
{
    KRU_ASSERT(!m_rootNodeEncoded, "Attempted to encode more than one root node.");
    if (!object)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("asked to encode nil object."));
    if (!name)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("asked to encode root node with nil name."));
    m_rootNodeEncoded = true;
    xmlNsPtr rootNs = ns ? ns : (gKRAXMLNS_STACK_TOP ? gKRAXMLNS_STACK_TOP->ns : nullptr);
    xmlNodePtr root = createRootNodeNamed(name, rootNs);
    if (!root)
        return nullptr;
    if (rootNs) {
        // The root's namespace is declared on it, also when it came from the default-namespace
        // stack: a prefix without declaration would make the document unreadable. A vocabulary
        // already declared with the same URI needs no second declaration.
        const xmlNsPtr declared = xmlSearchNs(m_doc, root, rootNs->prefix);
        const bool sameDeclaration = declared && xmlStrEqual(declared->href, rootNs->href);
        if (!sameDeclaration && !xmlNewNs(root, rootNs->href, rootNs->prefix))
            raiseException(ExceptionName::Generic, formatted("-[%@ %s]: Could not place namespace on node",
                                                             objectClass().name(), __func__));
    }
    if (!kraxmlClassTakesNoIdentifier(kraClassForCoder(*object)))
        identifyObject(object, root);
    KRAErrorHandlerStackFrame* frame = m_errorManager->pushStackFrame();
    encodeInto(object, root, versionForClass(object->objectClass()));
    m_errorManager->popStackFrame(frame, object);
    return root;
}

// ---- children -----------------------------------------------------------------------------------

void KRAXMLArchiver::encodeInto(Object* object, xmlNodePtr node, KRAVersion version)
{
    auto coding = kraxmlCodingFor(object);
    if (!coding)
        raiseException(ExceptionName::InvalidArgument,
                       formatted("-[%@ encodeWithXMLArchiver:node:version:]: unrecognized selector sent to instance %p",
                                 object->className(), static_cast<const void*>(object)));
    coding->encodeWithXMLArchiver(*this, node, version);
}

xmlNodePtr KRAXMLArchiver::encodeObjectAsChildOf(Object* object, xmlNodePtr parent, xmlNsPtr ns)
{
    return encodeObjectAsChildOf(object, parent, nullptr, ns);
}

xmlNodePtr KRAXMLArchiver::encodeObjectAsChildOf(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns)
{
    if (!object)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Asked to encode nil object."));
    if (!parent)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("ASked to encode node as child of nil node."));
    if (Object* encoder = encoderForObject(object))
        return encodeObjectAsChildOf(encoder, parent, name, ns);

    const Class& coderClass = kraClassForCoder(*object);
    if (!name)
        name = kraxmlNameForClassInVersion(coderClass, versionForClass(coderClass));
    if (hasEncodedObject(object)) {
        m_errorManager->repostErrorsForObject(object);
        return encodeReference(object, parent, name, ns);
    }
    xmlNodePtr node = xmlNewChild(parent, ns, BAD_CAST name, nullptr);
    if (!node)
        raiseException(ExceptionName::Generic,
                       formatted("-[%@ %s] could not create node", objectClass().name(), __func__));
    if (!kraxmlClassTakesNoIdentifier(coderClass)) {
        identifyObject(object, node);
        addEncodedObject(object);
    }
    KRAErrorHandlerStackFrame* frame = m_errorManager->pushStackFrame();
    encodeInto(object, node, versionForClass(object->objectClass()));
    m_errorManager->popStackFrame(frame, object);
    return node;
}

xmlNodePtr KRAXMLArchiver::encodeWithoutIdObject(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns,
                                                 KRAVersion version)
{
    if (!object)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Asked to encode nil object."));
    if (!name)
        name = kraxmlNameForClassInVersion(kraClassForCoder(*object), version);
    xmlNodePtr node = kraAddChild(parent, ns, name);
    encodeInto(object, node, version);
    return node;
}

xmlNodePtr KRAXMLArchiver::encodeReference(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns)
{
    const char* identifier = nameOfReferenceToEncodedObject(object);
    if (!identifier) {
        KRU_FAIL("Cant encode reference to an object which has not been encoded");
        return nullptr;
    }
    const std::string refName = std::string(name) + "-ref";
    xmlNodePtr node = xmlNewChild(parent, ns, BAD_CAST refName.c_str(), nullptr);
    kraxmlSetNsPropOrRaise(node, KRANamespace, KRAIDRefAttribute, identifier);
    return node;
}

// ---- identifiers --------------------------------------------------------------------------------

void KRAXMLArchiver::setIdentifier(xmlNodePtr node, const char* identifier)
{
    kraxmlSetNsPropOrRaise(node, KRANamespace, KRAIDAttribute, identifier);
}

const char* KRAXMLArchiver::nameOfReferenceToEncodedObject(Object* object)
{
    Ref<KRAUIDNamespace> ns = uidNamespace();
    KRAUID* uid = KRAUIDManager::uidForObject(object, *ns);
    if (!uid)
        return nullptr;
    if (m_lazyTable) {
        auto it = m_lazyTable->nodes.find(std::string_view(uid->name));
        if (it != m_lazyTable->nodes.end()) {
            setIdentifier(it->second, uid->name);
            m_lazyTable->nodes.erase(it);
        }
    }
    return uid->name;
}

void KRAXMLArchiver::identifyObject(Object* object, xmlNodePtr node)
{
    KRAUID* uid = m_uidNamespace->retrieveOrCreateUIDForObject(object);
    if (!uid)
        raiseException(ExceptionName::Generic, formatted("-[%@ %s]: Could not generate UID for object %p",
                                                         objectClass().name(), __func__, static_cast<const void*>(object)));
    if (m_lazyTable && !m_promiscuousKRAIDs) {
        const bool alreadyWaiting = m_lazyTable->nodes.count(std::string_view(uid->name)) != 0;
        KRU_ASSERT(!alreadyWaiting, "Object already encoded in a different node");
        m_lazyTable->nodes[std::string(uid->name)] = node;
        return;
    }
    setIdentifier(node, uid->name);
}

void KRAXMLArchiver::enableLazyUUIDs()
{
    m_lazyTable = std::make_unique<LazyTable>();
    m_lazyTable->nodes.reserve(1123);
    m_promiscuousKRAIDs = false;
}

bool KRAXMLArchiver::disableLazyUUIDs(bool disable)
{
    const bool previous = m_promiscuousKRAIDs;
    m_promiscuousKRAIDs = disable;
    return previous;
}

Ref<KRAUIDNamespace> KRAXMLArchiver::uidNamespace()
{
    if (!m_objectEncoderMap || m_objectEncoderMap->empty())
        return m_uidNamespace;
    if (auto* overlay = objectCast<KRAOverlayUIDNamespace>(m_uidNamespace.get()))
        return KRAXMLArchiverOverlayUIDNamespace::make(*overlay, *this);
    return KRAXMLArchiverUIDNamespace::make(*m_uidNamespace, *this);
}

// ---- encoders -----------------------------------------------------------------------------------

void KRAXMLArchiver::setEncoder(Ref<Object> encoder, Object* object)
{
    KRU_ASSERT(!hasEncodedObject(object), "Encoder set for already encoded object.");
    if (Object* encodersEncoder = encoderForObject(encoder.get()))
        KRU_ASSERT(!hasEncodedObject(encodersEncoder), "Encoder set for already encoded object.");
    if (!object || !encoder)
        return;
    if (!m_objectEncoderMap)
        m_objectEncoderMap = std::make_unique<std::unordered_map<const Object*, Ref<Object>>>();
    (*m_objectEncoderMap)[object] = std::move(encoder);
}

Object* KRAXMLArchiver::encoderForObject(const Object* object) const
{
    if (!m_objectEncoderMap || !object)
        return nullptr;
    auto it = m_objectEncoderMap->find(object);
    return it == m_objectEncoderMap->end() ? nullptr : it->second.get();
}

void KRAXMLArchiver::removeEncoderForObject(const Object* object)
{
    if (m_objectEncoderMap)
        m_objectEncoderMap->erase(object);
}

// ---- encoded objects ----------------------------------------------------------------------------

bool KRAXMLArchiver::hasEncodedObject(const Object* object) const
{
    return m_encodedObjects.contains(object);
}

void KRAXMLArchiver::addEncodedObject(Object* object)
{
    m_encodedObjects.insert(object);
}

std::vector<Ref<Object>> KRAXMLArchiver::encodedObjects() const
{
    std::vector<Ref<Object>> objects;
    objects.reserve(m_encodedObjects.size());
    m_encodedObjects.forEach([&objects](const Ref<Object>& object) { objects.push_back(object); });
    return objects;
}

void KRAXMLArchiver::setReencodedObjects(const std::vector<Object*>& objects)
{
    for (Object* object : objects) {
        if (!object)
            continue;
        Ref<Object> keep = Ref<Object>::retain(object);
        m_encodedObjects.erase(object);
        if (KRAUID* uid = m_uidNamespace->uidForObject(object))
            KRAUIDManager::unregisterUID(uid, object);
    }
}

void KRAXMLArchiver::markEncodedObjects()
{
    m_encodedObjectsStack.push_back(m_encodedObjects);
}

void KRAXMLArchiver::resetEncodedObjects()
{
    if (m_encodedObjectsStack.empty())
        return;
    m_encodedObjects = std::move(m_encodedObjectsStack.back());
    m_encodedObjectsStack.pop_back();
}

void KRAXMLArchiver::registerStreamingChildEncodeProvider(Ref<Object> provider, xmlNodePtr node)
{
    auto* streaming = dynamic_cast<KRAXMLStreamingChildEncodeProvider*>(provider.get());
    KRU_ASSERT(streaming, "%@ is no streaming child encode provider", provider);
    KRU_ASSERT(node, "Node must not be NULL");
    if (!streaming || !node)
        return;
    const bool streamable = node->type == XML_ELEMENT_NODE && !node->_private;
    KRU_ASSERT(node->type == XML_ELEMENT_NODE, "Can't streaming-serialize non-element nodes");
    KRU_ASSERT(node->type != XML_ELEMENT_NODE || !node->_private, "private data field in node already in use");
    // Built into the tree now when streaming is off, when the element cannot carry the provider,
    // and inside a member that a provider is writing: that member is written from the tree, so
    // children left for later would be lost.
    if (m_disableStreamingArchiving || m_streamedChildrenDepth > 0 || !streamable) {
        Ref<KRAXMLTreeBuildingChildEncodeHandler> handler = KRAXMLTreeBuildingChildEncodeHandler::create();
        streaming->encodeChildrenAsChildrenOfNode(node, *handler);
        return;
    }
    node->_private = streaming;
    m_streamingChildEncodeProviders.push_back(std::move(provider));
}

// ---- metadata -----------------------------------------------------------------------------------

void KRAXMLArchiver::setDataManager(Ref<KREDataManager> manager)
{
    setUpDataFiles(std::move(manager));
}

void KRAXMLArchiver::setMetadata(Ref<Object> value, const QString& key)
{
    if (!value) {
        clearMetadataForKey(key);
        return;
    }
    m_metaDataMap->setObject(std::move(value), key);
}

Ref<Object> KRAXMLArchiver::metadataForKey(const QString& key) const
{
    return m_metaDataMap->objectForKey(key);
}

bool KRAXMLArchiver::boolValueOfMetadataForKey(const QString& key) const
{
    return StringNumbers::boolValueOfObject(metadataForKey(key).get());
}

void KRAXMLArchiver::clearMetadataForKey(const QString& key)
{
    if (m_metaDataMap->containsKey(key))
        m_metaDataMap->removeObjectForKey(key);
}

// ---- errors -------------------------------------------------------------------------------------

void KRAXMLArchiver::reportError(const QString& name, const QString& description, int severity, Ref<Object> info,
                                 const QString& category)
{
    m_errorManager->reportErrorWithName(name, description, severity, std::move(info), category);
}

void KRAXMLArchiver::reportError(KRAError* error)
{
    m_errorManager->reportError(error);
}

void KRAXMLArchiver::setErrorHandler(Ref<Object> handler)
{
    m_errorManager->setTopErrorHandler(std::move(handler));
}

Ref<Array> KRAXMLArchiver::errors() const
{
    return m_errorManager->errors();
}

KRAErrorHandlerStackFrame* KRAXMLArchiver::pushErrorHandlerStackFrame()
{
    return m_errorManager->pushStackFrame();
}

void KRAXMLArchiver::popErrorHandlerStackFrame(KRAErrorHandlerStackFrame* frame)
{
    m_errorManager->popStackFrame(frame, nullptr);
}

QString KRAXMLArchiver::exportWarningName()
{
    Ref<Bundle> bundle = Bundle::forClass(staticClass());
    const QString key = QStringLiteral("Export Warning");
    return bundle ? bundle->localizedString(key) : key;
}

// ---- debugging ----------------------------------------------------------------------------------

void KRAXMLArchiver::dumpDocumentToPath(const QString& path)
{
    if (path.isEmpty())
        return;
    QString expanded = path;
    if (expanded.startsWith(u'~'))
        expanded = QDir::homePath() + expanded.mid(1);
    if (QFileInfo(expanded).isDir())
        return;
    // Streaming providers may encode while the document is written; they must leave no trace.
    markEncodedObjects();
    kraxmlSaveFormatFile(QFile::encodeName(expanded).constData(), m_doc, true);
    resetEncodedObjects();
}

// ---- the package --------------------------------------------------------------------------------

namespace {

// The desktop-information flag that makes the file browser show a folder as one document.
constexpr std::uint16_t ArchiverHasBundleFlag = 0x2000;
const char ArchiverPkgInfoContents[] = "????????";

QString archiverLocalized(const QString& key)
{
    Ref<Bundle> bundle = Bundle::forClass(KRAXMLArchiver::staticClass());
    return bundle ? bundle->localizedString(key) : key;
}

QString archiverExceptionText(const std::exception& exception)
{
    if (const auto* platform = dynamic_cast<const Exception*>(&exception))
        return platform->reason();
    return QString::fromUtf8(exception.what());
}

/// The first component of a path as it is shown to the user (the volume it lies on).
QString archiverFirstDisplayComponent(const QString& path)
{
    const QStringList components = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(u'/', Qt::SkipEmptyParts);
    return components.isEmpty() ? QStringLiteral("/") : components.first();
}

} // namespace

bool kraCreateDirectory(const QString& parent, const QString& name, QString* reason)
{
    const QString target = kre::appendingPathComponent(parent, name);
    if (QFileInfo(target).isDir())
        return true;
    // Walk up to the first folder that exists. A file standing where one of the named folders
    // goes gives way; one standing in place of the parent or a folder above it is the user's own
    // and stays, so nothing can be made there.
    QString parentPrefix = QDir::cleanPath(parent);
    if (!parentPrefix.endsWith(u'/'))
        parentPrefix += u'/';
    QStringList missing;
    QString current = target;
    while (!current.isEmpty() && !QFileInfo(current).isDir()) {
        const QFileInfo info(current);
        if (info.exists() || info.isSymLink()) {
            if (!QDir::cleanPath(current).startsWith(parentPrefix)) {
                if (reason)
                    *reason = formatted("Could not create directory %@.", current);
                return false;
            }
            if (!QFile::remove(current)) {
                if (reason)
                    *reason = formatted("Could not remove file %@ to create directory.", current);
                return false;
            }
        }
        missing.prepend(current);
        const QString up = QFileInfo(current).path();
        if (up == current)
            break;
        current = up;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir()) {
            if (reason)
                *reason = formatted("Could not create directory %@.", folder);
            return false;
        }
    }
    return true;
}

void p_ensureDirectoryOrThrowException(const QString& parent, const QString& name)
{
    QString reason;
    if (!kraCreateDirectory(parent, name, &reason))
        raiseException(ExceptionName::Generic, reason);
}

void p_setPackageBitOn(const QString& path)
{
    FSRef ref;
    if (const OSStatus status = KRUHFSPathToFSRef(path, &ref)) {
        KRULog(1, "Couldn't set bundle bit on %@, because conversion to FSSpec returned an error: %d", path, int(status));
        return;
    }
    FinderInfo info{};
    if (const OSStatus status = FSGetFinderInfo(ref.path, &info)) {
        KRULog(1, "Couldn't set bundle bit on %@, because couldn't get FInfo: %d", path, int(status));
        return;
    }
    const std::uint16_t flags = std::uint16_t((info[8] << 8) | info[9]) | ArchiverHasBundleFlag;
    info[8] = std::uint8_t(flags >> 8);
    info[9] = std::uint8_t(flags);
    if (const OSStatus status = FSSetFinderInfo(ref.path, info))
        KRULog(1, "Couldn't set bundle bit on %@, because couldn't set FInfo: %d.", path, int(status));
}

int kraPackageCompressionLevel()
{
    const QString value = UserDefaults::standard().stringForKey(QStringLiteral("SaveCompressionLevel"));
    if (value.isNull())
        return 6;
    const long long level = StringNumbers::integerValue(value);
    if (level <= 0)
        return 0;
    return level > 9 ? 9 : int(level);
}

void KRAXMLArchiver::setUpPackage(Ref<KREDataManager> manager)
{
    if (m_packageType == KRADirectoryPackageType && !m_outputPath.isEmpty()) {
        bool made = false;
        try {
            made = kraCreateDirectory(QFileInfo(m_outputPath).path(), QFileInfo(m_outputPath).fileName());
        } catch (const std::exception&) {
            made = false;
        }
        if (!made)
            reportError(archiverLocalized(QStringLiteral("Couldn\\U2019t create file")), m_outputPath, 100);
    }
    setUpDataFiles(std::move(manager));
}

void KRAXMLArchiver::setUpDataFiles(Ref<KREDataManager> manager)
{
    m_dataManager = std::move(manager);
    KREDataManager* dataManager = m_dataManager.get();
    m_cryptoKey = m_allowEncryption && dataManager ? Ref<KRUCryptoKey>::retain(dataManager->cryptoKey()) : nullptr;
    m_dataArchiver = KREDataArchiver::create(m_dataManager, this, m_saveType);
    m_zipBackgroundArchiver = nullptr;
    if (m_packageType == KRASingleFilePackageType) {
        KREBackgroundArchiver* own = dataManager ? dataManager->backgroundArchiver() : nullptr;
        if (own && (m_allowEncryption || !dataManager->cryptoKey())) {
            m_zipBackgroundArchiver = Ref<KREBackgroundArchiver>::retain(own);
        } else {
            // An archiver without a document's manager writes only the XML it is given.
            if (dataManager && m_saveType != KRASaveToType)
                KRU_FAIL("Doing modifying save to a zip package, but no background archiver.");
            m_zipBackgroundArchiver = KREBackgroundArchiver::create(
                dataManager ? dataManager->hostingDocument() : nullptr, m_cryptoKey,
                m_cryptoKey ? dataManager->passphraseHint() : QString());
        }
    }
    m_encryptedDocumentUuid.clear();
    if (m_cryptoKey) {
        if (m_saveType == KRAOrdinarySaveType)
            m_encryptedDocumentUuid = dataManager->encryptedDocumentUuid();
        if (m_encryptedDocumentUuid.isEmpty())
            m_encryptedDocumentUuid = KRAKeychainUtils::generateDocumentUuid();
    }
}

void KRAXMLArchiver::replaceDataArchiver(Ref<KREDataArchiver> dataArchiver)
{
    m_dataArchiver = std::move(dataArchiver);
}

QString KRAXMLArchiver::tempIndexFilename(const QString& name)
{
    return name + QStringLiteral(".tmp");
}

void KRAXMLArchiver::wroteFile(const QString& name, const QString& subdirectory)
{
    wroteFileAtPath(subdirectory.isEmpty() ? name : kre::appendingPathComponent(subdirectory, name));
}

bool KRAXMLArchiver::shouldMoveUnusedDataToTempStorage(KREData* data) const
{
    Q_UNUSED(data);
    return true;
}

bool KRAXMLArchiver::outputVolumeIsSuitableForBackgroundArchiving() const
{
    return KREBackgroundArchiver::volumeIsSuitableForBackgroundArchiving(m_outputPath);
}

bool KRAXMLArchiver::setHFSType(OSType fileType, const QString& path, bool setWritePermissions)
{
    OSType oldType = 0;
    OSType creator = 0;
    FSGetTypeAndCreator(path, &oldType, &creator);
    if (FSSetTypeAndCreator(path, fileType, creator) != FileStatus::NoError)
        return false;
    if (!setWritePermissions)
        return true;
    struct stat info;
    mode_t mode = 0644;
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &info) == 0)
        mode = (info.st_mode & 07777) | 0644;
    return ::chmod(encoded.constData(), mode) == 0;
}

void KRAXMLArchiver::writeWithIndexFileName(const QString& indexFileName, bool useTempIndex)
{
    if (m_indexXmlWritten) {
        KRU_FAIL("Trying to write index XML when one has already been written");
        return;
    }
    if (m_packageType == KRADirectoryPackageType)
        writeDirectoryPackage(indexFileName, useTempIndex);
    else
        writeZipPackage(indexFileName);
    if (!writesSubBundleXml())
        m_dataArchiver->copyUnusedDatasToTempDirectory();
    m_indexXmlWritten = true;
}

void KRAXMLArchiver::writeEncryptedIndex(const QString& path, bool compressed, bool format)
{
    bool written = false;
    Ref<KRUOutputStream> file;
    try {
        file = KRUFileOutputStream::create(path);
        if (file) {
            Ref<KRUOutputStream> top = KRUCryptoOutputStream::createForEncryption(file, m_cryptoKey);
            if (compressed)
                top = KRUZipDeflateOutputStream::create(top);
            written = kraxmlWriteDocToKRUOutputStream(m_doc, top.get(), format) >= 0;
            top->close();
        }
    } catch (const std::exception& exception) {
        KRULog(1, "Got exception writing encrypted XML to bundle: %@", archiverExceptionText(exception));
        written = false;
    }
    if (!written)
        raiseException(ExceptionName::Generic, formatted("Could not save encrypted index XML to %@", path));
}

void KRAXMLArchiver::writeProtectedPackageFiles()
{
    const QString uuidPath = kre::appendingPathComponent(m_outputPath, kKRAEncryptedDocumentUuidFilename);
    if (m_encryptedDocumentUuid.isEmpty() || smarterWriteToFile(m_encryptedDocumentUuid, uuidPath) != 0)
        raiseException(ExceptionName::Generic, formatted("Failed to write UUID at %@", uuidPath));
    wroteFileAtPath(kKRAEncryptedDocumentUuidFilename);

    const QString verifierPath = kre::appendingPathComponent(m_outputPath, kKRAPassphraseVerifierFilename);
    const QByteArray verifier = m_dataManager ? m_dataManager->passphraseVerifier() : QByteArray();
    if (verifier.isEmpty() || smarterWriteToFile(verifier, verifierPath) != 0)
        raiseException(ExceptionName::Generic, formatted("Failed to write passphrase verifier at %@", verifierPath));
    wroteFileAtPath(kKRAPassphraseVerifierFilename);

    const QString hint = m_dataManager ? m_dataManager->passphraseHint() : QString();
    if (!hint.isEmpty()) {
        const QString hintPath = kre::appendingPathComponent(m_outputPath, kKRAPassphraseHintFilename);
        const QByteArray encoded = KRUCryptoUtils::encodePassphraseHint(hint);
        if (encoded.isEmpty() || smarterWriteToFile(encoded, hintPath) != 0)
            raiseException(ExceptionName::Generic, formatted("Failed to write passphrase hint at %@", hintPath));
        wroteFileAtPath(kKRAPassphraseHintFilename);
    }
}

void KRAXMLArchiver::writeDirectoryPackage(const QString& indexFileName, bool useTempIndex)
{
    if (indexFileName.startsWith(u'/')) {
        KRU_FAIL("Bundle archiver asked to write XML to absolute path %@, expected relative path", indexFileName);
        return;
    }
    const QString contents = kre::appendingPathComponent(m_outputPath, QStringLiteral("Contents"));
    const QFileInfo contentsInfo(contents);
    if ((contentsInfo.exists() || contentsInfo.isSymLink()) && !contentsInfo.isDir()) {
        KRULog(10, "There was a Contents file where there should have been a Contents directory.");
        if (!QFile::remove(contents))
            KRULog(10, "Could not remove Contents file.");
    }
    if (!QFileInfo(contents).isDir())
        QDir().mkdir(contents);
    QFile pkgInfo(kre::appendingPathComponent(contents, QStringLiteral("PkgInfo")));
    if (!pkgInfo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || pkgInfo.write(ArchiverPkgInfoContents, qint64(sizeof ArchiverPkgInfoContents - 1))
            != qint64(sizeof ArchiverPkgInfoContents - 1))
        KRULog(10, "Could not write PkgInfo file.");
    pkgInfo.close();
    wroteFile(QStringLiteral("PkgInfo"), QStringLiteral("Contents"));
    p_setPackageBitOn(m_outputPath);

    const int level = kraPackageCompressionLevel();
    xmlSetDocCompressMode(m_doc, level);
    const QString indexName = level > 0 ? indexFileName + QStringLiteral(".gz") : indexFileName;
    const QString nameToWrite = useTempIndex ? tempIndexFilename(indexName) : indexName;
    const QString folderPart = kre::deletingLastPathComponent(indexName);
    if (!folderPart.isEmpty())
        p_ensureDirectoryOrThrowException(m_outputPath, folderPart);

    const bool format = UserDefaults::standard().boolForKey(QStringLiteral("FormatXML"));
    const QString pathToWrite = kre::appendingPathComponent(m_outputPath, nameToWrite);
    if (m_cryptoKey) {
        writeEncryptedIndex(pathToWrite, level > 0, format);
        writeProtectedPackageFiles();
    } else if (kraxmlSaveFormatFile(QFile::encodeName(pathToWrite).constData(), m_doc, format) < 0) {
        raiseException(ExceptionName::Generic, formatted("Could not save index XML to %@", pathToWrite));
    }

    if (useTempIndex) {
        const QString folder = kre::appendingPathComponent(m_outputPath, folderPart);
        FSRef folderRef;
        OSStatus status = KRUHFSPathToFSRef(folder, &folderRef);
        if (status == FileStatus::NoError)
            status = KRUHFSReplaceFile(folderRef, kre::lastPathComponent(nameToWrite), kre::lastPathComponent(indexName));
        // A folder that cannot be resolved fails the exchange as well: the index must never stay
        // under its temporary name while the save reports success.
        if (status != FileStatus::NoError) {
            KRULog(1, "Could not exchange the temporary index %@ into place: error %d", nameToWrite, int(status));
            raiseException(ExceptionName::Generic,
                           formatted("Can't save document \"%@\" on the disk \"%@\" because of file system error %d.",
                                     kre::lastPathComponent(m_outputPath), archiverFirstDisplayComponent(m_outputPath),
                                     int(status)));
        }
    }
    wroteFileAtPath(indexName);
}

void KRAXMLArchiver::writeZipPackage(const QString& indexFileName)
{
    if (!m_zipBackgroundArchiver) {
        KRU_FAIL("No background archiver");
        return;
    }
    bool opened = false;
    try {
        Ref<KRUZipArchiveOutputStream> stream = m_zipBackgroundArchiver->outputStreamAtPath(m_outputPath);
        opened = true;
        m_dataArchiver->writeCustomProviderDatasToZip(stream.get());
        const bool format = UserDefaults::standard().boolForKey(QStringLiteral("FormatXML"));
        stream->beginUnknownSizeEntryWithName(indexFileName, true);
        if (kraxmlWriteDocToZipOutputStream(m_doc, stream.get(), format) < 0)
            raiseException(ExceptionName::Generic, QStringLiteral("Could not save index XML to zip"));
        wroteFileAtPath(indexFileName);
        m_zipBackgroundArchiver->writeQueuedDatasToOutputStream(stream.get());
        m_dataArchiver->writeToZip(stream.get(), m_filesWritten);
        if (m_cryptoKey)
            stream->setEncryptedDocumentUuid(m_encryptedDocumentUuid);
        stream->close();
    } catch (...) {
        // A half-written package must not stand where the document is expected.
        if (opened)
            QFile::remove(m_outputPath);
        throw;
    }
}

bool KRAXMLArchiver::saveData(const QByteArray& data, const QString& filename, const QString& subdirectory,
                              OSType fileType)
{
    if (m_indexXmlWritten) {
        KRU_FAIL("Trying to write data when index XML has already been written");
        return false;
    }
    if (filename.isNull())
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Filename was nil."));
    if (data.isNull())
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Data was nil."));

    const QString relative = subdirectory.isEmpty() ? filename : kre::appendingPathComponent(subdirectory, filename);
    bool saved = false;
    if (m_packageType == KRADirectoryPackageType) {
        if (!subdirectory.isEmpty()) {
            try {
                p_ensureDirectoryOrThrowException(m_outputPath, subdirectory);
            } catch (const std::exception& exception) {
                KRULog(1, "%@: Got unexpected exception (%@) trying to create directory %@.", objectClass().name(),
                       archiverExceptionText(exception), subdirectory);
                reportError(archiverLocalized(QStringLiteral("Couldn\\U2019t create document section")), subdirectory, 0);
                return false;
            }
        }
        const QString path = kre::appendingPathComponent(m_outputPath, relative);
        if (m_cryptoKey) {
            try {
                Ref<KRUMemoryDataRepresentation> memory = KRUMemoryDataRepresentation::create(Data::make(data));
                saved = bool(KRUFileDataRepresentation::createWithCopyOfData(memory, path, m_cryptoKey));
            } catch (const std::exception& exception) {
                KRULog(1, "%@: Got unexpected exception (%@) trying to save data %p with encryption to %@.",
                       objectClass().name(), archiverExceptionText(exception), static_cast<const void*>(&data), path);
                saved = false;
            }
        } else {
            try {
                saved = smarterWriteToFile(data, path) == 0;
            } catch (const std::exception& exception) {
                KRULog(1, "%@: Got unexpected exception (%@) trying to save data %p to %@.", objectClass().name(),
                       archiverExceptionText(exception), static_cast<const void*>(&data), path);
                saved = false;
            }
        }
        if (saved)
            setHFSType(fileType, path, bool(m_cryptoKey));
    } else {
        Ref<KREData> file = KREData::createWithData(data, relative, fileType, KREResourceTypeDocument, false, nullptr);
        file->setPath(relative);
        if (!m_zipBackgroundArchiver) {
            KRU_FAIL("No background archiver");
            return false;
        }
        m_zipBackgroundArchiver->addData(file.get());
        saved = true;
    }
    if (saved)
        wroteFile(filename, subdirectory);
    return saved;
}

void KRAXMLArchiver::finishArchivingWithFinalPath(const QString& finalPath)
{
    m_dataArchiver->finishArchivingWithFinalPath(finalPath);
    if (writesSubBundleXml())
        m_dataArchiver->restoreOriginalXmlArchiver();
    if (m_cryptoKey && m_dataManager && m_saveType != KRASaveToType)
        m_dataManager->setEncryptedDocumentUuid(m_encryptedDocumentUuid);
}
