#include "KRWPAttributedStringAdditions.h"

#include "AttributedStringDrawing.h"

#include "KRUAssert.h"

#include "AttributedString.h"
#include "Color.h"
#include "ParagraphStyle.h"
#include "TextBlock.h"
#include "TextList.h"

QString labelMarkerStringAtIndex(const AttributedString& string, std::uint32_t index)
{
    if (index >= string.length())
        return QString();
    Ref<Object> value = string.attributeAtIndex(AttributeName::ParagraphStyle, index);
    const auto* style = objectCast<const ParagraphStyle>(value.get());
    if (!style || style->textLists().empty())
        return QString();
    const auto& lists = style->textLists();
    const TextList* innermost = lists.back().get();
    if (!innermost) {
        KRU_CFAIL("Expecting a non-nil text list");
        return QString();
    }
    QString marker = innermost->markerForItemNumber(TextList::itemNumberInTextList(string, *innermost, index));
    for (std::size_t i = lists.size() - 1; i > 0; --i) {
        if (!(lists[i]->listOptions() & TextList::PrependEnclosingMarker))
            break;
        const TextList& enclosing = *lists[i - 1];
        marker.prepend(enclosing.markerForItemNumber(TextList::itemNumberInTextList(string, enclosing, index)));
    }
    return marker;
}

Rect boundingRectOfWPFrameWithSize(const AttributedString& string, Size size)
{
    return boundingRectOfAttributedString(string, size);
}

Ref<AttributedString> stringWithPlaceholdersForTables(const AttributedString& string)
{
    if (string.length() == 0)
        return Ref<AttributedString>::retain(const_cast<AttributedString*>(&string));
    Ref<MutableAttributedString> result = MutableAttributedString::make();
    for (std::uint32_t at = 0; at < string.length();) {
        Range run;
        Ref<Object> value = string.attributeAtIndex(AttributeName::ParagraphStyle, at, &run);
        if (run.length == 0)
            run = {at, string.length() - at};
        const auto* style = objectCast<const ParagraphStyle>(value.get());
        const auto* block = style && !style->textBlocks().empty()
                                ? objectCast<const TextTableBlock>(style->textBlocks().front().get())
                                : nullptr;
        if (block && block->table()) {
            const Range table = string.rangeOfTextTable(block->table(), at);
            const std::uint32_t end = std::max(table.location + table.length, run.location + run.length);
            Ref<AttributedString> placeholder = AttributedString::make(QString(QChar(0x001A)), string.attributesAtIndex(at));
            result->appendAttributedString(*placeholder);
            at = std::max(end, at + 1);
            continue;
        }
        result->appendAttributedString(*string.attributedSubstringFromRange(run));
        at = run.location + run.length;
    }
    return result;
}

void addAttribute(MutableAttributedString& string, const QString& name, Ref<Object> value,
                  const std::vector<Range>& ranges)
{
    for (const Range& range : ranges)
        string.addAttribute(name, value, range);
}

void AXAttributeStringAddColor(MutableAttributedString& string, const QString& name, const Color* color, Range range)
{
    if (!color)
        return;
    Ref<Color> rgb = color->usingColorSpaceName(ColorSpaceName::DeviceRGB);
    if (!rgb)
        rgb = Color::deviceRGB(0, 0, 0, 1);
    string.addAttribute(name,
                        Color::calibratedRGB(rgb->redComponent(), rgb->greenComponent(), rgb->blueComponent(),
                                             rgb->alphaComponent()),
                        range);
}

