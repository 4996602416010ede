#include "ParagraphStyle.h"

#include "TextBlock.h"
#include "TextList.h"

#include <functional>

TV_DEFINE_CLASS(ParagraphStyle, Object)
TV_DEFINE_CLASS(MutableParagraphStyle, ParagraphStyle)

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
