// A document's text as the text-layout service sets it: any UTF-16 (unpaired surrogates,
// controls, marks, tabs, separators) in two runs, broken into lines at a width, each line's glyph
// records read and the fonts it needs matched. The first four bytes choose the width, the line
// options, where the runs split and which extras apply; the rest is the text, little-endian.

#include "FuzzSupport.h"

#include "TextLayout.h"
#include "TextLayoutStyle.h"

#include "Font.h"

#include <vector>

namespace {

Ref<TextLayoutStyle> textLayoutFuzzStyle(const char* face, float size)
{
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*Font::make(QString::fromLatin1(face), size)));
    style->setSize(TextLayoutStyle::fixedFromFloat(size));
    return style;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const double width = 1 + data[0] * 2;
    std::uint32_t options = 0;
    for (int bit = 0; bit < 3; ++bit)
        if (data[1] & (1 << bit))
            options |= 1u << bit;
    if (data[1] & 0x80)
        options |= TextLayout::BreakToNearestCharacter;
    std::u16string text;
    for (std::size_t i = 4; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | data[i + 1] << 8));
    const std::uint32_t length = std::uint32_t(text.size());
    const std::uint32_t split = length == 0 ? 0 : data[2] % (length + 1);

    Ref<TextLayoutStyle> second = textLayoutFuzzStyle("LiberationSans", 9);
    if (data[3] & 1)
        second->setImposedWidth(TextLayoutStyle::fixedFromFloat(data[3]));
    Ref<TextLayout> layout = TextLayout::create(text.data(), length, {split, length - split},
                                                {textLayoutFuzzStyle("DejaVuSans", 12), second});
    TOLVANE_FUZZ_CHECK(layout);
    layout->setAutomaticFontSubstitution(data[3] & 2);
    const TextLayout::LayoutControl tag = TextLayout::LayoutControl::LineOptions;
    const std::size_t optionsSize = sizeof options;
    const void* value = &options;
    TOLVANE_FUZZ_CHECK(layout->setLayoutControls(1, &tag, &optionsSize, &value) == TextLayout::NoError);
    if (data[3] & 4)
        layout->setTabs({{TextLayoutStyle::fixedFromFloat(20), TextLayout::TabKind::Right},
                         {TextLayoutStyle::fixedFromFloat(40), TextLayout::TabKind::Decimal},
                         {TextLayoutStyle::fixedFromFloat(60), TextLayout::TabKind::Center}});

    std::uint32_t start = 0;
    while (start < length) {
        std::uint32_t end = 0;
        const TextLayout::Status status = layout->breakLine(start, TextLayoutStyle::fixedFromFloat(width), true, &end);
        TOLVANE_FUZZ_CHECK(status == TextLayout::NoError || status == TextLayout::LineBreakInWord);
        TOLVANE_FUZZ_CHECK(end > start && end <= length);
        if (data[3] & 8) {
            const TextLayout::Fixed full = TextLayoutStyle::fixedFromFloat(1);
            layout->setLineControl(start, TextLayout::LineControl::JustificationFactor, sizeof full, &full);
        }
        std::vector<TextLayout::GlyphRecord> records;
        TOLVANE_FUZZ_CHECK(layout->getGlyphRecords(start, &records) == TextLayout::NoError);
        TOLVANE_FUZZ_CHECK(!records.empty() && records.back().flags == TextLayout::TerminatorGlyph);
        TOLVANE_FUZZ_CHECK(records.back().byteOffset == 2 * (end - start));
        for (const TextLayout::GlyphRecord& record : records)
            TOLVANE_FUZZ_CHECK(record.byteOffset % 2 == 0 && record.byteOffset <= 2 * (end - start));
        std::vector<std::uint16_t> points;
        TOLVANE_FUZZ_CHECK(layout->getWholePointPositions(start, &points) == TextLayout::NoError);
        TOLVANE_FUZZ_CHECK(points.size() == records.size());
        start = end;
    }
    // Font matching walks the whole text range by range.
    for (std::uint32_t at = 0; at < length;) {
        std::uint32_t face = 0, offset = 0, count = 0;
        const TextLayout::Status status = layout->matchFonts(at, length - at, &face, &offset, &count);
        if (status == TextLayout::NoError)
            break;
        TOLVANE_FUZZ_CHECK(status == TextLayout::FontsMatched || status == TextLayout::FontsNotMatched);
        TOLVANE_FUZZ_CHECK(offset >= at && count > 0 && offset + count <= length);
        at = offset + count;
    }
    return 0;
}
