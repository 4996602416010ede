#pragma once

#include "Object.h"

#include <vector>

class TextBlock;

/// The paragraph attributes of rich text that the foundation layer needs: the text blocks
/// (table cells, nested outermost first) a paragraph stands in. Immutable; see
/// MutableParagraphStyle. Equal when their blocks are the same objects in the same order.
class ParagraphStyle : public Object {
    TV_OBJECT(ParagraphStyle)
public:
    static Ref<ParagraphStyle> make(std::vector<Ref<TextBlock>> textBlocks = {});
    const std::vector<Ref<TextBlock>>& textBlocks() const { return m_textBlocks; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    explicit ParagraphStyle(std::vector<Ref<TextBlock>> blocks) : m_textBlocks(std::move(blocks)) {}
    ~ParagraphStyle() override = default;
    std::vector<Ref<TextBlock>> m_textBlocks;
};

class MutableParagraphStyle : public ParagraphStyle {
    TV_OBJECT(MutableParagraphStyle)
public:
    static Ref<MutableParagraphStyle> make(std::vector<Ref<TextBlock>> textBlocks = {});
    void setTextBlocks(std::vector<Ref<TextBlock>> blocks) { m_textBlocks = std::move(blocks); }

protected:
    using ParagraphStyle::ParagraphStyle;
    ~MutableParagraphStyle() override = default;
};
