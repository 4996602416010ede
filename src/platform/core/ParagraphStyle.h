#pragma once

#include "Dictionary.h"
#include "Object.h"
#include "TextAlignment.h"
#include "TextList.h"

#include <vector>

class TextBlock;


/// The kinds of tab stop the rich-text ruler offers; the numbers are the system's. A decimal tab
/// is a right-aligned one whose options name the decimal separator as column terminator.
enum class TextTabType { Left = 0, Right = 1, Center = 2, Decimal = 3 };

/// A tab stop: where text after a tab lines up, and how. The options (column terminators and the
/// like) are kept as they came.
struct TextTab {
    /// The option key of the characters at which a right-aligned tab's column ends: a string.
    static const QString ColumnTerminatorsOption; // "NSTabColumnTerminatorsAttributeName"

    TextAlignment alignment = TextAlignment::Left;
    float location = 0;
    Ref<Dictionary> options;

    /// A tab of the kind; a decimal tab ends its column at ".".
    static TextTab withType(TextTabType type, float location);
    /// Decimal for a right-aligned tab with column terminators; left for justified and natural.
    TextTabType tabStopType() const;
    /// Equal alignment and location, and the same options object.
    bool operator==(const TextTab& other) const noexcept
    {
        return alignment == other.alignment && location == other.location && options == other.options;
    }
};

/// The paragraph attributes of rich text: the text blocks (table cells, nested outermost first) a
/// paragraph stands in, the alignment, the line heights, the spacing, the indents, the tab stops
/// and the lists. Immutable; see MutableParagraphStyle. Equal when their blocks and lists are the
/// same objects in the same order and every other attribute is equal.
///
/// Line heights of 0 set no bound (a maximum of 0 is no maximum) and a multiple of 0 is the font's
/// own line height. A default tab interval of 0 places no tab stops past the explicit ones.
class ParagraphStyle : public Object {
    TV_OBJECT(ParagraphStyle)
public:
    static Ref<ParagraphStyle> make(std::vector<Ref<TextBlock>> textBlocks = {});
    const std::vector<Ref<TextBlock>>& textBlocks() const { return m_textBlocks; }
    TextAlignment alignment() const noexcept { return m_alignment; }
    float lineHeightMultiple() const noexcept { return m_lineHeightMultiple; }
    float minimumLineHeight() const noexcept { return m_minimumLineHeight; }
    float maximumLineHeight() const noexcept { return m_maximumLineHeight; }
    float lineSpacing() const noexcept { return m_lineSpacing; }
    /// The space after the paragraph, and before it.
    float paragraphSpacing() const noexcept { return m_paragraphSpacing; }
    float paragraphSpacingBefore() const noexcept { return m_paragraphSpacingBefore; }
    float defaultTabInterval() const noexcept { return m_defaultTabInterval; }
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
    TextAlignment m_alignment = TextAlignment::Natural;
    float m_lineHeightMultiple = 0;
    float m_minimumLineHeight = 0;
    float m_maximumLineHeight = 0;
    float m_lineSpacing = 0;
    float m_paragraphSpacing = 0;
    float m_paragraphSpacingBefore = 0;
    float m_defaultTabInterval = 0;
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
    void setAlignment(TextAlignment alignment) noexcept { m_alignment = alignment; }
    void setLineHeightMultiple(float multiple) noexcept { m_lineHeightMultiple = multiple; }
    void setMinimumLineHeight(float height) noexcept { m_minimumLineHeight = height; }
    void setMaximumLineHeight(float height) noexcept { m_maximumLineHeight = height; }
    void setLineSpacing(float spacing) noexcept { m_lineSpacing = spacing; }
    void setParagraphSpacing(float spacing) noexcept { m_paragraphSpacing = spacing; }
    void setParagraphSpacingBefore(float spacing) noexcept { m_paragraphSpacingBefore = spacing; }
    void setDefaultTabInterval(float interval) noexcept { m_defaultTabInterval = interval; }
    /// Inserted before the first stop further right, after stops at the same location.
    void addTabStop(const TextTab& tab);
    void removeTabStop(std::size_t index);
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
