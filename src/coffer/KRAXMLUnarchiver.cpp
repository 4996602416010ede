#include "KRAXMLUnarchiver.h"

#include "KRAXMLCodingAddition.h"

#include "KRAChildUnarchiveHandler.h"
#include "KRAChildUnarchiveProvider.h"
#include "KRACommon.h"
#include "KRAError.h"
#include "KRAErrorManager.h"
#include "KRAInternal.h"
#include "KRALocalizer.h"
#include "KRAUIDManager.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRArchivingUtils.h"
#include "KREDataManager.h"
#include "KREPathFunctions.h"

#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"
#include "KRULog.h"
#include "KRUStringPathExtensions.h"

#include "Array.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "NodePoolAllocator.h"
#include "Number.h"
#include "String.h"
#include "StringNumbers.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

using kraxml_detail::nameOf;
using kraxml_detail::prefixOf;

TV_DEFINE_CLASS(KRAXMLUnarchiver, Object)

namespace {

// Deeper chains of objects decoded inside one another (nesting and forward references together)
// are refused rather than risking the stack.
constexpr int maximumDecodingDepth = 1000;

std::mutex deprecatedNamesMutex;
std::set<std::string, std::less<>>* deprecatedNames = nullptr;

/// The attribute's own text in the kra namespace; an empty text counts as absent.
QByteArray kraAttribute(xmlNodePtr node, const char* name)
{
    return kraxml_detail::attributeText(node, name, KRANamespaceURI, true);
}

} // namespace

namespace kraxml_detail {
bool readAttributeText(xmlNodePtr node, const char* name, const char* uri, bool emptyIsAbsent, AttributeText* out)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (!xmlStrEqual(attribute->name, BAD_CAST name))
            continue;
        const bool inNamespace = uri ? (attribute->ns && attribute->ns->href && xmlStrEqual(attribute->ns->href, BAD_CAST uri))
                                     : !attribute->ns;
        if (!inNamespace)
            continue;
        const xmlNodePtr only = attribute->children;
        if (only && !only->next && only->type == XML_TEXT_NODE) {
            // The usual value, one piece of text, is read where it lies.
            out->refer(only->content ? text(only->content) : "");
        } else {
            out->adopt(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
            if (!out->isPresent())
                out->refer("");
        }
        if (emptyIsAbsent && !out->get()[0]) {
            out->refer(nullptr);
            return false;
        }
        return true;
    }
    return false;
}

QByteArray attributeText(xmlNodePtr node, const char* name, const char* uri, bool emptyIsAbsent)
{
    AttributeText value;
    if (!readAttributeText(node, name, uri, emptyIsAbsent, &value))
        return QByteArray();
    return QByteArray(value.get());
}
} // namespace kraxml_detail

struct KRAXMLUnarchiver::Private {
    using NodeMap = std::unordered_map<std::string, xmlNodePtr, kraxml_detail::NameHash, kraxml_detail::NameEqual>;
    std::unique_ptr<NodeMap> mapIDsToNodes;
    // Elements whose first decoding phase is running: meeting one again is a cycle.
    std::unordered_set<xmlNodePtr, std::hash<xmlNodePtr>, std::equal_to<xmlNodePtr>,
                       detail::NodePoolAllocator<xmlNodePtr>>
        decoding;
    int depth = 0;
    // Whether the class met last takes no identifier: the answer walks its superclasses six times,
    // and the children of an element are mostly of one class.
    const Class* lastClass = nullptr;
    bool lastClassTakesNoIdentifier = false;
    // Objects decoded ahead of the references that need them, kept while the document is read:
    // the identifier registry does not keep them alive.
    std::vector<Ref<Object>> decodedAhead;
    Ref<KREDataManager> dataManager;
    QString pathPrefixForForcingAppRelativeData;
};

Ref<KRAXMLUnarchiver> KRAXMLUnarchiver::create(const QString& path, xmlDocPtr indexXml,
                                               Ref<KRAUIDNamespace> uidNamespace, bool isMixedVersionDocument)
{
    Ref<KRAXMLUnarchiver> unarchiver = Ref<KRAXMLUnarchiver>::adopt(
        new KRAXMLUnarchiver(path, std::move(uidNamespace), isMixedVersionDocument));
    unarchiver->setIndexXml(indexXml);
    return unarchiver;
}

KRAXMLUnarchiver::KRAXMLUnarchiver(const QString& path, Ref<KRAUIDNamespace> uidNamespace, bool isMixedVersionDocument)
    : m_path(path), m_uidNamespace(uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make()),
      m_metaDataMap(MutableDictionary::make()), m_errorManager(KRAErrorManager::make()),
      m_isMixedVersionDocument(isMixedVersionDocument), d(std::make_unique<Private>())
{
}

KRAXMLUnarchiver::~KRAXMLUnarchiver() = default;

xmlNodePtr KRAXMLUnarchiver::rootNode() const
{
    return m_xmlDocument ? xmlDocGetRootElement(m_xmlDocument) : nullptr;
}

void KRAXMLUnarchiver::setIndexXml(xmlDocPtr document)
{
    m_xmlDocument = document;
    d->mapIDsToNodes.reset();
    xmlNodePtr root = rootNode();
    std::uint64_t stored = 0;
    if (root && kraxmlGetUnsignedLongLongNsProp(root, root->ns, KRADocumentVersionAttribute, &stored))
        m_documentVersion = kraxmlUpgradeDocumentVersion(stored);
    else
        m_documentVersion = defaultDocumentVersion();
    takeStreamingProviders(document);
    // Documents this old are always read whole.
    if (streamingProviderCount() > 0 && m_documentVersion <= KRAResolveStreamingUpToDocumentVersion)
        resolveStreaming();
}

KRAVersion KRAXMLUnarchiver::defaultDocumentVersion()
{
    KRULog(1, "-[%@ %s] root node has no version attribute", objectClass().name(), "defaultDocumentVersion");
    return 0;
}

KRAVersion KRAXMLUnarchiver::compatibleDocumentVersion() const
{
    if (m_isUnsupportedEncryptionVersion)
        return KRACurrentArchivedVersions.documentVersion + 1;
    xmlNodePtr root = rootNode();
    if (!root)
        return 0;
    std::uint64_t stored = 0;
    if (kraxmlGetUnsignedLongLongNsProp(root, root->ns, KRACompatibleDocumentVersionAttribute, &stored))
        return kraxmlUpgradeDocumentVersion(stored);
    return m_documentVersion;
}

// ---- creating objects ---------------------------------------------------------------------------

Ref<Object> KRAXMLUnarchiver::createObjectFromNode(xmlNodePtr node)
{
    if (!node) {
        KRULog(1, "-[%@ %s] asked to create an object from a nil node", objectClass().name(), "createObjectFromNode:");
        return nullptr;
    }
    if (!node->name) {
        KRULog(1, "-[%@ %s] asked to create an object from a nameless node", objectClass().name(),
               "createObjectFromNode:");
        return nullptr;
    }
    return createObjectOfClass(kraxmlClassForName(nameOf(node)), node);
}

Ref<Object> KRAXMLUnarchiver::createObjectWithXMLName(const char* name, xmlNodePtr node)
{
    return createObjectOfClass(kraxmlClassForName(name), node);
}

Ref<Object> KRAXMLUnarchiver::createObjectOfClass(const Class* cls, xmlNodePtr node)
{
    const auto selfClass = [this] { return objectClass().name(); };
    if (!node) {
        KRULog(1, "-[%@ %s] asked to create an object from a nil node", selfClass(), "createObjectOfClass:fromNode:");
        return nullptr;
    }

    // A crafted document can make an element reach itself again, through references or an
    // element that carries both an identifier and a reference to it; that element yields nothing.
    if (d->decoding.count(node)) {
        const QByteArray identifier = kraAttribute(node, KRAIDAttribute);
        reportError(QStringLiteral("Reference cycle"),
                    formatted("The element <%s> \"%s\" refers back to itself while it is being read; the reference "
                              "was left out.",
                              nameOf(node), identifier.constData()),
                    0);
        return nullptr;
    }
    if (d->depth >= maximumDecodingDepth) {
        reportError(QStringLiteral("Objects nested too deeply"),
                    formatted("The element <%s> lies more than %d objects deep; it was left out.", nameOf(node),
                              maximumDecodingDepth),
                    0);
        return nullptr;
    }
    // The depth counts every decoding still running, second phases included, so that a chain of
    // references resolved one inside the other is bounded however it is reached.
    struct DepthScope {
        Private& p;
        explicit DepthScope(Private& p) : p(p) { ++p.depth; }
        ~DepthScope() { --p.depth; }
    } depthScope(*d);
    struct DecodingScope {
        Private& p;
        xmlNodePtr node;
        DecodingScope(Private& p, xmlNodePtr node) : p(p), node(node) { p.decoding.insert(node); }
        ~DecodingScope() { p.decoding.erase(node); }
    };
    std::optional<DecodingScope> scope(std::in_place, *d, node);

    {
        kraxml_detail::AttributeText reference;
        if (kraxml_detail::readAttributeText(node, KRAIDRefAttribute, KRANamespaceURI, true, &reference)) {
            // Resolving may decode other elements; the text is kept apart from the tree meanwhile.
            const QByteArray identifier(reference.get());
            return objectForID(identifier.constData(), cls, true);
        }
    }

    if (!cls) {
        xmlChar* krclass = xmlGetNsProp(node, BAD_CAST KRAKRClassAttribute, BAD_CAST KRANamespaceURI);
        if (krclass) {
            if (krclass[0]) {
                cls = kraxmlClassForName(kraxml_detail::text(krclass));
                if (!cls)
                    KRULog(1, "-[%@ %s] nil class and no class found matching kra:krclass=\"%s\" on node %s", selfClass(),
                           "createObjectOfClass:fromNode:", kraxml_detail::text(krclass), nameOf(node));
            }
            xmlFree(krclass);
        } else if (!isClassDeprecated(nameOf(node))) {
            KRULog(1, "-[%@ %s] nil class and node %s had no kra:krclass attribute", selfClass(),
                   "createObjectOfClass:fromNode:", nameOf(node));
        }
        if (!cls)
            return nullptr;
    }

    KRAUID* uid = nullptr;
    // The identifier's text for the messages below: the record's own copy of it once there is a
    // record, since decoding may change the element.
    const char* identifier = "";
    QByteArray identifierCopy;
    if (cls != d->lastClass) {
        d->lastClass = cls;
        d->lastClassTakesNoIdentifier = kraxmlClassTakesNoIdentifier(*cls);
    }
    if (!d->lastClassTakesNoIdentifier) {
        kraxml_detail::AttributeText identifierText;
        if (!kraxml_detail::readAttributeText(node, KRAIDAttribute, KRANamespaceURI, true, &identifierText)) {
            if (m_requireUIDs) {
                KRULog(1, "Couldn't find uid on node %p (<%s>)", static_cast<const void*>(node), nameOf(node));
                return nullptr;
            }
        } else {
            Object* registered = nullptr;
            KRAUIDManager::getUID(&uid, &registered, *m_uidNamespace, identifierText.get());
            if (registered) {
                m_errorManager->repostErrorsForObject(registered);
                return Ref<Object>::retain(registered);
            }
            if (uid && uid->name && std::strcmp(uid->name, identifierText.get()) == 0) {
                identifier = uid->name;
            } else {
                identifierCopy = QByteArray(identifierText.get());
                identifier = identifierCopy.constData();
            }
        }
    }

    Ref<Object> instance = cls->createInstance();
    auto coding = kraxmlCodingFor(instance.get());
    if (!coding)
        raiseException(ExceptionName::InvalidArgument,
                       formatted("Class %@  doesn't implement required protocol for unarchiving via %@", cls->name(),
                                 Ref<Object>::retain(this)));

    KRAVersion version = m_documentVersion;
    if (m_isMixedVersionDocument) {
        std::uint64_t nodeVersion = 0;
        if (kraxmlGetUnsignedLongLongNsProp(node, KRANamespace, KRANodeVersionAttribute, &nodeVersion))
            version = nodeVersion;
    }

    KRAErrorHandlerStackFrame* frame = m_errorManager->pushStackFrame();
    Ref<Object> object = coding->initWithXMLUnarchiver(*this, node, version);
    if (!object) {
        KRULog(10, "KRAXMLUnarchiver could not initialize an object of class %@ from node <%s> (%p) named \"%s\", "
                   "returning nil.",
               cls->name(), nameOf(node), static_cast<const void*>(node), identifier);
        m_errorManager->popStackFrame(frame, nullptr);
        return nullptr;
    }
    if (uid)
        KRAUIDManager::registerUID(uid, object.get(), object != instance && coding->kraCanBeCanonicalized());
    // The second phase runs once the object is registered: references back to it now resolve.
    scope.reset();

    if (KRAXMLCoding* objectCoding = kraxmlCodingOf(object.get())) {
        if (!objectCoding->initMoreWithXMLUnarchiver(*this, node)) {
            KRULog(1, "KRAXMLUnarchiver could not initMore an object of class %@ from node %s named \"%s\", returning "
                      "nil.",
                   cls->name(), nameOf(node), identifier);
            if (uid) {
                try {
                    KRAUIDManager::unregisterUID(uid, object.get());
                } catch (const Exception& exception) {
                    KRULog(1, "Exception unregistering UID for object of class %@ from node named \"%s\": %@",
                           cls->name(), identifier, exception.reason());
                }
            }
            m_errorManager->popStackFrame(frame, nullptr);
            return nullptr;
        }
    }
    m_errorManager->popStackFrame(frame, object.get());
    return object;
}

Ref<Object> KRAXMLUnarchiver::createObjectWithKindOfClass(const Class& cls, xmlNodePtr parent)
{
    if (!parent)
        return nullptr;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name)
            continue;
        const Class* childClass = kraxmlClassForName(nameOf(child));
        if (childClass && childClass->isSubclassOf(cls))
            return createObjectOfClass(childClass, child);
    }
    KRULog(1, "-[%@ %s] failed to find a child element of <%s> which maps to class %@", objectClass().name(),
           "createObjectWithKindOfClass:fromChildOfNode:", nameOf(parent), cls.name());
    return nullptr;
}

Ref<Object> KRAXMLUnarchiver::createObjectWithoutIdOfClass(const Class& cls, xmlNodePtr node, KRAVersion version)
{
    Ref<Object> instance = cls.createInstance();
    auto coding = kraxmlCodingFor(instance.get());
    if (!coding)
        raiseException(ExceptionName::InvalidArgument,
                       formatted("Class %@  doesn't implement required protocol for unarchiving via %@", cls.name(),
                                 Ref<Object>::retain(this)));
    Ref<Object> object = node ? coding->initWithXMLUnarchiver(*this, node, version) : nullptr;
    if (!object)
        KRULog(1, "Could not unarchive an object of class %@ from element %s:%s", cls.name(),
               prefixOf(node ? node->ns : nullptr), nameOf(node));
    return object;
}

// ---- references ---------------------------------------------------------------------------------

Ref<Object> KRAXMLUnarchiver::objectForID(const char* identifier, const Class* cls, bool shouldRepostErrors)
{
    if (!identifier || !*identifier)
        return nullptr;
    // The element is read as what it is; the kind the reference asks for only judges it.
    auto ofTheKindAskedFor = [this, identifier, cls](Ref<Object> object) -> Ref<Object> {
        if (!object || !cls || object->isKindOfClass(*cls))
            return object;
        reportError(QStringLiteral("Wrong kind of object"),
                    formatted("The document refers to \"%s\", which is a %@ where a %@ belongs; the reference was "
                              "left out.",
                              identifier, object->className(), cls->name()),
                    0);
        return nullptr;
    };
    if (Object* registered = KRAUIDManager::objectForNamespace(*m_uidNamespace, identifier)) {
        if (shouldRepostErrors)
            m_errorManager->repostErrorsForObject(registered);
        return ofTheKindAskedFor(Ref<Object>::retain(registered));
    }
    if (xmlNodePtr target = referencedNodeWithID(identifier)) {
        if (!d->decoding.count(target))
            decodeReferencedElementsAhead(target);
        return ofTheKindAskedFor(createObjectOfClass(kraxmlClassForName(nameOf(target)), target));
    }
    reportError(QStringLiteral("Missing object"),
                formatted("The document refers to an object \"%s\" that it does not contain; the reference was left "
                          "out.",
                          identifier),
                0);
    return nullptr;
}

namespace {

/// Whether `node` lies within `ancestor` (or is it).
bool isWithinElement(xmlNodePtr node, xmlNodePtr ancestor)
{
    for (; node; node = node->parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

/// The identifiers that the elements of the subtree refer to, in document order, without
/// recursion.
std::vector<QByteArray> referencesWithinElement(xmlNodePtr element)
{
    std::vector<QByteArray> references;
    kraxml_detail::forEachElementWithin(element, [&](xmlNodePtr node) {
        QByteArray reference = kraAttribute(node, KRAIDRefAttribute);
        if (!reference.isEmpty())
            references.push_back(std::move(reference));
    });
    return references;
}

} // namespace

void KRAXMLUnarchiver::decodeReferencedElementsAhead(xmlNodePtr target)
{
    // An element that refers to elements further on would decode each of them inside itself,
    // and a chain of such elements side by side would nest as deep as it is long. Instead the
    // elements it needs, and those they need in turn, are decoded first, one after the other
    // from this list, so that each reference then finds its object registered. References into
    // the element's own subtree are left to its own decoding: that is real nesting.
    struct Pending {
        xmlNodePtr node;
        bool expanded;
    };
    std::vector<Pending> work{{target, false}};
    std::unordered_set<xmlNodePtr> listed{target};
    while (!work.empty()) {
        const xmlNodePtr node = work.back().node;
        if (work.back().expanded) {
            work.pop_back();
            if (node == target)
                continue; // the caller decodes it
            if (Ref<Object> object = createObjectOfClass(kraxmlClassForName(nameOf(node)), node))
                d->decodedAhead.push_back(std::move(object));
            continue;
        }
        work.back().expanded = true;
        const std::vector<QByteArray> references = referencesWithinElement(node);
        // Pushed last to first, so that they are decoded in document order.
        for (auto reference = references.rbegin(); reference != references.rend(); ++reference) {
            if (KRAUIDManager::objectForNamespace(*m_uidNamespace, reference->constData()))
                continue;
            xmlNodePtr needed = referencedNodeWithID(reference->constData());
            if (!needed || listed.count(needed) || d->decoding.count(needed) || isWithinElement(needed, node))
                continue;
            listed.insert(needed);
            work.push_back({needed, false});
        }
    }
}

xmlNodePtr KRAXMLUnarchiver::referencedNodeWithID(const char* identifier)
{
    if (!identifier)
        return nullptr;
    if (!d->mapIDsToNodes) {
        d->mapIDsToNodes = std::make_unique<Private::NodeMap>();
        d->mapIDsToNodes->reserve(1123);
        kraxml_detail::forEachElementWithin(rootNode(), [&](xmlNodePtr node) {
            const QByteArray id = kraAttribute(node, KRAIDAttribute);
            if (!id.isEmpty())
                (*d->mapIDsToNodes)[id.toStdString()] = node;
        });
    }
    auto it = d->mapIDsToNodes->find(std::string_view(identifier));
    return it == d->mapIDsToNodes->end() ? temporaryNodeWithID(identifier) : it->second;
}

void KRAXMLUnarchiver::forgetIdentifierMap()
{
    d->mapIDsToNodes.reset();
}

void KRAXMLUnarchiver::unarchiveChildrenOfNode(xmlNodePtr node, KRAChildUnarchiveHandler& handler, KRAVersion version)
{
    if (!node)
        return;
    if (KRAChildUnarchiveProvider* provider = streamingProviderForNode(node)) {
        provider->unarchiveChildrenOfNode(node, handler, *this, version);
        // Delivered once; a failed read raised above and keeps the provider for another try.
        clearStreamingProvider(node);
        return;
    }
    for (xmlNodePtr child = node->children; child;) {
        xmlNodePtr next = child->next; // the handler may unlink what it has read
        handler.handleNode(child, *this, version);
        child = next;
    }
}

void KRAXMLUnarchiver::addStreamedElementName(const char* name)
{
    kraAddStreamedElementName(name);
}

// ---- deprecated names ---------------------------------------------------------------------------

void KRAXMLUnarchiver::addDeprecatedClassNames(const std::set<std::string>& names)
{
    std::lock_guard lock(deprecatedNamesMutex);
    if (!deprecatedNames)
        deprecatedNames = new std::set<std::string, std::less<>>; // kept for the process
    deprecatedNames->insert(names.begin(), names.end());
}

bool KRAXMLUnarchiver::isClassDeprecated(const char* name)
{
    if (!name)
        return false;
    std::string_view text(name);
    if (text.size() > 4 && text.substr(text.size() - 4) == "-ref")
        text.remove_suffix(4);
    std::lock_guard lock(deprecatedNamesMutex);
    return deprecatedNames && deprecatedNames->find(text) != deprecatedNames->end();
}

// ---- metadata, localisation, errors -------------------------------------------------------------

void KRAXMLUnarchiver::setMetadata(Ref<Object> value, const QString& key)
{
    if (!value) {
        clearMetadataForKey(key);
        return;
    }
    m_metaDataMap->setObject(std::move(value), key);
}

Ref<Object> KRAXMLUnarchiver::metadataForKey(const QString& key) const
{
    return m_metaDataMap->objectForKey(key);
}

void KRAXMLUnarchiver::clearMetadataForKey(const QString& key)
{
    if (m_metaDataMap->containsKey(key))
        m_metaDataMap->removeObjectForKey(key);
}

bool KRAXMLUnarchiver::boolValueOfMetadataForKey(const QString& key) const
{
    return StringNumbers::boolValueOfObject(metadataForKey(key).get());
}

void KRAXMLUnarchiver::setLocalizer(Ref<Object> localizer)
{
    m_localizerObject = dynamic_cast<KRALocalizer*>(localizer.get()) ? std::move(localizer) : nullptr;
}

QString KRAXMLUnarchiver::localizedStringForKey(const QString& key, const QString& prefix)
{
    auto* localizer = dynamic_cast<KRALocalizer*>(m_localizerObject.get());
    if (!localizer)
        return key;
    return localizer->localizedStringForKey(key, prefix, m_errorManager.get());
}

QString KRAXMLUnarchiver::localizedStringForKey(const QString& key, const QString& prefix, bool* wasMissingEntry)
{
    auto* localizer = dynamic_cast<KRALocalizer*>(m_localizerObject.get());
    if (!localizer)
        return key;
    return localizer->localizedStringForKey(key, prefix, wasMissingEntry);
}

void KRAXMLUnarchiver::reportError(KRAError* error)
{
    m_errorManager->reportError(error);
}

void KRAXMLUnarchiver::reportError(const QString& name, const QString& description, int severity, Ref<Object> info)
{
    m_errorManager->reportErrorWithName(name, description, severity, std::move(info));
}

Ref<Array> KRAXMLUnarchiver::errors() const
{
    return m_errorManager->errors();
}

KRAErrorHandlerStackFrame* KRAXMLUnarchiver::pushErrorHandlerStackFrame()
{
    return m_errorManager->pushStackFrame();
}

void KRAXMLUnarchiver::popErrorHandlerStackFrame(KRAErrorHandlerStackFrame* frame)
{
    m_errorManager->popStackFrame(frame, nullptr);
}

void KRAXMLUnarchiver::setErrorHandler(Ref<Object> handler)
{
    m_errorManager->setTopErrorHandler(std::move(handler));
}

bool KRAXMLUnarchiver::documentMightBeVolatile() const
{
    if (m_path.isEmpty())
        return false;
    const QString folder = QFileInfo(QDir::cleanPath(m_path)).path();
    return QFileInfo(folder).suffix().compare(QStringLiteral("mimeattach"), Qt::CaseInsensitive) == 0;
}

// ---- data files ---------------------------------------------------------------------------------

KREDataManager* KRAXMLUnarchiver::dataManager() const
{
    return d->dataManager.get();
}

void KRAXMLUnarchiver::setDataManager(Ref<KREDataManager> manager)
{
    d->dataManager = std::move(manager);
}

void KRAXMLUnarchiver::setForceAppRelativeDataWithPathPrefix(const QString& prefix)
{
    d->pathPrefixForForcingAppRelativeData = prefix;
}

QString KRAXMLUnarchiver::pathPrefixForForcingAppRelativeData() const
{
    return d->pathPrefixForForcingAppRelativeData;
}
