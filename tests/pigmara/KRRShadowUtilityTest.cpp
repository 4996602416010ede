#include "KRRShadowUtility.h"

#include "Color.h"
#include "Exception.h"
#include "GraphicsColor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> pixels)
{
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    std::size_t i = 0;
    for (std::uint32_t p : pixels) {
        std::memcpy(bytes.data() + i, &p, 4);
        i += 4;
    }
    return bytes;
}

std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    std::uint32_t p;
    std::memcpy(&p, bytes.data() + index * 4, 4);
    return p;
}

} // namespace

TEST(KRRShadowUtilityTest, ExtractsTheAlphaOfEachPixelWord)
{
    const std::vector<std::uint8_t> colour = words({0xC80A141E, 0x00000000, 0xFF123456});
    std::vector<std::uint8_t> alpha(4, 0x77);
    KRRExtractAlphaChannel(colour.data(), 12, alpha.data(), 4, 3, 1);
    EXPECT_EQ(alpha[0], 200);
    EXPECT_EQ(alpha[1], 0);
    EXPECT_EQ(alpha[2], 255);
    EXPECT_EQ(alpha[3], 0x77); // beyond the width
    KRRExtractAlphaChannel(colour.data(), 12, alpha.data(), 4, 3, 0);
}

TEST(KRRShadowUtilityTest, OpacityDividesBy256)
{
    const struct {
        float opacity;
        std::uint8_t in, out;
    } cases[] = {{0.5f, 255, 126}, {0.5f, 100, 49}, {0, 255, 0}, {1, 255, 254}, {1, 128, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        std::uint8_t byte = c.in;
        KRRSetAlphaBufferOpacity(&byte, 1, 1, 1, c.opacity);
        EXPECT_EQ(byte, c.out);
    }
}

TEST(KRRShadowUtilityTest, ColouringPremultipliesTheColourByTheCoverage)
{
    const std::uint8_t alpha[3] = {255, 255, 0};
    std::vector<std::uint8_t> out(12, 0x55);
    KRRColorizeAlphaBuffer(alpha, 3, out.data(), 12, 3, 1, *GraphicsColor::makeRGB(1, 0, 0, 1));
    EXPECT_EQ(wordAt(out, 0), 0xFEFD0000u);
    EXPECT_EQ(wordAt(out, 2), 0u);
    KRRColorizeAlphaBuffer(alpha, 3, out.data(), 12, 3, 1, *GraphicsColor::makeRGB(1, 0, 0, 0.5f));
    EXPECT_EQ(wordAt(out, 0), 0x7E7D0000u);
    // Components beyond 0 … 1 are limited, not wrapped around a byte.
    KRRColorizeAlphaBuffer(alpha, 3, out.data(), 12, 1, 1, *GraphicsColor::makeRGB(1.5f, -0.5f, 0, 1));
    EXPECT_EQ(wordAt(out, 0), 0xFEFD0000u);
    // A grey colour is converted to RGB first.
    KRRColorizeAlphaBuffer(alpha, 3, out.data(), 12, 1, 1,
                           *GraphicsColor::make(GraphicsColorSpace::genericGray(), {1, 1}));
    EXPECT_EQ(wordAt(out, 0), 0xFEFDFDFDu);
}

TEST(KRRShadowUtilityTest, AShortRowLengthRaisesBeforeWritingOutsideTheBuffer)
{
    // Rows of 2 bytes for 3 pixels: the last row would run past the buffer's end.
    std::vector<std::uint8_t> memory(2 * 2 + 4, 0xEE);
    const std::vector<std::uint8_t> colour = words({0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                                    0xFF000000});
    EXPECT_THROW(KRRExtractAlphaChannel(colour.data(), 12, memory.data(), 2, 3, 2), Exception);
    for (std::size_t i = 4; i < memory.size(); ++i)
        EXPECT_EQ(memory[i], 0xEE) << i;

    std::vector<std::uint8_t> pixels(8 * 2 + 8, 0xEE);
    const std::uint8_t coverage[6] = {255, 255, 255, 255, 255, 255};
    try {
        KRRColorizeAlphaBuffer(coverage, 3, pixels.data(), 8, 3, 2, *GraphicsColor::makeRGB(0, 0, 0));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(e.reason(), QStringLiteral("Pointer over-run computing color shadow on a G4"));
    }
    for (std::size_t i = 16; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], 0xEE) << i;
}

TEST(KRRShadowUtilityTest, PlatformColoursBecomeGenericRGBOrKeepCMYK)
{
    Ref<GraphicsColor> cmyk = KRRCGColorWithNSColor(*Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(cmyk->colorSpace()->model(), GraphicsColorSpace::Model::CMYK);
    EXPECT_EQ(cmyk->components(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));

    Ref<GraphicsColor> grey = KRRCGColorWithNSColor(*Color::calibratedWhite(0.25f, 0.5f));
    EXPECT_EQ(grey->colorSpace().get(), GraphicsColorSpace::genericRGB().get());
    EXPECT_EQ(grey->components(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.5f}));

    Ref<GraphicsColor> pattern = KRRCGColorWithNSColor(*Color::pattern(Color::white()));
    EXPECT_EQ(pattern->components(), (std::vector<float>{0, 0, 0, 1}));
}

TEST(KRRShadowUtilityTest, SubstitutionSwapsTheGenericSpaceForDeviceSpaces)
{
    const Ref<GraphicsColorSpace> generic = KRRGenericRGBColorSpace();
    EXPECT_FALSE(generic->isDevice());
    EXPECT_EQ(KRRGenericRGBColorSpace().get(), generic.get());
    EXPECT_FALSE(KRRSubstituteDeviceForGeneric(true));
    Ref<GraphicsColorSpace> device = KRRGenericRGBColorSpace();
    EXPECT_TRUE(device->isDevice());
    EXPECT_EQ(device->model(), GraphicsColorSpace::Model::RGB);
    EXPECT_TRUE(KRRCGColorWithNSColor(*Color::calibratedRGB(1, 0, 0))->colorSpace()->isDevice());
    EXPECT_TRUE(KRRSubstituteDeviceForGeneric(false));
    EXPECT_EQ(KRRGenericRGBColorSpace().get(), generic.get());
}
