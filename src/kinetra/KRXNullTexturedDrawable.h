#pragma once

#include "KRXTexturedDrawable.h"

/// A placeholder that takes the place of an image and draws nothing. Its opacity is always 0.01
/// and it has no single texture.
class KRXNullTexturedDrawable : public KRXTexturedDrawable {
    TV_OBJECT(KRXNullTexturedDrawable)
public:
    static Ref<KRXNullTexturedDrawable> createWithSize(Size size);

    void drawAtOffset(Point, float, float, bool) override {}
    void drawSubrect(Rect, Point, float, float) override {}
    float opacity() const override { return 0.01f; }
    void setOpacity(float) override {}
    Point offset() const override { return m_offset; }
    void setOffset(Point offset) override { m_offset = offset; }
    Size rectSize() const override { return m_rectSize; }
    Point center() const override;
    Rect boundingRect() const override { return Rect::make(m_offset, m_rectSize); }

    void setEmphasisEffectTransforms(Array*) override {}
    void prependEmphasisEffectTransform(Ref<KRXEmphasisTransform>) override {}
    void appendEmphasisEffectTransform(Ref<KRXEmphasisTransform>) override {}
    Ref<Array> emphasisEffectTransforms() const override { return nullptr; }

    bool hasSingleTexture() override { return false; }
    /// Raises NSGenericException: there is no texture.
    unsigned singleTextureName() override;
    unsigned singleTextureTarget() override;
    Size singleTextureSize() override { return Size::zero(); }
    bool singleTextureInvertedY() const override { return false; }
    void enableTarget() override {}
    void setBlendingFunction() override {}
    void setGLColorForOpacity(float) override {}
    int alphaType() const override { return 12; }
    void setTextureUpdateTarget(Object*, Selector) override {}
    void updateTextures() override {}
    int tdUniqueID() const override { return -1; }

private:
    explicit KRXNullTexturedDrawable(Size size) : m_rectSize(size) {}
    [[noreturn]] void raiseNoSingleTexture() const;

    Size m_rectSize;
    Point m_offset;

protected:
    ~KRXNullTexturedDrawable() override = default;
};
