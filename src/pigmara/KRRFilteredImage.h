#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"
#include "Set.h"

#include <cstdint>

class KREDataManager;
class KRRImageBinary;

extern const char* const kKRRLeveledProperty; // "kKRRLeveled"

/// A placed picture with the user's adjustments: the source image and what drawing uses. No
/// adjustment is applied yet, so the picture drawn is the source image itself.
class KRRFilteredImage : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRFilteredImage)
public:
    /// Null without an image.
    static Ref<KRRFilteredImage> create(KRRImageBinary* unfilteredImage, KREDataManager* dataManager);

    /// The picture with the adjustments applied.
    KRRImageBinary* filteredImage() const noexcept { return m_unfilteredImage.get(); }
    KRRImageBinary* unfilteredImage() const noexcept { return m_unfilteredImage.get(); }
    /// A null image is refused. While the picture is in use the new image takes over its use.
    void setUnfilteredImage(KRRImageBinary* image);
    KREDataManager* dataManager() const noexcept { return m_dataManager; }

    /// The keys of the image adjustments.
    static Ref<Set> filteredImageProperties();

    /// The first use in a document and the last release pass one use on to the image.
    std::uint32_t usageCount() const noexcept { return m_usageCount; }
    void incrementUsageCount();
    /// Reported and ignored at 0.
    void decrementUsageCount();

    /// A new filtered image over the same image binary.
    Ref<Object> copy() const override;
    /// The same class over the same or an equal image.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    /// The source image as the child "unfiltered".
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing (logged) without a readable "unfiltered" child.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    static void registerArchivingFactories();

protected:
    KRRFilteredImage(KRRImageBinary* unfilteredImage, KREDataManager* dataManager);
    ~KRRFilteredImage() override;

private:
    Ref<KRRImageBinary> m_unfilteredImage;
    KREDataManager* m_dataManager; // not owned: the document's
    std::uint32_t m_usageCount = 0;
};
