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
#include "KRArchivingUtils.h"
#include "KREDataManager.h"

#include "KRUAssert.h"

#include "Array.h"
#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "StringNumbers.h"

#include <QDir>
#include <QFileInfo>

#include <string>

using kraxml_detail::nameOf;

TV_DEFINE_CLASS(KRAXMLArchiver, Object)

struct KRAXMLArchiver::LazyTable {
    std::unordered_map<std::string, xmlNodePtr, kraxml_detail::NameHash, kraxml_detail::NameEqual> nodes;
};

Ref<KRAXMLArchiver> KRAXMLArchiver::create(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                                           int packageType, Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                                           const VersionForClassMap* versionForClassMap)
{
    return Ref<KRAXMLArchiver>::adopt(new KRAXMLArchiver(path, versions, saveType, packageType,
                                                         std::move(uidNamespace), allowEncryption, versionForClassMap));
}

KRAXMLArchiver::KRAXMLArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType, int packageType,
                               Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                               const VersionForClassMap* versionForClassMap)
    : m_outputPath(path), m_packageType(packageType), m_doc(xmlNewDoc(BAD_CAST "1.0")), m_saveType(saveType),
      m_uidNamespace(uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make()),
      m_metaDataMap(MutableDictionary::make()), m_errorManager(KRAErrorManager::make()), m_versions(versions)
{
    KRU_ASSERT(allowEncryption || saveType == KRASaveToType, "Disabling encryption only allowed on save-to.");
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
    return object && m_encodedObjects.count(object);
}

void KRAXMLArchiver::addEncodedObject(Object* object)
{
    if (object)
        m_encodedObjects.try_emplace(object, Ref<Object>::retain(object));
}

std::vector<Ref<Object>> KRAXMLArchiver::encodedObjects() const
{
    std::vector<Ref<Object>> objects;
    objects.reserve(m_encodedObjects.size());
    for (const auto& [key, object] : m_encodedObjects)
        objects.push_back(object);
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
    if (!streaming || !node)
        return;
    node->_private = streaming;
    m_streamingChildEncodeProviders.push_back(std::move(provider));
}

// ---- metadata -----------------------------------------------------------------------------------

void KRAXMLArchiver::setDataManager(Ref<KREDataManager> manager)
{
    m_dataManager = std::move(manager);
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
