#pragma once

#include "KRAXMLCoding.h"

#include "Color.h"
#include "Object.h"

#include <QImage>

#include <cstdint>

class KRRFilteredImage;
class KRRImageBinary;
class KRRImageFill;

/// How a picture fill covers its area; the words are the XML values.
enum : std::int32_t {
    KRDTexturedImageFillNatural = 0, // "natural"
    KRDTexturedImageFillStretch = 1, // "stretch"
    KRDTexturedImageFillTile = 2,    // "tile"
    KRDTexturedImageFillFill = 3,    // "fill"
    KRDTexturedImageFillFit = 4,     // "fit"
};

/// A picture fill of a drawable: the picture (with the user's adjustments), how it covers the
/// area, and an optional tint. Without a colour it is an image fill, with one a texture fill:
/// the picture with the colour painted over it. Styles share fills, and a fill counts the styles
/// of a document that use it so the document knows its picture is needed.
class KRDTexturedImageFill : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDTexturedImageFill)

public:
    static Ref<KRDTexturedImageFill> imageFillWithFilteredImage(KRRFilteredImage* image, std::int32_t technique);
    static Ref<KRDTexturedImageFill> textureFillWithFilteredImage(KRRFilteredImage* image, Color* color,
                                                                  std::int32_t technique);
    static Ref<KRDTexturedImageFill> create(KRRFilteredImage* image, std::int32_t technique, Color* color);

    KRRFilteredImage* filteredImage() const noexcept { return m_filteredImage.get(); }
    /// The picture with the adjustments applied; null without a filtered image.
    KRRImageBinary* imageBinary() const;
    /// Gives the filtered image a new source picture and drops the tint.
    void setImageBinary(KRRImageBinary* binary);

    std::int32_t fillTechnique() const noexcept { return m_fillTechnique; }
    /// Keeps the tint: the technique is applied when drawing, not baked into it.
    void setFillTechnique(std::int32_t technique) noexcept { m_fillTechnique = technique; }
    Color* color() const noexcept { return m_color.get(); }
    /// Drops the tint.
    void setColor(Color* color);
    std::uint32_t fillMask() const noexcept { return m_fillMask; }
    void setFillMask(std::uint32_t mask) noexcept { m_fillMask = mask; }

    bool isTextureFill() const noexcept { return bool(m_color); }
    bool isImageFill() const noexcept { return !m_color; }
    /// A colour is set and it is not fully transparent.
    bool colorIsVisible() const;

    /// A new fill of the rendering library for drawing: over the tinted picture when the colour
    /// shows (made first when there is none), else over the picture itself; null without one.
    Ref<KRRImageFill> renderingFill();
    bool isOpaque();
    /// The tinted picture as made last; a null image when there is none. Its pixels are native
    /// premultiplied words in rows of a multiple of 16 bytes; holders may keep it after the fill
    /// drops or remakes its tint.
    QImage tintedImage() const { return m_tintedImage; }

    std::uint32_t usageCount() const noexcept { return m_usageCount; }
    /// The first user also makes the picture used.
    void incrementUsageCount();
    /// Reported and ignored at 0; the last user also releases the picture.
    void decrementUsageCount();

    /// The same filtered image object, technique and colour; no users, no mask, no tint.
    Ref<Object> copy() const override;
    bool isEqual(const Object* other) const override;
    /// The class name's: fills that are equal differ in nothing a hash could see cheaply.
    std::size_t hash() const override;

    /// At or below 62005061600 raises (older readers know another form); a technique outside 0 to 4
    /// raises too.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing (logged) without a picture.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDTexturedImageFill() = default;
    ~KRDTexturedImageFill() override;

private:
    void initWithFilteredImage(KRRFilteredImage* image, std::int32_t technique, Color* color);
    void updateTintedRenderer();
    void freeTintedData();

    Ref<KRRFilteredImage> m_filteredImage;
    std::int32_t m_fillTechnique = KRDTexturedImageFillNatural;
    Ref<Color> m_color;
    QImage m_tintedImage; // owns the tinted pixels
    std::uint32_t m_fillMask = 0;
    std::uint32_t m_usageCount = 0;
};
