#pragma once

#include "KRXTexturedDrawable.h"

class GLContext;
class KRXSessionContext;

/// An opaque black rectangle of a size, drawn with a 2 × 2 black texture; effects use it where a
/// slide is black.
class KRXBlackDrawable : public KRXTexturedDrawable {
    TV_OBJECT(KRXBlackDrawable)
public:
    /// Makes the session's context current and the texture in it.
    static Ref<KRXBlackDrawable> createWithRectSize(Size size, KRXSessionContext* session);

    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail) override;
    void drawSubrect(Rect part, Point offset, float scale, float opacity) override;
    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail, bool pushAttribs);
    void drawSubrect(Rect part, Point offset, float scale, float opacity, bool pushAttribs);

    float opacity() const override { return m_opacity; }
    void setOpacity(float opacity) override { m_opacity = storedOpacity(opacity); }
    Point offset() const override { return m_offset; }
    void setOffset(Point offset) override { m_offset = offset; }
    Size rectSize() const override { return m_rectSize; }
    Point center() const override;
    Rect boundingRect() const override { return Rect::make(m_offset, m_rectSize); }

    bool hasSingleTexture() override { return true; }
    unsigned singleTextureName() override { return m_texture; }
    unsigned singleTextureTarget() override;
    Size singleTextureSize() override { return Size::make(1, 1); }
    bool singleTextureInvertedY() const override { return false; }
    void enableTarget() override;
    void setBlendingFunction() override;
    void setGLColorForOpacity(float opacity) override;
    int alphaType() const override { return 36; }
    void setTextureUpdateTarget(Object*, Selector) override {}
    void updateTextures() override {}
    int tdUniqueID() const override { return m_tdUniqueID; }

protected:
    ~KRXBlackDrawable() override;

private:
    KRXBlackDrawable(Size size, KRXSessionContext* session);
    void drawQuad(Rect quad, float alpha);

    Size m_displaySize;
    Size m_rectSize;
    float m_opacity = 1.0f;
    Point m_offset;
    Ref<KRXSessionContext> m_session;
    int m_tdUniqueID = 0;
    unsigned m_texture = 0;
    GLContext* m_context = nullptr;
};
