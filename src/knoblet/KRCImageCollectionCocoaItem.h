#pragma once

#include "KRCImageCollectionItem.h"

class BezierPath;

/// The shading callback of the reflection fades: `colors` holds two RGBA colours; the output is
/// the first colour with its alpha moved linearly towards the second's by `*input` (0 to 1).
void calculateRGBAGradient(const float* colors, const float* input, float* output);

/// An image collection item that the view draws in its own `drawRect` (the view's drawn mode):
/// the picture standing on its base line with a one-point light frame, the mirrored and fading
/// reflection one point under it, the centred white title, and a rounded selection frame.
class KRCImageCollectionCocoaItem : public KRCImageCollectionItem {
    TV_OBJECT(KRCImageCollectionCocoaItem)
public:
    static Ref<KRCImageCollectionCocoaItem> create(Object* info, KRCImageCollectionView* view);
    KRCImageCollectionCocoaItem(Object* info, KRCImageCollectionView* view);

    void setSelected(bool selected) override;
    bool isSelected() const noexcept { return m_isSelected; }
    void updateSelectionColor() override;
    void setHidden(bool hidden) override {}
    Rect imageFrame() const override { return m_imageFrame; }
    /// The picture, its title and its reflection.
    Rect mainContentFrame() const override;
    void imageHasChanged() override;
    void layoutAtCenterX(float centerX, float baseY) override;

    Rect titleFrame() const noexcept { return m_titleFrame; }
    Rect reflectionFrame() const noexcept { return m_reflectionFrame; }
    /// The picture's frame grown by 4 on every side: what the selection draws over.
    Rect selectionFrame() const;
    /// The selection frame's outline: a rounded rectangle 2.5 outside the picture; null for a
    /// zero rectangle.
    static Ref<BezierPath> selectionPath(const Rect& imageFrame);
    /// The fade drawn over every reflection, made once per process from the first view's
    /// settings: opaque background colour in its first row, `reflectionTopAlpha` in its last.
    static QImage shadowImage();

    /// Draws the parts that meet the view's dirty rectangle.
    void drawRect(const Rect& dirtyRect);

protected:
    ~KRCImageCollectionCocoaItem() override;

private:
    void createShadowImage();
    void drawImage(const QImage& picture);
    void drawReflection(const QImage& picture);
    void drawSelection();
    void drawTitle();

    bool m_isSelected = false;
    Rect m_imageFrame;
    Rect m_titleFrame;
    Rect m_reflectionFrame;
};
