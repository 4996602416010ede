#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// Four insets in points, each within 0 … `insanelyLargePadding`: the layout style's padding and
/// margins.
class KRWPPadding : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPPadding)
public:
    static constexpr float insanelyLargePadding = 50000000.0f;

    static Ref<KRWPPadding> padding();
    /// Each inset is kept within 0 … `insanelyLargePadding` (not a number becomes 0); an inset
    /// above the limit or not a number is reported as a programming error.
    static Ref<KRWPPadding> make(float top, float left, float bottom, float right);

    float topInset() const noexcept { return m_top; }
    float leftInset() const noexcept { return m_left; }
    float bottomInset() const noexcept { return m_bottom; }
    float rightInset() const noexcept { return m_right; }
    // The setters store what they are given.
    void setTopInset(float inset) noexcept { m_top = inset; }
    void setLeftInset(float inset) noexcept { m_left = inset; }
    void setBottomInset(float inset) noexcept { m_bottom = inset; }
    void setRightInset(float inset) noexcept { m_right = inset; }

    /// All four insets exactly equal.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Read insets are kept within the limits as `make` keeps them.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPPadding() = default;
    ~KRWPPadding() override = default;
    void setClampedInsets(float top, float left, float bottom, float right);

private:
    float m_top = 0;
    float m_left = 0;
    float m_bottom = 0;
    float m_right = 0;
};
