#include "KRXTexturedRectangle.h"

#include "KRXBlackDrawable.h"
#include "KRXCapabilities.h"
#include "KRXEmphasisTransform.h"
#include "KRXPixelConversions.h"
#include "KRXTextureNameGenerator.h"

#include "GLTestSupport.h"
#include "TestSupport.h"

#include "Exception.h"
#include "MutableData.h"
#include "NotificationCenter.h"
#include "PointerValue.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned kRectangleTarget = 0x84F5;

/// A premultiplied pixel that differs from its neighbours in every channel.
unsigned patternPixel(int x, int y)
{
    const unsigned alpha = 160 + unsigned(x + y) % 96;
    const unsigned red = unsigned(x) % alpha;
    const unsigned green = unsigned(y) % alpha;
    const unsigned blue = unsigned(x * 7 + y * 3) % alpha;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

Ref<MutableData> patternBuffer(int width, int height, int stride)
{
    QByteArray bytes(qsizetype(stride) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned pixel = patternPixel(x, y);
            std::memcpy(bytes.data() + qsizetype(y) * stride + x * 4, &pixel, 4);
        }
    }
    return MutableData::make(bytes);
}

class KRXTexturedRectangleTest : public GLSessionTest {
protected:
    Ref<KRXTexturedRectangle> makePattern(int width, int height)
    {
        const int stride = KRXTexturedRectangle::getColorBytesPerRow(width, true);
        return KRXTexturedRectangle::createWithBuffer(patternBuffer(width, height, stride), Size::make(width, height),
                                                      0, stride, 32, kRectangleTarget, GL_RGBA8, GL_BGRA,
                                                      GL_UNSIGNED_INT_8_8_8_8_REV, false, false,
                                                      KRXAlphaTypePremultiplied, m_session.get());
    }

    void expectPatternAt(const QImage& image, int left, int top, int width, int height)
    {
        const int xs[] = {0, 1, 255, 256, 511, 512, 639, 640, 671, 672, 687, 688, 695, 696, width - 1};
        const int ys[] = {0, 255, 256, 287, 288, 295, 296, height - 1};
        for (int x : xs) {
            for (int y : ys) {
                if (x >= width || y >= height)
                    continue;
                SCOPED_TRACE(testing::Message() << "texel (" << x << ", " << y << ")");
                EXPECT_TRUE(pixelsClose(image.pixel(left + x, top + y), patternPixel(x, y)));
            }
        }
    }
};

TEST_F(KRXTexturedRectangleTest, TilesInPowersOfTwoWithoutRectangleTexturesAndDrawsItsPixels)
{
    m_session->capabilities()->setSupportsSingleTexture(false);
    testsupport::CapturedLog log;
    Ref<KRXTexturedRectangle> rectangle = makePattern(700, 300);
    EXPECT_EQ(rectangle->glTarget(), unsigned(GL_TEXTURE_2D));
    const KRXTextureArray& array = rectangle->textureArray();
    ASSERT_EQ(array.width, 7);
    ASSERT_EQ(array.height, 4);
    std::vector<int> widths;
    for (const auto& column : array.tiles)
        widths.push_back(column[0].width);
    std::vector<int> heights;
    for (const KRXTextureTile& tile : array.tiles[0])
        heights.push_back(tile.height);
    EXPECT_EQ(widths, (std::vector<int>{256, 256, 128, 32, 16, 8, 4}));
    EXPECT_EQ(heights, (std::vector<int>{256, 32, 8, 4}));
    EXPECT_EQ(array.tiles[3][2].x, 640);
    EXPECT_EQ(array.tiles[3][2].y, 288);
    EXPECT_EQ(rectangle->singleTextureName(), ~0u);
    EXPECT_EQ(rectangle->singleTextureTarget(), ~0u);
    EXPECT_EQ(rectangle->singleTextureSize(), Size::zero());
    EXPECT_TRUE(log.messages().isEmpty() || !log.messages().first().contains("too short"));

    rectangle->drawAtOffset(Point::make(10, 20), 1, 1, true);
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
    const QImage image = pixels();
    expectPatternAt(image, 10, 20, 700, 300);
    EXPECT_EQ(image.pixel(9, 20), 0u);
    EXPECT_EQ(image.pixel(710, 20), 0u);
    EXPECT_FALSE(gl()->glIsEnabled(GL_BLEND));
}

TEST_F(KRXTexturedRectangleTest, OneRectangleTextureIsItsOwnSingleTexture)
{
    Ref<KRXTexturedRectangle> rectangle = makePattern(700, 300);
    EXPECT_EQ(rectangle->glTarget(), kRectangleTarget);
    ASSERT_EQ(rectangle->textureArray().count(), 1);
    const unsigned name = rectangle->textureArray().tiles[0][0].name;
    EXPECT_TRUE(rectangle->hasSingleTexture());
    EXPECT_EQ(rectangle->singleTextureName(), name);
    EXPECT_EQ(rectangle->singleTextureTarget(), kRectangleTarget);
    EXPECT_EQ(rectangle->singleTextureSize(), Size::make(700, 300));
    rectangle->drawAtOffset(Point::make(3, 4), 1, 1, false);
    expectPatternAt(pixels(), 3, 4, 700, 300);
}

TEST_F(KRXTexturedRectangleTest, PremultipliedColoursBlendWithoutDarkening)
{
    // A half-transparent red drawn over opaque white: premultiplied (0x80800000) over white gives
    // (255, 127, 127); a straight-alpha blend would give (255, 191, 191).
    gl()->glClearColor(1, 1, 1, 1);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    const unsigned red = 0x80800000u;
    QByteArray bytes(16 * 4, '\0');
    for (int i = 0; i < 16; ++i)
        std::memcpy(bytes.data() + 4 * i, &red, 4);
    Ref<KRXTexturedRectangle> premultiplied = KRXTexturedRectangle::createWithBuffer(
        Data::make(bytes), Size::make(4, 4), 0, 16, 32, kRectangleTarget, GL_RGBA8, GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, false, false, KRXAlphaTypePremultiplied, m_session.get());
    premultiplied->drawAtOffset(Point::make(0, 0), 1, 1, false);
    GLint source = 0;
    gl()->glBlendFunc(GL_ZERO, GL_ZERO);
    premultiplied->setBlendingFunction();
    gl()->glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);
    gl()->glDisable(GL_BLEND);
    EXPECT_TRUE(pixelsClose(pixels().pixel(1, 1), 0xFFFF7F7Fu));

    // An 8-bit alpha buffer draws black at its alpha (the framebuffer's alpha takes α² + (1 − α)).
    QByteArray alpha(16, char(128));
    Ref<KRXTexturedRectangle> mask =
        KRXTexturedRectangle::createWithAlpha(Data::make(alpha), Size::make(4, 4), 0, 4, false, m_session.get());
    mask->drawAtOffset(Point::make(10, 0), 1, 1, false);
    EXPECT_TRUE(pixelsClose(pixels().pixel(11, 1), 0xBF7F7F7Fu));
}

TEST_F(KRXTexturedRectangleTest, OpacityIsKeptAboveTheInvisibleThreshold)
{
    Ref<KRXTexturedRectangle> rectangle = makePattern(8, 8);
    struct Case {
        float set;
        float stored;
    };
    const Case cases[] = {{0.02f, 0.01f}, {0.021f, 0.021f}, {0, 0.01f}, {-1, 0.01f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        rectangle->setOpacity(c.set);
        EXPECT_FLOAT_EQ(rectangle->opacity(), c.stored) << c.set;
    }
    float color[4];
    rectangle->glColorForOpacity(0.02f, color);
    EXPECT_EQ(color[3], 0.0f);
    rectangle->glColorForOpacity(0.5f, color);
    EXPECT_FLOAT_EQ(color[0], 0.5f); // premultiplied: the colour is scaled with alpha
    EXPECT_FLOAT_EQ(color[3], 0.5f);

    Ref<KRXEmphasisTransform> tint = KRXEmphasisTransform::transform();
    tint->setEmphasisColor(Color::deviceRGB(1, 0.5f, 0, 1));
    tint->setEmphasisOpacityMultiplier(0.5f);
    rectangle->appendEmphasisEffectTransform(tint);
    rectangle->glColorForOpacity(1, color);
    EXPECT_FLOAT_EQ(color[0], 0.5f);
    EXPECT_FLOAT_EQ(color[1], 0.25f);
    EXPECT_FLOAT_EQ(color[2], 0.0f);
    EXPECT_FLOAT_EQ(color[3], 0.5f);
    EXPECT_EQ(rectangle->emphasisEffectTransforms()->count(), 1u);
}

TEST_F(KRXTexturedRectangleTest, ReleaseAfterTheContextWentAwayDeletesNoTexture)
{
    Ref<KRXTexturedRectangle> kept = makePattern(16, 16);
    const unsigned keptName = kept->textureArray().tiles[0][0].name;
    Ref<KRXTexturedRectangle> deleted = makePattern(16, 16);
    const unsigned deletedName = deleted->textureArray().tiles[0][0].name;
    ASSERT_TRUE(gl()->glIsTexture(keptName));
    deleted = nullptr;
    EXPECT_FALSE(gl()->glIsTexture(deletedName));

    NotificationCenter::defaultCenter().postNotificationName(KRXGLContextIsGoingAwayNotification,
                                                             PointerValue::make(m_context.get()).get());
    kept = nullptr;
    EXPECT_TRUE(gl()->glIsTexture(keptName));
}

TEST_F(KRXTexturedRectangleTest, PartsDrawOnlyTheTilesTheyMeet)
{
    m_session->capabilities()->setSupportsSingleTexture(false);
    Ref<KRXTexturedRectangle> rectangle = makePattern(700, 300);
    GLint bound = 0;
    gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    rectangle->drawSubrect(Rect::makeXYWH(800, 0, 50, 50), Point::make(0, 0), 1, 1);
    GLint boundAfter = -1;
    gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundAfter);
    EXPECT_EQ(boundAfter, bound);
    const QImage untouched = pixels();
    EXPECT_EQ(untouched.pixel(0, 0), 0u);
    EXPECT_EQ(untouched.pixel(300, 100), 0u);

    // A part across tile borders lands where the texels lie, and nothing else is drawn.
    rectangle->drawSubrect(Rect::makeXYWH(250, 250, 20, 40), Point::make(0, 0), 1, 1);
    const QImage image = pixels();
    for (const auto& [x, y] : {std::pair{250, 250}, {255, 255}, {256, 256}, {269, 289}, {260, 288}}) {
        SCOPED_TRACE(testing::Message() << "texel (" << x << ", " << y << ")");
        EXPECT_TRUE(pixelsClose(image.pixel(x, y), patternPixel(x, y)));
    }
    EXPECT_EQ(image.pixel(249, 260), 0u);
    EXPECT_EQ(image.pixel(270, 260), 0u);
    EXPECT_EQ(image.pixel(260, 290), 0u);
}

TEST_F(KRXTexturedRectangleTest, UpdateTexturesReadsTheChangedBuffer)
{
    const int stride = KRXTexturedRectangle::getColorBytesPerRow(8, true);
    Ref<MutableData> buffer = patternBuffer(8, 8, stride);
    Ref<KRXTexturedRectangle> rectangle = KRXTexturedRectangle::createWithBuffer(
        buffer, Size::make(8, 8), 0, stride, 32, kRectangleTarget, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
        true, false, KRXAlphaTypePremultiplied, m_session.get());
    QByteArray white(qsizetype(stride) * 8, char(0xFF));
    buffer->setData(white);
    rectangle->drawAtOffset(Point::make(0, 0), 1, 1, false);
    EXPECT_TRUE(pixelsClose(pixels().pixel(2, 2), patternPixel(2, 2))); // uploads copy the pixels
    rectangle->updateTextures();
    clear();
    rectangle->drawAtOffset(Point::make(0, 0), 1, 1, false);
    EXPECT_TRUE(pixelsClose(pixels().pixel(2, 2), 0xFFFFFFFFu));
}

TEST_F(KRXTexturedRectangleTest, ColourBufferCopiesAreCapturedTiles)
{
    Ref<KRXTexturedRectangle> pattern = makePattern(64, 32);
    pattern->drawAtOffset(Point::make(0, 0), 1, 1, false);
    Ref<KRXTexturedRectangle> copy = KRXTexturedRectangle::createFromColorBuffer(
        GL_COLOR_ATTACHMENT0, Rect::makeXYWH(0, 0, 64, 32), Size::make(64, 32), false, m_session.get());
    EXPECT_EQ(copy->textureArray().count(), 1);
    EXPECT_TRUE(copy->singleTextureInvertedY());
    {
        testsupport::CapturedLog log;
        copy->updateTextures(); // nothing to read from: it only says so
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().first().endsWith(QStringLiteral("-updateTextures does nothing since _argbBuffer == nil")));
    }
    clear();
    copy->drawAtOffset(Point::make(100, 100), 1, 1, false);
    const QImage image = pixels();
    // A copy has straight alpha (type 12): over transparent black each channel is scaled by alpha.
    const auto straightOver = [](unsigned pixel) {
        const unsigned alpha = pixel >> 24;
        unsigned result = 0;
        for (int shift = 0; shift < 32; shift += 8)
            result |= unsigned(std::lround(((pixel >> shift) & 0xFF) * alpha / 255.0)) << shift;
        return result;
    };
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 31}, {40, 20}}) {
        SCOPED_TRACE(testing::Message() << "texel (" << x << ", " << y << ")");
        EXPECT_TRUE(pixelsClose(image.pixel(100 + x, 100 + y), straightOver(patternPixel(x, y))));
    }
}

TEST_F(KRXTexturedRectangleTest, ShortBufferMakesUndefinedTilesInsteadOfReadingPastItsEnd)
{
    testsupport::CapturedLog log;
    Ref<KRXTexturedRectangle> rectangle = KRXTexturedRectangle::createWithBuffer(
        Data::make(QByteArray(100, '\0')), Size::make(700, 300), 0, 2800, 32, kRectangleTarget, GL_RGBA8, GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, false, false, KRXAlphaTypePremultiplied, m_session.get());
    EXPECT_EQ(rectangle->textureArray().tiles[0][0].dataOffset, -1);
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().contains(QStringLiteral("too short")));
}

TEST_F(KRXTexturedRectangleTest, BitmapsOfBothByteOrdersGiveTheSamePixels)
{
    QImage argb(4, 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            argb.setPixel(x, y, patternPixel(x, y));
    const QImage rgba = argb.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QByteArray fromArgb = KRXTexturedRectangle::convert(argb, true);
    EXPECT_EQ(KRXTexturedRectangle::convert(rgba, true), fromArgb);
    const QByteArray inverted = KRXTexturedRectangle::convert(argb, true, true);
    EXPECT_EQ(inverted.mid(16, 16), fromArgb.mid(0, 16));

    Ref<KRXTexturedRectangle> rectangle =
        KRXTexturedRectangle::createWithBitmap(rgba, false, 32, false, KRXAlphaTypePremultiplied, m_session.get());
    EXPECT_EQ(rectangle->rectSize(), Size::make(4, 2));
    rectangle->drawAtOffset(Point::make(0, 0), 1, 1, false);
    EXPECT_TRUE(pixelsClose(pixels().pixel(3, 1), patternPixel(3, 1)));

    // A grey bitmap keeps its pixels rather than becoming a blank buffer.
    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.fill(200);
    const QByteArray greyBytes = KRXTexturedRectangle::convert(grey, true);
    unsigned first = 0;
    std::memcpy(&first, greyBytes.constData(), 4);
    EXPECT_EQ(first, 0xFFC8C8C8u);
}

class OneTextureGenerator : public KRXTextureNameGenerator {
public:
    unsigned createTextureNameForContext(GLContext* context, Size* size) override
    {
        QOpenGLFunctions_2_1* gl = context->functions();
        gl->glGenTextures(1, &name);
        gl->glBindTexture(0x84F5, name);
        const unsigned green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
        gl->glTexImage2D(0x84F5, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, green);
        *size = Size::make(2, 2);
        return name;
    }
    void destroyTextureName(unsigned destroyed, GLContext*) override { this->destroyed.push_back(destroyed); }

    unsigned name = 0;
    std::vector<unsigned> destroyed;
};

TEST_F(KRXTexturedRectangleTest, GeneratorsMakeAndDestroyTheOneTexture)
{
    OneTextureGenerator generator;
    Ref<KRXTexturedRectangle> rectangle =
        KRXTexturedRectangle::createWithTextureGeneratorDelegate(&generator, m_session.get());
    EXPECT_EQ(rectangle->rectSize(), Size::make(2, 2));
    ASSERT_EQ(rectangle->textureArray().count(), 1);
    EXPECT_EQ(rectangle->singleTextureName(), generator.name);
    rectangle->drawAtOffset(Point::make(0, 0), 4, 1, false);
    EXPECT_TRUE(pixelsClose(pixels().pixel(5, 5), 0xFF00FF00u));
    rectangle->freeTextureArray();
    EXPECT_EQ(generator.destroyed, std::vector<unsigned>{generator.name});
    rectangle->regenerateTextureArrayWithTextureGeneratorDelegate();
    EXPECT_EQ(rectangle->textureArray().count(), 1);

    testsupport::CapturedLog log;
    Ref<KRXTexturedRectangle> empty = KRXTexturedRectangle::createWithTextureGeneratorDelegate(nullptr, m_session.get());
    EXPECT_TRUE(empty->textureArray().isEmpty());
    EXPECT_EQ(log.messages(), QStringList({"Error - cannot construct TD with NULL textureDelegate"}));
}

TEST(KRXPixelConversionsTest, ConvertsEveryLayout)
{
    const unsigned argb = 0x80FF8040u; // alpha 0x80, red 0xFF, green 0x80, blue 0x40
    const unsigned char rgba[4] = {0xFF, 0x80, 0x40, 0x80};
    const unsigned char rgb[3] = {0xFF, 0x80, 0x40};
    unsigned word = 0;
    KRXconvertRGBAtoARGB(&word, rgba, 1);
    EXPECT_EQ(word, argb);
    KRXconvertRGBtoARGB(&word, rgb, 1);
    EXPECT_EQ(word, 0xFFFF8040u);
    KRXconvertARGBtoRGBA(&word, &argb, 1);
    EXPECT_EQ(word, 0x4080FF80u);

    // Bit 15 carries alpha: set from the source's alpha, always for sources without it.
    const unsigned short colour = (0xF8 << 7) | (0x80 << 2) | (0x40 >> 3);
    struct Case {
        const char* name;
        void (*convert)(void*, const void*, int);
        const void* source;
        unsigned short expected;
    };
    const unsigned transparent = 0x00FF8040u;
    const unsigned char transparentRGBA[4] = {0xFF, 0x80, 0x40, 0x00};
    const Case cases[] = {
        {"ARGB", KRXconvertARGBtoRGB555, &argb, static_cast<unsigned short>(0x8000 | colour)},
        {"ARGB transparent", KRXconvertARGBtoRGB555, &transparent, colour},
        {"RGBA", KRXconvertRGBAtoRGB555, rgba, static_cast<unsigned short>(0x8000 | colour)},
        {"RGBA transparent", KRXconvertRGBAtoRGB555, transparentRGBA, colour},
        {"RGB", KRXconvertRGBtoRGB555, rgb, static_cast<unsigned short>(0x8000 | colour)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned short half = 0;
        c.convert(&half, c.source, 1);
        EXPECT_EQ(half, c.expected);
    }
}

TEST(KRXTexturedRectangleUtilitiesTest, RowsAndPieces)
{
    EXPECT_EQ(KRXTexturedRectangle::getColorBytesPerRow(700, true), 2800);
    EXPECT_EQ(KRXTexturedRectangle::getColorBytesPerRow(5, true), 32);
    EXPECT_EQ(KRXTexturedRectangle::getColorBytesPerRow(5, false), 16);
    EXPECT_EQ(KRXTexturedRectangle::powerOfTwoPieces(700), (std::vector<int>{256, 256, 128, 32, 16, 8, 4}));
    EXPECT_EQ(KRXTexturedRectangle::powerOfTwoPieces(1), (std::vector<int>{1}));
    EXPECT_TRUE(KRXTexturedRectangle::powerOfTwoPieces(0).empty());

    QImage bitmap(2, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, 0x11223344u);
    bitmap.setPixel(1, 0, 0xFF000000u);
    const QByteArray rgba = KRXTexturedRectangle::copyFromARGBBitmapRepToRGBABytes(bitmap);
    ASSERT_EQ(rgba.size(), 16);
    unsigned word = 0;
    std::memcpy(&word, rgba.constData(), 4);
    EXPECT_EQ(word, 0x44332211u);
    EXPECT_TRUE(KRXTexturedRectangle::copyFromARGBBitmapRepToRGBABytes(QImage(2, 2, QImage::Format_RGB888)).isNull());

    QByteArray resampled;
    const unsigned opaque[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const int rowBytes = KRXTexturedRectangle::resampleARGBData(reinterpret_cast<const unsigned char*>(opaque), 2, 2,
                                                                8, &resampled, 5, 3);
    EXPECT_EQ(rowBytes, 32);
    ASSERT_EQ(resampled.size(), 96);
    std::memcpy(&word, resampled.constData() + 32 + 8, 4);
    EXPECT_EQ(word, 0xFFFF0000u);
}

TEST_F(KRXTexturedRectangleTest, BlackDrawableDrawsOpaqueBlackAndFades)
{
    gl()->glClearColor(1, 1, 1, 1);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    Ref<KRXBlackDrawable> black = KRXBlackDrawable::createWithRectSize(Size::make(20, 10), m_session.get());
    EXPECT_GE(black->tdUniqueID(), 100);
    EXPECT_EQ(black->alphaType(), 36);
    black->drawAtOffset(Point::make(5, 5), 1, 1, false);
    black->drawAtOffset(Point::make(40, 5), 2, 0.5f, false);
    const QImage image = pixels();
    EXPECT_TRUE(pixelsClose(image.pixel(6, 6), 0xFF000000u));
    EXPECT_TRUE(pixelsClose(image.pixel(4, 6), 0xFFFFFFFFu));
    EXPECT_TRUE(pixelsClose(image.pixel(79, 24), 0xBF7F7F7Fu)); // straight alpha 0.5 over white
    EXPECT_TRUE(pixelsClose(image.pixel(81, 24), 0xFFFFFFFFu));
    black->setOpacity(0.01f);
    EXPECT_FLOAT_EQ(black->opacity(), 0.01f);
    EXPECT_EQ(black->center(), Point::make(10, 5));
}

} // namespace
