#pragma once

#include "KRAArchivedDocument.h"
#include "KRAVersion.h"

#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class Array;
class KRAChildUnarchiveHandler;
class KRAChildUnarchiveProvider;
class KRAIndexXmlLocator;
class KREDataManager;
class KRUCryptoKey;
class KRUZipArchive;
class KRUDataRepresentation;
class KRAError;
class KRAErrorHandlerStackFrame;
class KRAErrorManager;
#include "KRAUIDNamespace.h"
class MutableDictionary;

/// Turns the index XML of a document back into the object graph: each element is mapped to the
/// class registered for its name, the object is made by the class's factory and filled by its
/// `KRAXMLCoding::initWithXMLUnarchiver`, identifiers are registered so that references resolve to
/// the same object (a reference that comes before its target decodes the target on the spot),
/// and every object is given the version it is read by.
///
/// Decoding never stops for a bad element: it is logged, or reported as a KRAError, and yields
/// nothing. A reference to an element that is still being decoded (a cycle) and a reference to an
/// identifier that the document does not hold are reported as errors and yield nothing.
///
/// One unarchiver reads one document, on one thread. The caller keeps owning the index document
/// and frees it after releasing the objects.
class KRAXMLUnarchiver : public Object, public KRAArchivedDocument {
    TV_OBJECT(KRAXMLUnarchiver)
public:
    // Reading a package (a folder, or one zip file). Each form checks the package and its
    // protection and asks the configured passphrase controller for the passphrase of a
    // protected package. A package that is missing or unreadable, whose passphrase was not given
    // or whose protection is too new gives an unarchiver without index document (`rootNode` is
    // null; `errors`, `didUserCancelPasswordEntry` and `compatibleDocumentVersion` tell why); an
    // index that cannot be parsed gives none at all. The caller frees `indexXml`.

    /// The index under the file name (a relative path), compressed or not.
    static Ref<KRAXMLUnarchiver> createFromPath(const QString& path, const QString& indexFilename,
                                                Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace = nullptr);
    static Ref<KRAXMLUnarchiver> createFromPath(const QString& path, const KRAIndexXmlLocator& locator,
                                                Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace = nullptr);
    /// The package checks on an index document the caller parsed and keeps owning.
    static Ref<KRAXMLUnarchiver> createFromPath(const QString& path, xmlDocPtr indexXml, Ref<KREDataManager> manager,
                                                Ref<KRAUIDNamespace> uidNamespace, bool isMixedVersionDocument);

    /// An unarchiver over an index document that the caller has parsed and keeps owning; with no
    /// namespace a new one is made.
    static Ref<KRAXMLUnarchiver> create(const QString& path, xmlDocPtr indexXml,
                                        Ref<KRAUIDNamespace> uidNamespace = nullptr,
                                        bool isMixedVersionDocument = false);

    // Objects. Every result is owned by the caller's Ref (and, for an identified object, by the
    // namespace, which keeps it registered).

    /// The object for an element, its class chosen by the element's name.
    Ref<Object> createObjectFromNode(xmlNodePtr node);
    /// The central operation; a null class is taken from kra:krclass.
    Ref<Object> createObjectOfClass(const Class* cls, xmlNodePtr node);
    /// The class registered for the given name instead of the element's own.
    Ref<Object> createObjectWithXMLName(const char* name, xmlNodePtr node);
    /// The object of the first child element whose registered class is the class or a subclass.
    Ref<Object> createObjectWithKindOfClass(const Class& cls, xmlNodePtr parent);
    /// Makes and fills an object by the given version: no identifier, error frame or second phase.
    Ref<Object> createObjectWithoutIdOfClass(const Class& cls, xmlNodePtr node, KRAVersion version);
    /// The object registered under the identifier, decoded from its element (as the class of
    /// that element) when it was not made yet. Null, with a "Wrong kind of object" error, when a
    /// class is given and the object is not of it.
    Ref<Object> objectForID(const char* identifier, const Class* cls, bool shouldRepostErrors);
    /// The element that carries the identifier, or null.
    xmlNodePtr referencedNodeWithID(const char* identifier);
    /// Hands every child node of the element to the handler, in order.
    void unarchiveChildrenOfNode(xmlNodePtr node, KRAChildUnarchiveHandler& handler, KRAVersion version);

    // Versions

    KRAVersion documentVersion() const { return m_documentVersion; }
    /// The root's "compatible-version" (upgraded), else the document version; 0 without a root;
    /// one above the current version for a package protected in an unsupported format.
    KRAVersion compatibleDocumentVersion() const;
    bool isMixedVersionDocument() const { return m_isMixedVersionDocument; }

    // Metadata

    void setMetadata(Ref<Object> value, const QString& key);
    Ref<Object> metadataForKey(const QString& key) const;
    void clearMetadataForKey(const QString& key);
    bool boolValueOfMetadataForKey(const QString& key) const;

    // Localisation (the localizer is a KRALocalizer)

    void setLocalizer(Ref<Object> localizer);
    Object* localizer() const { return m_localizerObject.get(); }
    void setTextAutomaticallyLocalizable(bool value) { m_textAutomaticallyLocalizable = value; }
    bool isTextAutomaticallyLocalizable() const { return m_textAutomaticallyLocalizable; }
    QString localizedStringForKey(const QString& key, const QString& prefix);
    QString localizedStringForKey(const QString& key, const QString& prefix, bool* wasMissingEntry);

    // Errors, forwarded to the error manager

    void reportError(KRAError* error);
    void reportError(const QString& name, const QString& description, int severity, Ref<Object> info = nullptr);
    Ref<Array> errors() const;
    KRAErrorHandlerStackFrame* pushErrorHandlerStackFrame();
    void popErrorHandlerStackFrame(KRAErrorHandlerStackFrame* frame);
    void setErrorHandler(Ref<Object> handler);
    KRAErrorManager& errorManager() const { return *m_errorManager; }

    /// Adds an element name whose children the streaming parser skips (kraAddStreamedElementName).
    static void addStreamedElementName(const char* name);

    // Streaming parse (KRAStreamingParse.h): elements whose children were skipped read them again
    // from the index bytes when `unarchiveChildrenOfNode` asks.

    /// The index reopened at the offset (in its decompressed bytes), as the context of
    /// `streamingInputReadFunction`. Raises NSGenericException "No streaming input context
    /// available" when the index was not read by a streaming parse of this unarchiver, and when
    /// it cannot be reopened at the offset.
    virtual void* streamingInputContextAtOffset(std::uint64_t offset);
    virtual KRAStreamingReadFunction streamingInputReadFunction();
    /// Reads the children of every skipped element into the tree now: the tree is then the whole
    /// document, as if it had been parsed without streaming.
    void resolveStreaming();
    /// While set, identifiers inside the node (a child being read again) resolve too.
    void setTemporaryNode(xmlNodePtr node);
    /// The number of elements whose children are still to be read again.
    std::size_t streamingProviderCount() const;

    // Deprecated element names, process-wide, filled during start-up

    static void addDeprecatedClassNames(const std::set<std::string>& names);
    /// Whether the name (less a trailing "-ref") is deprecated.
    static bool isClassDeprecated(const char* name);

    // Accessors

    xmlNodePtr rootNode() const;
    xmlDocPtr indexXml() const { return m_xmlDocument; }
    const QString& path() const { return m_path; }
    KRAUIDNamespace& uidNamespace() const { return *m_uidNamespace; }
    virtual bool isForPasteboard() const { return false; }
    void setUIDsRequired(bool required) { m_requireUIDs = required; }
    void setFromThemeOrTemplate(bool value) { m_fromThemeOrTemplate = value; }
    bool fromThemeOrTemplate() const { return m_fromThemeOrTemplate; }
    void setBaseBundlePath(const QString& path) { m_baseBundlePath = path; }
    const QString& baseBundlePath() const { return m_baseBundlePath; }
    /// Whether the package lies directly in a mail attachment folder (extension "mimeattach").
    bool documentMightBeVolatile() const;

    // Data files of the package

    /// The owner of the data files read; the data files of a document register with it.
    KREDataManager* dataManager() const;
    void setDataManager(Ref<KREDataManager> manager);
    /// Where a data file of the package is looked for; here the path itself.
    virtual QString pathForLoadingDocumentData(const QString& path) { return path; }
    /// The bytes of a data file of the package (an entry of a zip package), or null: for a null
    /// path, and for a path that leads outside the package (or the base bundle) once its links are
    /// resolved. A file of a protected folder package needs its archived length (raises without).
    Ref<KRUDataRepresentation> dataRepresentationForDocumentPath(const QString& path);
    Ref<KRUDataRepresentation> dataRepresentationForDocumentPath(const QString& path, std::int64_t archivedDataLength);
    /// The whole bytes of a file no data file owns, decrypted in a protected package; null when
    /// it cannot be read or lies outside the package.
    QByteArray unmanagedDataFromDocumentPath(const QString& path);
    bool didUserCancelPasswordEntry() const;

    // KRAArchivedDocument
    QString documentPath() const override { return m_path; }
    bool hasFileAtDocumentPath(const QString& path, bool* isDirectory) const override;
    int packageType() const override;
    /// The opened archive of a zip package, else null.
    KRUZipArchive* zipArchive() const;
    /// The key of a protected package once its passphrase was given, else null.
    KRUCryptoKey* cryptoKey() const;
    void setForceAppRelativeDataWithPathPrefix(const QString& prefix);
    QString pathPrefixForForcingAppRelativeData() const;

protected:
    KRAXMLUnarchiver(const QString& path, Ref<KRAUIDNamespace> uidNamespace, bool isMixedVersionDocument);
    ~KRAXMLUnarchiver() override;

    /// Keeps the document and reads its versions.
    void setIndexXml(xmlDocPtr document);
    /// The version of a root without "version": 0 (and a log) here; subclasses give their own.
    virtual KRAVersion defaultDocumentVersion();
    void setUnsupportedEncryptionVersion(bool value) { m_isUnsupportedEncryptionVersion = value; }

    /// The package, protection and passphrase steps of every path-based form; false when the
    /// unarchiver is to be answered without index document.
    bool preparePackage();
    /// Parses the index the locator finds into a new document (owned by the caller), or null.
    xmlDocPtr parsePackageIndex(const KRAIndexXmlLocator& locator);
    /// The index read in place of a missing or empty one: the program's "BlankPage" resource of
    /// type "xml.gz".
    virtual QString blankPageIndexPath() const;

    /// The index parses of the streaming forms: they remember how to reopen the index.
    xmlDocPtr parseStreamingIndexFile(const QString& path);
    xmlDocPtr parseStreamingIndexEntry(const Ref<KRUDataRepresentation>& entry);
    xmlDocPtr parseStreamingEncryptedIndex(const QString& path, KRUCryptoKey* key, bool inflate);

private:
    struct StreamingState;
    StreamingState& streamingState();
    /// Takes the providers a streaming parse left on the document.
    void takeStreamingProviders(xmlDocPtr document);
    KRAChildUnarchiveProvider* streamingProviderForNode(xmlNodePtr node) const;
    void clearStreamingProvider(xmlNodePtr node);
    /// The element inside the temporary node that carries the identifier, or null.
    xmlNodePtr temporaryNodeWithID(const char* identifier);
    void forgetIdentifierMap();
    std::shared_ptr<StreamingState> m_streaming;

    struct PackageState;
    bool checkPackageTypeAtPath();
    bool isDocumentEncryptedUnsupportedVersion(bool* unsupported);
    bool getPassphraseForEncryptedDocument();
    QString localizedPackageText(const QString& key) const;
    Ref<KRUDataRepresentation> dataRepresentation(const QString& path, bool hasArchivedLength, std::int64_t length);
    /// The full path of a relative path, when it stays inside the package (or the base bundle).
    QString confinedFullPath(const QString& relative) const;
    std::shared_ptr<PackageState> m_package;

private:
    struct Private;
    /// Decodes, before the target, the elements outside it that it refers to and that are not
    /// made yet, and in turn those that they refer to.
    void decodeReferencedElementsAhead(xmlNodePtr target);

    xmlDocPtr m_xmlDocument = nullptr;
    QString m_path;
    QString m_baseBundlePath;
    Ref<Object> m_localizerObject;
    Ref<KRAUIDNamespace> m_uidNamespace;
    bool m_requireUIDs = true;
    Ref<MutableDictionary> m_metaDataMap;
    Ref<KRAErrorManager> m_errorManager;
    KRAVersion m_documentVersion = 0;
    bool m_isUnsupportedEncryptionVersion = false;
    bool m_isMixedVersionDocument = false;
    bool m_fromThemeOrTemplate = false;
    bool m_textAutomaticallyLocalizable = false;
    std::unique_ptr<Private> d;
};
