#include "TextLayoutParagraphAttributes.h"

#include <cmath>
#include <functional>

TV_DEFINE_CLASS(TextLayoutParagraphAttributes, Object)

Ref<TextLayoutParagraphAttributes> TextLayoutParagraphAttributes::make(std::vector<TabStop> tabStops,
                                                                       float defaultTabInterval,
                                                                       TextAlignment alignment)
{
    return Ref<TextLayoutParagraphAttributes>::adopt(
        new TextLayoutParagraphAttributes(std::move(tabStops), defaultTabInterval, alignment));
}

TextLayoutParagraphAttributes::TextLayoutParagraphAttributes(std::vector<TabStop> tabStops, float defaultTabInterval,
                                                             TextAlignment alignment)
    : m_tabStops(std::move(tabStops))
    // An interval of 0 would put every implicit stop at the same place, and a layout that steps
    // from stop to stop would never get past it.
    , m_defaultTabInterval(defaultTabInterval > 0 && std::isfinite(defaultTabInterval) ? defaultTabInterval
                                                                                     : kStandardTabInterval)
    , m_alignment(alignment)
{
}

bool TextLayoutParagraphAttributes::isEqual(const Object* other) const
{
    const auto* attributes = dynamic_cast<const TextLayoutParagraphAttributes*>(other);
    return attributes
        && (attributes == this
            || (m_tabStops == attributes->m_tabStops && m_defaultTabInterval == attributes->m_defaultTabInterval
                && m_alignment == attributes->m_alignment));
}

std::size_t TextLayoutParagraphAttributes::hash() const
{
    return m_tabStops.size() * 31 + std::size_t(m_alignment) * 7 + std::hash<float>()(m_defaultTabInterval);
}

QString TextLayoutParagraphAttributes::description() const
{
    return QStringLiteral("<TextLayoutParagraphAttributes %1 tab stops, every %2 after them, alignment %3>")
        .arg(m_tabStops.size())
        .arg(m_defaultTabInterval)
        .arg(int(m_alignment));
}
