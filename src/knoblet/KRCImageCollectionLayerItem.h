#pragma once

#include "KRCImageCollectionItem.h"

class KRCBorderedLayer;
class Layer;
class TextLayer;

/// An image collection item made of layers of the view's layer tree (the view's layer mode): the
/// picture layer with its one-point light border, a clipping reflection layer holding the
/// mirrored picture and the fade over it, the title layer, and a selection layer on top while
/// selected. Every change runs in a transaction; nothing animates.
class KRCImageCollectionLayerItem : public KRCImageCollectionItem {
    TV_OBJECT(KRCImageCollectionLayerItem)
public:
    static Ref<KRCImageCollectionLayerItem> create(Object* info, KRCImageCollectionView* view);
    KRCImageCollectionLayerItem(Object* info, KRCImageCollectionView* view);

    void setSelected(bool selected) override;
    void updateSelectionColor() override;
    void setHidden(bool hidden) override;
    /// The picture layer's frame in the view's (flipped) coordinates.
    Rect imageFrame() const override;
    /// The picture and its title, without the reflection.
    Rect mainContentFrame() const override;
    void imageHasChanged() override;
    void layoutAtCenterX(float centerX, float baseY) override;

    Layer* imageLayer() const noexcept { return m_imageLayer.get(); }
    KRCBorderedLayer* imageCornerLayer() const noexcept { return m_imageCornerLayer.get(); }
    Layer* selectionLayer() const noexcept { return m_selectionLayer.get(); }
    Layer* reflectionLayer() const noexcept { return m_reflectionLayer.get(); }
    Layer* reflectionImageLayer() const noexcept { return m_reflectionImageLayer.get(); }
    Layer* gradientLayer() const noexcept { return m_gradientLayer.get(); }
    TextLayer* titleLayer() const noexcept { return m_titleLayer.get(); }
    /// The fade shown over every reflection, made once per process from the first view's
    /// settings: `reflectionTopAlpha` in its first row, the opaque background colour in its last.
    static QImage shadowImage();

protected:
    ~KRCImageCollectionLayerItem() override;

private:
    void createShadowImage();
    void createLayers();
    /// A rectangle of the root layer in the view's coordinates.
    Rect rootRectToView(const Rect& rect) const;

    Ref<KRCBorderedLayer> m_imageCornerLayer;
    Ref<Layer> m_imageLayer;
    Ref<Layer> m_selectionLayer;
    Ref<Layer> m_reflectionLayer;
    Ref<Layer> m_reflectionImageLayer;
    Ref<Layer> m_gradientLayer;
    Ref<TextLayer> m_titleLayer;
    bool m_fixImageBorder = false;
};
