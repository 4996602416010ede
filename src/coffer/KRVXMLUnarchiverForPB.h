#pragma once

#include "KRAXMLUnarchiver.h"

class KRVPasteboardStreamingInput;
class Pasteboard;

/// An unarchiver whose index document is parsed from the bytes of one pasteboard type (the
/// flavour), inflated first for the compressed flavour. Internal entities are substituted;
/// nothing outside the bytes is loaded (no external entity, no DTD, no network).
///
/// The caller frees the index document (`indexXml`) after reading. The path-based creation forms
/// of the base make no pasteboard unarchiver.
class KRVXMLUnarchiverForPB : public KRAXMLUnarchiver {
    TV_OBJECT(KRVXMLUnarchiverForPB)
public:
    /// Null (and a log) when the pasteboard lacks the flavour or its bytes do not parse; without
    /// a namespace a new one is made.
    static Ref<KRVXMLUnarchiverForPB> create(const QString& flavor, const QString& dataFlavorPrefix,
                                             Ref<Pasteboard> pasteboard, Ref<KREDataManager> dataManager,
                                             Ref<KRAUIDNamespace> uidNamespace = nullptr);

    bool isForPasteboard() const override { return true; }
    /// The uncompressed bytes at the offset; raises NSGenericException "No streaming input
    /// context available" for the compressed flavour, which is always read whole.
    void* streamingInputContextAtOffset(std::uint64_t offset) override;
    KRAStreamingReadFunction streamingInputReadFunction() override;

    const QString& flavor() const { return mFlavor; }
    const QString& dataFlavorPrefix() const { return mDataFlavorPrefix; }
    Pasteboard* pasteboard() const { return mPB.get(); }

protected:
    KRVXMLUnarchiverForPB(const QString& flavor, const QString& dataFlavorPrefix, Ref<Pasteboard> pasteboard,
                          Ref<KRAUIDNamespace> uidNamespace);
    ~KRVXMLUnarchiverForPB() override;

    /// An archive without "version" is of the oldest pasteboard form.
    KRAVersion defaultDocumentVersion() override { return KRA05DocumentVersion; }

private:
    QString mFlavor;
    QString mDataFlavorPrefix;
    Ref<Pasteboard> mPB;
    Ref<KRVPasteboardStreamingInput> mStreamingInput;
};
