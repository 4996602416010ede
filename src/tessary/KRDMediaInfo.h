#pragma once

#include "KRDDrawableInfo.h"

class KRRFilteredImage;

/// The property a drawable reports changed when what it shows (its picture or movie) changed.
extern const QString KRDMediaProperty; // "media"
/// Archive metadata: the media drawable being written or read, for the objects inside it.
extern const QString kKRDMediaInfoKey; // "kKRDMediaInfoKey"

/// An image or movie drawable. So far it holds a picture: the filtered image it shows, drawn in
/// its geometry with its graphic style.
class KRDMediaInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDMediaInfo)
public:
    /// A new image drawable showing the picture at the geometry, with a new anonymous graphic
    /// style of the parent in the stylesheet (none without a stylesheet).
    static Ref<KRDMediaInfo> mediaInfoWithFilteredImage(KRRFilteredImage* filteredImage, const KRDAffineGeometry* geometry,
                                                        const QString& styleParentIdentifier, KRSStylesheet* stylesheet,
                                                        bool mediaIsReplaceable);

    /// An empty drawable for the archive's reader to fill in.
    static Ref<KRDMediaInfo> p_make();

    KRRFilteredImage* filteredImage() const noexcept { return m_filteredImage.get(); }
    bool mediaIsReplaceable() const noexcept { return m_mediaIsReplaceable; }

    const Class& preferredStyleClass() const override;
    bool acceptsNilStyles() const override { return true; }

    /// The common part, then the picture as a child element.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing (logged) without a readable picture.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMediaInfo() = default;
    ~KRDMediaInfo() override;

private:
    Ref<KRRFilteredImage> m_filteredImage;
    bool m_mediaIsReplaceable = true;
};
