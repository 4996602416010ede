#include "KRRSharedTileBlock.h"

#include "KRRBlockAllocator.h"
#include "KRRCanvas.h"
#include "KRRSharedTileAllocation.h"
#include "KRRSharedTilePool.h"
#include "KRRTileTexture.h"

#include "KRUAssert.h"

#include "BitmapContext.h"
#include "Data.h"
#include "GraphicsColor.h"
#include "UserDefaults.h"

#include <QByteArray>

TV_DEFINE_CLASS(KRRSharedTileBlock, Object)

unsigned KRRSharedTileBlock::blockDimensionForDefault(long long stored)
{
    return stored >= 1 && stored <= 8192 ? unsigned(stored) : 1024u;
}

unsigned KRRSharedTileBlock::defaultBlockDimension()
{
    static const unsigned dimension =
        blockDimensionForDefault(UserDefaults::standard().integerForKey(QStringLiteral("KRRShareTilesBlockSize")));
    return dimension;
}

Ref<KRRSharedTileBlock> KRRSharedTileBlock::create(KRRSharedTilePool* pool, bool forColor)
{
    return create(pool, forColor, defaultBlockDimension(), defaultBlockDimension());
}

Ref<KRRSharedTileBlock> KRRSharedTileBlock::create(KRRSharedTilePool* pool, bool forColor, unsigned width,
                                                   unsigned height)
{
    return Ref<KRRSharedTileBlock>::adopt(new KRRSharedTileBlock(pool, forColor, width, height));
}

KRRSharedTileBlock::KRRSharedTileBlock(KRRSharedTilePool* pool, bool forColor, unsigned width, unsigned height)
    : m_pool(pool)
    , m_isColor(forColor)
    , m_width(width)
    , m_height(height)
    , m_bytesPerRow(int((width * (forColor ? 4u : 1u) + 15u) / 16u * 16u))
    , m_data(std::size_t(m_bytesPerRow) * height, 0)
    , m_allocator(KRRBlockAllocator::create(width, height))
{
    KRU_PARAMETER_ASSERT(pool);
    KRU_ASSERT(width > 0 && height > 0, "block must have nonzero width and height");
}

KRRSharedTileBlock::~KRRSharedTileBlock()
{
    clearTexture();
    m_cgImage = QImage();
    m_cgContext = nullptr;
}

Ref<KRRSharedTileAllocation> KRRSharedTileBlock::allocate(unsigned width, unsigned height)
{
    unsigned x = 0;
    unsigned y = 0;
    if (!m_allocator->allocate(width, height, &x, &y))
        return nullptr;
    return KRRSharedTileAllocation::create(m_pool, this, x, y, width, height);
}

void KRRSharedTileBlock::releaseAllocation(KRRSharedTileAllocation* allocation)
{
    KRU_PARAMETER_ASSERT(allocation);
    if (!allocation)
        return;
    KRU_ASSERT(allocation->block() == this, "releasing allocation in wrong block");
    m_allocator->releaseAllocation(allocation->width(), allocation->height(), allocation->x(), allocation->y());
}

bool KRRSharedTileBlock::isEmpty() const
{
    return m_allocator->isEmpty();
}

BitmapContext* KRRSharedTileBlock::cgContext()
{
    if (!m_isColor) {
        KRU_FAIL("shouldn't ask for a cgContext on an alpha-only block");
        return nullptr;
    }
    if (!m_cgContext) {
        m_cgContext = BitmapContext::make(m_data.data(), int(m_width), int(m_height), m_bytesPerRow,
                                          BitmapContext::Format::PremultipliedARGB32);
        if (m_cgContext)
            m_cgContext->setShouldSmoothFonts(false);
    }
    return m_cgContext.get();
}

KRRTileTexture* KRRSharedTileBlock::texture()
{
    if (m_texture)
        return m_texture.get();
    KRRCanvas* canvas = m_pool ? m_pool->canvas() : nullptr;
    KRXSessionContext* session = canvas ? canvas->sessionContext() : nullptr;
    if (!session)
        return nullptr;
    Ref<Data> wrapped =
        Data::make(QByteArray::fromRawData(reinterpret_cast<const char*>(m_data.data()), qsizetype(m_data.size())));
    const Size size = Size::make(float(m_width), float(m_height));
    m_texture = m_isColor ? KRRTileTexture::createWithBuffer(wrapped, size, 0, m_bytesPerRow, session)
                          : KRRTileTexture::createWithAlpha(wrapped, size, 0, m_bytesPerRow, session);
    m_texture->setColorSpace(GraphicsColorSpace::makeDeviceRGB().get());
    return m_texture.get();
}

void KRRSharedTileBlock::updateTextureForAllocation(const KRRSharedTileAllocation* allocation)
{
    m_dirtyRect = unionRect(m_dirtyRect, Rect::makeXYWH(float(allocation->x()), float(allocation->y()),
                                                        float(allocation->width()), float(allocation->height())));
}

void KRRSharedTileBlock::updateTexturesIfNecessary()
{
    if (m_dirtyRect.width() > 0.0f && m_dirtyRect.height() > 0.0f && m_texture)
        m_texture->updateTextures();
    m_dirtyRect = Rect::zero();
}

void KRRSharedTileBlock::waitForPendingTextureCommands()
{
    if (m_texture)
        m_texture->waitForPendingTextureCommands();
}

void KRRSharedTileBlock::invalidateImage()
{
    m_cgImage = QImage();
    m_ixImage = nullptr;
    if (m_texture)
        m_texture->invalidateImage();
}

void KRRSharedTileBlock::clearTexture()
{
    if (!m_texture)
        return;
    m_texture->waitForPendingTextureCommands();
    m_texture = nullptr;
}

const QImage& KRRSharedTileBlock::cgImage()
{
    if (m_cgImage.isNull()) {
        m_cgImage = QImage(m_data.data(), int(m_width), int(m_height), m_bytesPerRow,
                           m_isColor ? QImage::Format_ARGB32_Premultiplied : QImage::Format_Alpha8);
    }
    return m_cgImage;
}

Ref<FilterImage> KRRSharedTileBlock::ixImage()
{
    // The engine reads the client buffer, which is there before any texture is made from it.
    if (m_ixImage)
        return m_ixImage;
    Ref<FilterImage> image = FilterImage::imageWithBitmap(cgImage());
    if (!image)
        return nullptr;
    // The texture's first row is its lowest: mirror the bitmap so that row r lies at y = r.
    m_ixImage = image->imageByApplyingTransform({1, 0, 0, -1, 0, float(m_height)});
    return m_ixImage;
}
