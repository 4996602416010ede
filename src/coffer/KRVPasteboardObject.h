#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"
#include "Range.h"

#include <QString>
#include <QStringList>

#include <vector>

class Array;
class Dictionary;
class KRAUIDNamespace;
class KREDataManager;
class KREFileAlias;
class KRVPasteboardApplicationDelegate;
class KRVPasteboardAssistant;
class Pasteboard;

// Pasteboard types of a copy. Only the three current ones are written and read; the older forms
// are named for readers of older pasteboards.
extern const QString kKRVNativePBObjectPBType;           // "KRVNativePBObject09"
extern const QString kKRVCompressedNativePBObjectPBType; // "KRVCompressedNativePBObject09"
extern const QString kKRVNativePBClassesListPBType;      // "KRVNativePBClassesListPBType09"
extern const QString kKRVNativePBObjectPBType08;         // "KRVNativePBObject08"
extern const QString kKRVNativePBClassesListPBType08;    // "KRVNativePBClassesListPBType08"
extern const QString kKRVNativePBObjectPBType06;         // "KRVNativePBObject06"
extern const QString kKRVNativePBClassesListPBType06;    // "KRVNativePBClassesListPBType06"
extern const QString kKRVNativePBObjectPBType05;         // "KRVNativePBObject"
extern const QString kKRVNativePBClassesListPBType05;    // "KRVNativePBClassesListPBType"
extern const QString kKRVNativePBMetaDataPBType;         // "KRVNativePBMetaDataPBType09"
extern const QString kKRVNativePBMetaDataPBType08;       // "KRVNativePBMetaDataPBType08"

// Keys of the metadata property list, written by the pasteboard controller.
extern const QString kKRVNativePBMetaDataPBKey_HasPrintableText;      // "KRVHasPrintableText"
extern const QString kKRVNativePBMetaDataPBKey_HasText;               // "KRVHasText"
extern const QString kKRVNativePBMetaDataPBKey_HasDrawableAttachment; // "KRVIsSingleDrawableAttachment"
extern const QString kKRVNativePBMetaDataPBKey_HasMaskableAttachment; // "KRVIsSingleImageAttachment"
extern const QString kKRVNativePBMetaDataPBKey_HasTable;              // "KRVHasTable"
extern const QString kKRVNativePBMetaDataPBKey_HasChart;              // "KRVHasChart"
extern const QString kKRVNativePBMetaDataPBKey_TextIsPrimary;         // "KRVTextIsPrimary"

/// Unarchiver metadata: the document being pasted into.
extern const QString kKRVTargetDocumentKey; // "KRVTargetDocument"
// kKRVCrossAppPasteKey (KREData.h): the unarchiver metadata a payload's reading sets, a boolean
// number, true when another application or another version wrote the pasteboard.
/// The prefix of the pasteboard types that carry the files of a copy.
extern const QString kKRVDataFlavorPrefix; // "kr"

// The vocabularies of the applications of the family, declared on every copy's root so that
// each can read the others' copies.
extern const char* const kKRVPresentationNamespacePrefix; // "sl"
extern const char* const kKRVPresentationNamespaceURI;
extern const char* const kKRVMWNamespaceURI; // prefix "mw"
extern const char* const kKRVRZNamespaceURI; // prefix "rz": this program's

/// The payload of a copy: stylesheets, drawables, a text storage with the copied ranges, loose
/// styles, aspects, connections and one object only the copying application understands, with
/// the name and version of the application that copied and the document it was copied from.
/// It is written as the root "copied-data" of one archive in one pasteboard type and read back
/// from there, also when another application of the family or another version wrote it.
class KRVPasteboardObject : public Object, public KRAXMLCoding {
    TV_OBJECT(KRVPasteboardObject)
public:
    /// The native, compressed and class-list types, in this order.
    static const QStringList& pasteboardTypes();
    /// The two archive types.
    static const QStringList& pasteableTypes();
    /// The archive type a copy writes (the compressed one when the delegate asks for it; asked
    /// once) and the class-list type.
    static const QStringList& pasteboardTypesForCopy();
    static bool canInitFromPasteboard(Pasteboard* pasteboard);
    /// The classes the class list names, skipping names this process lacks; empty when the
    /// pasteboard holds no archive type or no readable class list.
    static std::vector<const Class*> classesAvailableFromPasteboard(Pasteboard* pasteboard);
    /// Sets the class list to the classes' names, in order.
    static void proclaimClasses(const std::vector<const Class*>& classes, KRVPasteboardAssistant& assistant);
    static void proclaimClasses(const std::vector<const Class*>& classes, Pasteboard& pasteboard);

    /// The application name, and the name with its version ("%@ %@"), computed once.
    static QString applicationName();
    static QString applicationNameAndVersion();
    /// Not retained; null for an application that says nothing.
    static void setApplicationDelegate(KRVPasteboardApplicationDelegate* delegate);

    /// A payload for a copy; `wpStorage` must also be a KRVPBOisKRWPStorage; `wpRanges` holds
    /// range values.
    static Ref<KRVPasteboardObject> create(Ref<Array> stylesheets, Ref<Array> drawables, Ref<Object> wpStorage,
                                           Ref<Array> wpRanges, Ref<Array> styles, Ref<Dictionary> aspects,
                                           Ref<Array> connections, bool textIsPrimary, Ref<Object> appNativeObject,
                                           std::vector<const Class*> appNativeClasses,
                                           const QString& originatingDocumentPath);
    /// Gives the class record the factory the unarchiver makes payloads with.
    static void installFactory();

    /// Writes the payload as one archive into the assistant (whose copy operation is open) and
    /// proclaims its classes. Archiving failures raise NSGenericException after the archiver is
    /// released and the delegate heard the end.
    void archiveToPasteboardAssistant(KRVPasteboardAssistant* assistant, Ref<KREDataManager> dataManager,
                                      const Dictionary* extraMetaData, Ref<KRAUIDNamespace> uidNamespace,
                                      xmlNsPtr appXMLNamespace);

    /// The payload the pasteboard holds, or null: no archive type, bytes that do not read, or an
    /// exception while reading (logged). Without a namespace a new one serves this read.
    static Ref<KRVPasteboardObject> createFromPasteboard(Pasteboard* pasteboard, Ref<KREDataManager> dataManager,
                                                         const Dictionary* extraMetaData = nullptr,
                                                         Ref<KRAUIDNamespace> uidNamespace = nullptr);

    const QString& appName() const { return mAppName; }
    Array* stylesheets() const { return mStylesheets.get(); }
    Array* drawables() const { return mDrawables.get(); }
    Object* wpStorage() const { return mWPStorage.get(); }
    Array* wpRanges() const { return mWPRanges.get(); }
    Array* styles() const { return mStyles.get(); }
    Dictionary* aspects() const { return mAspects.get(); }
    Array* connections() const { return mConnections.get(); }
    Object* appNativeObject() const { return mAppNativeObject.get(); }
    const std::vector<const Class*>& appNativeClasses() const { return mAppNativeClasses; }
    bool crossAppPaste() const { return mCrossAppPaste; }
    bool textIsPrimary() const { return mTextIsPrimary; }
    /// The alias's path, or null.
    QString originatingDocumentPath() const;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRVPasteboardObject();
    ~KRVPasteboardObject() override;

    /// The element children that read; those that do not are skipped (and an exception is
    /// logged); null when none reads.
    static Ref<Array> p_getArraySkippingUnknowns(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);

private:
    QString mAppName;
    Ref<KREFileAlias> mOriginatingDocumentAlias;
    Ref<Array> mStylesheets;
    Ref<Array> mDrawables;
    Ref<Object> mWPStorage;
    Ref<Array> mWPRanges;
    Ref<Array> mStyles;
    Ref<Dictionary> mAspects;
    Ref<Array> mConnections;
    Ref<Object> mAppNativeObject;
    std::vector<const Class*> mAppNativeClasses;
    xmlNsPtr mAppNativeXMLNamespace = nullptr;
    bool mCrossAppPaste = false;
    bool mTextIsPrimary = false;
};
