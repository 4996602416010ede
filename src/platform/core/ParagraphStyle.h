#pragma once

#include "Dictionary.h"
#include "Object.h"
#include "TextAlignment.h"
#include "TextList.h"

#include <vector>

class TextBlock;


/// A tab stop: where text after a tab lines up, and how. The options (column terminators and the
/// like) are kept as they came.
struct TextTab {
    TextAlignment alignment = TextAlignment::Left;
    float location = 0;
    Ref<Dictionary> options;
    /// Equal alignment and location, and the same options object.
    bool operator==(const TextTab& other) const noexcept
    {
        return alignment == other.alignment && location == other.location && options == other.options;
    }
};

/// The paragraph attributes of rich text that the foundation layer needs: the text blocks
/// (table cells, nested outermost first) a paragraph stands in, the indents and the tab stops.
/// Immutable; see MutableParagraphStyle. Equal when their blocks are the same objects in the same
/// order and their indents and tab stops are equal.
class ParagraphStyle : public Object {
    TV_OBJECT(ParagraphStyle)
public:
    static Ref<ParagraphStyle> make(std::vector<Ref<TextBlock>> textBlocks = {});
    const std::vector<Ref<TextBlock>>& textBlocks() const { return m_textBlocks; }
    /// The start of the first line and of the other lines, from the leading margin.
    float firstLineHeadIndent() const noexcept { return m_firstLineHeadIndent; }
    float headIndent() const noexcept { return m_headIndent; }
    /// From the leading margin when positive, from the trailing one when 0 or negative.
    float tailIndent() const noexcept { return m_tailIndent; }
    const std::vector<TextTab>& tabStops() const noexcept { return m_tabStops; }
    /// The lists the paragraph stands in, outermost first; the last is the innermost.
    const std::vector<Ref<TextList>>& textLists() const noexcept { return m_textLists; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    explicit ParagraphStyle(std::vector<Ref<TextBlock>> blocks);
    ~ParagraphStyle() override = default;
    /// Takes every attribute of the other style.
    void setParagraphStyle(const ParagraphStyle& other);

    std::vector<Ref<TextBlock>> m_textBlocks;
    float m_firstLineHeadIndent = 0;
    float m_headIndent = 0;
    float m_tailIndent = 0;
    std::vector<TextTab> m_tabStops;
    std::vector<Ref<TextList>> m_textLists;
};

class MutableParagraphStyle : public ParagraphStyle {
    TV_OBJECT(MutableParagraphStyle)
public:
    static Ref<MutableParagraphStyle> make(std::vector<Ref<TextBlock>> textBlocks = {});
    void setTextBlocks(std::vector<Ref<TextBlock>> blocks);
    void setFirstLineHeadIndent(float indent) noexcept { m_firstLineHeadIndent = indent; }
    void setHeadIndent(float indent) noexcept { m_headIndent = indent; }
    void setTailIndent(float indent) noexcept { m_tailIndent = indent; }
    void setTabStops(std::vector<TextTab> tabStops) { m_tabStops = std::move(tabStops); }
    void setTextLists(std::vector<Ref<TextList>> lists) { m_textLists = std::move(lists); }
    using ParagraphStyle::setParagraphStyle;

protected:
    using ParagraphStyle::ParagraphStyle;
    ~MutableParagraphStyle() override = default;
};
