#pragma once

#include "Object.h"
#include "TextAlignment.h"

#include <vector>

/// The paragraph attributes of the text-layout service's newer interface: the explicit tab
/// stops, the interval of the implicit ones that follow them, and the alignment. A value:
/// immutable once made, equal when all three are.
class TextLayoutParagraphAttributes : public Object {
    TV_OBJECT(TextLayoutParagraphAttributes)
public:
    enum class TabKind { Left, Center, Right, Decimal };
    struct TabStop {
        float location = 0;
        TabKind kind = TabKind::Left;
        friend bool operator==(const TabStop&, const TabStop&) = default;
    };

    /// A default interval that is not positive (or not a number) is taken as 36 points.
    static Ref<TextLayoutParagraphAttributes> make(std::vector<TabStop> tabStops, float defaultTabInterval,
                                                   TextAlignment alignment);
    static constexpr float kStandardTabInterval = 36.0f;

    const std::vector<TabStop>& tabStops() const noexcept { return m_tabStops; }
    float defaultTabInterval() const noexcept { return m_defaultTabInterval; }
    TextAlignment alignment() const noexcept { return m_alignment; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override
    {
        return Ref<Object>::retain(const_cast<TextLayoutParagraphAttributes*>(this));
    }
    QString description() const override;

protected:
    TextLayoutParagraphAttributes(std::vector<TabStop> tabStops, float defaultTabInterval, TextAlignment alignment);
    ~TextLayoutParagraphAttributes() override = default;

private:
    std::vector<TabStop> m_tabStops;
    float m_defaultTabInterval;
    TextAlignment m_alignment;
};
