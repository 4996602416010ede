#pragma once

#include "KRAObjectTable.h"
#include "KRAVersion.h"

#include "FileReference.h"
#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

class Array;
class KRAError;
class KRAErrorHandlerStackFrame;
class KRAErrorManager;
#include "KRAUIDNamespace.h"
class KREBackgroundArchiver;
class KREData;
class KREDataArchiver;
class KREDataManager;
class KRUCryptoKey;
class MutableDictionary;

/// Makes the folder `name` (which may hold several components) inside `parent`, removing files
/// that stand where a folder must go. Answers whether the folder now exists; `reason` (optional)
/// receives the text of the failure.
bool kraCreateDirectory(const QString& parent, const QString& name, QString* reason = nullptr);
/// The same, raising NSGenericException with the reason on failure.
void p_ensureDirectoryOrThrowException(const QString& parent, const QString& name);
/// Marks the folder as a package (the has-bundle flag of its desktop information), so that the
/// file browser shows it as one document; failures are logged.
void p_setPackageBitOn(const QString& path);
/// The compression level of saved directory packages: the user default "SaveCompressionLevel"
/// read as text, 6 when it is absent, at most 9, and 0 (no compression) for 0 or less.
int kraPackageCompressionLevel();

/// Save types of an archiver.
enum : unsigned {
    KRAOrdinarySaveType = 0, ///< saving an existing document in place
    KRASaveAsType = 1,       ///< the first save, or save-as
    KRASaveToType = 2,       ///< save-to: a copy elsewhere; the document keeps its path
};

/// Turns a graph of model objects into one libxml2 document, the index XML of a document package.
///
/// Every object is handed to the archiver, which makes an element for it, named by the registry
/// (KRArchivingUtils.h), marks it with an identifier (kra:ID, "%.32s-%u" of the class name and a
/// counter) and lets the object write itself into it (`KRAXMLCoding::encodeWithXMLArchiver`). The
/// second time an object is met, an empty element named like its element plus "-ref" carries
/// kra:IDREF with that identifier instead. Colours, the null object, values (numbers among them)
/// and strings take no identifier and are written in full each time.
///
/// One archiver serves one save and is used by the thread that saves.
class KRAXMLArchiver : public Object {
    TV_OBJECT(KRAXMLArchiver)
public:
    using VersionForClassMap = std::unordered_map<const Class*, KRAVersion>;

    /// With no namespace a new one is made; a version-per-class map makes a mixed-version
    /// document. Sets the process-wide current archiving version to the document version.
    static Ref<KRAXMLArchiver> create(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                                      int packageType, Ref<KRAUIDNamespace> uidNamespace = nullptr,
                                      bool allowEncryption = true, const VersionForClassMap* versionForClassMap = nullptr);
    /// The archiver of a document save: the data files of the manager are written with the
    /// package. A directory package (type 1) gets a KRAXMLBundleArchiver, whose package folder
    /// is made now (a failure is reported as an error of severity 100); a single-file package
    /// writes through the manager's background archiver.
    static Ref<KRAXMLArchiver> create(const QString& path, KRAArchivedVersions versions, Ref<KREDataManager> manager,
                                      unsigned saveType, int packageType, Ref<KRAUIDNamespace> uidNamespace = nullptr,
                                      bool allowEncryption = true, const VersionForClassMap* versionForClassMap = nullptr);

    // Encoding

    /// Makes the root element for the object (in the top default namespace when none is given),
    /// declares the kra, kr and xsi namespaces, writes the versions and encodes the object into it.
    xmlNodePtr encodeObjectAsRootNodeNamed(Object* object, const char* name, xmlNsPtr ns);
    /// Makes the document's root element without an object: namespaces and versions only.
    xmlNodePtr createRootNodeNamed(const char* name, xmlNsPtr ns);
    /// The object's element (named by the registry when no name is given), or a reference element
    /// when the object was written before.
    virtual xmlNodePtr encodeObjectAsChildOf(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns);
    xmlNodePtr encodeObjectAsChildOf(Object* object, xmlNodePtr parent, xmlNsPtr ns);
    /// A new child into which the object writes itself with the given version: no identifier, no
    /// reference bookkeeping, no encoder, no error frame.
    xmlNodePtr encodeWithoutIdObject(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns,
                                     KRAVersion version);
    void identifyObject(Object* object, xmlNodePtr node);
    /// The identifier that a reference to the object carries, or null when it has none.
    const char* nameOfReferenceToEncodedObject(Object* object);

    /// Writes the encoder in the object's place; references to the object then point at the
    /// encoder's element.
    void setEncoder(Ref<Object> encoder, Object* object);
    Object* encoderForObject(const Object* object) const;
    void removeEncoderForObject(const Object* object);

    /// Only objects referenced at least once get kra:ID, written when the first reference is made.
    void enableLazyUUIDs();
    bool lazyUUIDs() const { return m_lazyTable != nullptr; }
    /// Writes identifiers at once although lazy identifiers are on; answers the previous setting.
    bool disableLazyUUIDs(bool disable);

    bool hasEncodedObject(const Object* object) const;
    void addEncodedObject(Object* object);
    std::vector<Ref<Object>> encodedObjects() const;
    /// Forgets that the objects were written and drops their identifiers, so that they are written
    /// again with new ones.
    void setReencodedObjects(const std::vector<Object*>& objects);
    /// Saves the set of written objects; `resetEncodedObjects` puts it back.
    void markEncodedObjects();
    void resetEncodedObjects();

    /// The namespace through which identifiers are found: the own one, or (with encoders) a view
    /// that answers an encoder's identifier for the object it stands for.
    Ref<KRAUIDNamespace> uidNamespace();
    KRAUIDNamespace* ownUidNamespace() const { return m_uidNamespace.get(); }

    /// Keeps the provider (a KRAXMLStreamingChildEncodeProvider) alive and lets it write the
    /// element's children when the document is serialised.
    void registerStreamingChildEncodeProvider(Ref<Object> provider, xmlNodePtr node);
    /// Said by a provider around writing its children: providers registered meanwhile build
    /// their children into the tree at once.
    void setWritingStreamedChildren(bool writing) { m_streamedChildrenDepth += writing ? 1 : -1; }

    /// The owner of the document's data files, through which encoders make data files of bytes
    /// they hold (colour profiles); none unless the document gives its own.
    KREDataManager* dataManager() const { return m_dataManager.get(); }
    /// Takes the manager (before anything is encoded) and sets up the data files' writing for it.
    void setDataManager(Ref<KREDataManager> manager);
    /// Writes the data files of this save.
    KREDataArchiver* dataArchiver() const { return m_dataArchiver.get(); }
    /// The key of a protected document, or null.
    KRUCryptoKey* cryptoKey() const { return m_cryptoKey.get(); }
    /// The identifier written into a protected package.
    QByteArray encryptedDocumentUuid() const { return m_encryptedDocumentUuid; }

    // Writing the package

    /// Writes the index XML and the package around it; every failure that makes the package
    /// unusable raises NSGenericException, and a single-file package that fails is removed.
    void writeWithIndexFileName(const QString& indexFileName, bool useTempIndex);
    /// Saves bytes as a file of the package (before the index is written); answers whether they
    /// were saved.
    virtual bool saveData(const QByteArray& data, const QString& filename, const QString& subdirectory,
                          OSType fileType);
    /// Puts the data files onto the package now at its final path.
    void finishArchivingWithFinalPath(const QString& finalPath);
    /// The name with the extension "tmp".
    static QString tempIndexFilename(const QString& name);
    void wroteFile(const QString& name, const QString& subdirectory);
    /// Whether data files the save does not record may go to temporary storage.
    virtual bool shouldMoveUnusedDataToTempStorage(KREData* data) const;
    /// The background archiver of a single-file package, or null.
    KREBackgroundArchiver* backgroundArchiver() const { return m_zipBackgroundArchiver.get(); }
    bool outputVolumeIsSuitableForBackgroundArchiving() const;
    /// Sets the file's type code and, when asked, adds owner read-write and group and others read
    /// to its permissions; answers whether that worked.
    static bool setHFSType(OSType fileType, const QString& path, bool setWritePermissions);
    bool indexXmlWritten() const { return m_indexXmlWritten; }

    // Metadata shared by the encoders of one archive

    void setMetadata(Ref<Object> value, const QString& key);
    Ref<Object> metadataForKey(const QString& key) const;
    bool boolValueOfMetadataForKey(const QString& key) const;
    void clearMetadataForKey(const QString& key);

    // Errors, forwarded to the error manager

    void reportError(const QString& name, const QString& description, int severity, Ref<Object> info = nullptr,
                     const QString& category = QString());
    void reportError(KRAError* error);
    void setErrorHandler(Ref<Object> handler);
    Ref<Array> errors() const;
    KRAErrorHandlerStackFrame* pushErrorHandlerStackFrame();
    void popErrorHandlerStackFrame(KRAErrorHandlerStackFrame* frame);
    KRAErrorManager& errorManager() const { return *m_errorManager; }
    /// The localized "Export Warning", under which export warnings are reported.
    static QString exportWarningName();

    // Queries

    KRAVersion documentVersion() const { return m_versions.documentVersion; }
    KRAVersion compatibleDocumentVersion() const { return m_versions.compatibleVersion; }
    bool isMixedVersionDocument() const { return m_versionForClass != nullptr; }
    KRAVersion versionForClass(const Class& cls) const;
    bool isFirstSaveOrSaveAs() const { return m_saveType == KRASaveAsType; }
    bool isSaveTo() const { return m_saveType == KRASaveToType; }
    unsigned saveType() const { return m_saveType; }
    int packageType() const { return m_packageType; }
    bool toThemeOrTemplate() const { return m_toThemeOrTemplate; }
    void setToThemeOrTemplate(bool value) { m_toThemeOrTemplate = value; }
    virtual bool isForPasteboard() const { return false; }
    xmlDocPtr xmlDocument() const { return m_doc; }
    /// Hands the document over to the caller, who frees it.
    xmlDocPtr orphanXmlDocument();
    const QString& outputPath() const { return m_outputPath; }
    const QStringList& filesWritten() const { return m_filesWritten; }
    /// Records a file written into the package, under `pathForSavingDocumentData` of its path.
    void wroteFileAtPath(const QString& path) { m_filesWritten.append(pathForSavingDocumentData(path)); }
    /// The form in which a package path is recorded; the path itself here.
    virtual QString pathForSavingDocumentData(const QString& path) const { return path; }
    QString finalDocumentPath() const { return m_finalDocumentPath; }
    void setFinalDocumentPath(const QString& path) { m_finalDocumentPath = path; }
    void disableStreamingArchiving() { m_disableStreamingArchiving = true; }
    bool streamingArchivingIsDisabled() const { return m_disableStreamingArchiving; }

    /// Debugging: writes the document formatted to the path (not to an existing folder).
    void dumpDocumentToPath(const QString& path);

protected:
    KRAXMLArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType, int packageType,
                   Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption, const VersionForClassMap* versionForClassMap);
    ~KRAXMLArchiver() override;

    /// Makes the package folder of a directory package and sets the data files' writing up.
    void setUpPackage(Ref<KREDataManager> manager);
    /// Takes another data archiver in place of the own one (a sub-bundle's XML inside a save).
    void replaceDataArchiver(Ref<KREDataArchiver> dataArchiver);
    /// Whether this archiver writes the XML of a sub-bundle of a larger save.
    virtual bool writesSubBundleXml() const { return false; }

private:
    void setUpDataFiles(Ref<KREDataManager> manager);
    void writeDirectoryPackage(const QString& indexFileName, bool useTempIndex);
    void writeZipPackage(const QString& indexFileName);
    void writeEncryptedIndex(const QString& path, bool compressed, bool format);
    void writeProtectedPackageFiles();

    xmlNodePtr encodeReference(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns);
    void encodeInto(Object* object, xmlNodePtr node, KRAVersion version);
    void setIdentifier(xmlNodePtr node, const char* identifier);

    using ObjectSet = KRAObjectSet;

    QString m_outputPath;
    QString m_finalDocumentPath;
    int m_packageType;
    xmlDocPtr m_doc;
    bool m_ownsDoc = true;
    unsigned m_saveType;
    Ref<KRAUIDNamespace> m_uidNamespace;
    bool m_rootNodeEncoded = false;
    QStringList m_filesWritten;
    ObjectSet m_encodedObjects;
    std::unique_ptr<std::unordered_map<const Object*, Ref<Object>>> m_objectEncoderMap;
    struct LazyTable;
    std::unique_ptr<LazyTable> m_lazyTable;
    bool m_promiscuousKRAIDs = false;
    bool m_disableStreamingArchiving = false;
    bool m_toThemeOrTemplate = false;
    Ref<MutableDictionary> m_metaDataMap;
    Ref<KREDataManager> m_dataManager;
    Ref<KREDataArchiver> m_dataArchiver;
    Ref<KREBackgroundArchiver> m_zipBackgroundArchiver;
    Ref<KRUCryptoKey> m_cryptoKey;
    QByteArray m_encryptedDocumentUuid;
    bool m_allowEncryption = true;
    bool m_indexXmlWritten = false;
    Ref<KRAErrorManager> m_errorManager;
    KRAArchivedVersions m_versions;
    std::unique_ptr<VersionForClassMap> m_versionForClass;
    std::vector<Ref<Object>> m_streamingChildEncodeProviders;
    int m_streamedChildrenDepth = 0;
    std::vector<ObjectSet> m_encodedObjectsStack;
};
