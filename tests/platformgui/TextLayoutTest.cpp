#include "TextLayout.h"

#include "BitmapContext.h"
#include "FontManager.h"
#include "TextLayoutStyle.h"

#include "Color.h"
#include "Font.h"
#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using Fixed = TextLayout::Fixed;

Fixed fixed(double points)
{
    return TextLayoutStyle::fixedFromFloat(points);
}

Ref<TextLayoutStyle> styleFor(const QString& fontName, float size)
{
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*Font::make(fontName, size)));
    style->setSize(fixed(size));
    return style;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::pinTextLayoutFonts(); }

    /// One run over the whole text, no kerning, fractional positions.
    static Ref<TextLayout> layoutOf(const std::u16string& text, const QString& fontName = QStringLiteral("DejaVuSans"),
                                    float size = 12, std::uint32_t options = TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment)
    {
        Ref<TextLayout> layout = TextLayout::create(text.data(), std::uint32_t(text.size()), {std::uint32_t(text.size())},
                                                    {styleFor(fontName, size)});
        EXPECT_TRUE(layout);
        setOptions(*layout, options);
        return layout;
    }

    static void setOptions(TextLayout& layout, std::uint32_t options)
    {
        const TextLayout::LayoutControl tag = TextLayout::LayoutControl::LineOptions;
        const std::size_t size = sizeof options;
        const void* value = &options;
        ASSERT_EQ(layout.setLayoutControls(1, &tag, &size, &value), TextLayout::NoError);
    }

    /// The starts of the lines the layout breaks into at the width, soft breaks set on the way.
    static std::vector<std::uint32_t> lineStarts(TextLayout& layout, double width)
    {
        std::vector<std::uint32_t> starts;
        std::uint32_t start = 0;
        while (start < layout.length()) {
            starts.push_back(start);
            std::uint32_t next = 0;
            const TextLayout::Status status = layout.breakLine(start, fixed(width), true, &next);
            EXPECT_TRUE(status == TextLayout::NoError || status == TextLayout::LineBreakInWord) << status;
            if (next <= start)
                break;
            start = next;
        }
        return starts;
    }
};

} // namespace

TEST_F(TextLayoutTest, FitsTheFoxSentenceAtTwoWidths)
{
    const std::u16string fox = u"The quick brown fox jumps over the lazy dog";
    struct Case {
        double width;
        std::vector<std::uint32_t> starts;
    };
    for (const Case& c : {Case{100, {0, 16, 31}}, Case{99, {0, 10, 20, 35}}}) {
        SCOPED_TRACE(c.width);
        Ref<TextLayout> layout = layoutOf(fox);
        EXPECT_EQ(lineStarts(*layout, c.width), c.starts);
        // Soft breaks now end the lines; the first line's trailing space hangs past the width.
        std::vector<TextLayout::GlyphRecord> records;
        ASSERT_EQ(layout->getGlyphRecords(0, &records), TextLayout::NoError);
        ASSERT_GE(records.size(), 2u);
        const TextLayout::GlyphRecord& space = records[records.size() - 2];
        EXPECT_TRUE(space.flags & TextLayout::WhitespaceGlyph);
        EXPECT_LE(space.x, fixed(c.width));
        EXPECT_EQ(records.back().flags, TextLayout::TerminatorGlyph);
        EXPECT_EQ(records.back().byteOffset, 2 * c.starts[1]);
    }
}
