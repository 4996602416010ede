#include "ParagraphStyle.h"

#include "String.h"
#include "TextBlock.h"
#include "TextList.h"

#include <algorithm>
#include <functional>

TV_DEFINE_CLASS(ParagraphStyle, Object)
TV_DEFINE_CLASS(MutableParagraphStyle, ParagraphStyle)

const QString TextTab::ColumnTerminatorsOption = QStringLiteral("NSTabColumnTerminatorsAttributeName");

TextTab TextTab::withType(TextTabType type, float location)
{
    TextTab tab;
    tab.location = location;
    switch (type) {
    case TextTabType::Left:
        tab.alignment = TextAlignment::Left;
        break;
    case TextTabType::Right:
        tab.alignment = TextAlignment::Right;
        break;
    case TextTabType::Center:
        tab.alignment = TextAlignment::Center;
        break;
    case TextTabType::Decimal:
        tab.alignment = TextAlignment::Right;
        tab.options = Dictionary::make({{ColumnTerminatorsOption, String::make(QStringLiteral("."))}});
        break;
    }
    return tab;
}

TextTabType TextTab::tabStopType() const
{
    switch (alignment) {
    case TextAlignment::Right:
        return options && options->objectForKey(ColumnTerminatorsOption) ? TextTabType::Decimal : TextTabType::Right;
    case TextAlignment::Center:
        return TextTabType::Center;
    default:
        return TextTabType::Left;
    }
}

ParagraphStyle::ParagraphStyle(std::vector<Ref<TextBlock>> blocks) : m_textBlocks(std::move(blocks)) {}

void MutableParagraphStyle::setTextBlocks(std::vector<Ref<TextBlock>> blocks)
{
    m_textBlocks = std::move(blocks);
}

Ref<ParagraphStyle> ParagraphStyle::make(std::vector<Ref<TextBlock>> textBlocks)
{
    return Ref<ParagraphStyle>::adopt(new ParagraphStyle(std::move(textBlocks)));
}

bool ParagraphStyle::isEqual(const Object* other) const
{
    const auto* style = objectCast<const ParagraphStyle>(other);
    if (!style || style->m_textBlocks.size() != m_textBlocks.size())
        return false;
    if (style->m_alignment != m_alignment || style->m_lineHeightMultiple != m_lineHeightMultiple
        || style->m_minimumLineHeight != m_minimumLineHeight || style->m_maximumLineHeight != m_maximumLineHeight
        || style->m_lineSpacing != m_lineSpacing || style->m_paragraphSpacing != m_paragraphSpacing
        || style->m_paragraphSpacingBefore != m_paragraphSpacingBefore
        || style->m_defaultTabInterval != m_defaultTabInterval)
        return false;
    if (style->m_firstLineHeadIndent != m_firstLineHeadIndent || style->m_headIndent != m_headIndent
        || style->m_tailIndent != m_tailIndent || style->m_tabStops != m_tabStops
        || style->m_textLists.size() != m_textLists.size())
        return false;
    for (std::size_t i = 0; i < m_textBlocks.size(); ++i) {
        if (style->m_textBlocks[i].get() != m_textBlocks[i].get())
            return false;
    }
    for (std::size_t i = 0; i < m_textLists.size(); ++i) {
        if (style->m_textLists[i].get() != m_textLists[i].get())
            return false;
    }
    return true;
}

std::size_t ParagraphStyle::hash() const
{
    return m_textBlocks.size();
}

Ref<Object> ParagraphStyle::copy() const
{
    if (isMemberOfClass(ParagraphStyle::staticClass()))
        return Ref<Object>::retain(const_cast<ParagraphStyle*>(this));
    Ref<ParagraphStyle> copy = ParagraphStyle::make();
    copy->setParagraphStyle(*this);
    return copy;
}

Ref<Object> ParagraphStyle::mutableCopy() const
{
    Ref<MutableParagraphStyle> copy = MutableParagraphStyle::make();
    copy->setParagraphStyle(*this);
    return copy;
}

void ParagraphStyle::setParagraphStyle(const ParagraphStyle& other)
{
    m_textBlocks = other.m_textBlocks;
    m_alignment = other.m_alignment;
    m_lineHeightMultiple = other.m_lineHeightMultiple;
    m_minimumLineHeight = other.m_minimumLineHeight;
    m_maximumLineHeight = other.m_maximumLineHeight;
    m_lineSpacing = other.m_lineSpacing;
    m_paragraphSpacing = other.m_paragraphSpacing;
    m_paragraphSpacingBefore = other.m_paragraphSpacingBefore;
    m_defaultTabInterval = other.m_defaultTabInterval;
    m_firstLineHeadIndent = other.m_firstLineHeadIndent;
    m_headIndent = other.m_headIndent;
    m_tailIndent = other.m_tailIndent;
    m_tabStops = other.m_tabStops;
    m_textLists = other.m_textLists;
}

Ref<MutableParagraphStyle> MutableParagraphStyle::make(std::vector<Ref<TextBlock>> textBlocks)
{
    return Ref<MutableParagraphStyle>::adopt(new MutableParagraphStyle(std::move(textBlocks)));
}

void MutableParagraphStyle::addTabStop(const TextTab& tab)
{
    const auto at = std::find_if(m_tabStops.begin(), m_tabStops.end(),
                                 [&](const TextTab& each) { return each.location > tab.location; });
    m_tabStops.insert(at, tab);
}

void MutableParagraphStyle::removeTabStop(std::size_t index)
{
    if (index < m_tabStops.size())
        m_tabStops.erase(m_tabStops.begin() + std::ptrdiff_t(index));
}
