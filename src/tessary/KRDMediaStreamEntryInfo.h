#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

class Dictionary;
class KRSStyle;
class KRWPFrame;
class MutableDictionary;

// Metadata keys of an entry.
extern const QString kMDKRDMSEIGuid;                     // "guid"
extern const QString kMDKRDMSEIDisplayName;              // "display-name"
extern const QString kMDKRDMSEIDisplayNameIsFinalized;   // "display-name-is-finalized"
extern const QString kMDKRDMSEICachedImage;              // "cached-image"
extern const QString kMDKRDMSEICachedImageMaxDimension;  // "cached-image-size"
/// Archive metadata: a true number keeps the identity keys of entries read from a pasteboard.
extern const QString kMDKRDMSEIPreservePropertiesAfterUnarchiveFromPasteboard;

/// One entry of a media stream: a picture or a movie with its caption and its metadata. The
/// caption is a text box in the caption layout of the grid's style; an entry made without
/// styles has no stylesheet to hold text in and keeps its caption as plain text.
///
/// In an archive the entry writes a "metadata" child (string keys) when it has any and its
/// caption as a "text" child; an entry read without a caption is no entry.
class KRDMediaStreamEntryInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDMediaStreamEntryInfo)
public:
    /// The caption's text box; none for an entry made without styles.
    KRWPFrame* wpFrame() const noexcept { return mFrame.get(); }
    /// The caption's text.
    QString descriptionString() const;
    /// Replaces the whole caption.
    void setDescriptionString(const QString& description);

    const Dictionary& metadata() const;
    /// The entry's identifier, made on first request (36 upper-case hexadecimal digits and
    /// hyphens) and kept in the metadata.
    QString GUID();
    bool hasGUID() const;
    /// Whether the entry was read from a drag and makes no drawable of its own.
    bool shouldSuppressDrawable() const noexcept { return mShouldSuppressDrawable; }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMediaStreamEntryInfo();
    ~KRDMediaStreamEntryInfo() override;
    /// The caption's text box in the two styles; without a stylesheet among them, plain text.
    void initWithLayoutStyle(KRSStyle* layoutStyle, KRSStyle* paragraphStyle);

    Ref<Object> pMetadataForKey(const QString& key) const;
    /// Stores the value (none removes the key) and tells the hook; an equal value changes nothing.
    void pSetMetadataForKey(Ref<Object> value, const QString& key);
    /// Called after every metadata change; nothing here.
    virtual void pMetadataChangedForKey(const QString& key) { static_cast<void>(key); }

private:
    void pCommonInit();

    Ref<MutableDictionary> mMetadata;
    Ref<KRWPFrame> mFrame;
    QString mPlainDescription;
    bool mShouldSuppressDrawable = false;
};
