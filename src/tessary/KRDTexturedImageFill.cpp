#include "KRDTexturedImageFill.h"

#include "KRRBitmapRenderer.h"
#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRRImageFill.h"
#include "KRRImageRenderer.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "BitmapContext.h"
#include "Exception.h"
#include "Format.h"
#include "GraphicsContext.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

TV_DEFINE_CLASS(KRDTexturedImageFill, Object)

namespace {

/// The last version whose documents keep the picture of a fill as a plain image child.
constexpr KRAVersion kTexturedFillLastImageChildVersion = 62005061600ULL;

const char* const kTexturedFillTechniqueWords[] = {"natural", "stretch", "tile", "fill", "fit"};

/// The side of the tint bitmap for a side of the picture: negative and NaN sides are 0, the
/// rest truncated; -1 for a side no bitmap can have.
std::int64_t texturedFillBitmapSide(float side)
{
    if (!(side > 0))
        return 0;
    if (side >= float(std::numeric_limits<std::int32_t>::max()))
        return -1;
    return std::int64_t(side);
}

/// Frees the tint's pixels when the last image over them goes.
void texturedFillFreePixels(void* pixels)
{
    delete[] static_cast<unsigned char*>(pixels);
}

[[maybe_unused]] const bool gKRDTexturedImageFillFactorySet = [] {
    KRDTexturedImageFill::staticClass().setFactory([] { return Ref<Object>(KRDTexturedImageFill::create(nullptr, 0, nullptr)); });
    return true;
}();

} // namespace

KRDTexturedImageFill::~KRDTexturedImageFill() = default;

Ref<KRDTexturedImageFill> KRDTexturedImageFill::create(KRRFilteredImage* image, std::int32_t technique, Color* color)
{
    Ref<KRDTexturedImageFill> fill = Ref<KRDTexturedImageFill>::adopt(new KRDTexturedImageFill);
    fill->initWithFilteredImage(image, technique, color);
    return fill;
}

Ref<KRDTexturedImageFill> KRDTexturedImageFill::imageFillWithFilteredImage(KRRFilteredImage* image,
                                                                         std::int32_t technique)
{
    return create(image, technique, nullptr);
}

Ref<KRDTexturedImageFill> KRDTexturedImageFill::textureFillWithFilteredImage(KRRFilteredImage* image, Color* color,
                                                                           std::int32_t technique)
{
    return create(image, technique, color);
}

void KRDTexturedImageFill::initWithFilteredImage(KRRFilteredImage* image, std::int32_t technique, Color* color)
{
    m_filteredImage = Ref<KRRFilteredImage>::retain(image);
    freeTintedData();
    m_fillTechnique = technique;
    m_color = Ref<Color>::retain(color);
}

KRRImageBinary* KRDTexturedImageFill::imageBinary() const
{
    return m_filteredImage ? m_filteredImage->filteredImage() : nullptr;
}

void KRDTexturedImageFill::setImageBinary(KRRImageBinary* binary)
{
    if (m_filteredImage)
        m_filteredImage->setUnfilteredImage(binary);
    freeTintedData();
}

void KRDTexturedImageFill::setColor(Color* color)
{
    m_color = Ref<Color>::retain(color);
    freeTintedData();
}

bool KRDTexturedImageFill::colorIsVisible() const
{
    return m_color && m_color->alphaComponent() > 0;
}

void KRDTexturedImageFill::freeTintedData()
{
    m_tintedImage = QImage();
}

void KRDTexturedImageFill::updateTintedRenderer()
{
    freeTintedData();
    KRRImageBinary* binary = imageBinary();
    KRRImageRenderer* renderer = binary ? binary->imageRenderer() : nullptr;
    if (!renderer || !m_color)
        return;
    const Size natural = renderer->naturalSize();
    const std::int64_t width = texturedFillBitmapSide(natural.width);
    const std::int64_t height = texturedFillBitmapSide(natural.height);
    if (width <= 0 || height <= 0)
        return;
    // Sizes in 64 bits: a huge picture must not wrap into a small buffer that drawing overruns.
    // Beyond what one bitmap can address the picture is drawn untinted.
    const std::int64_t rowBytes = (width * 4 + 15) & ~std::int64_t(15);
    const std::int64_t byteCount = rowBytes * height;
    if (rowBytes > std::numeric_limits<std::int32_t>::max() || byteCount > std::numeric_limits<std::int32_t>::max()) {
        KRULog(1, "Picture of %g by %g is too large to tint; drawing it untinted.", double(natural.width),
               double(natural.height));
        return;
    }
    auto* pixels = new (std::nothrow) unsigned char[std::size_t(byteCount)];
    if (!pixels) {
        KRULog(1, "No memory to tint a picture of %g by %g; drawing it untinted.", double(natural.width),
               double(natural.height));
        return;
    }
    std::memset(pixels, 0, std::size_t(byteCount));
    // The image owns the pixels, so a renderer handed out over it stays valid after the fill
    // drops or remakes its tint.
    QImage image(pixels, int(width), int(height), int(rowBytes), QImage::Format_ARGB32_Premultiplied,
                 texturedFillFreePixels, pixels);
    {
        Ref<BitmapContext> context = BitmapContext::make(image.bits(), int(width), int(height), int(rowBytes),
                                                         BitmapContext::Format::PremultipliedARGB32);
        if (!context)
            return;
        CurrentGraphicsContextScope current(context.get(), false);
        context->saveGState();
        const Rect rect{0, 0, natural.width, natural.height};
        renderer->drawInRect(rect);
        context->setBlendMode(BlendMode::Normal);
        context->setFillColor(*m_color);
        context->fillRect(rect);
        context->restoreGState();
    }
    m_tintedImage = image;
}

Ref<KRRImageFill> KRDTexturedImageFill::renderingFill()
{
    Ref<KRRImageFill> fill;
    if (colorIsVisible()) {
        if (m_tintedImage.isNull())
            updateTintedRenderer();
        if (!m_tintedImage.isNull())
            fill = KRRImageFill::imageFillWithImageRenderer(
                KRRBitmapRenderer::imageRendererWithImageRef(m_tintedImage).get());
    }
    if (!fill) {
        KRRImageBinary* binary = imageBinary();
        if (!binary)
            return nullptr;
        fill = KRRImageFill::imageFillWithImageRenderer(binary->imageRenderer());
    }
    fill->setTechnique(m_fillTechnique);
    return fill;
}

bool KRDTexturedImageFill::isOpaque()
{
    Ref<KRRImageFill> fill = renderingFill();
    return fill && fill->isOpaque();
}

void KRDTexturedImageFill::incrementUsageCount()
{
    if (m_usageCount++ == 0 && m_filteredImage)
        m_filteredImage->incrementUsageCount();
}

void KRDTexturedImageFill::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRU_FAIL("Attempt to decrement the usage count of %@ <%p> whose usage count is 0", objectClass().name(),
                 static_cast<const void*>(this));
        return;
    }
    if (--m_usageCount == 0 && m_filteredImage)
        m_filteredImage->decrementUsageCount();
}

Ref<Object> KRDTexturedImageFill::copy() const
{
    Ref<Object> made = objectClass().createInstance();
    Ref<KRDTexturedImageFill> fill = objectCast<KRDTexturedImageFill>(made);
    if (!fill)
        fill = Ref<KRDTexturedImageFill>::adopt(new KRDTexturedImageFill);
    fill->initWithFilteredImage(m_filteredImage.get(), m_fillTechnique, m_color.get());
    return Ref<Object>(fill);
}

bool KRDTexturedImageFill::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* fill = dynamic_cast<const KRDTexturedImageFill*>(other);
    if (!fill || &fill->objectClass() != &objectClass())
        return false;
    auto same = [](const Object* a, const Object* b) { return a == b || (a && b && a->isEqual(b)); };
    return same(fill->m_filteredImage.get(), m_filteredImage.get()) && fill->m_fillTechnique == m_fillTechnique
        && same(fill->m_color.get(), m_color.get());
}

std::size_t KRDTexturedImageFill::hash() const
{
    return std::hash<QString>()(objectClass().name());
}

void KRDTexturedImageFill::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version <= kTexturedFillLastImageChildVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    if (m_color)
        archiver.encodeObjectAsChildOf(m_color.get(), node, "color", KeyrackNamespace);
    archiver.encodeObjectAsChildOf(m_filteredImage.get(), node, "filtered-image", KeyrackNamespace);
    if (m_fillTechnique < KRDTexturedImageFillNatural || m_fillTechnique > KRDTexturedImageFillFit)
        raiseException(ExceptionName::Generic, formatted("Couldn't encode technique %d for textured image fill %@",
                                                         int(m_fillTechnique), this));
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "technique", kTexturedFillTechniqueWords[m_fillTechnique]);
    kraxmlSetNsPropOrRaise(node, XSINamespace, "type", kraxmlNameForClass(classForCoder()));
}

Ref<Object> KRDTexturedImageFill::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Ref<Color> color;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "color"))
        color = objectCast<Color>(unarchiver.createObjectOfClass(&Color::staticClass(), child));

    Ref<KRRFilteredImage> filteredImage;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "filtered-image")) {
        if (version <= kTexturedFillLastImageChildVersion)
            KRULog(1, "Unexpected filtered image XML node found on textured image fill");
        filteredImage = objectCast<KRRFilteredImage>(unarchiver.createObjectOfClass(&KRRFilteredImage::staticClass(), child));
    } else if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "image")) {
        if (version > kTexturedFillLastImageChildVersion)
            KRULog(1, "Unexpected image binary XML node found.");
        Ref<KRRImageBinary> binary =
            objectCast<KRRImageBinary>(unarchiver.createObjectOfClass(&KRRImageBinary::staticClass(), child));
        filteredImage = KRRFilteredImage::create(binary.get(), unarchiver.dataManager());
    } else {
        KRULog(1, "No binary node and no filtered image node for textured image fill %p on node %p - returning nil.",
               static_cast<const void*>(this), static_cast<const void*>(node));
        return nullptr;
    }
    if (!filteredImage) {
        KRULog(1, "initializing image fill, could not get image binary or filtered image.  returning nil.");
        return nullptr;
    }

    std::int32_t technique = KRDTexturedImageFillNatural;
    const QString word = KRACreateStringValueOfAttribute(node, KeyrackNamespace, "technique", QString());
    const QChar first = word.isEmpty() ? QChar() : word.at(0);
    if (first == u'n')
        technique = KRDTexturedImageFillNatural;
    else if (first == u's')
        technique = KRDTexturedImageFillStretch;
    else if (first == u't')
        technique = KRDTexturedImageFillTile;
    else if (first == u'f')
        technique = word.size() > 2 && word.at(2) == u'l' ? KRDTexturedImageFillFill : KRDTexturedImageFillFit;
    else
        KRULog(1, "No technique on image fill %p from node %p - using natural size as default",
               static_cast<const void*>(this), static_cast<const void*>(node));

    initWithFilteredImage(filteredImage.get(), technique, color.get());
    return Ref<Object>::retain(this);
}
