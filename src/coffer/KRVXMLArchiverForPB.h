#pragma once

#include "KRAXMLBundleArchiver.h"

class KRVPasteboardAssistant;

/// An archiver whose document becomes the bytes of one pasteboard type (the flavour), staged in
/// a pasteboard assistant, instead of a package. A file that a model object saves directly becomes
/// a pasteboard type of its own: the data-flavour prefix, ":", the subfolder, "/" and the name
/// ("kr:thumbs/a.png"), or the prefix, ":" and the name without a subfolder.
///
/// Use: create, make the root and encode through the base's operations, `writeToPasteboard`,
/// release. The assistant's copy operation must be open for what is staged to reach the
/// pasteboard.
class KRVXMLArchiverForPB : public KRAXMLBundleArchiver {
    TV_OBJECT(KRVXMLArchiverForPB)
public:
    /// A save-to into a directory package without path, with the current versions; without a
    /// namespace a new one is made.
    static Ref<KRVXMLArchiverForPB> create(const QString& flavor, const QString& dataFlavorPrefix,
                                           Ref<KRVPasteboardAssistant> assistant, Ref<KREDataManager> dataManager,
                                           Ref<KRAUIDNamespace> uidNamespace = nullptr);

    /// Stages the document (raw deflate for the compressed flavour; indented when the user
    /// default "copyFormattedXML" is set) and the data files it refers to. Raises
    /// NSGenericException when nothing could be written; nothing is staged then.
    void writeToPasteboard();

    /// Stages the bytes under the file's type; raises NSInvalidArgumentException for a missing
    /// name ("Filename was nil.") or missing bytes ("Data was nil."). The type code is not used.
    bool saveData(const QByteArray& data, const QString& filename, const QString& subdirectory,
                  OSType fileType) override;
    using KRAXMLArchiver::encodeObjectAsChildOf;
    /// Lets an object not written yet write what it depends on first (its pre-encode hook).
    xmlNodePtr encodeObjectAsChildOf(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns) override;
    bool isForPasteboard() const override { return true; }

    const QString& flavor() const { return mFlavor; }
    const QString& dataFlavorPrefix() const { return mDataFlavorPrefix; }
    KRVPasteboardAssistant* assistant() const { return mAssistant.get(); }
    /// The pasteboard type of a file saved directly.
    static QString typeForSavedFile(const QString& prefix, const QString& filename, const QString& subdirectory);

protected:
    KRVXMLArchiverForPB(const QString& flavor, const QString& dataFlavorPrefix, Ref<KRVPasteboardAssistant> assistant,
                        Ref<KRAUIDNamespace> uidNamespace);
    ~KRVXMLArchiverForPB() override;

private:
    QString mFlavor;
    QString mDataFlavorPrefix;
    Ref<KRVPasteboardAssistant> mAssistant;
};
