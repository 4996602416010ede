#pragma once

#include "Array.h"
#include "Dictionary.h"
#include "Geometry.h"
#include "MutableArray.h"
#include "Object.h"

class KRXEmphasisTransform;
class QOpenGLFunctions_2_1;

/// Alpha type of drawables whose colours are premultiplied by alpha; any other type is straight.
constexpr int KRXAlphaTypePremultiplied = 27;

/// What effects draw through: an image held in GL textures (or none at all), drawn at an
/// offset, a scale and an opacity after its emphasis transforms, and, where it has one, the
/// single texture that holds the whole image.
///
/// This base keeps the emphasis transforms for the drawables that have them; a drawable that
/// ignores them overrides the four emphasis operations.
class KRXTexturedDrawable : public Object {
    TV_OBJECT(KRXTexturedDrawable)
public:
    virtual void drawAtOffset(Point offset, float scale, float opacity, bool highDetail) = 0;
    /// Draws the part (in texels of the image) only.
    virtual void drawSubrect(Rect part, Point offset, float scale, float opacity) = 0;
    virtual float opacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
    virtual Point offset() const = 0;
    virtual void setOffset(Point offset) = 0;
    virtual Size rectSize() const = 0;
    virtual Point center() const = 0;
    virtual Rect boundingRect() const = 0;

    /// Copies the array of KRXEmphasisTransform objects.
    virtual void setEmphasisEffectTransforms(Array* transforms);
    virtual void prependEmphasisEffectTransform(Ref<KRXEmphasisTransform> transform);
    virtual void appendEmphasisEffectTransform(Ref<KRXEmphasisTransform> transform);
    /// A copy, or null when there were never any.
    virtual Ref<Array> emphasisEffectTransforms() const;

    virtual bool hasSingleTexture() = 0;
    virtual unsigned singleTextureName() = 0;
    virtual unsigned singleTextureTarget() = 0;
    /// The texture-coordinate extent of the single texture.
    virtual Size singleTextureSize() = 0;
    virtual bool singleTextureInvertedY() const = 0;
    virtual void enableTarget() = 0;
    virtual void setBlendingFunction() = 0;
    virtual void setGLColorForOpacity(float opacity) = 0;
    virtual int alphaType() const = 0;
    virtual Dictionary* textureAttributes() const { return nullptr; }
    /// The target (retained) is sent the selector, with the drawable as argument, after each
    /// `updateTextures`.
    virtual void setTextureUpdateTarget(Object* target, Selector selector) = 0;
    virtual void updateTextures() = 0;
    virtual int tdUniqueID() const = 0;

    /// The opacity a drawable stores for a requested one: anything not above 0.02 becomes 0.01,
    /// so that a faded-out drawable still counts as present.
    static float storedOpacity(float opacity) noexcept { return opacity <= 0.02f ? 0.01f : opacity; }

protected:
    KRXTexturedDrawable() = default;
    /// Multiplies the current GL matrix by every emphasis transform, in order.
    void applyEmphasisTransforms() const;
    /// The start of every draw: all attributes pushed when asked, the model-view matrix pushed,
    /// then the move to the offset and the emphasis transforms (in the other order when asked).
    void pushDrawingState(QOpenGLFunctions_2_1* gl, Point offset, bool pushAttribs,
                          bool transformsBeforeOffset = false) const;
    /// The end of every draw: blending off, the matrix and the attributes popped.
    void popDrawingState(QOpenGLFunctions_2_1* gl, bool pushAttribs) const;
    /// Told after the transforms changed.
    virtual void emphasisEffectTransformsChanged() {}
    const MutableArray* emphasisTransformList() const noexcept { return m_emphasisEffectTransforms.get(); }

private:
    Ref<MutableArray> m_emphasisEffectTransforms;

protected:
    ~KRXTexturedDrawable() override = default;
};
